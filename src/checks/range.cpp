/*
 * Range checks for an IBIS file's components, models and submodels. Each walks its list newest
 * first and reports through MSG_Warning any value outside a fixed bound or a required table that
 * is absent. Components get package R, L and C checks per corner, upper limits on each pin's R, L
 * and C, and a node-name check. Models get die capacitance, ramp times and the drive tables their
 * model type calls for; submodels get ramp times only. Comparisons use SI units, and values are
 * scaled to nH, pF or ns only for the message text.
 */
#include "checks/range.h"

#include "checks/pwl.h"
#include "component/cmpnt.h"
#include "component/node.h"
#include "main/msg.h"
#include "model/mdl.h"
#include "root/ibis.h"
#include "submodel/submdl.h"

namespace {

// Corner order for every report; RANGE_CheckRamp names aCorners[i] by kCorners[i], so index 0
// reads as TYP, 1 as MIN and 2 as MAX.
constexpr int kCorners[] = {CORNER_TYP, CORNER_MIN, CORNER_MAX};

// Messages show inductance in nH, capacitance in pF and time in ns.
constexpr double kToNano = 1e9;
constexpr double kToPico = 1e12;

// Bounds are in SI units and compared before any scaling; 1e-6 H, for example, appears in messages
// as 1000nH.
constexpr double kMaxResistance = 50.0;   // ohms, package and pin
constexpr double kMaxInductance = 1e-6;   // henries, package and pin
constexpr double kMaxCapacitance = 1e-9;  // farads, package, pin and die
constexpr double kMaxRampTime = 0.001;    // seconds for one edge

// Each corner that holds a number outside [dLow, dHigh] (bounds accepted) is
// reported with the corner's name and the value and bounds times dFactor.
template <typename Report>
void CheckValue(const RNG* pRng, double dLow, double dHigh, double dFactor, Report report) {
    // A missing range reports nothing.
    if (!pRng) return;
    for (int eCorner : kCorners) {
        const auto value = PWL_CornerValue(*pRng, eCorner);
        // Absent or NA corners are skipped and both bounds are accepted: an Rpkg of exactly 50
        // passes, 50.1 is reported. A typ Lpkg of 2e-6 is shown as 2000nH against (0nH, 1000nH).
        if (value && (*value < dLow || *value > dHigh))
            report(PWL_CornerName(eCorner), *value * dFactor, dLow * dFactor, dHigh * dFactor);
    }
}

// True only when min and max are both numbers and max is strictly smaller; equal values pass, and
// a missing corner never triggers it.
bool MaxBelowMin(const RNG* pRng) {
    return pRng && pRng->min.IsNumber() && pRng->max.IsNumber() &&
           pRng->max.dValue < pRng->min.dValue;
}

// Each of Rpkg, Lpkg and Cpkg gets a per-corner bound check from 0 to its limit, then an ordering
// check of max against min.
void CheckPackage(const PKG& pkg, const char* pszCmpnt) {
    CheckValue(pkg.pRpkg.get(), 0.0, kMaxResistance, 1.0,
               [&](const char* pszCorner, double d, double dLow, double dHigh) {
                   MSG_Warning(
                       "CMPT '%s': Rpkg %s value %g Ohms not within expected range (%g Ohms, %g "
                       "Ohms)",
                       pszCmpnt, pszCorner, d, dLow, dHigh);
               });
    if (MaxBelowMin(pkg.pRpkg.get()))
        MSG_Warning("CMPT '%s': Rpkg Max value < Min value", pszCmpnt);
    CheckValue(pkg.pLpkg.get(), 0.0, kMaxInductance, kToNano,
               [&](const char* pszCorner, double d, double dLow, double dHigh) {
                   MSG_Warning(
                       "CMPT '%s': Lpkg %s value %gnH not within expected range (%gnH, %gnH)",
                       pszCmpnt, pszCorner, d, dLow, dHigh);
               });
    if (MaxBelowMin(pkg.pLpkg.get()))
        MSG_Warning("CMPT '%s': Lpkg Max value < Min value", pszCmpnt);
    CheckValue(pkg.pCpkg.get(), 0.0, kMaxCapacitance, kToPico,
               [&](const char* pszCorner, double d, double dLow, double dHigh) {
                   MSG_Warning(
                       "CMPT '%s': Cpkg %s value %gpF not within expected range (%gpF, %gpF)",
                       pszCmpnt, pszCorner, d, dLow, dHigh);
               });
    if (MaxBelowMin(pkg.pCpkg.get()))
        MSG_Warning("CMPT '%s': Cpkg Max value < Min value", pszCmpnt);
}

void CheckPin(const PIN& pin, const char* pszCmpnt) {
    const char* pszPin = pin.szName.c_str();
    // Pin values face only an upper limit, and only when their state is not VALUE_NONE; the stored
    // value is in SI units and scaled for the message.
    if (pin.eRpin != VALUE_NONE && pin.dRpin > kMaxResistance)
        MSG_Warning("CMPT '%s', Pin '%s': Pin Resistance %g Ohms greater than %g Ohms", pszCmpnt,
                    pszPin, pin.dRpin, kMaxResistance);
    if (pin.eLpin != VALUE_NONE && pin.dLpin > kMaxInductance)
        MSG_Warning("CMPT '%s', Pin '%s': Pin Inductance %gnH greater than %gnH", pszCmpnt, pszPin,
                    pin.dLpin * kToNano, kMaxInductance * kToNano);
    if (pin.eCpin != VALUE_NONE && pin.dCpin > kMaxCapacitance)
        MSG_Warning("CMPT '%s', Pin '%s': Pin Capacitance %gpF greater than %gpF", pszCmpnt, pszPin,
                    pin.dCpin * kToPico, kMaxCapacitance * kToPico);
}

// The node names a component's circuit calls use.
void CheckNodeNames(const CMPNT& cmpnt) { NODE_CheckNames(cmpnt); }

// Die capacitance and the model's ramp times, both checked only where the model supplies them.
void CheckCComp(const MDL& mdl) {
    const char* pszName = mdl.szName.c_str();
    // The die capacitance, whole or split by the rail each part connects to.
    const struct {
        const RNG* pRng;
        const char* pszLabel;
    } values[] = {
        {mdl.pCComp.get(), "C_comp"},
        {mdl.pCCompPullup.get(), "C_comp_pullup"},
        {mdl.pCCompPulldown.get(), "C_comp_pulldown"},
        {mdl.pCCompPowerClamp.get(), "C_comp_power_clamp"},
        {mdl.pCCompGndClamp.get(), "C_comp_gnd_clamp"},
    };
    // Each of the five capacitance entries is checked on its own against 0 to 1e-9 F, so a model
    // may carry the whole value, its split parts, or both.
    for (const auto& value : values)
        CheckValue(value.pRng, 0.0, kMaxCapacitance, kToPico,
                   [&](const char* pszCorner, double d, double dLow, double dHigh) {
                       MSG_Warning(
                           "Model '%s': %s %s value %gpF out of expected range (%gpF, %gpF)  ",
                           pszName, value.pszLabel, pszCorner, d, dLow, dHigh);
                   });
    if (mdl.pRamp) {
        RANGE_CheckRamp(mdl.pRamp->pDvDtR.get(), "Rising", pszName, "Model");
        RANGE_CheckRamp(mdl.pRamp->pDvDtF.get(), "Falling", pszName, "Model");
    }
}

void CheckDriveTables(const MDL& mdl) {
    // A model with an external model skips the table-presence checks entirely.
    if (mdl.pExternalModel) return;
    const char* pszName = mdl.szName.c_str();
    // Push-pull types need both drive tables, open-drain and open-sink types need [Pulldown],
    // open-source types need [Pullup]; any other type needs neither.
    switch (mdl.eModelType) {
        case MODEL_TYPE_OUTPUT:
        case MODEL_TYPE_IO:
        case MODEL_TYPE_3_STATE:
        case MODEL_TYPE_OUTPUT_ECL:
        case MODEL_TYPE_IO_ECL:
        case MODEL_TYPE_3_STATE_ECL:
            if (!mdl.pPullup)
                MSG_Warning(
                    "[Model] %s has no description of the buffer's high state\n"
                    "         DC drive characteristics (no [Pullup] table).  This warning\n"
                    "         can be silenced by using an open drain Model_type or by\n"
                    "         adding a [Pullup] table.",
                    pszName);
            if (!mdl.pPulldown)
                MSG_Warning(
                    "[Model] %s has no description of the buffer's low state DC\n"
                    "         drive characteristics (no [Pulldown] table).  This warning\n"
                    "         can be silenced by using an open source Model_type or by\n"
                    "         adding a [Pulldown] table.",
                    pszName);
            break;
        case MODEL_TYPE_OPEN_DRAIN:
        case MODEL_TYPE_IO_OPEN_DRAIN:
        case MODEL_TYPE_OPEN_SINK:
        case MODEL_TYPE_IO_OPEN_SINK:
            if (!mdl.pPulldown)
                MSG_Warning(
                    "[Model] %s has no description of the buffer's low state DC\n"
                    "         drive characteristics (no [Pulldown] table).  This warning\n"
                    "         can be silenced by changing the Model_type or by adding a\n"
                    "         [Pulldown] table.",
                    pszName);
            break;
        case MODEL_TYPE_OPEN_SOURCE:
        case MODEL_TYPE_IO_OPEN_SOURCE:
            if (!mdl.pPullup)
                MSG_Warning(
                    "[Model] %s has no description of the buffer's high state\n"
                    "         DC drive characteristics (no [Pullup] table).  This warning\n"
                    "         can be silenced by changing the Model_type or by adding a\n"
                    "         [Pullup] table.",
                    pszName);
            break;
        default: break;
    }
}

}  // namespace

// Shared by models and submodels; pszOwnerWord is the label that opens each message.
void RANGE_CheckRamp(const RAMPRATIO* pRatio, const char* pszEdge, const char* pszOwnerName,
                     const char* pszOwnerWord) {
    if (!pRatio) return;
    for (int i = 0; i < 3; ++i) {
        const RAMPRATIO::CORNER& corner = pRatio->aCorners[i];
        // Only corners with eStatus 1 are compared. dDt is in seconds: 0.002 is reported as
        // 2.000e+06nsec against 1.000e+06nsec.
        if (corner.eStatus == 1 && corner.dDt > kMaxRampTime)
            MSG_Warning("%s '%s': %s %s Ramptime %5.3ensec unusually large ( > %5.3ensec )",
                        pszOwnerWord, pszOwnerName, PWL_CornerName(kCorners[i]), pszEdge,
                        corner.dDt * kToNano, kMaxRampTime * kToNano);
    }
}

void RANGE_CheckComponents(const IBIS& ibis) {
    // NewestFirst sets the order in which warnings appear, one component at a time.
    for (const auto& pCmpnt : NewestFirst(ibis.pComponents)) {
        const char* pszCmpnt = pCmpnt->szName.c_str();
        if (pCmpnt->pPackage) CheckPackage(*pCmpnt->pPackage, pszCmpnt);
        for (const PIN& pin : pCmpnt->pPins) CheckPin(pin, pszCmpnt);
        // Runs for every component, whether or not it has a package.
        CheckNodeNames(*pCmpnt);
    }
}

void RANGE_CheckModels(const IBIS& ibis) {
    // Both checks run for every model; CheckDriveTables alone returns early for external models.
    for (const auto& pMdl : NewestFirst(ibis.pModels)) {
        CheckCComp(*pMdl);
        CheckDriveTables(*pMdl);
    }
}

void RANGE_CheckSubmodels(const IBIS& ibis) {
    for (const auto& pSubmdl : NewestFirst(ibis.pSubmodels)) {
        // Submodels without a ramp have nothing to check here.
        if (!pSubmdl->pRamp) continue;
        const char* pszName = pSubmdl->szName.c_str();
        RANGE_CheckRamp(pSubmdl->pRamp->pDvDtR.get(), "Rising", pszName, "Sub Model");
        RANGE_CheckRamp(pSubmdl->pRamp->pDvDtF.get(), "Falling", pszName, "Sub Model");
    }
}
