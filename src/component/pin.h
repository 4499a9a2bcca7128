#pragma once
// The [Pin] table of a component: its column headers, one record per pin
// line, the checks of every pin after parsing, and lookups by pin name.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "cmn/string.h"

struct CMPNT;
struct MDL_INDEX;
struct MSEL_INDEX;

// A pin name as the pin tables keep it: at most 5 characters, in the record.
using PIN_NAME = SHORT_TEXT<5>;

// One pin line. The keyword id PIN names the [Pin] keyword, so the record is PIN.
// Components hold thousands of pins, so the small fields are kept small, and
// the signal name, which no check looks at once its line is read, is not kept.
struct PIN {
    std::string szModel;  // a model, a model selector, or POWER, GND, NC, CIRCUITCALL
    double dRpin = 0.0;
    double dLpin = 0.0;
    double dCpin = 0.0;
    PIN_NAME szName;
    unsigned char uiColumns = 0;  // columns found on the pin's line, at most 6
    signed char eRpin = VALUE_NONE;
    signed char eLpin = VALUE_NONE;
    signed char eCpin = VALUE_NONE;
};

// A component opened: R_pin, L_pin, C_pin back in columns 4, 5, 6 and no
// pin names seen.
void PIN_Reset();
// [Pin] keyword, with the text after the bracket: the column headers.
void PIN_HandleHeader(CMPNT& cmpnt, std::string_view arg);
// One pin line.
void PIN_HandleLine(CMPNT& cmpnt, std::string_view text);
// The start of a table's column header line, shared by [Pin], [Pin Mapping]
// and [Diff Pin]: a second header in one component is refused, a header
// without items reported. Otherwise uiColumns counts the keyword and up to
// uiMaxItems items of arg, which are split into items, and the result is true.
bool PIN_SplitColumnHeaders(std::string_view arg, const char* pszKeyword,
                            const char* pszHeaderLabel, unsigned uiMaxItems, unsigned& uiColumns,
                            ITEMS& items);
// After parsing: model references of every pin of a component that has pins.
void PIN_Check(const CMPNT& cmpnt, const MDL_INDEX& models, const MSEL_INDEX& selectors);

// A component's pins by exact name; a name given twice maps to its first pin.
// Valid while the pin list is left unchanged.
struct PIN_INDEX {
    std::unordered_map<std::string_view, const PIN*> byName;
};
PIN_INDEX PIN_BuildIndex(const std::vector<PIN>& pins);
bool PIN_IsPresent(const PIN_INDEX& index, std::string_view szName);
const PIN* PIN_Find(const PIN_INDEX& index, std::string_view szName);
bool PIN_IsPower(const PIN_INDEX& index, std::string_view szName);
bool PIN_IsGnd(const PIN_INDEX& index, std::string_view szName);
bool PIN_IsPowerOrGnd(const PIN_INDEX& index, std::string_view szName);
