/*
 * Reads typ/min/max values and table rows from line text, reporting short lines and unreadable
 * items, and stores table rows packed. RNG_Parse and RNGP_Parse both split the text, report the
 * item count, reset the target and then parse each item with CMN_ParseValue. RNGP_Append stores a
 * parsed row while watching its first column for repeats. RNGP_Finish has to run once a table is
 * complete, so its bounds are correct again and its repeat index is released.
 */
#include "cmn/rng.h"

#include <algorithm>

#include "main/msg.h"

namespace {
const char* const kCornerLabels[] = {"Typical", "Minimum", "Maximum"};
const char* const kCornerWords[] = {"typical", "minimum", "maximum"};

// A uiExpected of 4 means a table row, whose first item is the first column: a row of 2 items
// holds only its typical value, so minimum and maximum are reported.
void ReportMissing(unsigned uiFound, unsigned uiExpected, const char* pszName) {
    // The corners a short line lacks are named from the first missing one on.
    const unsigned uiCorners = uiExpected == 4 ? uiFound - 1 : uiFound;
    for (unsigned i = uiCorners; i < 3; ++i)
        MSG_ErrorLine("No %s Value Was Provided for %s", kCornerWords[i], pszName);
}
}  // namespace

const char* RNG_CornerName(int eCorner) {
    switch (eCorner) {
        case CORNER_TYP: return "TYP";
        case CORNER_MIN: return "MIN";
        case CORNER_MAX: return "MAX";
        default: return "UNK";
    }
}

// Any other code, a sum of corners included, yields the typical entry.
const RNG_ENTRY& RNG::Corner(int eCorner) const {
    return eCorner == CORNER_MIN ? min : eCorner == CORNER_MAX ? max : typ;
}

// Returns 0 on a malformed line or an unreadable value, leaving value as it was; the '=' has to be
// the second item.
int RNG_ReadNameValue(std::string_view text, const char* pszName, RNG_ENTRY& value) {
    ITEMS items;
    const std::string_view* pValue = CMN_SplitNameValue(text, items, pszName);
    if (!pValue) {
        MSG_ErrorLine("Invalid %s Line", pszName);
        return 0;
    }
    double dValue = 0.0;
    if (CMN_GetValue(*pValue, dValue) == 0) {
        MSG_ErrorLine("Invalid %s Value (\"%.*s\")", pszName, SV_ARG(*pValue));
        return 0;
    }
    value.dValue = dValue;
    value.eState = VALUE_NUMBER;
    return 1;
}

int RNG_Parse(std::string_view text, const char* pszName, RNG& rng) {
    ITEMS items;
    CMN_SplitItems(text, 3, items);
    // Parsing continues in every case with whatever items are present.
    if (items.uiFound >= 1 && items.uiFound < 3)
        ReportMissing(items.uiFound, 3, pszName);
    else if (items.uiFound != 3)
        MSG_ErrorLine("Incorrect Number of Line Items (%d) For %s: Expecting %d",
                      static_cast<int>(items.uiFound), pszName, 3);

    // Resetting first means an absent item ends as VALUE_NONE, and nothing from an earlier line
    // survives.
    rng = RNG{};
    RNG_ENTRY* aEntries[] = {&rng.typ, &rng.min, &rng.max};
    int iResult = 1;
    for (unsigned i = 0; i < 3; ++i)
        if (!CMN_ParseValue(items.Get(i), pszName, kCornerLabels[i], aEntries[i]->dValue,
                            aEntries[i]->eState))
            iResult = 0;

    // The minimum may be the larger number (negative quantities); only a
    // typical value outside both bounds is suspicious.
    if (rng.typ.IsNumber() && rng.min.IsNumber() && rng.max.IsNumber()) {
        const double t = rng.typ.dValue;
        // Example: with min -5 and max -1, a typ of -3 passes, while a typ of 0 lies above both
        // and warns; equal values pass.
        if ((t < rng.min.dValue && t < rng.max.dValue) ||
            (t > rng.min.dValue && t > rng.max.dValue))
            MSG_WarningLine("Typ value is not in between Min and Max ");
    }
    return iResult;
}

int RNGP_Parse(std::string_view text, const char* pszTable, const char* pszFirst, RNGP& row) {
    ITEMS items;
    CMN_SplitItems(text, 4, items);
    // Unlike RNG_Parse, the result stays 1 even when an item is unreadable; CMN_ParseValue has
    // already reported it and left that entry VALUE_NONE.
    if (items.uiFound >= 1 && items.uiFound < 4)
        ReportMissing(items.uiFound, 4, pszTable);
    else if (items.uiFound != 4)
        MSG_ErrorLine("Incorrect Number of Line Items (%d) For %s: Expecting %d",
                      static_cast<int>(items.uiFound), pszTable, 4);

    row = RNGP{};
    CMN_ParseValue(items.Get(0), pszTable, pszFirst, row.first.dValue, row.first.eState);
    RNG_ENTRY* aEntries[] = {&row.typ, &row.min, &row.max};
    for (unsigned i = 0; i < 3; ++i)
        CMN_ParseValue(items.Get(i + 1), pszTable, kCornerLabels[i], aEntries[i]->dValue,
                       aEntries[i]->eState);
    return 1;
}

// Row i's numbers sit at values_[4*i] onward as first, typ, min, max; its state byte holds them in
// the same order from the low bits up, so min's state is bits 4 and 5.
RNGP RNGP_ROWS::operator[](size_t i) const {
    const double* pValues = &values_[4 * i];
    const unsigned uStates = states_[i];
    RNGP row;
    RNG_ENTRY* aEntries[4] = {&row.first, &row.typ, &row.min, &row.max};
    for (unsigned k = 0; k < 4; ++k) {
        aEntries[k]->dValue = pValues[k];
        aEntries[k]->eState = (uStates >> (2 * k)) & 3;
    }
    return row;
}

void RNGP_ROWS::push_back(const RNGP& row) {
    const RNG_ENTRY* aEntries[4] = {&row.first, &row.typ, &row.min, &row.max};
    unsigned char uStates = 0;
    for (unsigned k = 0; k < 4; ++k) {
        values_.push_back(aEntries[k]->dValue);
        uStates |= static_cast<unsigned char>((aEntries[k]->eState & 3) << (2 * k));
    }
    states_.push_back(uStates);
}

// A row beyond every earlier first value only moves a bound. Any other row, one equal to a bound
// included, builds the count index from all earlier rows once; from then on every row goes through
// the index, and the bounds stay put until RNGP_Finish. Example: first values 0, 1, 2, then 1
// build {0:1, 1:1, 2:1}, find 1 earlier row, warn once, and raise the count of 1 to 2.
unsigned RNGP_Append(RNGP_TABLE& table, const RNGP& row, bool bRepeatCheck) {
    // -0.0 and 0.0 are the same real.
    const double dKey = row.first.dValue == 0.0 ? 0.0 : row.first.dValue;
    unsigned uiEarlier = 0;
    if (table.rows.empty()) {
        table.dLowestFirst = table.dHighestFirst = dKey;
    } else if (!table.bIndexed && dKey > table.dHighestFirst) {
        table.dHighestFirst = dKey;
    } else if (!table.bIndexed && dKey < table.dLowestFirst) {
        table.dLowestFirst = dKey;
    } else {
        if (!table.bIndexed) {
            for (const RNGP& earlier : table.rows) {
                const double dEarlier = earlier.first.dValue == 0.0 ? 0.0 : earlier.first.dValue;
                ++table.firstColumnCounts[dEarlier];
            }
            table.bIndexed = true;
        }
        uiEarlier = table.firstColumnCounts[dKey];
    }
    if (table.bIndexed) ++table.firstColumnCounts[dKey];
    if (bRepeatCheck)
        for (unsigned i = 0; i < uiEarlier; ++i)
            MSG_WarningLine("Value %e repeated in the First Column", row.first.dValue);
    table.rows.push_back(row);
    return static_cast<unsigned>(table.rows.size());
}

void RNGP_Finish(RNGP_TABLE& table) {
    // The bounds did not move while indexed, so they are recomputed from every row before the
    // index is dropped; later appends start unindexed again.
    if (table.bIndexed) {
        // Without the index, the bounds must again hold every value.
        for (const RNGP& row : table.rows) {
            const double dFirst = row.first.dValue == 0.0 ? 0.0 : row.first.dValue;
            table.dLowestFirst = std::min(table.dLowestFirst, dFirst);
            table.dHighestFirst = std::max(table.dHighestFirst, dFirst);
        }
        table.firstColumnCounts = {};
        table.bIndexed = false;
    }
    table.rows.shrink_to_fit();
}
