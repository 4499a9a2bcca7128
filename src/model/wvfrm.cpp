/*
 * Reads waveform keywords. WVFRM_Begin appends a waveform to the caller's slot and records it in
 * the file-scope state as current. Each data line then goes to WVFRM_AddLine, which sends it to
 * one of the fixture fields or to the time table. WVFRM_End finishes the rows, runs the checks for
 * the waveform's kind and clears the state. Calls must come in the order Begin, AddLine any number
 * of times, then End, because AddLine and End assert that a waveform is current. WVFRM_AddTimeRow
 * fills a table that the caller passes in and does not use the current waveform.
 */
#include "model/wvfrm.h"

#include <cstring>

#include "cmn/string.h"
#include "main/msg.h"
#include "parse/parse.h"

namespace {

const char* const kModule = "wvfrm";
enum POSITION {
    POS_SKIP_KEYWORD = 1,
};

// A slot holds at most this many waveforms.
constexpr size_t kMaxWaveforms = 100;

// Everything the waveform reader remembers between lines, in one place.
struct ParseState {
    // Points at an object owned by a unique_ptr in the slot, so it stays valid when the slot's
    // vector grows and reallocates.
    WVFRM* gpCurrentWaveform = nullptr;  // the waveform being filled
    unsigned long uiWaveformLine = 0;    // its keyword line
};
ParseState gState;

// The fixture subparameters, in lookup order.
struct FIXTURE {
    const char* pszName;
    // A pointer to member lets one ReadFixture fill any of the nine optional fields.
    std::optional<WVFRM_VALUE> WVFRM::*pField;
};
const FIXTURE kFixtures[] = {
    {"R_fixture", &WVFRM::pRFixture},
    {"V_fixture", &WVFRM::pVFixture},
    {"V_fixture_min", &WVFRM::pVFixtureMin},
    {"V_fixture_max", &WVFRM::pVFixtureMax},
    {"C_fixture", &WVFRM::pCFixture},
    {"L_fixture", &WVFRM::pLFixture},
    {"R_dut", &WVFRM::pRDut},
    {"L_dut", &WVFRM::pLDut},
    {"C_dut", &WVFRM::pCDut},
};

// Exact, case-sensitive match. An empty item matches no entry, so a line with no items falls
// through to the time-table reader.
const FIXTURE* FindFixture(std::string_view item) {
    for (const FIXTURE& fixture : kFixtures)
        if (item == fixture.pszName) return &fixture;
    return nullptr;
}

// Golden waveforms are results, not measurements: they take no fixture.
bool IsGoldenName(const char* pszName) {
    static const char* const kGoldenNames[] = {
        "Rising Waveform Near",       "Rising Waveform Far",       "Falling Waveform Near",
        "Falling Waveform Far",       "Diff Rising Waveform Near", "Diff Rising Waveform Far",
        "Diff Falling Waveform Near", "Diff Falling Waveform Far"};
    for (const char* pszGolden : kGoldenNames)
        if (std::strcmp(pszName, pszGolden) == 0) return true;
    return false;
}

// Pulse tables keep the older limit whatever the version.
unsigned PointLimit(const char* pszName) {
    // For example, version class 4 with "Rising Waveform" gives 1000. "GND Pulse Table" gives 100
    // in any class, and every name in class 3 gives 100.
    if (giVersionClass >= 4 && std::strcmp(pszName, "GND Pulse Table") != 0 &&
        std::strcmp(pszName, "POWER Pulse Table") != 0)
        return 1000;
    return 100;
}

void ReadFixture(std::string_view text, const FIXTURE& fixture, const char* pszName, WVFRM& wvfrm) {
    // A fixture line that comes after rows is reported but is still read.
    if (!wvfrm.pRows.rows.empty())
        MSG_ErrorLine("%s specified after beginning of timing data", fixture.pszName);
    std::optional<WVFRM_VALUE>& field = wvfrm.*fixture.pField;
    // A repeat leaves the first value untouched.
    if (field) {
        MSG_ErrorLine("Duplicate definition for %s %s", pszName, fixture.pszName);
        return;
    }
    // The field is made present before parsing. A repeated line is therefore reported as a
    // duplicate even when this line fails to parse, and the field then stays present without a
    // number.
    WVFRM_VALUE& value = field.emplace();
    ITEMS items;
    const std::string_view* pItem = CMN_SplitNameValue(text, items, pszName);
    if (!pItem) {
        MSG_ErrorLine("Invalid %s line", pszName);
        return;
    }
    const std::string_view item = *pItem;
    const int iResult = CMN_GetValue(item, value.dValue);
    if (iResult == 0) {
        MSG_ErrorLine("Invalid %s Value (\"%.*s\")", pszName, SV_ARG(item));
        return;
    }
    // Result 2 only warns, and the value is still taken as a number.
    if (iResult == 2)
        MSG_WarningLine("Suspicious %s %s Value (\"%.*s\"); Numeric in Scale", pszName,
                        fixture.pszName, SV_ARG(item));
    value.eState = VALUE_NUMBER;
}

void ReadRow(std::string_view text, const char* pszName, RNGP_TABLE& rows) {
    RNGP row;
    RNGP_Parse(text, pszName, "Time", row);
    // The returned count includes the new row, so the new row sits at index uiCount - 1 and the
    // one before it at uiCount - 2. The row is stored even past the limit. Each extra row repeats
    // the error: with a limit of 100, rows 101 and 102 each report it.
    const unsigned uiCount = RNGP_Append(rows, row, true);
    const unsigned uiLimit = PointLimit(pszName);
    if (uiCount > uiLimit)
        MSG_ErrorLine("More than %d data points provided for %s table", static_cast<int>(uiLimit),
                      pszName);
    if (row.first.eState == VALUE_NA) MSG_ErrorLine("'NA' not allowed for %s value", "Time");
    // The time only has to rise between neighbouring rows that both hold numbers. A row with an NA
    // time breaks the chain, so the row after it is not compared with the earlier number.
    if (uiCount >= 2 && row.first.IsNumber()) {
        const RNG_ENTRY previous = rows.rows[uiCount - 2].first;
        if (previous.IsNumber() && previous.dValue >= row.first.dValue)
            MSG_ErrorLine("Time value did not increase");
    }
}

// A line whose first item is a time (or NA) is a row; any other is not data.
void ReadTimedLine(std::string_view first, std::string_view text, const char* pszName,
                   RNGP_TABLE& rows) {
    double dValue = 0.0;
    bool bNA = false;
    // A first item that is neither a number nor NA means the line is not a row, and the line is
    // dropped.
    if (CMN_GetValueOrNA(first, dValue, bNA) == 0) {
        MSG_ErrorLine("Unknown Line Among %s Data", pszName);
        return;
    }
    ReadRow(text, pszName, rows);
}

const char* const kColumnWords[3] = {"Typical", "Minimum", "Maximum"};
// Index 0 is the typical column, in the same order as kColumnWords.
const RNG_ENTRY RNGP::*const kColumns[3] = {&RNGP::typ, &RNGP::min, &RNGP::max};

// The caller guarantees at least two rows, so front() and back() exist. Example: a minimum column
// that is NA in every row passes. If the minimum column holds a number only in a middle row and
// the first row's minimum is NA, "First Minimum" is reported.
void CheckEndRows(const RNGP_ROWS& rows, const char* pszLabel, int iLine) {
    bool abAnyNumber[3] = {};
    for (const RNGP& row : rows)
        for (int i = 0; i < 3; ++i)
            abAnyNumber[i] = abAnyNumber[i] || (row.*kColumns[i]).IsNumber();
    // The typical may never be NA at an end; minimum and maximum may be NA
    // throughout.
    const struct {
        const RNGP row;
        const char* pszPosition;
    } ends[] = {{rows.front(), "First"}, {rows.back(), "Last"}};
    for (const auto& end : ends)
        for (int i = 0; i < 3; ++i)
            if ((end.row.*kColumns[i]).eState == VALUE_NA && (i == 0 || abAnyNumber[i]))
                MSG_Error("%s %s Value Cannot Be 'NA' for %s Waveform Beginning at Line %d",
                          end.pszPosition, kColumnWords[i], pszLabel, iLine);
}

// A pulse is an offset that starts and ends at the same value and stays on
// one side of zero: above it for the GND table, below it for the POWER table.
void CheckPulseTable(const RNGP_ROWS& rows, const char* pszLabel, int iLine) {
    if (rows.size() >= 2) {
        for (int i = 0; i < 3; ++i) {
            const RNG_ENTRY first = rows.front().*kColumns[i];
            const RNG_ENTRY last = rows.back().*kColumns[i];
            // Columns with NA at either end are skipped. The other ends must be exactly equal as
            // doubles.
            if (first.eState != VALUE_NA && last.eState != VALUE_NA && first.dValue != last.dValue)
                MSG_Error(
                    "First %s Value should be the same as the Last for %s Waveform Beginning at "
                    "Line %d",
                    kColumnWords[i], pszLabel, iLine);
        }
    }
    // Any label other than the GND table is held to the POWER rule that offsets must not be above
    // 0.
    const bool bGnd = std::strcmp(pszLabel, "GND Pulse Table") == 0;
    // Each column warns at most once, at its first offending number.
    bool abReported[3] = {};
    for (const RNGP& row : rows) {
        for (int i = 0; i < 3; ++i) {
            const RNG_ENTRY& cell = row.*kColumns[i];
            if (abReported[i] || !cell.IsNumber()) continue;
            if (bGnd && cell.dValue < 0) {
                MSG_Warning("Found some %s (%s) offsets less than 0 for Table Beginning at Line %d",
                            pszLabel, kColumnWords[i], iLine);
                abReported[i] = true;
            } else if (!bGnd && cell.dValue > 0) {
                MSG_Warning(
                    "Found some %s (%s) offsets greater than 0 for Table Beginning at Line %d",
                    pszLabel, kColumnWords[i], iLine);
                abReported[i] = true;
            }
        }
    }
}

}  // namespace

void WVFRM_Reset() { gState = ParseState{}; }

void WVFRM_Begin(std::string_view text, WVFRM_LIST& slot, const char* pszName) {
    // The waveform is appended before the limit check. The 101st waveform is reported but is still
    // stored and read.
    const size_t uiEarlier = slot.size();
    WVFRM& wvfrm = *slot.emplace_back(std::make_unique<WVFRM>());
    if (uiEarlier >= kMaxWaveforms)
        MSG_ErrorLine("More than %d %ss are defined", static_cast<int>(kMaxWaveforms), pszName);
    CMN_CheckKeywordAlone(text, pszName, kModule, POS_SKIP_KEYWORD);
    gState.gpCurrentWaveform = &wvfrm;
    // Kept because WVFRM_End reports against the keyword line, after its data lines have been
    // read.
    gState.uiWaveformLine = PARSE_GetLineNumber();
}

void WVFRM_AddLine(std::string_view text, const char* pszName) {
    CMN_ASSERT(gState.gpCurrentWaveform, kModule);
    WVFRM& wvfrm = *gState.gpCurrentWaveform;
    ITEMS first;
    CMN_SplitItems(text, 1, first, '=');
    // With no item the view is empty, which leads to "Unknown Line" in ReadTimedLine.
    const std::string_view item = first.uiKept ? first.aItems[0] : std::string_view{};
    if (const FIXTURE* pFixture = FindFixture(item)) {
        // Golden waveforms report the line and store nothing.
        if (IsGoldenName(pszName))
            MSG_ErrorLine("SubParameters are not allowed in Golden Waveforms");
        else
            ReadFixture(text, *pFixture, pszName, wvfrm);
        return;
    }
    ReadTimedLine(item, text, pszName, wvfrm.pRows);
}

void WVFRM_AddTimeRow(std::string_view text, const char* pszName, RNGP_TABLE& rows) {
    ITEMS first;
    CMN_SplitItems(text, 1, first);
    // No '=' separator is passed here, unlike WVFRM_AddLine, because these tables have no fixture
    // lines.
    ReadTimedLine(first.uiKept ? first.aItems[0] : std::string_view{}, text, pszName, rows);
}

void WVFRM_End(const char* pszLabel, WVFRM_KIND eKind) {
    WVFRM* pWvfrm = gState.gpCurrentWaveform;
    const int iLine = static_cast<int>(gState.uiWaveformLine);
    // The state is cleared before any check, so the next WVFRM_Begin starts fresh whatever End
    // reports.
    gState = ParseState{};
    CMN_ASSERT(pWvfrm, kModule);
    // The rows are read only after RNGP_Finish has run on the table.
    RNGP_Finish(pWvfrm->pRows);
    const RNGP_ROWS& rows = pWvfrm->pRows.rows;

    // Only model waveforms need R_fixture and V_fixture. A field that is present but unread still
    // satisfies this check.
    if (eKind == WVFRM_KIND_MODEL) {
        if (!pWvfrm->pRFixture)
            MSG_Error("%s Not Defined For %s Waveform Beginning on Line %d", "R_fixture", pszLabel,
                      iLine);
        if (!pWvfrm->pVFixture)
            MSG_Error("%s Not Defined For %s Waveform Beginning on Line %d", "V_fixture", pszLabel,
                      iLine);
    }
    // With fewer than two rows the end-row checks are skipped. The pulse check still runs, and on
    // an empty table it does nothing.
    if (rows.size() < 2)
        MSG_Error("Require at least 2 Data Points for %s Waveform Beginning at Line %d", pszLabel,
                  iLine);
    else
        CheckEndRows(rows, pszLabel, iLine);
    if (eKind == WVFRM_KIND_PULSE) CheckPulseTable(rows, pszLabel, iLine);
}
