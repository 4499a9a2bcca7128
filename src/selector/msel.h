#pragma once
// [Model Selector]: a name for a list of alternative models, which a pin may
// name in place of a model.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "parse/parse.h"

struct IBIS;
struct MDL_INDEX;

// One listed model.
struct MSELMDL {
    std::string szModel;        // at most 20 characters (40 from version 4)
    std::string szDescription;  // at most 80 characters minus the model name's length
};

struct MSEL {
    std::string szName;            // at most 20 characters (40 from version 4)
    std::vector<MSELMDL> pModels;  // file order
    // 2 when created; after the selector check 0 when its first model is
    // differential, 1 when it is single-ended.
    int eDiffMark = 2;
};

// A new file starts: no selector is current.
void MSEL_Reset();
void MSEL_Init();
void MSEL_HandleLine(LINE_KIND eLine, KEYWORD_ID eKeyword, std::string_view text);
void MSEL_EndKeyword(KEYWORD_ID eNext);
// After the file: each selector's models, with the marks they leave.
void MSEL_Check(IBIS& ibis, const MDL_INDEX& models);

// Selectors by exact name, built once after parsing. A name defined twice
// maps to the selector a newest-first walk meets first.
struct MSEL_INDEX {
    std::unordered_map<std::string_view, MSEL*> byName;
};
MSEL_INDEX MSEL_BuildIndex(const IBIS& ibis);
MSEL* MSEL_Find(const MSEL_INDEX& index, std::string_view szName);
