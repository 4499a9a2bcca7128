#pragma once
// [Series Pin Mapping]: the pin pairs a series element connects, with its
// model or model selector and, for switches, its function group.
#include <string>
#include <string_view>

struct CMPNT;
struct MDL_INDEX;
struct MSEL_INDEX;

// One mapping line.
struct SPINMPG {
    unsigned uiColumns = 0;       // columns found on the line, at most 4
    std::string szPin1;           // at most 5 characters
    std::string szPin2;           // at most 5 characters
    std::string szModel;          // at most 20 characters (40 from version 4)
    std::string szFunctionGroup;  // at most 20 characters; empty when absent
};

void SPINMPG_HandleHeader(CMPNT& cmpnt, std::string_view arg);
void SPINMPG_HandleLine(CMPNT& cmpnt, std::string_view text);
// After the file: each line's pins, model types and function group.
void SPINMPG_Check(const CMPNT& cmpnt, const MDL_INDEX& models, const MSEL_INDEX& selectors);
