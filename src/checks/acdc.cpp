#include "checks/acdc.h"

#include <cmath>
#include <string_view>
#include <unordered_map>

#include "main/msg.h"
#include "model/mdl.h"
#include "root/ibis.h"
#include "submodel/submdl.h"

namespace {

// Slopes and resistances closer to zero than this count as zero; this stands
// for an infinite slope, conductance or resistance.
constexpr double kTiny = 1e-32;
constexpr double kHuge = 1e32;
// A crossing this close beyond a segment's end still lies on it.
constexpr double kSegmentSlack = 1e-6;
// The fixture tolerances, as fractions of the waveform's swing.
constexpr double kWarnFraction = 0.02;
constexpr double kErrorFraction = 0.1;
// A clamp that carries more than this at 1.5 V beyond its rail is suspect.
constexpr double kClampProbeVoltage = -1.5;
constexpr double kExtremeCurrent = 10.0;

constexpr int kCorners[] = {CORNER_TYP, CORNER_MIN, CORNER_MAX};

// [Add Submodel] modes as the model reader stores them.
constexpr int kModeDriving = 0;
constexpr int kModeNonDriving = 1;
constexpr int kModeAll = 2;

bool IsEcl(int eType) {
    return eType == MODEL_TYPE_INPUT_ECL || eType == MODEL_TYPE_OUTPUT_ECL ||
           eType == MODEL_TYPE_IO_ECL || eType == MODEL_TYPE_3_STATE_ECL;
}
// Models that only pull down: their [Pullup] must carry no current.
bool IsOpenDrain(int eType) {
    return eType == MODEL_TYPE_OPEN_DRAIN || eType == MODEL_TYPE_IO_OPEN_DRAIN ||
           eType == MODEL_TYPE_OPEN_SINK || eType == MODEL_TYPE_IO_OPEN_SINK;
}
// Models that only pull up: their [Pulldown] must carry no current.
bool IsOpenSource(int eType) {
    return eType == MODEL_TYPE_OPEN_SOURCE || eType == MODEL_TYPE_IO_OPEN_SOURCE;
}

PWL_ROWS RowsOf(const CRV& crv) { return PWL_ROWS(crv.pRows.rows); }

// A table resampled on its own points plus 0 V and 1 V for one corner; a
// missing table becomes the zero curve.
PWL_CURVE Resampled(const CRV* pCrv, int eCorner) {
    const PWL_ROWS zero = PWL_ZeroCurve();
    if (!pCrv) return PWL_Sum(nullptr, &zero, eCorner);
    const PWL_ROWS rows = RowsOf(*pCrv);
    return PWL_Sum(&rows, &zero, eCorner);
}

// The clamp tables moved to the pin voltage: the GND clamp is measured up
// from its rail, the POWER clamp down from its own.
PWL_CURVE GndClampAtPin(const CRV* pCrv, const PWL_REFS& refs, int eCorner) {
    PWL_CURVE gc = Resampled(pCrv, eCorner);
    PWL_ShiftVoltages(gc, refs.dGndClamp);
    return gc;
}

PWL_CURVE PowerClampAtPin(const CRV* pCrv, const PWL_REFS& refs, int eCorner) {
    PWL_CURVE pc = Resampled(pCrv, eCorner);
    PWL_NegateVoltages(pc);
    PWL_ShiftVoltages(pc, refs.dPowerClamp);
    return pc;
}

PWL_CURVE SumOf(const PWL_CURVE& a, const PWL_CURVE& b, int eCorner) {
    const PWL_ROWS ra(a), rb(b);
    return PWL_Sum(&ra, &rb, eCorner);
}

// Watches one column of a curve for a change of direction.
struct MonotonicTracker {
    const char* pszColumn;
    bool bSeen = false;
    int iDirection = 0;  // 1 rising, -1 falling, 0 not yet decided
    bool bReported = false;
    double dLast = 0.0;

    // True when this value turns against the direction decided before.
    bool Turns(double d) {
        if (bReported) return false;
        if (!bSeen) {
            bSeen = true;
            dLast = d;
            return false;
        }
        const int iStep = d > dLast ? 1 : d < dLast ? -1 : 0;
        dLast = d;
        if (iStep == 0) return false;
        if (iDirection == 0) {
            iDirection = iStep;
            return false;
        }
        if (iStep == iDirection) return false;
        bReported = true;
        return true;
    }
};

void CheckMonotonic(PWL_ROWS curve, const char* pszName, const char* pszLabel, int eCorner) {
    if (PWL_TooFewPoints(curve, eCorner)) return;
    MonotonicTracker voltage{"Voltage"};
    MonotonicTracker current{eCorner == CORNER_MIN   ? "Minimum"
                             : eCorner == CORNER_MAX ? "Maximum"
                                                     : "Typical"};
    for (size_t i = 0; i < curve.size(); ++i) {
        const RNGP row = curve[i];
        if (eCorner == CORNER_TYP && row.first.IsNumber() && voltage.Turns(row.first.dValue))
            MSG_Warning("%s %s %s data is non-monotonic", pszLabel, pszName, voltage.pszColumn);
        const RNG_ENTRY& entry = PWL_CornerEntry(row, eCorner);
        if (entry.IsNumber() && current.Turns(entry.dValue))
            MSG_Warning("%s %s %s data is non-monotonic", pszLabel, pszName, current.pszColumn);
    }
}

// The fixture values of a waveform that the corner uses, with the label of
// the fixture voltage.
struct Fixture {
    double dR = kHuge;
    double dV = 0.0;
    const char* pszLabel = "V_fixture";
};

Fixture FixtureOf(const WVFRM& wf, int eCorner) {
    Fixture fixture;
    if (wf.pRFixture && wf.pRFixture->IsNumber()) fixture.dR = wf.pRFixture->dValue;
    if (wf.pVFixture && wf.pVFixture->IsNumber()) fixture.dV = wf.pVFixture->dValue;
    const std::optional<WVFRM_VALUE>* pCornerValue = nullptr;
    if (eCorner == CORNER_MIN) {
        fixture.pszLabel = "V_fixture_min";
        pCornerValue = &wf.pVFixtureMin;
    } else if (eCorner == CORNER_MAX) {
        fixture.pszLabel = "V_fixture_max";
        pCornerValue = &wf.pVFixtureMax;
    }
    if (pCornerValue && *pCornerValue && (*pCornerValue)->IsNumber())
        fixture.dV = (*pCornerValue)->dValue;
    return fixture;
}

// The combined pulldown and pullup of one corner, each as the DC checks see
// it; a curve is left out when its table cannot drive.
struct Combined {
    const PWL_CURVE* pPulldown = nullptr;
    const PWL_CURVE* pPullup = nullptr;
};

void CheckFixture(const MDL& mdl, int eCorner, const WVFRM& wf, const Combined& combined,
                  bool bRising) {
    const Fixture fixture = FixtureOf(wf, eCorner);
    const PWL_ROWS rows(wf.pRows.rows);
    const size_t uiFirst = PWL_FirstPoint(rows, 0, eCorner);
    const std::optional<PWL_POINT> last = PWL_LastPoint(rows, eCorner);
    if (uiFirst >= rows.size() || !last) return;
    const double dFirst = PWL_PointOf(rows[uiFirst], eCorner)->dI;
    const double dLow = bRising ? dFirst : last->dI;
    const double dHigh = bRising ? last->dI : dFirst;

    const auto pd = ACDC_LoadLinePoint(*combined.pPulldown, fixture.dV, fixture.dR, eCorner, dLow);
    const auto pu = ACDC_LoadLinePoint(*combined.pPullup, fixture.dV, fixture.dR, eCorner, dHigh);
    if (!pd || !pu) return;

    const double dSwing = std::fabs(dHigh - dLow);
    const double dWarn = kWarnFraction * dSwing;
    const double dError = kErrorFraction * dSwing;
    const double dDiffLow = std::fabs(*pd - dLow);
    const double dDiffHigh = std::fabs(*pu - dHigh);
    // An open-drain buffer never drives high and an open-source one never
    // drives low, so only the end they drive is compared.
    const bool bTestLow = !IsOpenSource(mdl.eModelType);
    const bool bTestHigh = !IsOpenDrain(mdl.eModelType);
    const auto beyond = [&](double dLimit) {
        return (bTestLow && dDiffLow > dLimit) || (bTestHigh && dDiffHigh > dLimit);
    };
    MSG_KIND eKind;
    if (beyond(dError))
        eKind = MSG_ERROR;
    else if (beyond(dWarn))
        eKind = MSG_WARNING;
    else
        return;

    const double dSpread = std::fabs(*pd - *pu);
    const double dPercentLow = dSpread == 0.0 ? 100.0 : 100.0 * dDiffLow / dSpread;
    const double dPercentHigh = dSpread == 0.0 ? 100.0 : 100.0 * dDiffHigh / dSpread;
    MSG_Report(eKind,
               "Model %s: The [%s Waveform] \n"
               "      with [R_fixture]=%g Ohms and [%s]=%gV\n"
               "      has %s column DC endpoints of %5.2fV and %5.2fv, but\n"
               "      an equivalent load applied to the model's I-V tables yields\n"
               "      different voltages (%5.2fV and %5.2fV),\n"
               "      a difference of %5.2f%% and %5.2f%%, respectively.",
               mdl.szName.c_str(), bRising ? "Rising" : "Falling", fixture.dR, fixture.pszLabel,
               fixture.dV, PWL_CornerName(eCorner), dLow, dHigh, *pd, *pu, dPercentLow,
               dPercentHigh);
}

// Vmeas of the corner: from the [Model Spec] when it gives a typical Vmeas,
// else the model's own.
std::optional<double> VmeasOf(const MDL& mdl, int eCorner) {
    if (mdl.pModelSpec && mdl.pModelSpec->pVmeas && mdl.pModelSpec->pVmeas->typ.IsNumber()) {
        if (auto d = PWL_CornerValue(*mdl.pModelSpec->pVmeas, eCorner)) return d;
        return mdl.pModelSpec->pVmeas->typ.dValue;
    }
    if (mdl.pVmeas && mdl.pVmeas->IsNumber()) return mdl.pVmeas->dValue;
    return std::nullopt;
}

bool Given(const std::optional<MDL_VALUE>& value) { return value && value->IsNumber(); }

void CheckVmeas(const MDL& mdl, int eCorner, const Combined& combined) {
    const std::optional<double> vmeas = VmeasOf(mdl, eCorner);
    if (!vmeas || !Given(mdl.pRref) || !Given(mdl.pVref)) return;
    const double dRref = mdl.pRref->dValue;
    const double dVref = mdl.pVref->dValue;
    std::optional<double> pd, pu;
    if (combined.pPulldown && !IsOpenSource(mdl.eModelType))
        pd = ACDC_LoadLinePoint(*combined.pPulldown, dVref, dRref, eCorner, 0.0);
    if (combined.pPullup && !IsOpenDrain(mdl.eModelType))
        pu = ACDC_LoadLinePoint(*combined.pPullup, dVref, dRref, eCorner, 0.0);
    if ((!pd && !pu) || mdl.pExternalModel) return;
    if ((pd && *pd > *vmeas) || (pu && *pu < *vmeas))
        MSG_Warning(
            "Model '%s': %s VI curves cannot drive through Vmeas=%gV\n"
            "          given load Rref=%g Ohms to Vref=%gV",
            mdl.szName.c_str(), PWL_CornerName(eCorner), *vmeas, dRref, dVref);
}

void CheckCombined(const MDL& mdl, int eCorner) {
    if (mdl.pPulldown && mdl.pPullup && PWL_TooFewPoints(mdl.pPulldown.get(), eCorner) &&
        PWL_TooFewPoints(mdl.pPullup.get(), eCorner))
        return;
    const PWL_REFS refs = PWL_ReferenceVoltages(mdl, eCorner);

    // Every table moves from its own rail to the pin voltage: pullup and
    // POWER clamp tables are measured downwards from their rail.
    PWL_CURVE pd = Resampled(mdl.pPulldown.get(), eCorner);
    PWL_CURVE pu = Resampled(mdl.pPullup.get(), eCorner);
    const PWL_CURVE gc = GndClampAtPin(mdl.pGndClamp.get(), refs, eCorner);
    const PWL_CURVE pc = PowerClampAtPin(mdl.pPowerClamp.get(), refs, eCorner);
    if (IsEcl(mdl.eModelType)) PWL_NegateVoltages(pd);
    PWL_ShiftVoltages(pd, refs.dPulldown);
    PWL_NegateVoltages(pu);
    PWL_ShiftVoltages(pu, refs.dPullup);

    const PWL_CURVE clamps = SumOf(pc, gc, eCorner);
    const PWL_CURVE pulldown = SumOf(clamps, pd, eCorner);
    const PWL_CURVE pullup = SumOf(clamps, pu, eCorner);
    const char* pszName = mdl.szName.c_str();
    CheckMonotonic(pulldown, pszName, "Combined Pulldown for Model:", eCorner);
    CheckMonotonic(pullup, pszName, "Combined Pullup for Model:", eCorner);

    const bool bLoad = (Given(mdl.pVmeas) || (mdl.pModelSpec && mdl.pModelSpec->pVmeas &&
                                              mdl.pModelSpec->pVmeas->typ.IsNumber())) &&
                       Given(mdl.pRref) && Given(mdl.pVref);
    if (mdl.pRisingWaveforms.empty() && mdl.pFallingWaveforms.empty() && !bLoad) return;
    Combined combined{&pulldown, &pullup};
    for (const auto& pWf : mdl.pRisingWaveforms) CheckFixture(mdl, eCorner, *pWf, combined, true);
    for (const auto& pWf : mdl.pFallingWaveforms) CheckFixture(mdl, eCorner, *pWf, combined, false);
    if (PWL_TooFewPoints(mdl.pPulldown.get(), eCorner)) combined.pPulldown = nullptr;
    if (PWL_TooFewPoints(mdl.pPullup.get(), eCorner)) combined.pPullup = nullptr;
    CheckVmeas(mdl, eCorner, combined);
}

void CheckExtremeCurrents(const MDL& mdl) {
    const struct {
        const CRV* pCrv;
        const char* pszLabel;
    } tables[] = {{mdl.pGndClamp.get(), "GND_Clamp"}, {mdl.pPowerClamp.get(), "POWER_Clamp"}};
    for (const auto& table : tables) {
        if (!table.pCrv) continue;
        for (int eCorner : kCorners) {
            const auto current = PWL_ValueAt(RowsOf(*table.pCrv), kClampProbeVoltage, eCorner);
            if (current && std::fabs(*current) > kExtremeCurrent)
                MSG_Warning("Model '%s': Extreme currents present in %s %s VI Curve (%gA @ %gV)",
                            mdl.szName.c_str(), PWL_CornerName(eCorner), table.pszLabel, *current,
                            kClampProbeVoltage);
        }
    }
}

bool CarriesCurrent(const CRV* pCrv) {
    if (!pCrv) return false;
    for (const RNGP row : pCrv->pRows.rows)
        for (int eCorner : kCorners)
            if (auto point = PWL_PointOf(row, eCorner); point && point->dI != 0.0) return true;
    return false;
}

void CheckOpenCurrents(const MDL& mdl) {
    if (IsOpenDrain(mdl.eModelType) && CarriesCurrent(mdl.pPullup.get()))
        MSG_Error("Model '%s': Currents <> 0.0mA in 'Pullup' for Open_drain/Open_sink device",
                  mdl.szName.c_str());
    if (IsOpenSource(mdl.eModelType) && CarriesCurrent(mdl.pPulldown.get()))
        MSG_Error("Model '%s': Currents <> 0.0mA in 'Pulldown' for Open_source device",
                  mdl.szName.c_str());
}

// Submodels by name; of two with one name, the one defined last.
using SUBMDL_BY_NAME = std::unordered_map<std::string_view, const SUBMDL*>;

SUBMDL_BY_NAME IndexSubmodels(const IBIS& ibis) {
    SUBMDL_BY_NAME index;
    for (const auto& pSubmdl : NewestFirst(ibis.pSubmodels))
        index.emplace(pSubmdl->szName, pSubmdl.get());
    return index;
}

// Types whose pin is a receiver some of the time, and types that drive it.
bool HasNonDrivingMode(int eType) {
    return MDL_IsThresholdType(eType) || eType == MODEL_TYPE_TERMINATOR;
}

bool HasDrivingMode(int eType) {
    switch (eType) {
        case MODEL_TYPE_OUTPUT:
        case MODEL_TYPE_IO:
        case MODEL_TYPE_3_STATE:
        case MODEL_TYPE_OPEN_DRAIN:
        case MODEL_TYPE_IO_OPEN_DRAIN:
        case MODEL_TYPE_OPEN_SINK:
        case MODEL_TYPE_IO_OPEN_SINK:
        case MODEL_TYPE_OPEN_SOURCE:
        case MODEL_TYPE_IO_OPEN_SOURCE:
        case MODEL_TYPE_OUTPUT_ECL:
        case MODEL_TYPE_IO_ECL:
        case MODEL_TYPE_3_STATE_ECL: return true;
        default: return false;
    }
}

// The model's clamps plus the clamps of the dynamic-clamp submodels it
// attaches in one mode (an entry of mode All counts in both), all at the pin
// with the model's references.
void CheckClampsInMode(const MDL& mdl, const SUBMDL_BY_NAME& submodels, const PWL_CURVE& gc,
                       const PWL_CURVE& pc, const PWL_REFS& refs, int eMode, const char* pszLabel,
                       int eCorner) {
    PWL_CURVE curve = SumOf(gc, pc, eCorner);
    for (const ADDSUB& entry : mdl.pAddSubmodels) {
        if (entry.eMode != eMode && entry.eMode != kModeAll) continue;
        const auto it = submodels.find(entry.szName);
        if (it == submodels.end() || it->second->eSubmodelType != SUBMODEL_TYPE_DYNAMIC_CLAMP)
            continue;
        const SUBMDL& submdl = *it->second;
        curve = SumOf(curve, GndClampAtPin(submdl.pGndClamp.get(), refs, eCorner), eCorner);
        curve = SumOf(curve, PowerClampAtPin(submdl.pPowerClamp.get(), refs, eCorner), eCorner);
    }
    CheckMonotonic(curve, mdl.szName.c_str(), pszLabel, eCorner);
}

void CheckSubmodelClamps(const MDL& mdl, const SUBMDL_BY_NAME& submodels, int eCorner) {
    if (mdl.pGndClamp && mdl.pPowerClamp && PWL_TooFewPoints(mdl.pGndClamp.get(), eCorner) &&
        PWL_TooFewPoints(mdl.pPowerClamp.get(), eCorner))
        return;
    const PWL_REFS refs = PWL_ReferenceVoltages(mdl, eCorner);
    const PWL_CURVE gc = GndClampAtPin(mdl.pGndClamp.get(), refs, eCorner);
    const PWL_CURVE pc = PowerClampAtPin(mdl.pPowerClamp.get(), refs, eCorner);
    if (HasNonDrivingMode(mdl.eModelType))
        CheckClampsInMode(mdl, submodels, gc, pc, refs, kModeNonDriving,
                          "Combined Clamp in Non Driving Mode for Model", eCorner);
    if (HasDrivingMode(mdl.eModelType))
        CheckClampsInMode(mdl, submodels, gc, pc, refs, kModeDriving,
                          "Combined Clamp in Driving Mode for Model", eCorner);
}

}  // namespace

std::optional<double> ACDC_LoadLinePoint(PWL_ROWS curve, double dV, double dR, int eCorner,
                                         double dTarget) {
    const double dG = dR < kTiny ? kHuge : 1.0 / dR;
    size_t i = PWL_FirstPoint(curve, 0, eCorner);
    if (i >= curve.size()) return std::nullopt;
    size_t j = PWL_NextPoint(curve, i, eCorner);
    if (j >= curve.size()) return std::nullopt;
    if (curve[j].first.dValue < curve[i].first.dValue) return std::nullopt;

    std::optional<double> best;
    bool bBestOnLeft = false;  // the best so far lies left of the first point
    double dLastX = 0.0;
    for (bool bFirstSegment = true; j < curve.size();
         bFirstSegment = false, i = j, j = PWL_NextPoint(curve, j, eCorner)) {
        const PWL_POINT p0 = *PWL_PointOf(curve[i], eCorner);
        const PWL_POINT p1 = *PWL_PointOf(curve[j], eCorner);
        const double dSpan = p1.dV - p0.dV;
        const double m = dSpan < kTiny ? kHuge : (p1.dI - p0.dI) / dSpan;
        const double b = p0.dI - m * p0.dV;
        // The load line I = -G V' + G V crosses the segment's line I = m V' + b.
        const double dDenominator = -dG - m;
        if (std::fabs(dDenominator) < kTiny) return std::nullopt;
        const double x = (b - dG * dV) / dDenominator;
        dLastX = x;
        const bool bOnSegment = p0.dV - kSegmentSlack < x && x < p1.dV + kSegmentSlack;
        if (bOnSegment) {
            if (!best || bBestOnLeft || std::fabs(x - dTarget) < std::fabs(*best - dTarget)) {
                best = x;
                bBestOnLeft = false;
            }
        } else if (bFirstSegment && !(x > p0.dV - kSegmentSlack)) {
            best = x;
            bBestOnLeft = true;
        }
    }
    const double dResult = best ? *best : dLastX;
    if (!std::isfinite(dResult)) return std::nullopt;
    return dResult;
}

void ACDC_CheckModel(const MDL& mdl) {
    switch (mdl.eModelType) {
        case MODEL_TYPE_INPUT:
        case MODEL_TYPE_INPUT_ECL:
        case MODEL_TYPE_TERMINATOR:
        case MODEL_TYPE_SERIES:
        case MODEL_TYPE_SERIES_SWITCH: break;
        default:
            for (int eCorner : kCorners) CheckCombined(mdl, eCorner);
            break;
    }
    CheckExtremeCurrents(mdl);
    CheckOpenCurrents(mdl);
}

void ACDC_CheckModels(const IBIS& ibis) {
    for (const auto& pMdl : NewestFirst(ibis.pModels)) ACDC_CheckModel(*pMdl);
}

void ACDC_CheckSubmodelClamps(const IBIS& ibis) {
    const SUBMDL_BY_NAME submodels = IndexSubmodels(ibis);
    for (int eCorner : kCorners)
        for (const auto& pMdl : NewestFirst(ibis.pModels))
            if (!pMdl->pAddSubmodels.empty()) CheckSubmodelClamps(*pMdl, submodels, eCorner);
}
