#pragma once
// Series sections: the single section of a Series model, or the [On] and
// [Off] sections of a Series_switch model.
#include <cstddef>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "cmn/rng.h"
#include "model/crv.h"
#include "model/smos.h"

struct MDL;

struct SINFO {
    std::unique_ptr<RNG> pRSeries, pLSeries, pRlSeries, pCSeries, pRcSeries, pLcSeries;
    std::unique_ptr<CRV> pSeriesCurrent;
    SMOS_LIST pMosfets;  // file order
};

// [On] or [Off] (pszLabel "[On]" or "[Off]") starts a section in its slot,
// replacing one given before. Returns the new section.
SINFO& SINFO_Begin(std::string_view text, std::unique_ptr<SINFO>& slot, const char* pszLabel);
// The section check when its model closes; pszLabel is "[On]", "[Off]", or
// empty for a Series model.
void SINFO_Check(const SINFO& sinfo, const MDL& mdl, const char* pszLabel);

// The pairs of entries (earlier, later) whose Vds values differ by less than
// the tolerance, in file order of the earlier entry, then of the later one.
// Entries without a value have none.
std::vector<std::pair<size_t, size_t>> SINFO_IdenticalVdsPairs(
    const std::vector<const RNG_ENTRY*>& vds, double dTolerance);
