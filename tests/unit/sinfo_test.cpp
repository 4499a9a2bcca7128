/*
 * Checks SINFO_IdenticalVdsPairs against a brute-force reference on 500 random lists. The fixed
 * seed makes any failing round repeat. Both must give the same index pairs in the same order.
 */
#include "model/sinfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

// The plain reading of the rule: every pair, the earlier entry first.
std::vector<std::pair<size_t, size_t>> PairwiseWalk(const std::vector<const RNG_ENTRY*>& vds,
                                                    double dTolerance) {
    // Reference walk, O(n²): null entries and non-numbers are skipped, and the tolerance is
    // strict.
    std::vector<std::pair<size_t, size_t>> pairs;
    for (size_t i = 0; i < vds.size(); ++i)
        for (size_t j = i + 1; j < vds.size(); ++j)
            if (vds[i] && vds[j] && vds[i]->IsNumber() && vds[j]->IsNumber() &&
                std::fabs(vds[i]->dValue - vds[j]->dValue) < dTolerance)
                pairs.emplace_back(i, j);
    return pairs;
}

TEST(SinfoIdenticalVds, MatchesPairwiseWalkOnRandomLists) {
    std::mt19937 rng(12345);
    for (int iRound = 0; iRound < 500; ++iRound) {
        // Sizes run from 0 to 39, so empty lists are included.
        const size_t n = rng() % 40;
        std::vector<RNG_ENTRY> entries(n);
        std::vector<const RNG_ENTRY*> vds(n);
        for (size_t i = 0; i < n; ++i) {
            // Few distinct values, some a hair apart, some missing or not numbers.
            entries[i].dValue = static_cast<double>(rng() % 5) + (rng() % 3) * 4e-10;
            entries[i].eState = rng() % 6 == 0 ? VALUE_NA : VALUE_NUMBER;
            // About one entry in eight is null.
            vds[i] = rng() % 8 == 0 ? nullptr : &entries[i];
        }
        EXPECT_EQ(SINFO_IdenticalVdsPairs(vds, 1e-9), PairwiseWalk(vds, 1e-9))
            << "round " << iRound;
    }
}

}  // namespace
