#include "checks/pwl.h"

#include <algorithm>
#include <cmath>

#include "model/crv.h"
#include "model/mdl.h"

namespace {

// Voltages closer than this are one point when tables are merged, and a
// table of one point is given this width to the side it is walked.
constexpr double kVoltageTolerance = 1e-5;
// The merge starts above every voltage a table can hold.
constexpr double kAboveAnyVoltage = 3.4028234663852886e38;

// Overwrites the voltage with the source's typical value and then with its
// value for the corner, each only when it is a number.
void TakeReference(double& dVoltage, const RNG* pSource, int eCorner) {
    if (!pSource) return;
    if (pSource->typ.IsNumber()) dVoltage = pSource->typ.dValue;
    if (auto d = PWL_CornerValue(*pSource, eCorner)) dVoltage = *d;
}

RNG_ENTRY& EntryOf(RNGP& row, int eCorner) {
    return eCorner == CORNER_MIN ? row.min : eCorner == CORNER_MAX ? row.max : row.typ;
}

std::optional<double> Finite(double d) {
    if (!std::isfinite(d)) return std::nullopt;
    return d;
}

// The line through r = (x1, y1) and the point (x2, y2) at x. A second point
// at r's own voltage stands for a flat line: r's current.
std::optional<double> LineAt(PWL_POINT r, PWL_POINT other, double x) {
    if (other.dV == r.dV) return Finite(r.dI);
    return Finite(other.dI + (r.dI - other.dI) / (r.dV - other.dV) * (x - other.dV));
}

// Interpolation between the point pair a walk from the first point finds:
// r is the point before the stopping point n, s the point before r (r
// itself at the start). Without n, or with n at r's voltage, s serves.
std::optional<double> BetweenPoints(PWL_POINT r, const PWL_POINT* pN, PWL_POINT s, double x) {
    if (pN && pN->dV != r.dV) return LineAt(r, *pN, x);
    return LineAt(r, s, x);
}

// A table as one sum reads it: its rows in rising voltage order, with an
// index per corner that finds the point pair for any voltage without walking
// from the first row again.
class SumSource {
   public:
    SumSource(PWL_ROWS rows, bool bBackwards) : mRows(rows), mbBackwards(bBackwards) {}

    size_t Size() const { return mRows.size(); }
    RNGP Row(size_t i) const { return mbBackwards ? mRows[mRows.size() - 1 - i] : mRows[i]; }

    // The first row from i on whose voltage is a number; Size() when none.
    size_t VoltageFrom(size_t i) const {
        while (i < Size() && !Row(i).first.IsNumber()) ++i;
        return i;
    }

    void Prepare(int eCorner) {
        Lookup& lookup = mLookups[Slot(eCorner)];
        lookup.points.clear();
        lookup.reach.clear();
        lookup.points.reserve(Size());
        lookup.reach.reserve(Size());
        for (size_t i = 0; i < Size(); ++i) {
            auto point = PWL_PointOf(Row(i), eCorner);
            if (!point) continue;
            // reach[k] is the highest voltage of the points 1 to k; the walk
            // from the first point stops at the first point whose voltage is
            // not below x, which is where reach first is not below x. A NaN
            // voltage stops the walk, so it stays in reach for good.
            double dReach = point->dV;
            if (lookup.points.size() >= 2) {
                const double dPrev = lookup.reach.back();
                dReach = std::isnan(dPrev) || std::isnan(dReach) ? NAN : std::max(dPrev, dReach);
            }
            lookup.points.push_back(*point);
            lookup.reach.push_back(dReach);
        }
        lookup.uiStop = 1;
        lookup.dLastX = -INFINITY;
    }

    // The corner current at x, as a walk from the first point with rising
    // direction gives it.
    std::optional<double> At(double x, int eCorner) {
        Lookup& lookup = mLookups[Slot(eCorner)];
        const size_t n = lookup.points.size();
        if (n == 0) return std::nullopt;
        const auto stops = [&](size_t k) { return !(lookup.reach[k] < x); };
        // The stopping point is the first in [lo, hi) that stops, or hi.
        // While x grows no point before the last one stops, so it is
        // searched ahead of it by steps that double; otherwise anywhere.
        size_t lo = 1, hi = n;
        if (x >= lookup.dLastX) {
            lo = hi = lookup.uiStop;
            for (size_t uiStep = 1; hi < n && !stops(hi); uiStep *= 2) {
                lo = hi + 1;
                hi = std::min(n, hi + uiStep);
            }
        }
        while (lo < hi) {
            const size_t mid = lo + (hi - lo) / 2;
            if (stops(mid))
                hi = mid;
            else
                lo = mid + 1;
        }
        const size_t k = lo;
        lookup.uiStop = k;
        lookup.dLastX = x;
        const std::vector<PWL_POINT>& p = lookup.points;
        if (k >= n) return BetweenPoints(p[n - 1], nullptr, p[n >= 2 ? n - 2 : 0], x);
        return BetweenPoints(p[k - 1], &p[k], p[k >= 2 ? k - 2 : 0], x);
    }

   private:
    struct Lookup {
        std::vector<PWL_POINT> points;  // usable points in reading order
        std::vector<double> reach;
        size_t uiStop = 1;  // the stopping point found for dLastX
        double dLastX = 0.0;
    };
    static int Slot(int eCorner) {
        return eCorner == CORNER_MIN ? 1 : eCorner == CORNER_MAX ? 2 : 0;
    }

    PWL_ROWS mRows;
    bool mbBackwards;
    Lookup mLookups[3];
};

}  // namespace

const char* PWL_CornerName(int eCorner) { return RNG_CornerName(eCorner); }

std::optional<double> PWL_CornerValue(const RNG& rng, int eCorner) {
    if (eCorner != CORNER_TYP && eCorner != CORNER_MIN && eCorner != CORNER_MAX)
        return std::nullopt;
    const RNG_ENTRY& entry = rng.Corner(eCorner);
    if (!entry.IsNumber()) return std::nullopt;
    return entry.dValue;
}

std::optional<double> PWL_CornerValue(const RNG* pRng, int eCorner) {
    if (!pRng) return std::nullopt;
    return PWL_CornerValue(*pRng, eCorner);
}

const RNG_ENTRY& PWL_CornerEntry(const RNGP& row, int eCorner) {
    return eCorner == CORNER_MIN ? row.min : eCorner == CORNER_MAX ? row.max : row.typ;
}

PWL_REFS PWL_ReferenceVoltages(const MDL& mdl, int eCorner) {
    PWL_REFS refs;
    TakeReference(refs.dPowerClamp, mdl.pVoltageRange.get(), eCorner);
    TakeReference(refs.dPowerClamp, mdl.pPowerClampRef.get(), eCorner);
    TakeReference(refs.dPullup, mdl.pVoltageRange.get(), eCorner);
    TakeReference(refs.dPullup, mdl.pPullupRef.get(), eCorner);
    TakeReference(refs.dGndClamp, mdl.pGndClampRef.get(), eCorner);
    // ECL buffers hang below their supply, so their pulldown is measured
    // from the voltage range too.
    switch (mdl.eModelType) {
        case MODEL_TYPE_INPUT_ECL:
        case MODEL_TYPE_OUTPUT_ECL:
        case MODEL_TYPE_IO_ECL:
        case MODEL_TYPE_3_STATE_ECL:
            TakeReference(refs.dPulldown, mdl.pVoltageRange.get(), eCorner);
            break;
        default: break;
    }
    TakeReference(refs.dPulldown, mdl.pPulldownRef.get(), eCorner);
    return refs;
}

std::optional<PWL_POINT> PWL_PointOf(const RNGP& row, int eCorner) {
    const RNG_ENTRY& current = PWL_CornerEntry(row, eCorner);
    if (!row.first.IsNumber() || !current.IsNumber()) return std::nullopt;
    return PWL_POINT{row.first.dValue, current.dValue};
}

size_t PWL_FirstPoint(PWL_ROWS rows, size_t uiFrom, int eCorner) {
    size_t i = uiFrom;
    while (i < rows.size() && !PWL_PointOf(rows[i], eCorner)) ++i;
    return i;
}

size_t PWL_NextPoint(PWL_ROWS rows, size_t uiAfter, int eCorner) {
    return PWL_FirstPoint(rows, uiAfter + 1, eCorner);
}

std::optional<PWL_POINT> PWL_LastPoint(PWL_ROWS rows, int eCorner) {
    for (size_t i = rows.size(); i-- > 0;)
        if (auto point = PWL_PointOf(rows[i], eCorner)) return point;
    return std::nullopt;
}

bool PWL_TooFewPoints(PWL_ROWS rows, int eCorner) {
    const size_t first = PWL_FirstPoint(rows, 0, eCorner);
    return first >= rows.size() || PWL_NextPoint(rows, first, eCorner) >= rows.size();
}

bool PWL_TooFewPoints(const CRV* pCrv, int eCorner) {
    return !pCrv || PWL_TooFewPoints(PWL_ROWS(pCrv->pRows.rows), eCorner);
}

int PWL_Direction(PWL_ROWS rows) {
    std::optional<double> first;
    for (size_t i = 0; i < rows.size(); ++i) {
        const RNG_ENTRY voltage = rows[i].first;
        if (!voltage.IsNumber()) continue;
        if (first && voltage.dValue != *first) return *first > voltage.dValue ? -1 : 1;
        first = voltage.dValue;
    }
    return 0;
}

std::optional<double> PWL_Interpolate(PWL_ROWS rows, int iDirection, double x, int eCorner) {
    if (iDirection == 0) return std::nullopt;
    size_t r = PWL_FirstPoint(rows, 0, eCorner);
    if (r >= rows.size()) return std::nullopt;
    size_t s = r;
    size_t n = PWL_NextPoint(rows, r, eCorner);
    while (n < rows.size()) {
        const double v = rows[n].first.dValue;
        if (iDirection > 0 ? !(v < x) : !(v > x)) break;
        s = r;
        r = n;
        n = PWL_NextPoint(rows, r, eCorner);
    }
    const PWL_POINT pr = *PWL_PointOf(rows[r], eCorner);
    const PWL_POINT ps = *PWL_PointOf(rows[s], eCorner);
    if (n >= rows.size()) return BetweenPoints(pr, nullptr, ps, x);
    const PWL_POINT pn = *PWL_PointOf(rows[n], eCorner);
    return BetweenPoints(pr, &pn, ps, x);
}

std::optional<double> PWL_ValueAt(PWL_ROWS rows, double x, int eCorner) {
    if (rows.empty()) return std::nullopt;
    return PWL_Interpolate(rows, PWL_Direction(rows), x, eCorner);
}

void PWL_ShiftVoltages(PWL_CURVE& curve, double dAmount) {
    for (RNGP& row : curve)
        if (row.first.eState != VALUE_NONE) row.first.dValue += dAmount;
}

void PWL_NegateVoltages(PWL_CURVE& curve) {
    for (RNGP& row : curve)
        if (row.first.eState != VALUE_NONE) row.first.dValue = -row.first.dValue;
}

PWL_CURVE PWL_Sum(const PWL_ROWS* pA, const PWL_ROWS* pB, int eCorners) {
    static constexpr int kCornerOrder[] = {CORNER_MIN, CORNER_TYP, CORNER_MAX};
    std::optional<SumSource> sources[2];
    const PWL_ROWS* apTables[2] = {pA, pB};
    for (int t = 0; t < 2; ++t) {
        if (!apTables[t]) continue;
        const int iDirection = PWL_Direction(*apTables[t]);
        if (iDirection == 0) continue;
        sources[t].emplace(*apTables[t], iDirection < 0);
        for (int eCorner : kCornerOrder)
            if (eCorners & eCorner) sources[t]->Prepare(eCorner);
    }

    size_t aMerge[2] = {0, 0};
    for (int t = 0; t < 2; ++t) aMerge[t] = sources[t] ? sources[t]->VoltageFrom(0) : 0;
    const auto hasMerge = [&](int t) { return sources[t] && aMerge[t] < sources[t]->Size(); };
    const auto mergeVoltage = [&](int t) { return sources[t]->Row(aMerge[t]).first.dValue; };
    const auto advance = [&](int t) { aMerge[t] = sources[t]->VoltageFrom(aMerge[t] + 1); };

    PWL_CURVE result;
    result.reserve((sources[0] ? sources[0]->Size() : 0) + (sources[1] ? sources[1]->Size() : 0));
    double dLast = kAboveAnyVoltage;
    while (hasMerge(0) || hasMerge(1)) {
        double v;
        if (!hasMerge(1) || !hasMerge(0)) {
            const int t = hasMerge(0) ? 0 : 1;
            v = mergeVoltage(t);
            advance(t);
        } else if (std::fabs(mergeVoltage(0) - mergeVoltage(1)) < kVoltageTolerance) {
            v = mergeVoltage(0);
            advance(0);
            advance(1);
        } else {
            const int t = mergeVoltage(1) < mergeVoltage(0) ? 1 : 0;
            v = mergeVoltage(t);
            advance(t);
        }
        if (std::fabs(v - dLast) <= kVoltageTolerance) continue;
        dLast = v;

        RNGP row;
        row.first = {v, VALUE_NUMBER};
        for (int eCorner : kCornerOrder) {
            if (!(eCorners & eCorner)) continue;
            std::optional<double> a, b;
            if (sources[0]) a = sources[0]->At(v, eCorner);
            if (sources[1]) b = sources[1]->At(v, eCorner);
            if (!a && !b) continue;
            if (auto sum = Finite(a.value_or(0.0) + b.value_or(0.0)))
                EntryOf(row, eCorner) = {*sum, VALUE_NUMBER};
        }
        result.push_back(row);
    }
    return result;
}

PWL_ROWS PWL_ZeroCurve() {
    static const PWL_CURVE kZero = {
        {{0.0, VALUE_NUMBER}, {0.0, VALUE_NUMBER}, {0.0, VALUE_NUMBER}, {0.0, VALUE_NUMBER}},
        {{1.0, VALUE_NUMBER}, {0.0, VALUE_NUMBER}, {0.0, VALUE_NUMBER}, {0.0, VALUE_NUMBER}},
    };
    return PWL_ROWS(kZero);
}
