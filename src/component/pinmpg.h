#pragma once
// [Pin Mapping]: the supply buses that each pin's pulldown, pullup, clamp and
// external references connect to. POWER and GND pins name the buses they
// supply; signal pins name the buses they use.
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

struct CMPNT;
struct PIN_INDEX;

// One pin mapping line.
struct PINMPG {
    unsigned uiColumns = 0;       // columns found on the line, at most 6
    std::string szPin;            // at most 5 characters
    std::string szPulldownRef;    // bus labels, at most 15 characters each
    std::string szPullupRef;      //
    std::string szGndClampRef;    // empty when the column is absent
    std::string szPowerClampRef;  // empty when the column is absent
    std::string szExtRef;         // empty when the column is absent
};

// A component opened: no pin mapping line seen.
void PINMPG_Reset();
// [Pin Mapping] keyword, with the text after the bracket: the column headers.
void PINMPG_HandleHeader(CMPNT& cmpnt, std::string_view arg);
// One pin mapping line.
void PINMPG_HandleLine(CMPNT& cmpnt, std::string_view text);
// After parsing: supply pins, undeclared pins and the bus connections of a
// component that has pin mappings.
void PINMPG_Check(const CMPNT& cmpnt, const PIN_INDEX& pins);

// The pin names the mapping lines give. Valid while the list is left unchanged.
std::unordered_set<std::string_view> PINMPG_PinNames(const std::vector<PINMPG>& mappings);
