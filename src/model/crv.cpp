#include "model/crv.h"

#include <cmath>

#include "cmn/string.h"
#include "main/msg.h"
#include "model/mdl.h"

namespace {

const char* const kModule = "crv";
enum POSITION {
    POS_SKIP_KEYWORD = 1,
};

// The maximum number of voltage points a table may hold.
constexpr unsigned kMaxPoints = 100;
// Currents at or below this magnitude count as zero for the clamp checks.
constexpr double kZeroCurrent = 1e-6;

enum COLUMN { COL_VOLTAGE = 0, COL_TYPICAL, COL_MINIMUM, COL_MAXIMUM, COL_COUNT };
const char* const kColumnWords[COL_COUNT] = {"Voltage", "Typical", "Minimum", "Maximum"};

// Watches one column while rows arrive and notes the first change of
// direction; equal neighbours never count as one.
struct DIRECTION_TRACKER {
    enum STAGE { EMPTY, ACTIVE, REPORTED } eStage = EMPTY;
    enum TREND { UNKNOWN, RISING, FALLING } eTrend = UNKNOWN;
    double dPrevious = 0.0;
};

// The row at one end of the voltage span seen so far.
struct SPAN_ROW {
    double dVoltage = 0.0;
    double dTypical = 0.0;
    int eTypical = VALUE_NONE;
};

// Everything the reader remembers about the table being read, in one place.
struct ParseState {
    unsigned long uiStartLine = 0;  // the table's keyword line
    bool bSpanSeen = false;         // a row with a numeric voltage was read
    SPAN_ROW lowest, highest;
    DIRECTION_TRACKER trackers[COL_COUNT];
};
ParseState gState;

void Track(DIRECTION_TRACKER& tracker, double dValue, const char* pszTable, const char* pszColumn) {
    switch (tracker.eStage) {
        case DIRECTION_TRACKER::REPORTED: return;
        case DIRECTION_TRACKER::EMPTY: tracker.eStage = DIRECTION_TRACKER::ACTIVE; break;
        case DIRECTION_TRACKER::ACTIVE:
            if (tracker.eTrend == DIRECTION_TRACKER::UNKNOWN) {
                if (dValue > tracker.dPrevious) tracker.eTrend = DIRECTION_TRACKER::RISING;
                if (dValue < tracker.dPrevious) tracker.eTrend = DIRECTION_TRACKER::FALLING;
            } else if ((tracker.eTrend == DIRECTION_TRACKER::RISING &&
                        dValue < tracker.dPrevious) ||
                       (tracker.eTrend == DIRECTION_TRACKER::FALLING &&
                        dValue > tracker.dPrevious)) {
                MSG_NoteLine("%s %s data is non-monotonic", pszTable, pszColumn);
                tracker.eStage = DIRECTION_TRACKER::REPORTED;
            }
            break;
    }
    tracker.dPrevious = dValue;
}

// A row at a voltage already held replaces the span row only when that one
// has no typical current to compare.
void UpdateSpan(const RNGP& row) {
    const SPAN_ROW candidate{row.first.dValue, row.typ.dValue, row.typ.eState};
    if (!gState.bSpanSeen) {
        gState.bSpanSeen = true;
        gState.lowest = gState.highest = candidate;
        return;
    }
    const double v = row.first.dValue;
    if (v < gState.lowest.dVoltage ||
        (v == gState.lowest.dVoltage && gState.lowest.eTypical != VALUE_NUMBER))
        gState.lowest = candidate;
    else if (v > gState.highest.dVoltage ||
             (v == gState.highest.dVoltage && gState.highest.eTypical != VALUE_NUMBER))
        gState.highest = candidate;
}

bool IsEclType(int eType) {
    return eType == MODEL_TYPE_INPUT_ECL || eType == MODEL_TYPE_OUTPUT_ECL ||
           eType == MODEL_TYPE_IO_ECL || eType == MODEL_TYPE_3_STATE_ECL;
}

// What one current column of a clamp table shows over the whole table.
struct COLUMN_SPAN {
    bool bNearZero = false;  // some value is zero within kZeroCurrent
    bool bSeen = false;
    double dMin = 0.0, dMax = 0.0;
    void Add(const RNG_ENTRY& entry) {
        if (!entry.IsNumber()) return;
        if (std::fabs(entry.dValue) <= kZeroCurrent) bNearZero = true;
        if (!bSeen || entry.dValue < dMin) dMin = entry.dValue;
        if (!bSeen || entry.dValue > dMax) dMax = entry.dValue;
        bSeen = true;
    }
};

}  // namespace

void CRV_Reset() { gState = ParseState{}; }

int CRV_Begin(std::string_view text, const char* pszTable, std::unique_ptr<CRV>& slot) {
    if (slot) MSG_ErrorLine("%s Already Defined", pszTable);
    slot = std::make_unique<CRV>();
    CMN_CheckKeywordAlone(text, pszTable, kModule, POS_SKIP_KEYWORD);
    gState = ParseState{};
    gState.uiStartLine = PARSE_GetLineNumber();
    return 1;
}

void CRV_AddRow(std::string_view text, CRV& crv, const char* pszTable) {
    RNGP row;
    RNGP_Parse(text, pszTable, "Voltage", row);
    const unsigned uiCount = RNGP_Append(crv.pRows, row, true);

    const RNG_ENTRY* aCells[COL_COUNT] = {&row.first, &row.typ, &row.min, &row.max};
    for (int i = 0; i < COL_COUNT; ++i)
        if (aCells[i]->IsNumber())
            Track(gState.trackers[i], aCells[i]->dValue, pszTable, kColumnWords[i]);

    if (row.first.eState == VALUE_NA)
        MSG_ErrorLine("Voltage Value Cannot Be 'NA'");
    else if (row.first.IsNumber())
        UpdateSpan(row);

    if (uiCount == kMaxPoints + 1)
        MSG_ErrorLine("More Than %d Voltage Points Provided For %s", static_cast<int>(kMaxPoints),
                      pszTable);
}

void CRV_End(const char* pszOwnerName, int eModelType, KEYWORD_ID eKeyword, CRV& crv,
             const char* pszTable, const char* pszOwnerWord) {
    RNGP_Finish(crv.pRows);
    const RNGP_ROWS& rows = crv.pRows.rows;
    const int iStartLine = static_cast<int>(gState.uiStartLine);

    // One pass gathers what the end checks ask of the columns.
    bool bAnyMin = false, bAnyMax = false;
    COLUMN_SPAN columns[3];
    for (const RNGP& row : rows) {
        bAnyMin = bAnyMin || row.min.IsNumber();
        bAnyMax = bAnyMax || row.max.IsNumber();
        columns[0].Add(row.typ);
        columns[1].Add(row.min);
        columns[2].Add(row.max);
    }

    if (rows.size() < 2) {
        MSG_Error("Require at least 2 Voltage Points for %s Beginning at Line %d", pszTable,
                  iStartLine);
    } else {
        // Minimum and maximum may be NA throughout; the typical never at the ends.
        const auto ReportNa = [&](const char* pszPosition, const char* pszColumn) {
            MSG_Error("%s %s Value Cannot Be 'NA' for %s Beginning at Line %d", pszPosition,
                      pszColumn, pszTable, iStartLine);
        };
        const struct {
            const RNGP row;
            const char* pszPosition;
        } ends[] = {{rows.front(), "First"}, {rows.back(), "Last"}};
        for (const auto& end : ends) {
            if (end.row.typ.eState == VALUE_NA) ReportNa(end.pszPosition, "Typical");
            if (end.row.min.eState == VALUE_NA && bAnyMin) ReportNa(end.pszPosition, "Minimum");
            if (end.row.max.eState == VALUE_NA && bAnyMax) ReportNa(end.pszPosition, "Maximum");
        }
    }

    const CRV_DIRECTION eDirection = CRV_ExpectedDirection(eModelType, eKeyword);
    if (eDirection != CRV_NOT_CHECKED && gState.bSpanSeen &&
        gState.lowest.eTypical == VALUE_NUMBER && gState.highest.eTypical == VALUE_NUMBER) {
        const double dLow = gState.lowest.dTypical, dHigh = gState.highest.dTypical;
        if (eDirection == CRV_RISING && dLow > dHigh)
            MSG_Warning("%s %s: %s has Decreasing Current", pszOwnerWord, pszOwnerName, pszTable);
        if (eDirection == CRV_FALLING && dLow < dHigh)
            MSG_Warning("%s %s: %s has Increasing Current", pszOwnerWord, pszOwnerName, pszTable);
    }

    // A clamp conducts in one direction and is off in the other, so each of
    // its current columns must reach zero somewhere.
    if (eKeyword == KEYWORD_ID::GND_CLAMP || eKeyword == KEYWORD_ID::POWER_CLAMP) {
        const RNG_ENTRY RNGP::*aFields[3] = {&RNGP::typ, &RNGP::min, &RNGP::max};
        for (int i = 0; i < 3; ++i) {
            const COLUMN_SPAN& column = columns[i];
            if (rows.empty() || !(rows.front().*aFields[i]).IsNumber() ||
                !(rows.back().*aFields[i]).IsNumber() || column.bNearZero)
                continue;
            if ((column.dMin < 0 && column.dMax < 0) || (column.dMin > 0 && column.dMax > 0))
                MSG_Warning("%s %s: %s : %s value never becomes zero", pszOwnerWord, pszOwnerName,
                            pszTable, kColumnWords[COL_TYPICAL + i]);
        }
    }
}

CRV_DIRECTION CRV_ExpectedDirection(int eModelType, KEYWORD_ID eKeyword) {
    // The ISSO tables of IBIS 5.0 and later are read by their shape only.
    if (eKeyword == KEYWORD_ID::ISSO_PU || eKeyword == KEYWORD_ID::ISSO_PD) return CRV_NOT_CHECKED;
    if (eModelType < MODEL_TYPE_INPUT || eModelType > MODEL_TYPE_INPUT_DIFF) return CRV_NOT_CHECKED;
    if (IsEclType(eModelType)) return eKeyword == KEYWORD_ID::GND_CLAMP ? CRV_RISING : CRV_FALLING;
    const bool bSeries = eModelType == MODEL_TYPE_SERIES || eModelType == MODEL_TYPE_SERIES_SWITCH;
    switch (eKeyword) {
        case KEYWORD_ID::PULLDOWN:
        case KEYWORD_ID::GND_CLAMP: return CRV_RISING;
        case KEYWORD_ID::SERIES_MOSFET: return bSeries ? CRV_RISING : CRV_FALLING;
        case KEYWORD_ID::SERIES_CURRENT: return bSeries ? CRV_NOT_CHECKED : CRV_FALLING;
        default: return CRV_FALLING;
    }
}
