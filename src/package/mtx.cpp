/*
 * Keeps track of the one open matrix. MTX_Begin ends any open matrix, makes a new MTX in the
 * caller's slot and records it. Bandwidth, [Row] and data lines are applied to a matrix the caller
 * passes in. NewColumnCount sets how many value slots each new row gets, and the ROW_ functions
 * fill and check those slots. MTX_End runs the row and column checks and forgets the matrix.
 */
#include "package/mtx.h"

#include "cmn/string.h"
#include "main/msg.h"
#include "package/pkgmdl.h"

namespace {

// The matrix module remembers only the matrix that is open: the one most
// recently begun and not yet ended.
struct ParseState {
    MTX* gpMtx = nullptr;
};
ParseState gState;

// Value slots of a new row, from the rows r already in the matrix, its row
// count n and bandwidth b. Counts are taken in 64 bits: b + 1 overflows 32.
uint64_t NewColumnCount(const MTX& mtx) {
    const uint64_t r = mtx.pRows.size();
    const uint64_t n = mtx.uiRowCount;
    const uint64_t b = mtx.uiBandwidth;
    switch (mtx.eMatrixType) {
        // With n = 5, rows take 5, 4, 3, 2, 1 slots, and a sixth row gets 0.
        case MTX_FULL: return r > n ? 0 : n - r;
        case MTX_BANDED:
            if (r > n) return 0;
            // With n = 5 and b = 2, rows 0 to 2 get 3 slots, row 3 gets 2 and row 4 gets 1.
            return r + b + 1 <= n ? b + 1 : n - r;
        case MTX_BANDED_WRAP: return r > n ? 0 : b + 1;
        // Sparse rows never get 0 unless n is 0. An unknown type takes no rows.
        case MTX_SPARSE: return n;
        default: return 0;
    }
}

}  // namespace

void MTX_Reset() { gState = ParseState{}; }

void MTX_Begin(std::unique_ptr<MTX>& pSlot, std::string_view type, uint32_t uiRowCount) {
    // A matrix still open gets its end checks before the state moves to the new one.
    MTX_End();
    pSlot = std::make_unique<MTX>();
    MTX& mtx = *pSlot;
    mtx.uiRowCount = uiRowCount;
    // Recorded before the type is checked, so a matrix with a blank or unknown type is still ended
    // and row-checked. Its type stays MTX_UNKNOWN.
    gState.gpMtx = &mtx;
    if (type.empty()) {
        MSG_ErrorLine("Matrix type not specified.");
        return;
    }
    // Case-insensitive. A banded matrix becomes MTX_BANDED_WRAP only through MTX_SetBandedWrap.
    if (CMN_EqualNoCase(type, "Banded_matrix"))
        mtx.eMatrixType = MTX_BANDED;
    else if (CMN_EqualNoCase(type, "Sparse_matrix"))
        mtx.eMatrixType = MTX_SPARSE;
    else if (CMN_EqualNoCase(type, "Full_matrix"))
        mtx.eMatrixType = MTX_FULL;
    else
        MSG_ErrorLine("Unknown matrix type '%.*s'.", SV_ARG(type));
}

void MTX_SetBandwidth(MTX& mtx, std::string_view text) {
    if (mtx.eMatrixType != MTX_BANDED && mtx.eMatrixType != MTX_BANDED_WRAP) {
        MSG_ErrorLine("Bandwidth only allowed for Banded Matrices");
        return;
    }
    // Set before parsing, so a bad value still counts as given for MTX_RequireBandwidth.
    mtx.bBandwidthGiven = true;
    unsigned long ulValue = 0;
    const int iResult = CMN_StringToUnsigned(text, ulValue);
    if (iResult == 0) {
        MSG_ErrorLine("Bad Bandwidth value.");
        ulValue = 0;
    } else if (iResult == 2) {
        MSG_ErrorLine("Suspicious Bandwidth value.");
    }
    // Values above 32 bits are held at UINT32_MAX. For example, 5000000000 becomes 4294967295.
    mtx.uiBandwidth = ulValue > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(ulValue);
    // The value is kept even when it is reported. With 4 pins, a bandwidth of 4 or more is an
    // error.
    if (mtx.uiBandwidth >= mtx.uiRowCount)
        MSG_ErrorLine("Bandwidth <%u> must be less than Number_of_Pins <%u>.", mtx.uiBandwidth,
                      mtx.uiRowCount);
}

void MTX_AddRow(MTX& mtx, std::string_view text) {
    const uint64_t uiColumnCount = NewColumnCount(mtx);
    // A [Row] beyond the last one the matrix can take is ignored, and its data
    // lines go to the last row.
    if (uiColumnCount == 0) return;

    ROW row;
    if (text.empty()) MSG_ErrorLine("Unknown PIN NUMBER.");
    if (text.size() > 5) MSG_ErrorLine("PIN NUMBER string too long.");
    // The name is cut to 5 characters, and both the pin lookup and the repeat count use the cut
    // name.
    row.szPinNumber.assign(text.substr(0, 5));
    CMN_CheckReservedWord(row.szPinNumber);
    row.uiColumnCount = uiColumnCount;

    const char* pszPin = row.szPinNumber.c_str();
    const uint32_t uiPosition = PKGMDL_PinIndex(row.szPinNumber);
    if (uiPosition == 0)
        MSG_ErrorLine("Unable to find Pin <%s> in Package Model Pin_Number list.", pszPin);
    unsigned& uiEarlier = mtx.rowNameCounts[row.szPinNumber];
    // Each repeat reports once for every earlier row with that name: the second row for a pin
    // reports once, the third twice.
    for (unsigned i = 0; i < uiEarlier; ++i) MSG_ErrorLine("Repeated ROW <%s>.", pszPin);
    ++uiEarlier;

    // Rows follow the order of the pin list.
    const uint64_t uiRowIndex = mtx.pRows.size() + 1;
    // PKGMDL_PinIndex returns a 1-based position, or 0 when the pin is not found. With pins A, B,
    // C, a first row for B gives position 2 against index 1 and is reported. The row is stored
    // anyway.
    if (uiPosition != 0 && uiPosition != uiRowIndex)
        MSG_ErrorLine("Expected Pin <%s> at matrix row index %u, found at matrix row index %llu.",
                      pszPin, uiPosition, static_cast<unsigned long long>(uiRowIndex));
    mtx.pRows.push_back(std::move(row));
}

void MTX_AddRowData(MTX& mtx, std::string_view text) {
    // Data before any [Row] is dropped without a message.
    if (mtx.pRows.empty()) return;
    switch (mtx.eMatrixType) {
        case MTX_FULL: ROW_AddFullData(mtx, text); break;
        case MTX_BANDED:
        case MTX_BANDED_WRAP: ROW_AddBandedData(mtx, text); break;
        case MTX_SPARSE: ROW_AddSparseData(mtx, text); break;
        default: break;
    }
}

void MTX_SetBandedWrap(MTX& mtx) { mtx.eMatrixType = MTX_BANDED_WRAP; }

void MTX_End() {
    MTX* pMtx = gState.gpMtx;
    // When nothing is open this does nothing, so it may be called again safely.
    if (!pMtx) return;
    gState.gpMtx = nullptr;
    const MTX& mtx = *pMtx;
    if (mtx.pRows.size() != mtx.uiRowCount)
        MSG_ErrorLine("Expected %u Rows, found %llu for Matrix ending previous to this line.",
                      mtx.uiRowCount, static_cast<unsigned long long>(mtx.pRows.size()));
    // An empty matrix gets no column checks.
    if (mtx.pRows.empty()) return;
    bool bCheckColumnCount = false;
    switch (mtx.eMatrixType) {
        case MTX_FULL:
        case MTX_BANDED:
        case MTX_BANDED_WRAP: bCheckColumnCount = true; break;
        // Sparse rows still go to ROW_CheckColumns, but with the column-count check off.
        case MTX_SPARSE: break;
        default:
            MSG_BugLine("gpMtx->eMatrixType is unknown, cannot determine CheckColumnCount.");
            break;
    }
    ROW_CheckColumns(mtx, bCheckColumnCount);
}

void MTX_RequireBandwidth(const char* pszLabel, const MTX& mtx) {
    // Only banded types need the keyword. A bad bandwidth value still counts as given.
    if ((mtx.eMatrixType == MTX_BANDED || mtx.eMatrixType == MTX_BANDED_WRAP) &&
        !mtx.bBandwidthGiven)
        MSG_Error("The %s Matrix is Banded and requires the 'Bandwidth' keyword.", pszLabel);
}
