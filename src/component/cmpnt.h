#pragma once
// [Component] and the keywords that belong to it.
#include <string>
#include <string_view>

#include "parse/parse.h"

struct IBIS;

struct CMPNT {
    std::string szName;  // at most 40 characters
};

void CMPNT_Init();
void CMPNT_HandleLine(LINE_KIND eLine, KEYWORD_ID eKeyword, std::string_view text);
void CMPNT_EndKeyword(KEYWORD_ID eNext);
// The component step of the post-parse checks.
void CMPNT_Check(IBIS& ibis);
