#pragma once
// Piecewise-linear arithmetic on VI tables: the usable points of a table for
// one corner, interpolation and extrapolation, the sum of two tables over the
// union of their voltages, moving the voltage axis, and the reference
// voltages that move a model's tables to the pin.
#include <optional>
#include <vector>

#include "cmn/rng.h"

struct CRV;
struct MDL;

// A curve made by the arithmetic; the checks own and may move it.
using PWL_CURVE = std::vector<RNGP>;

// Rows of a table in file order, read by value: a parsed table or a curve
// made here. Valid while the rows it views are left unchanged.
class PWL_ROWS {
   public:
    PWL_ROWS(const PWL_CURVE& curve) : mpCurve(&curve) {}
    PWL_ROWS(const RNGP_ROWS& rows) : mpParsed(&rows) {}
    size_t size() const { return mpParsed ? mpParsed->size() : mpCurve->size(); }
    bool empty() const { return size() == 0; }
    RNGP operator[](size_t i) const { return mpParsed ? (*mpParsed)[i] : (*mpCurve)[i]; }

   private:
    const PWL_CURVE* mpCurve = nullptr;
    const RNGP_ROWS* mpParsed = nullptr;
};

struct PWL_POINT {
    double dV = 0.0;  // voltage (or time, for a waveform)
    double dI = 0.0;  // the corner's current (or voltage)
};

// The rails each of a model's four tables is measured from.
struct PWL_REFS {
    double dPowerClamp = 0.0;
    double dPullup = 0.0;
    double dGndClamp = 0.0;
    double dPulldown = 0.0;
};

// "TYP", "MIN", "MAX", or "UNK" for any other code.
const char* PWL_CornerName(int eCorner);
// The corner's number, when it holds one (not absent, not NA).
std::optional<double> PWL_CornerValue(const RNG& rng, int eCorner);
std::optional<double> PWL_CornerValue(const RNG* pRng, int eCorner);
// The entry of a row's current (or voltage) column for the corner.
const RNG_ENTRY& PWL_CornerEntry(const RNGP& row, int eCorner);

PWL_REFS PWL_ReferenceVoltages(const MDL& mdl, int eCorner);

// The row's point for the corner, when its voltage and that current are numbers.
std::optional<PWL_POINT> PWL_PointOf(const RNGP& row, int eCorner);
// Index of the first row from (inclusive) / after (exclusive) the given one
// with a usable point; rows.size() when there is none.
size_t PWL_FirstPoint(PWL_ROWS rows, size_t uiFrom, int eCorner);
size_t PWL_NextPoint(PWL_ROWS rows, size_t uiAfter, int eCorner);
// The last usable point of the table, searching back from its end.
std::optional<PWL_POINT> PWL_LastPoint(PWL_ROWS rows, int eCorner);
// A missing table, or fewer than two usable points for the corner.
bool PWL_TooFewPoints(PWL_ROWS rows, int eCorner);
bool PWL_TooFewPoints(const CRV* pCrv, int eCorner);

// 1 when the voltages rise, -1 when they fall, 0 when no two differ; only
// the first two different voltages decide.
int PWL_Direction(PWL_ROWS rows);

// The corner current at x, walking from the first row in the given direction
// (1 rising, -1 falling); beyond the ends the first or last segment is
// extended, and one usable point gives a constant. No result for direction 0,
// for a table without usable points, and for a result that is not finite.
std::optional<double> PWL_Interpolate(PWL_ROWS rows, int iDirection, double x, int eCorner);
// PWL_Interpolate in the table's own direction.
std::optional<double> PWL_ValueAt(PWL_ROWS rows, double x, int eCorner);

void PWL_ShiftVoltages(PWL_CURVE& curve, double dAmount);
void PWL_NegateVoltages(PWL_CURVE& curve);

// The sum of two tables for a set of corners, over the union of their
// voltages (within 1e-5 V counted once), in rising voltage order. A missing
// table, or one whose voltages never change, adds nothing. Tables of falling
// voltage are read from their end; neither table is changed.
PWL_CURVE PWL_Sum(const PWL_ROWS* pA, const PWL_ROWS* pB, int eCorners);
// Two rows of zero current, at 0 V and 1 V, every number given.
PWL_ROWS PWL_ZeroCurve();
