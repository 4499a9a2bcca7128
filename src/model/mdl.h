#pragma once
// [Model] and its subparameters.
#include <string>
#include <string_view>

#include "parse/parse.h"

struct MDL {
    std::string szName;  // at most 40 characters (20 before version 4)
};

void MDL_Init();
void MDL_HandleLine(LINE_KIND eLine, KEYWORD_ID eKeyword, std::string_view text);
void MDL_EndKeyword(KEYWORD_ID eNext);
