/*
 * Reads the data lines under a [Row] into the last row of a package matrix, in three forms: full
 * and banded rows fill value slots in order, while sparse rows map a pin position to a value. Each
 * reader splits its line with NextToken and converts each value with ReadValue. Errors are
 * reported on the current line, and the line stops at the first rejected token. A banded row near
 * the end of the matrix may take more values than its slots; the matrix then becomes a wrapping
 * band, and ROW_Widen gives every row the full band. ROW_CheckColumns runs when the matrix ends
 * and checks slot counts and self-coupled entries.
 */
#include "package/row.h"

#include <algorithm>

#include "cmn/string.h"
#include "main/msg.h"
#include "package/mtx.h"
#include "package/pkgmdl.h"

namespace {

constexpr const char* kModule = "row";
// Codes printed with kModule in the internal-error messages, one for each check that the readers
// expect never to fail.
enum BUG_POSITION {
    BUG_COLUMN_INDEX = 301,
    BUG_WIDEN = 302,
};

// The next token of a data line, or an empty view at its end.
std::string_view NextToken(std::string_view& rest) {
    rest = CMN_SkipBlanks(rest);
    const std::string_view after = CMN_SkipToken(rest);
    // The token is what CMN_SkipToken stepped over. Once only blanks remain it is empty, which
    // ends the callers' loops.
    const std::string_view token = rest.substr(0, rest.size() - after.size());
    rest = after;
    return token;
}

// One matrix value with an optional scale suffix; false when it cannot be
// read, which ends the line.
bool ReadValue(std::string_view token, double& dValue) {
    const int iResult = CMN_GetValue(token, dValue);
    // A result of 0 means unreadable. A result of 2 is a value read with a warning, and it is
    // still stored.
    if (iResult == 0) {
        MSG_ErrorLine("Unable to convert row data.");
        return false;
    }
    if (iResult == 2) MSG_WarningLine("Suspicious row data.");
    return true;
}

}  // namespace

void ROW_AddFullData(MTX& mtx, std::string_view text) {
    ROW& row = mtx.pRows.back();
    for (std::string_view token = NextToken(text); !token.empty(); token = NextToken(text)) {
        double dValue = 0.0;
        // An unreadable token ends the line; the values stored before it on the line are kept.
        if (!ReadValue(token, dValue)) return;
        // A value past uiColumnCount is refused together with the rest of the line.
        if (row.ppdValues.size() >= row.uiColumnCount) {
            MSG_ErrorLine("More row data than allowed for this row.");
            return;
        }
        row.ppdValues.push_back(dValue);
        row.bSelfCoupled = true;  // the first slot is the diagonal
    }
}

void ROW_AddBandedData(MTX& mtx, std::string_view text) {
    // The banded rules read the matrix that owns the row: rows may still be
    // added to a matrix after another one has begun.
    const uint64_t uiRowIndex = mtx.pRows.size();
    // uiRowIndex is the row being filled, 1-based because pRows already holds it. With the full
    // band of bandwidth + 1 slots, it decides below whether a full row may grow.
    const uint64_t uiFullBand = uint64_t{mtx.uiBandwidth} + 1;
    for (std::string_view token = NextToken(text); !token.empty(); token = NextToken(text)) {
        double dValue = 0.0;
        if (!ReadValue(token, dValue)) return;
        ROW& row = mtx.pRows.back();
        // Example: 5 rows, bandwidth 2, full band 3. A row 4 with 2 slots gives 4 + 2 = 6 > 5, so
        // its third value wraps, while row 2 with 3 slots is refused. Once the matrix wraps, every
        // row already has the full band, so no row widens twice.
        if (row.ppdValues.size() >= row.uiColumnCount) {
            // Only a row shortened by the end of the matrix may take more:
            // its band then continues at the first columns.
            if (row.uiColumnCount == uiFullBand ||
                uiRowIndex + row.uiColumnCount <= mtx.uiRowCount ||
                mtx.eMatrixType == MTX_BANDED_WRAP) {
                MSG_ErrorLine("Only %llu columns of data allowed for this Row .",
                              static_cast<unsigned long long>(row.uiColumnCount));
                return;
            }
            // The type changes before the limit check, so the matrix stays a wrapping band even
            // when its bandwidth is then refused.
            MTX_SetBandedWrap(mtx);
            // Example: 5 rows allow bandwidth 2, 4 rows allow 1, and no rows allow 0.
            const uint32_t uiLimit = mtx.uiRowCount == 0 ? 0 : (mtx.uiRowCount - 1) / 2;
            if (uiLimit < mtx.uiBandwidth) {
                MSG_ErrorLine(
                    "Bandwidth for this Banded, circle-back matrix exceeds the limit of %u.",
                    uiLimit);
                return;
            }
            // Every row gets the full band, so the row being filled now has room for this value.
            if (!ROW_Widen(mtx, uiFullBand)) return;
        }
        // row stays valid across ROW_Widen, which changes counts but not the pRows vector.
        row.ppdValues.push_back(dValue);
        row.bSelfCoupled = true;
    }
}

void ROW_AddSparseData(MTX& mtx, std::string_view text) {
    ROW& row = mtx.pRows.back();
    // Columns are 1-based pin positions and uiRowIndex is this row's 1-based position, so a
    // smaller column lies in the lower triangle.
    const uint64_t uiRowIndex = mtx.pRows.size();
    const std::string_view column = NextToken(text);
    if (column.empty()) {
        MSG_ErrorLine("No Column Index.");
        return;
    }
    // The self-coupled flag is set from the name alone, before the pin lookup and the checks that
    // follow.
    if (column == row.szPinNumber) row.bSelfCoupled = true;
    const uint32_t uiColumn = PKGMDL_PinIndex(column);
    if (uiColumn == 0) {
        MSG_ErrorLine("Unable to find Pin <%.*s> in Package Model Pin_Number list.",
                      SV_ARG(column));
        return;
    }
    if (uiColumn < uiRowIndex) {
        MSG_ErrorLine("This Row Column Index defines an entry in the lower matrix triangle.");
        return;
    }
    if (uiColumn > row.uiColumnCount) {
        MSG_BugLine("%s:%d:(uiColIndex > pLastRow->uiColumnCount)", kModule, BUG_COLUMN_INDEX);
        return;
    }
    // A repeated column is refused, and the first value is kept.
    if (row.sparseValues.contains(uiColumn)) {
        MSG_ErrorLine("Duplicate Row column index %u.", uiColumn);
        return;
    }
    const std::string_view value = NextToken(text);
    if (value.empty()) {
        MSG_ErrorLine("No row data.");
        return;
    }
    double dValue = 0.0;
    if (!ReadValue(value, dValue)) return;
    // The value is stored before the excess check, so a line with extra tokens still keeps its
    // value.
    row.sparseValues.emplace(uiColumn, dValue);
    const std::string_view excess = NextToken(text);
    if (!excess.empty())
        MSG_ErrorLine(
            "Excessive data <%.*s>, only Index and Value should be specified for a "
            "Sparse_matrix.",
            SV_ARG(excess));
}

bool ROW_Widen(MTX& mtx, uint64_t uiNewCount) {
    // Rows are changed in order, so when a row is found too wide, the rows before it already hold
    // uiNewCount.
    for (ROW& row : mtx.pRows) {
        if (row.uiColumnCount > uiNewCount) {
            MSG_BugLine("%s:%d:pRow->uiColumnCount > uiNewColumnCount", kModule, BUG_WIDEN);
            return false;
        }
        row.uiColumnCount = uiNewCount;
    }
    return true;
}

void ROW_CheckColumns(const MTX& mtx, bool bCheckColumnCount) {
    // Once a row has failed, the rows after it are not asked for their
    // self-coupled entry: the first fault usually explains the rest.
    bool bNoneFailed = true;
    for (const ROW& row : mtx.pRows) {
        const char* pszPin = row.szPinNumber.c_str();
        // Full and banded rows must fill every slot; for example, 3 slots holding 2 values reports
        // "found 2 columns".
        if (bCheckColumnCount) {
            const uint64_t uiFilled = row.ppdValues.size();
            if (uiFilled != row.uiColumnCount) {
                MSG_ErrorLine(
                    "Expected %llu columns of Row data for [Row] %s in Matrix ending previous to "
                    "this line, found %llu column%s.",
                    static_cast<unsigned long long>(row.uiColumnCount), pszPin,
                    static_cast<unsigned long long>(uiFilled), uiFilled == 1 ? "" : "s");
                bNoneFailed = false;
                continue;
            }
        } else if (row.sparseValues.empty()) {
            MSG_ErrorLine(
                "Expected at least one column of Row data for [Row] %s in Matrix ending previous "
                "to this line.",
                pszPin);
            bNoneFailed = false;
            continue;
        }
        // Any stored full or banded value sets bSelfCoupled, so for those rows this fires only
        // when a row has no slots. A sparse row needs a column that names its own pin.
        if (bNoneFailed && !row.bSelfCoupled) {
            MSG_ErrorLine("[Row] %s must contain a self-coupled index and entry.", pszPin);
            bNoneFailed = false;
        }
    }
}
