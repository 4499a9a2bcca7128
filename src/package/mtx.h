#pragma once
// The resistance, inductance and capacitance matrices of a package model:
// their storage kinds, bandwidth, rows and the checks when a matrix ends.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "package/row.h"

enum MATRIX_TYPE {
    MTX_UNKNOWN = 0,      // type missing or not recognised: takes no rows
    MTX_BANDED = 1,       // "Banded_matrix"
    MTX_BANDED_WRAP = 2,  // banded, the last rows wrapping round to the first columns
    MTX_SPARSE = 3,       // "Sparse_matrix"
    MTX_FULL = 4,         // "Full_matrix"
};

struct MTX {
    int eMatrixType = MTX_UNKNOWN;
    uint32_t uiRowCount = 0;  // the model's pin count when the matrix began
    bool bBandwidthGiven = false;
    uint32_t uiBandwidth = 0;
    std::vector<ROW> pRows;  // file order
    // How many rows of each pin name the matrix has so far.
    std::unordered_map<std::string, unsigned> rowNameCounts;
};

// Forgets the open matrix (a new file starts).
void MTX_Reset();
// A matrix keyword whose matrix the model lacks: ends the open matrix and
// opens a new one in pSlot.
void MTX_Begin(std::unique_ptr<MTX>& pSlot, std::string_view type, uint32_t uiRowCount);
void MTX_SetBandwidth(MTX& mtx, std::string_view text);
void MTX_AddRow(MTX& mtx, std::string_view text);
void MTX_AddRowData(MTX& mtx, std::string_view text);
// A banded matrix whose shortened last rows take more values wraps round.
void MTX_SetBandedWrap(MTX& mtx);
// Ends the open matrix, if any, with its row and column checks.
void MTX_End();
// At the end of the model: a banded matrix needs [Bandwidth].
void MTX_RequireBandwidth(const char* pszLabel, const MTX& mtx);
