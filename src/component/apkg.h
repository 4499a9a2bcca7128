#pragma once
// The further package models a component may be used with, listed between
// [Alternate Package Models] and [End Alternate Package Models].
#include <string>
#include <string_view>

struct CMPNT;

struct APKG {
    std::string szName;  // at most 40 characters
};

// A component opened: its alternate names start afresh.
void APKG_Reset();
// [Alternate Package Models] keyword, with the text after the bracket.
void APKG_HandleKeyword(CMPNT& cmpnt, std::string_view arg);
// One name line inside the block.
void APKG_HandleLine(CMPNT& cmpnt, std::string_view text);
// [End Alternate Package Models] keyword, with the text after the bracket.
void APKG_HandleEnd(const CMPNT& cmpnt, std::string_view arg);
