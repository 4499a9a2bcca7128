#pragma once
// [Diff Pin]: pins of a component paired into differential pairs, each with
// its inverting pin, differential threshold and delays.
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "cmn/string.h"
#include "component/pin.h"

struct CMPNT;
struct PIN;
struct PIN_INDEX;
struct MDL_INDEX;
struct MSEL_INDEX;

// One diff pin line. After a line is read no value is left in VALUE_NA: NA
// stands for a default that the reader fills in.
struct DIFPIN {
    double dVdiff = 0.0;      // volts
    double dTdelayTyp = 0.0;  // seconds
    double dTdelayMin = 0.0;
    double dTdelayMax = 0.0;
    int eVdiff = VALUE_NONE;
    int eTdelayTyp = VALUE_NONE;
    int eTdelayMin = VALUE_NONE;
    int eTdelayMax = VALUE_NONE;
    unsigned uiColumns = 0;  // columns found on the line, at most 6
    PIN_NAME szPin;
    PIN_NAME szInvPin;
};

// [Diff Pin] keyword, with the text after the bracket: the column headers.
void DIFPIN_HandleHeader(CMPNT& cmpnt, std::string_view arg);
// One diff pin line.
void DIFPIN_HandleLine(CMPNT& cmpnt, std::string_view text);
// After parsing, for a component that has pairs: undeclared pins, and pins
// used in more than one pair.
void DIFPIN_Check(const CMPNT& cmpnt, const PIN_INDEX& pins);
// After parsing: pins whose model is a differential type must be paired.
void DIFPIN_CheckExternalModels(const CMPNT& cmpnt, const MDL_INDEX& models);

// The pin records that a pair names as pin or inv_pin (the first pin of each
// name).
std::unordered_set<const PIN*> DIFPIN_PairedPins(const std::vector<DIFPIN>& pairs,
                                                 const PIN_INDEX& pins);

// The models a component's pairs use, by model name: for each, the pin of the
// first pair entry (pin before inv_pin) whose model is that model or names a
// selector that lists it. Valid while the pins, pairs and selectors live.
using DIFPIN_MODELS = std::unordered_map<std::string_view, const PIN*>;
DIFPIN_MODELS DIFPIN_IndexModels(const std::vector<DIFPIN>& pairs, const PIN_INDEX& pins,
                                 const MSEL_INDEX& selectors);
