#pragma once
// VI tables: [Pulldown], [Pullup], [GND Clamp], [POWER Clamp] of models and
// submodels, and the tables of series sections. One reader serves every owner.
#include <memory>
#include <string_view>

#include "cmn/rng.h"
#include "parse/parse.h"

// One VI table: voltage, then typical, minimum and maximum current per row.
struct CRV {
    RNGP_TABLE pRows;  // file order, every cell with its state
};

// A table keyword starts its table in the owner's slot, replacing one given
// before. Returns 1.
int CRV_Begin(std::string_view text, const char* pszTable, std::unique_ptr<CRV>& slot);
// One data line of the table begun last.
void CRV_AddRow(std::string_view text, CRV& crv, const char* pszTable);
// The end-of-table checks, when the owner's table keyword ends. pszOwnerWord
// is "Model" or "Submodel".
// The table is then complete, and what only reading needed is released.
void CRV_End(const char* pszOwnerName, int eModelType, KEYWORD_ID eKeyword, CRV& crv,
             const char* pszTable, const char* pszOwnerWord);
// A new file starts: no table is being read.
void CRV_Reset();

// How the typical current of a table should move as the voltage rises, by
// model type and table keyword.
enum CRV_DIRECTION {
    CRV_NOT_CHECKED = 0,
    CRV_RISING = 1,
    CRV_FALLING = 2,
};
CRV_DIRECTION CRV_ExpectedDirection(int eModelType, KEYWORD_ID eKeyword);
