#pragma once
// One [Row] of a package model's matrix: the pin it belongs to and the values
// given for it, with the readers of its data lines and the column checks.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct MTX;

struct ROW {
    std::string szPinNumber;  // at most 5 characters
    bool bSelfCoupled = false;
    // Value slots of the row. Full and banded rows fill their slots in order,
    // so the filled slots are exactly ppdValues and the first empty slot is
    // ppdValues.size(); widening a banded row only raises the count.
    uint64_t uiColumnCount = 0;
    std::vector<double> ppdValues;
    // A sparse row: the value of each column (1-based pin position) given.
    std::unordered_map<uint32_t, double> sparseValues;
};

// A data line under [Row], into the last row of the matrix by its kind.
void ROW_AddFullData(MTX& mtx, std::string_view text);
void ROW_AddBandedData(MTX& mtx, std::string_view text);
void ROW_AddSparseData(MTX& mtx, std::string_view text);
// Gives every row of the matrix uiNewCount slots, the new ones empty; false
// when a row already has more.
bool ROW_Widen(MTX& mtx, uint64_t uiNewCount);
// When the matrix ends: the filled columns of each row; bCheckColumnCount
// asks for every slot filled (full and banded), otherwise for at least one.
void ROW_CheckColumns(const MTX& mtx, bool bCheckColumnCount);
