#include "checks/pwl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "checks/acdc.h"
#include "model/mdl.h"

namespace {

constexpr double NA = -12345.0;    // marks an NA cell in the tables below
constexpr double GONE = -54321.0;  // marks an absent cell

RNG_ENTRY Cell(double d) {
    if (d == NA) return {0.0, VALUE_NA};
    if (d == GONE) return {0.0, VALUE_NONE};
    return {d, VALUE_NUMBER};
}

RNGP Row(double v, double typ, double min = GONE, double max = GONE) {
    return RNGP{Cell(v), Cell(typ), Cell(min), Cell(max)};
}

// Voltage and current pairs of the typical corner.
PWL_CURVE Typ(std::initializer_list<std::pair<double, double>> points) {
    PWL_CURVE curve;
    for (auto [v, i] : points) curve.push_back(Row(v, i));
    return curve;
}

std::vector<double> Voltages(const PWL_CURVE& curve) {
    std::vector<double> v;
    for (const RNGP& row : curve) v.push_back(row.first.dValue);
    return v;
}

TEST(Pwl, ExtrapolatesFromTheEndSegments) {
    const PWL_CURVE t = Typ({{0, 0}, {1, 0.1}});
    EXPECT_DOUBLE_EQ(*PWL_ValueAt(t, 2.0, CORNER_TYP), 0.2);
    EXPECT_DOUBLE_EQ(*PWL_ValueAt(t, -1.0, CORNER_TYP), -0.1);
    EXPECT_DOUBLE_EQ(*PWL_ValueAt(t, 0.25, CORNER_TYP), 0.025);
}

TEST(Pwl, OneUsablePointIsAConstant) {
    // The other rows lack the typical current or the voltage.
    const PWL_CURVE t = {Row(NA, 1.0), Row(0.5, 0.02), Row(1.0, NA), Row(2.0, GONE)};
    for (double x : {-1e12, -1.0, 0.5, 3.0, 1e12, 1e300})
        EXPECT_EQ(PWL_Interpolate(t, 1, x, CORNER_TYP), 0.02) << x;
    // Beyond 1e11 V the 1e-5 step vanishes; the answer stays the current.
    const PWL_CURVE far = Typ({{2e11, 0.3}});
    EXPECT_EQ(PWL_Interpolate(far, 1, 0.0, CORNER_TYP), 0.3);
    EXPECT_EQ(PWL_Interpolate(far, -1, 0.0, CORNER_TYP), 0.3);
    // Repeated end voltages fall back to the flat line as well.
    const PWL_CURVE repeated = Typ({{1.0, 0.4}, {1.0, 0.4}});
    EXPECT_EQ(PWL_Interpolate(repeated, 1, 5.0, CORNER_TYP), 0.4);
}

TEST(Pwl, NoResultWithoutPointsDirectionOrFiniteValue) {
    EXPECT_FALSE(PWL_ValueAt(PWL_CURVE{}, 0.0, CORNER_TYP));
    EXPECT_FALSE(PWL_ValueAt(Typ({{1, 1}, {1, 2}}), 0.0, CORNER_TYP));  // direction 0
    EXPECT_FALSE(PWL_Interpolate(Typ({{0, 1}, {1, 2}}), 1, 0.0, CORNER_MIN));
    EXPECT_FALSE(PWL_ValueAt(Typ({{0, 1e308}, {1e-300, -1e308}}), 1.0, CORNER_TYP));
}

TEST(Pwl, FallingTableIsWalkedDownwards) {
    const PWL_CURVE t = Typ({{3, 0.3}, {2, 0.2}, {0, 0.0}});
    EXPECT_EQ(PWL_Direction(t), -1);
    EXPECT_DOUBLE_EQ(*PWL_ValueAt(t, 1.0, CORNER_TYP), 0.1);
    EXPECT_DOUBLE_EQ(*PWL_ValueAt(t, -1.5, CORNER_TYP), -0.15);
    EXPECT_DOUBLE_EQ(*PWL_ValueAt(t, 4.0, CORNER_TYP), 0.4);
}

TEST(Pwl, DirectionSkipsEqualAndMissingVoltages) {
    EXPECT_EQ(PWL_Direction(Typ({{1, 0}, {1, 0}, {0.5, 0}})), -1);
    EXPECT_EQ(PWL_Direction(PWL_CURVE{Row(GONE, 0), Row(2, 0), Row(NA, 0), Row(3, 0)}), 1);
    EXPECT_EQ(PWL_Direction(Typ({{1, 0}})), 0);
    EXPECT_EQ(PWL_Direction(Typ({{1, 0}, {1, 5}})), 0);
}

TEST(Pwl, SumMergesVoltagesWithinTolerance) {
    const PWL_CURVE a = Typ({{0, 1}, {1, 2}, {2, 3}});
    const PWL_CURVE b = Typ({{0.000001, 10}, {1.5, 20}});
    const PWL_ROWS ra(a), rb(b);
    const PWL_CURVE sum = PWL_Sum(&ra, &rb, CORNER_TYP);
    EXPECT_EQ(Voltages(sum), (std::vector<double>{0, 1, 1.5, 2}));
    // At 0 V table b is extrapolated below its first point.
    EXPECT_NEAR(sum[0].typ.dValue, 1 + (10 - 10.0 / 1.499999 * 0.000001), 1e-12);
    EXPECT_DOUBLE_EQ(sum[2].typ.dValue, 2.5 + 20);
    EXPECT_FALSE(sum[2].min.IsNumber() || sum[2].max.IsNumber());
}

TEST(Pwl, SumReadsAFallingTableFromItsEnd) {
    const PWL_CURVE up = Typ({{-1, -0.1}, {0, 0}, {2, 0.4}});
    const PWL_CURVE down(up.rbegin(), up.rend());
    const PWL_ROWS zero = PWL_ZeroCurve(), rUp(up), rDown(down);
    const PWL_CURVE a = PWL_Sum(&rUp, &zero, CORNER_TYP);
    const PWL_CURVE b = PWL_Sum(&rDown, &zero, CORNER_TYP);
    EXPECT_EQ(Voltages(a), (std::vector<double>{-1, 0, 1, 2}));
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].typ.dValue, b[i].typ.dValue);
    EXPECT_DOUBLE_EQ(a[2].typ.dValue, 0.2);
    EXPECT_EQ(down.front().first.dValue, 2);  // the table keeps its order
}

TEST(Pwl, TableOfOneVoltageIsMissingInASum) {
    const PWL_CURVE flat = Typ({{1, 5}, {1, 6}});
    const PWL_ROWS zero = PWL_ZeroCurve(), rFlat(flat);
    const PWL_CURVE sum = PWL_Sum(&rFlat, &zero, CORNER_TYP | CORNER_MAX);
    EXPECT_EQ(Voltages(sum), (std::vector<double>{0, 1}));
    for (const RNGP& row : sum) {
        EXPECT_EQ(row.typ.dValue, 0.0);
        EXPECT_TRUE(row.max.IsNumber());
        EXPECT_FALSE(row.min.IsNumber());
    }
    EXPECT_EQ(PWL_Sum(nullptr, nullptr, CORNER_TYP).size(), 0u);
}

// The sum as a walk that keeps one cursor per table and corner, left on the
// point before the pair it used and sent back to the first row whenever the
// merged voltage falls: the arithmetic the index must reproduce.
struct PlainCursor {
    size_t uiRow = 0;
    bool bEmpty = false;
};

std::optional<double> PlainInterpolate(const std::vector<RNGP>& rows, PlainCursor& cursor, double x,
                                       int eCorner) {
    if (cursor.bEmpty) return std::nullopt;
    size_t r = PWL_FirstPoint(rows, cursor.uiRow, eCorner);
    if (r >= rows.size()) {
        cursor.bEmpty = true;
        return std::nullopt;
    }
    size_t s = r, n;
    while ((n = PWL_NextPoint(rows, r, eCorner)) < rows.size() && rows[n].first.dValue < x) {
        s = r;
        r = n;
    }
    cursor.uiRow = s;
    const PWL_POINT p1 = *PWL_PointOf(rows[r], eCorner);
    PWL_POINT p2{};
    if (n < rows.size() && rows[n].first.dValue != p1.dV) {
        p2 = *PWL_PointOf(rows[n], eCorner);
    } else {
        p2 = *PWL_PointOf(rows[s], eCorner);
        if (p2.dV == p1.dV) p2 = {p1.dV + 1e-5, p1.dI};
    }
    const double y = p2.dI + (p1.dI - p2.dI) / (p1.dV - p2.dV) * (x - p2.dV);
    if (!std::isfinite(y)) return std::nullopt;
    return y;
}

PWL_CURVE PlainSum(std::vector<RNGP> a, std::vector<RNGP> b, int eCorner) {
    std::vector<RNGP>* tables[2] = {&a, &b};
    bool present[2];
    size_t merge[2] = {0, 0};
    PlainCursor cursors[2];
    for (int t = 0; t < 2; ++t) {
        const int d = PWL_Direction(*tables[t]);
        present[t] = d != 0;
        if (d < 0) std::reverse(tables[t]->begin(), tables[t]->end());
        while (merge[t] < tables[t]->size() && !(*tables[t])[merge[t]].first.IsNumber()) ++merge[t];
    }
    const auto has = [&](int t) { return present[t] && merge[t] < tables[t]->size(); };
    const auto volt = [&](int t) { return (*tables[t])[merge[t]].first.dValue; };
    const auto step = [&](int t) {
        do ++merge[t];
        while (merge[t] < tables[t]->size() && !(*tables[t])[merge[t]].first.IsNumber());
    };
    PWL_CURVE out;
    double last = 3.4028234663852886e38;
    while (has(0) || has(1)) {
        double v;
        if (has(0) && has(1) && std::fabs(volt(0) - volt(1)) < 1e-5) {
            v = volt(0);
            step(0);
            step(1);
        } else {
            const int t = !has(1) ? 0 : !has(0) ? 1 : volt(1) < volt(0) ? 1 : 0;
            v = volt(t);
            step(t);
        }
        if (std::fabs(v - last) <= 1e-5) continue;
        if (v < last) cursors[0] = cursors[1] = PlainCursor{};
        last = v;
        RNGP row = Row(v, GONE);
        std::optional<double> ya, yb;
        if (present[0]) ya = PlainInterpolate(a, cursors[0], v, eCorner);
        if (present[1]) yb = PlainInterpolate(b, cursors[1], v, eCorner);
        if ((ya || yb) && std::isfinite(ya.value_or(0) + yb.value_or(0)))
            row.typ = Cell(ya.value_or(0) + yb.value_or(0));
        out.push_back(row);
    }
    return out;
}

TEST(Pwl, SumOfUnsortedAndRepeatedVoltagesMatchesThePlainWalk) {
    std::mt19937 random(20);
    std::uniform_int_distribution<int> volt(-6, 6), size(0, 9), kind(0, 9);
    std::uniform_real_distribution<double> current(-1.0, 1.0);
    const auto table = [&] {
        std::vector<RNGP> rows;
        for (int i = size(random); i > 0; --i) {
            const int k = kind(random);
            // Few voltages on a coarse grid, so repeats and turns are common;
            // now and then a missing voltage or current.
            rows.push_back(Row(k == 0 ? NA : volt(random) * 0.5, k == 1 ? GONE : current(random)));
        }
        return rows;
    };
    for (int round = 0; round < 3000; ++round) {
        const std::vector<RNGP> a = table(), b = table();
        const PWL_ROWS ra(a), rb(b);
        const PWL_CURVE fast = PWL_Sum(&ra, &rb, CORNER_TYP);
        const PWL_CURVE plain = PlainSum(a, b, CORNER_TYP);
        ASSERT_EQ(fast.size(), plain.size()) << "round " << round;
        for (size_t i = 0; i < fast.size(); ++i) {
            ASSERT_EQ(fast[i].first.dValue, plain[i].first.dValue) << "round " << round;
            ASSERT_EQ(fast[i].typ.eState, plain[i].typ.eState) << "round " << round << " row " << i;
            if (fast[i].typ.IsNumber()) {
                ASSERT_EQ(fast[i].typ.dValue, plain[i].typ.dValue) << "round " << round;
            }
        }
    }
}

// Voltages that overflowed to infinity, or became NaN when moved by an
// infinite reference, give no crash and no NaN current.
TEST(Pwl, InfiniteAndNanVoltagesStayFinite) {
    PWL_CURVE t = Typ({{-INFINITY, 0}, {0, 1}, {INFINITY, 2}, {1, 3}});
    const PWL_ROWS zero = PWL_ZeroCurve();
    for (int round = 0; round < 2; ++round) {
        const PWL_ROWS rows(t);
        for (const RNGP& row : PWL_Sum(&rows, &zero, CORNER_TYP))
            EXPECT_TRUE(!row.typ.IsNumber() || std::isfinite(row.typ.dValue));
        PWL_ShiftVoltages(t, INFINITY);  // -inf + inf is NaN
    }
}

TEST(Pwl, ReferenceVoltagesTakeTypicalThenCorner) {
    MDL mdl;
    mdl.eModelType = MODEL_TYPE_OUTPUT;
    mdl.pVoltageRange = std::make_unique<RNG>(RNG{Cell(3.3), Cell(3.0), Cell(NA)});
    mdl.pPullupRef = std::make_unique<RNG>(RNG{Cell(2.5), Cell(GONE), Cell(GONE)});
    mdl.pGndClampRef = std::make_unique<RNG>(RNG{Cell(0.1), Cell(-0.2), Cell(NA)});
    const PWL_REFS min = PWL_ReferenceVoltages(mdl, CORNER_MIN);
    EXPECT_EQ(min.dPullup, 2.5);
    EXPECT_EQ(min.dPowerClamp, 3.0);
    EXPECT_EQ(min.dGndClamp, -0.2);
    EXPECT_EQ(min.dPulldown, 0.0);
    const PWL_REFS max = PWL_ReferenceVoltages(mdl, CORNER_MAX);
    EXPECT_EQ(max.dPowerClamp, 3.3);  // NA keeps the typical
    EXPECT_EQ(max.dGndClamp, 0.1);
    // An ECL pulldown hangs from the voltage range.
    mdl.eModelType = MODEL_TYPE_OUTPUT_ECL;
    EXPECT_EQ(PWL_ReferenceVoltages(mdl, CORNER_MIN).dPulldown, 3.0);
    mdl.pPulldownRef = std::make_unique<RNG>(RNG{Cell(-5.2), Cell(GONE), Cell(GONE)});
    EXPECT_EQ(PWL_ReferenceVoltages(mdl, CORNER_MIN).dPulldown, -5.2);
}

TEST(Pwl, CornerNames) {
    EXPECT_STREQ(PWL_CornerName(CORNER_TYP), "TYP");
    EXPECT_STREQ(PWL_CornerName(CORNER_MIN), "MIN");
    EXPECT_STREQ(PWL_CornerName(CORNER_MAX), "MAX");
    EXPECT_STREQ(PWL_CornerName(3), "UNK");
}

// Operating points of a curve under a load line I = (V - V') / R.
struct LoadCase {
    const char* pszWhat;
    PWL_CURVE curve;
    double dV, dR, dTarget;
    std::optional<double> expected;
};

TEST(Acdc, LoadLinePoint) {
    const LoadCase cases[] = {
        // A 100-ohm resistor to ground into 50 ohms to 3 V: 2 V.
        {"one crossing", Typ({{0, 0}, {5, 0.05}}), 3.0, 50.0, 0.0, 2.0},
        // Zero current everywhere: the load's own voltage, as -0 when it is 0.
        {"open", Typ({{0, 0}, {1, 0}}), 0.0, 50.0, 3.0, 0.0},
        // The crossing lies left of the first point: the extension counts.
        {"left extension", Typ({{2.5, 0.025}, {5, 0.05}}), 3.0, 50.0, 0.0, 2.0},
        // Beyond the last point: the last segment's line.
        {"beyond", Typ({{0, 0}, {0.5, 0.005}}), 3.0, 50.0, 0.0, 2.0},
        // An S-shaped curve crosses three times: the one nearest the target.
        {"nearest low", Typ({{0, 0}, {1, 0.08}, {2, -0.04}, {3, 0.1}}), 3.0, 50.0, 0.0, 0.6},
        {"nearest high", Typ({{0, 0}, {1, 0.08}, {2, -0.04}, {3, 0.1}}), 3.0, 50.0, 3.0, 2.375},
        // A left-extension crossing gives way to one on a later segment,
        // even when it lies nearer the target.
        {"extension gives way", Typ({{1, 0}, {2, 0.1}, {3, -0.1}}), 0.0, 50.0, 0.0,
         2.7777777777777777},
        // Falling first segment, a parallel segment, too few points: none.
        {"falling start", Typ({{1, 0}, {0, 0.1}}), 3.0, 50.0, 0.0, std::nullopt},
        {"parallel", Typ({{0, 4}, {1, 2}}), 0.0, 0.5, 0.0, std::nullopt},
        {"one point", Typ({{0, 0}}), 3.0, 50.0, 0.0, std::nullopt},
        // No fixture resistance: the curve's own zero crossing.
        {"no load", Typ({{-1, -0.1}, {1, 0.1}}), 0.0, 1e32, 0.0, 0.0},
    };
    for (const LoadCase& c : cases) {
        const auto x = ACDC_LoadLinePoint(c.curve, c.dV, c.dR, CORNER_TYP, c.dTarget);
        ASSERT_EQ(x.has_value(), c.expected.has_value()) << c.pszWhat;
        if (x) {
            EXPECT_NEAR(*x, *c.expected, 1e-12) << c.pszWhat;
        }
    }
    const auto zero = ACDC_LoadLinePoint(Typ({{0, 0}, {1, 0}}), 0.0, 50.0, CORNER_TYP, 0.0);
    EXPECT_TRUE(zero && std::signbit(*zero));  // printed as "-0.00"
}

}  // namespace
