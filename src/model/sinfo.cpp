/*
 * Creates and checks the series sections of a model. SINFO_Begin puts a fresh SINFO in the
 * caller's slot and returns it for the readers to fill. SINFO_Check runs when the model closes. It
 * reports a section with no data, MOSFETs under [Off], series resistances without their element,
 * and Series_MOSFET entries whose Vds values lie within kSameVds of each other.
 */
#include "model/sinfo.h"

#include <algorithm>
#include <cmath>

#include "cmn/string.h"
#include "main/msg.h"
#include "model/mdl.h"

namespace {

const char* const kModule = "sinfo";
enum POSITION {
    POS_SKIP_KEYWORD = 1,
};

// Two MOSFETs measured at Vds values closer than this describe the same point.
constexpr double kSameVds = 1e-9;

}  // namespace

SINFO& SINFO_Begin(std::string_view text, std::unique_ptr<SINFO>& slot, const char* pszLabel) {
    if (slot) MSG_ErrorLine("%s Series Info: Already Defined for this model", pszLabel);
    slot = std::make_unique<SINFO>();
    CMN_CheckKeywordAlone(text, pszLabel, kModule, POS_SKIP_KEYWORD);
    return *slot;
}

// Example with tolerance 1e-9 and values 0.5, 0.1 and 0.5+1e-10: the sorted order is indices 1, 0,
// 2. Index 1 stops at index 0 (a difference of 0.4), and index 0 meets index 2 (1e-10), giving the
// single pair (0, 2).
std::vector<std::pair<size_t, size_t>> SINFO_IdenticalVdsPairs(
    const std::vector<const RNG_ENTRY*>& vds, double dTolerance) {
    // Sorted by value, the partners of an entry are its next neighbours.
    std::vector<size_t> order;
    for (size_t i = 0; i < vds.size(); ++i)
        if (vds[i] && vds[i]->IsNumber()) order.push_back(i);
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return vds[a]->dValue < vds[b]->dValue; });
    std::vector<std::pair<size_t, size_t>> pairs;
    for (size_t i = 0; i < order.size(); ++i)
        for (size_t j = i + 1; j < order.size(); ++j) {
            // Once one neighbour is too far away, all later ones are farther, so the inner scan
            // stops there.
            if (!(std::fabs(vds[order[j]]->dValue - vds[order[i]]->dValue) < dTolerance)) break;
            pairs.emplace_back(std::min(order[i], order[j]), std::max(order[i], order[j]));
        }
    // Sorting the (smaller, larger) index pairs orders them by file position of the earlier entry,
    // then of the later one.
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

void SINFO_Check(const SINFO& sinfo, const MDL& mdl, const char* pszLabel) {
    const char* pszModel = mdl.szName.c_str();
    if (!sinfo.pRSeries && !sinfo.pLSeries && !sinfo.pCSeries && !sinfo.pSeriesCurrent &&
        sinfo.pMosfets.empty())
        MSG_Error("Model %s %s: No series data found", pszModel, pszLabel);
    if (std::string_view(pszLabel) == "[Off]" && !sinfo.pMosfets.empty())
        MSG_Error("Model %s: [Series_MOSFET] is not allowed in conjunction with the [Off] keyword",
                  pszModel);
    // The resistance of an inductor or a capacitor needs the element itself.
    if (sinfo.pRlSeries && !sinfo.pLSeries)
        MSG_Error("Model %s %s: Rl_series cannot be specified if L_series is not specified",
                  pszModel, pszLabel);
    if (sinfo.pRcSeries && !sinfo.pCSeries)
        MSG_Error("Model %s %s: Rc_series cannot be specified if C_series is not specified",
                  pszModel, pszLabel);
    if (sinfo.pLcSeries && !sinfo.pCSeries)
        MSG_Error("Model %s %s: Lc_series cannot be specified if C_series is not specified",
                  pszModel, pszLabel);

    std::vector<const RNG_ENTRY*> vds;
    vds.reserve(sinfo.pMosfets.size());
    // Entries without a Vds line become null, which the pair search skips.
    for (const auto& pSmos : sinfo.pMosfets) vds.push_back(pSmos->pVds ? &*pSmos->pVds : nullptr);
    for (const auto& [uiEarlier, uiLater] : SINFO_IdenticalVdsPairs(vds, kSameVds))
        MSG_Error("Model %s %s: Found two Series_MOSFETs with identical Vds value %e", pszModel,
                  pszLabel, vds[uiEarlier]->dValue);
}
