#pragma once
// Typ/min/max values (RNG) and table rows (RNGP): the two shapes most numeric
// data of an IBIS file comes in.
#include <string_view>
#include <unordered_map>
#include <vector>

#include "cmn/string.h"

// Corner codes are bits, so a set of corners is their sum.
enum CORNER {
    CORNER_TYP = 1,
    CORNER_MIN = 2,
    CORNER_MAX = 4,
};
// "TYP", "MIN", "MAX", or "UNK" for any other code.
const char* RNG_CornerName(int eCorner);

// One value with its state (VALUE_NONE, VALUE_NUMBER, VALUE_NA).
struct RNG_ENTRY {
    double dValue = 0.0;
    int eState = VALUE_NONE;
    bool IsNumber() const { return eState == VALUE_NUMBER; }
};

// Reads a single-valued "name = value" line into value, which holds a number
// only when one was read; a number with digits in its scale text is taken
// without a word. Returns 1 when a number was read.
int RNG_ReadNameValue(std::string_view text, const char* pszName, RNG_ENTRY& value);

struct RNG {
    RNG_ENTRY typ, min, max;
    const RNG_ENTRY& Corner(int eCorner) const;
};

struct RNGP {
    RNG_ENTRY first;  // voltage or time
    RNG_ENTRY typ, min, max;
};

// A table's rows in file order. Repeated first-column values are found
// without comparing every earlier row: while each value lies beyond all
// earlier ones (the usual, sorted table) none can repeat, and only a table
// that turns back gets an index of the values it holds.
struct RNGP_TABLE {
    std::vector<RNGP> rows;
    double dLowestFirst = 0.0, dHighestFirst = 0.0;
    bool bIndexed = false;
    std::unordered_map<double, unsigned> firstColumnCounts;  // while bIndexed
};

// Reads "typ min max" (the text after the keyword or subparameter name) into
// rng with the standard's messages; pszName names the quantity. Returns 1
// when no value was unreadable.
int RNG_Parse(std::string_view text, const char* pszName, RNG& rng);

// Reads one table row "first typ min max"; pszTable names the table and
// pszFirst the first column. Returns 1 when the row was made.
int RNGP_Parse(std::string_view text, const char* pszTable, const char* pszFirst, RNGP& row);

// Appends the row; with bRepeatCheck, warns once for every earlier row whose
// first column holds the same real. Returns the number of rows now in the table.
unsigned RNGP_Append(RNGP_TABLE& table, const RNGP& row, bool bRepeatCheck);
// The table is complete: what only reading needed is released.
void RNGP_Finish(RNGP_TABLE& table);
