#pragma once
// [External Circuit]: a free-standing netlist or HDL circuit that components
// instantiate with [Circuit Call].
#include <memory>
#include <string>
#include <string_view>

#include "model/extmdl.h"
#include "parse/parse.h"

struct EXTCKT {
    std::string szName;  // at most 40 characters (20 before version 4)
    std::unique_ptr<EXTMDL> pBody;
    unsigned uiLine = 0;  // line of the [External Circuit] keyword
};

// Forgets the circuit left open by the previous file.
void EXTCKT_Reset();
// [External Circuit] opens a record in the root's list.
void EXTCKT_Init();
void EXTCKT_HandleLine(LINE_KIND eLine, KEYWORD_ID eKeyword, std::string_view text);
