#pragma once
// [Series MOSFET]: a series switch's MOSFET, a Vds line and the VI table
// measured at that Vds.
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "cmn/rng.h"
#include "model/crv.h"

struct MDL;

struct SMOS {
    // Present once its line was seen; a number only when the line was read.
    std::optional<RNG_ENTRY> pVds;
    std::unique_ptr<CRV> pVi;
};
using SMOS_LIST = std::vector<std::unique_ptr<SMOS>>;  // file order

// [Series MOSFET] appends an entry to the section's list and makes it
// current; its first data line is to be its Vds line.
void SMOS_Begin(std::string_view text, SMOS_LIST& mosfets);
// The Vds line, then the rows of the entry's table.
void SMOS_AddLine(std::string_view text);
// The current entry's own checks and its table's, when the keyword ends.
void SMOS_End(const MDL& mdl, KEYWORD_ID eKeyword);
// A new file starts: no entry is current.
void SMOS_Reset();
