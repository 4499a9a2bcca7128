#include "model/crv.h"

#include <gtest/gtest.h>

#include "model/mdl.h"

namespace {

using K = KEYWORD_ID;

// The expected direction of every table keyword for one model type, in the
// order Pulldown, Pullup, GND Clamp, POWER Clamp, Series Current, Series MOSFET.
struct DirectionCase {
    int eModelType;
    CRV_DIRECTION aExpected[6];
};

constexpr CRV_DIRECTION R = CRV_RISING, F = CRV_FALLING, N = CRV_NOT_CHECKED;

const DirectionCase kCases[] = {
    // Unknown types expect nothing.
    {MODEL_TYPE_NONE, {N, N, N, N, N, N}},
    {MODEL_TYPE_NO_TYPE, {N, N, N, N, N, N}},
    {23, {N, N, N, N, N, N}},
    // Every other type: pulldown and GND clamp rise, the rest fall.
    {MODEL_TYPE_INPUT, {R, F, R, F, F, F}},
    {MODEL_TYPE_OUTPUT, {R, F, R, F, F, F}},
    {MODEL_TYPE_OPEN_DRAIN, {R, F, R, F, F, F}},
    {MODEL_TYPE_TERMINATOR, {R, F, R, F, F, F}},
    {MODEL_TYPE_INPUT_DIFF, {R, F, R, F, F, F}},
    // ECL buffers sit below their supply: only the GND clamp rises.
    {MODEL_TYPE_INPUT_ECL, {F, F, R, F, F, F}},
    {MODEL_TYPE_OUTPUT_ECL, {F, F, R, F, F, F}},
    {MODEL_TYPE_IO_ECL, {F, F, R, F, F, F}},
    {MODEL_TYPE_3_STATE_ECL, {F, F, R, F, F, F}},
    // Series elements: the MOSFET conducts like a pulldown, the series
    // current is not judged.
    {MODEL_TYPE_SERIES, {R, F, R, F, N, R}},
    {MODEL_TYPE_SERIES_SWITCH, {R, F, R, F, N, R}},
};

TEST(CrvDirection, ByModelTypeAndTable) {
    const K aKeywords[] = {K::PULLDOWN,    K::PULLUP,         K::GND_CLAMP,
                           K::POWER_CLAMP, K::SERIES_CURRENT, K::SERIES_MOSFET};
    for (const DirectionCase& c : kCases)
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(CRV_ExpectedDirection(c.eModelType, aKeywords[i]), c.aExpected[i])
                << "type " << c.eModelType << ", table " << i;
}

}  // namespace
