#pragma once
// [Pin Mapping]: the supply buses that each pin's pulldown, pullup, clamp and
// external references connect to. POWER and GND pins name the buses they
// supply; signal pins name the buses they use.
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "component/pin.h"

struct CMPNT;
struct PIN_INDEX;

// The bus columns of a mapping line, in line order after the pin name.
enum PINMPG_BUS {
    PINMPG_PULLDOWN = 0,
    PINMPG_PULLUP = 1,
    PINMPG_GND_CLAMP = 2,
    PINMPG_POWER_CLAMP = 3,
    PINMPG_EXT = 4,
    PINMPG_BUSES = 5,
};

// The number of a bus label in the list of labels the run has read, to which
// a new label is added. Number 0 is the empty label.
unsigned PINMPG_LabelNumber(std::string_view szLabel);
// The label of a number PINMPG_LabelNumber gave.
const std::string& PINMPG_Label(unsigned uiLabel);

// One pin mapping line. A component maps thousands of pins onto a handful of
// buses, so the line holds each of its bus labels by number.
struct PINMPG {
    PIN_NAME szPin;
    unsigned char uiColumns = 0;         // columns found on the line, at most 6
    unsigned auiBus[PINMPG_BUSES] = {};  // labels of at most 15 characters; 0 when absent

    const std::string& Bus(PINMPG_BUS eBus) const { return PINMPG_Label(auiBus[eBus]); }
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
