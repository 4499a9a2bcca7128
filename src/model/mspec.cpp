/*
 * Reads a [Model Spec] block into the model's MSPEC and checks the block as a whole when it ends.
 * MSPEC_Begin creates the MSPEC and records the keyword line in gState. MSPEC_AddLine stores each
 * subparameter line as a typ/min/max RNG after version and model-type checks. MSPEC_End needs
 * mdl.pModelSpec set; it checks the hysteresis thresholds, overshoot signs and order, pulses
 * against thresholds, and the pairing of per-edge timing loads. Every end message quotes the line
 * kept by MSPEC_Begin, and MSPEC_Reset clears it for a new file.
 */
#include "model/mspec.h"

#include "cmn/string.h"
#include "main/msg.h"
#include "model/mdl.h"
#include "parse/parse.h"

namespace {

const char* const kModule = "mspec";
// Passed with kModule to CMN_CheckKeywordAlone to identify its one call site here.
enum POSITION {
    POS_SKIP_KEYWORD = 1,
};

// Everything the [Model Spec] reader remembers, in one place.
struct ParseState {
    unsigned long uiModelSpecLine = 0;  // the keyword line, quoted by every end check
};
ParseState gState;

// Which model types a subparameter suits.
enum GATE {
    GATE_THRESHOLD,  // inputs only
    GATE_LOAD,       // anything that drives a timing load
    // A line with this gate still gets stored after its warning; only the warning is
    // unconditional.
    GATE_NEVER,      // no model type
};

struct SUBPARAM {
    const char* pszName;      // as written in the file
    const char* pszLineName;  // as line messages name it
    // A member pointer, so the one reader in MSPEC_AddLine fills any field through mspec.*pField.
    std::unique_ptr<RNG> MSPEC::*pField;
    GATE eGate;
    // In files whose version class is below 4, rows marked 4 are reported as unknown lines.
    int iFromVersion;  // the first major version that knows it
};
// clang-format off
const SUBPARAM kSubparams[] = {
    {"Vinh",             "Vinh",             &MSPEC::pVinh,            GATE_THRESHOLD, 3},
    {"Vinl",             "Vinl",             &MSPEC::pVinl,            GATE_THRESHOLD, 3},
    {"Vinh+",            "Vinh+",            &MSPEC::pVinhPlus,        GATE_THRESHOLD, 3},
    {"Vinh-",            "Vinh-",            &MSPEC::pVinhMinus,       GATE_THRESHOLD, 3},
    {"Vinl+",            "Vinl+",            &MSPEC::pVinlPlus,        GATE_THRESHOLD, 3},
    {"Vinl-",            "Vinl-",            &MSPEC::pVinlMinus,       GATE_THRESHOLD, 3},
    {"S_overshoot_high", "S_overshoot_high", &MSPEC::pSOvershootHigh,  GATE_THRESHOLD, 3},
    {"S_overshoot_low",  "S_overshoot_low",  &MSPEC::pSOvershootLow,   GATE_THRESHOLD, 3},
    {"D_overshoot_high", "D_overshoot_high", &MSPEC::pDOvershootHigh,  GATE_THRESHOLD, 3},
    {"D_overshoot_low",  "D_overshoot_low",  &MSPEC::pDOvershootLow,   GATE_THRESHOLD, 3},
    {"D_overshoot_time", "D_overshoot_time", &MSPEC::pDOvershootTime,  GATE_THRESHOLD, 3},
    {"Pulse_high",       "PulseHigh",        &MSPEC::pPulseHigh,       GATE_THRESHOLD, 3},
    {"Pulse_low",        "PulseLow",         &MSPEC::pPulseLow,        GATE_THRESHOLD, 3},
    {"Pulse_time",       "PulseTime",        &MSPEC::pPulseTime,       GATE_THRESHOLD, 3},
    {"Vmeas",            "Vmeas",            &MSPEC::pVmeas,           GATE_LOAD,      3},
    {"Vref",             "Vref",             &MSPEC::pVref,            GATE_LOAD,      4},
    {"Rref",             "Rref",             &MSPEC::pRref,            GATE_LOAD,      4},
    {"Cref",             "Cref",             &MSPEC::pCref,            GATE_LOAD,      4},
    {"Rref_diff",        "Rref_diff",        &MSPEC::pRrefDiff,        GATE_NEVER,     4},
    {"Cref_diff",        "Cref_diff",        &MSPEC::pCrefDiff,        GATE_NEVER,     4},
    {"Vref_rising",      "Vref_rising",      &MSPEC::pVrefRising,      GATE_LOAD,      4},
    {"Vref_falling",     "Vref_falling",     &MSPEC::pVrefFalling,     GATE_LOAD,      4},
    {"Cref_rising",      "Cref_rising",      &MSPEC::pCrefRising,      GATE_LOAD,      4},
    {"Cref_falling",     "Cref_falling",     &MSPEC::pCrefFalling,     GATE_LOAD,      4},
    {"Rref_rising",      "Rref_rising",      &MSPEC::pRrefRising,      GATE_LOAD,      4},
    {"Rref_falling",     "Rref_falling",     &MSPEC::pRrefFalling,     GATE_LOAD,      4},
    {"Vmeas_rising",     "Vmeas_rising",     &MSPEC::pVmeasRising,     GATE_LOAD,      4},
    {"Vmeas_falling",    "Vmeas_falling",    &MSPEC::pVmeasFalling,    GATE_LOAD,      4},
};
// clang-format on

const SUBPARAM* FindSubparam(std::string_view item) {
    // Every version class from 4 upward reads as 4. With giVersionClass 5 every row is known; with
    // 3, a line such as "Vref 1.0" finds nothing. Names match with exact case.
    const int iVersion = giVersionClass >= 4 ? 4 : 3;
    for (const SUBPARAM& subparam : kSubparams)
        if (subparam.iFromVersion <= iVersion && item == subparam.pszName) return &subparam;
    return nullptr;
}

bool SuitsType(GATE eGate, int eType) {
    switch (eGate) {
        case GATE_THRESHOLD: return MDL_IsThresholdType(eType);
        case GATE_LOAD:
            // Every type code not listed passes, including the codes of a Model_type that was not
            // given or was invalid.
            return eType != MODEL_TYPE_INPUT && eType != MODEL_TYPE_INPUT_ECL &&
                   eType != MODEL_TYPE_TERMINATOR && eType != MODEL_TYPE_SERIES &&
                   eType != MODEL_TYPE_SERIES_SWITCH;
        case GATE_NEVER: return false;
    }
    return false;
}

// A value counts as given when its typical is a number.
bool Given(const std::unique_ptr<RNG>& pRng) { return pRng && pRng->typ.IsNumber(); }

// The relations that Compare can demand of A against B.
enum RELATION { LESS, GREATER, GREATER_OR_EQUAL };

// Indexed by corner number as in CornerValue: 0 typical, 1 minimum, 2 maximum.
const char* const kCornerWords[3] = {"Typ", "Min", "Max"};

// A corner's value for comparisons: an NA minimum or maximum stands for the
// typical. Returns false when there is no number to compare.
bool CornerValue(const RNG& rng, int iCorner, double& dValue) {
    const RNG_ENTRY* aCorners[3] = {&rng.typ, &rng.min, &rng.max};
    const RNG_ENTRY* pEntry = aCorners[iCorner];
    // Only NA falls back to the typical; a corner in any other non-number state is skipped. For
    // typ 2.0, min NA and max 2.2, the corners give 2.0, 2.0 and 2.2.
    if (iCorner != 0 && pEntry->eState == VALUE_NA) pEntry = &rng.typ;
    if (!pEntry->IsNumber()) return false;
    dValue = pEntry->dValue;
    return true;
}

bool Holds(RELATION eRelation, double a, double b) {
    switch (eRelation) {
        case LESS: return a < b;
        case GREATER: return a > b;
        case GREATER_OR_EQUAL: return a >= b;
    }
    // Reached only by a relation outside the three listed, which then counts as holding and is
    // never reported.
    return true;
}

void ReportRelation(RELATION eRelation, const char* pszA, const char* pszB, const char* pszCorner,
                    int iLine) {
    switch (eRelation) {
        case LESS:
            MSG_Warning("%s(%s) is not less than %s(%s) for Model Spec defined on line %d", pszA,
                        pszCorner, pszB, pszCorner, iLine);
            break;
        case GREATER:
            MSG_Warning("%s(%s) is not greater than %s(%s) for Model Spec defined on line %d", pszA,
                        pszCorner, pszB, pszCorner, iLine);
            break;
        case GREATER_OR_EQUAL:
            MSG_Warning(
                "%s(%s) is not greater than or equal to %s(%s) for Model Spec defined on line %d",
                pszA, pszCorner, pszB, pszCorner, iLine);
            break;
    }
}

// Compares A with B corner by corner, typical first. B is either another
// value of the set or, with pB null, the single real dB.
void Compare(const RNG& a, const char* pszA, RELATION eRelation, const RNG* pB, double dB,
             const char* pszB, int iLine) {
    // A corner is skipped when either side has no number for it. For a pulse of typ 0.9, min 0.7
    // and max 1.0 against a single 0.8 with GREATER, only Min warns.
    for (int i = 0; i < 3; ++i) {
        // With pB null, dOther stays dB for all three corners.
        double dA = 0.0, dOther = dB;
        if (!CornerValue(a, i, dA)) continue;
        if (pB && !CornerValue(*pB, i, dOther)) continue;
        if (!Holds(eRelation, dA, dOther))
            ReportRelation(eRelation, pszA, pszB, kCornerWords[i], iLine);
    }
}

// The sign of each corner, in the order typical, maximum, minimum; a
// minimum or maximum that is not a number stands for the typical.
void CheckSign(const RNG& rng, const char* pszName, bool bMustBePositive, int iLine) {
    // Unlike CornerValue, any non-number min or max, not only NA, takes the typical's value.
    // Callers pass only values whose typical is a number.
    const RNG_ENTRY* aCorners[3] = {&rng.typ, &rng.max, &rng.min};
    const char* const aSuffixes[3] = {" (Typ)", " (Max)", " (Min)"};
    for (int i = 0; i < 3; ++i) {
        // S_overshoot_high of typ 4.0, min NA and max 4.3 checks 4.0, 4.3 and 4.0 in that order.
        // Zero passes in both directions.
        const double dValue = aCorners[i]->IsNumber() ? aCorners[i]->dValue : rng.typ.dValue;
        if (bMustBePositive && dValue < 0)
            MSG_Warning("%s%s is less than zero for Model Spec defined on line %d", pszName,
                        aSuffixes[i], iLine);
        if (!bMustBePositive && dValue > 0)
            MSG_Warning("%s%s is greater than zero for Model Spec defined on line %d", pszName,
                        aSuffixes[i], iLine);
    }
}

// Callers pass false when their own branch has already decided that the report is due.
void Require(bool bPresent, const char* pszName, const char* pszRequired, int iLine) {
    if (!bPresent)
        MSG_Error("%s requires %s to be specified for Model Spec defined on line %d", pszName,
                  pszRequired, iLine);
}

// A pulse must reach past the threshold it is meant not to cross: the
// hysteresis threshold when all four are given, else the [Model Spec]
// threshold, else the model's own one.
void CheckPulse(const MSPEC& mspec, const MDL& mdl, const RNG& pulse, const char* pszPulse,
                bool bHigh, int iLine) {
    // A high pulse must be above, and a low pulse below, the value it is compared with.
    const RELATION eRelation = bHigh ? GREATER : LESS;
    // High pulses pair with Vinh- or Vinl, and low pulses with Vinl+ or Vinh.
    const std::unique_ptr<RNG>& pHysteresis = bHigh ? mspec.pVinhMinus : mspec.pVinlPlus;
    const std::unique_ptr<RNG>& pThreshold = bHigh ? mspec.pVinl : mspec.pVinh;
    // The model's own threshold is one value, so all three corners of the pulse are compared with
    // it.
    const std::optional<MDL_VALUE>& pModelThreshold = bHigh ? mdl.pVinl : mdl.pVinh;
    const char* pszThreshold = bHigh ? "Vinl" : "Vinh";
    // bHysteresis is computed at the start of MSPEC_End, before any pulse check, so that order
    // must hold. It also requires numeric typicals, so four present lines with one NA typical fall
    // through to the plain thresholds.
    if (mspec.bHysteresis)
        Compare(pulse, pszPulse, eRelation, pHysteresis.get(), 0.0, bHigh ? "Vinh-" : "Vinl+",
                iLine);
    else if (Given(pThreshold))
        Compare(pulse, pszPulse, eRelation, pThreshold.get(), 0.0, pszThreshold, iLine);
    else if (pModelThreshold && pModelThreshold->IsNumber())
        Compare(pulse, pszPulse, eRelation, nullptr, pModelThreshold->dValue, pszThreshold, iLine);
    else
        Require(false, pszPulse, "Thresholds or Hysteresis Thresholds", iLine);
}

// A timing load is given either once for both edges or once per edge.
void CheckEdgePair(const std::unique_ptr<RNG>& pBoth, const char* pszBoth,
                   const std::unique_ptr<RNG>& pRising, const char* pszRising,
                   const std::unique_ptr<RNG>& pFalling, const char* pszFalling) {
    // Presence, not Given, decides here. Vref with only Vref_rising gives two errors: Vref_falling
    // is missing, and Vref is not allowed. All three present give two "must not" errors.
    if (pRising) {
        if (!pFalling)
            MSG_Error("%s must be specified when %s is specified", pszFalling, pszRising);
        if (pBoth) MSG_Error("%s must not be specified when %s is specified", pszBoth, pszRising);
    }
    if (pFalling) {
        if (!pRising) MSG_Error("%s must be specified when %s is specified", pszRising, pszFalling);
        if (pBoth) MSG_Error("%s must not be specified when %s is specified", pszBoth, pszFalling);
    }
}

}  // namespace

void MSPEC_Reset() { gState = ParseState{}; }

void MSPEC_Begin(std::string_view text, std::unique_ptr<MSPEC>& slot) {
    // A repeated [Model Spec] is reported and then replaces the earlier one, dropping its values.
    if (slot) MSG_ErrorLine("Model Specification: Already Defined for this model");
    slot = std::make_unique<MSPEC>();
    CMN_CheckKeywordAlone(text, "Model Spec", kModule, POS_SKIP_KEYWORD);
    // Kept for MSPEC_End, whose messages are not tied to the current line.
    gState.uiModelSpecLine = PARSE_GetLineNumber();
}

void MSPEC_AddLine(std::string_view text, MSPEC& mspec, const MDL& mdl) {
    ITEMS name;
    CMN_SplitItems(text, 1, name, '=');
    // With no item the view is empty and matches no row, so the line is refused before the offset
    // below is computed from it.
    const std::string_view item = name.uiKept ? name.aItems[0] : std::string_view{};
    const SUBPARAM* pSubparam = FindSubparam(item);
    if (!pSubparam) {
        MSG_ErrorLine("Unknown Line Among Model Spec Data");
        return;
    }
    // A type mismatch only warns, and the line is still stored.
    if (!SuitsType(pSubparam->eGate, mdl.eModelType))
        MSG_WarningLine("%s should not be specified for model type %s", pSubparam->pszName,
                        MDL_TypeNameOrNoType(mdl.eModelType));
    std::unique_ptr<RNG>& field = mspec.*pSubparam->pField;
    // A duplicate line keeps the first value.
    if (field) {
        MSG_ErrorLine("%s Already Defined For Model '%s'", pSubparam->pszLineName,
                      mdl.szName.c_str());
        return;
    }
    // The field exists before parsing, so a line that RNG_Parse rejects still blocks a later
    // duplicate.
    RNG& rng = *(field = std::make_unique<RNG>());
    // The values are what follows the name as written.
    RNG_Parse(text.substr(item.data() + item.size() - text.data()), pSubparam->pszLineName, rng);
    // The NA value is kept, but Given treats it as absent. MSPEC_End then skips the checks that
    // start from it, while presence tests still see it.
    if (rng.typ.eState == VALUE_NA) MSG_ErrorLine("'NA' not allowed for Typical value");
}

void MSPEC_End(MDL& mdl) {
    // Requires MSPEC_Begin to have run for this model.
    MSPEC& mspec = *mdl.pModelSpec;
    const int iLine = static_cast<int>(gState.uiModelSpecLine);

    mspec.bHysteresis = Given(mspec.pVinhPlus) && Given(mspec.pVinhMinus) &&
                        Given(mspec.pVinlPlus) && Given(mspec.pVinlMinus);
    // Each comparison with nullptr adds 0 or 1. Four present fields run the comparisons below even
    // when some typical is NA, because Compare skips corners without numbers; one to three present
    // fields give the warning instead.
    const int iHysteresis = (mspec.pVinhPlus != nullptr) + (mspec.pVinhMinus != nullptr) +
                            (mspec.pVinlPlus != nullptr) + (mspec.pVinlMinus != nullptr);
    if (iHysteresis == 4) {
        // Each plus threshold must be at least its minus threshold, corner by corner.
        Compare(*mspec.pVinhPlus, "Vinh+", GREATER_OR_EQUAL, mspec.pVinhMinus.get(), 0.0, "Vinh-",
                iLine);
        Compare(*mspec.pVinlPlus, "Vinl+", GREATER_OR_EQUAL, mspec.pVinlMinus.get(), 0.0, "Vinl-",
                iLine);
    } else if (iHysteresis > 0) {
        MSG_Warning(
            "All %s Hystereis Thresholds should be specified for Model Spec defined on line %d", "",
            iLine);
    }

    // Overshoot limits lie beyond the rails: the high ones above, the low
    // ones below, the dynamic ones further out than the static ones.
    if (Given(mspec.pSOvershootHigh))
        CheckSign(*mspec.pSOvershootHigh, "S_overshoot_high", true, iLine);
    if (Given(mspec.pSOvershootLow))
        CheckSign(*mspec.pSOvershootLow, "S_overshoot_low", false, iLine);
    // A dynamic limit must lie further out than the static one and needs D_overshoot_time. A
    // missing static limit is an error, not a skipped comparison.
    if (Given(mspec.pDOvershootHigh)) {
        CheckSign(*mspec.pDOvershootHigh, "D_overshoot_high", true, iLine);
        // Presence decides whether to compare; a static limit with an NA typical still counts, and
        // Compare skips the corners it has no number for.
        if (mspec.pSOvershootHigh)
            Compare(*mspec.pDOvershootHigh, "D_overshoot_high", GREATER,
                    mspec.pSOvershootHigh.get(), 0.0, "S_overshoot_high", iLine);
        else
            Require(false, "D_overshoot_high", "S_overshoot_high", iLine);
        Require(mspec.pDOvershootTime != nullptr, "D_overshoot_high", "D_overshoot_time", iLine);
    }
    if (Given(mspec.pDOvershootLow)) {
        CheckSign(*mspec.pDOvershootLow, "D_overshoot_low", false, iLine);
        if (mspec.pSOvershootLow)
            Compare(*mspec.pDOvershootLow, "D_overshoot_low", LESS, mspec.pSOvershootLow.get(), 0.0,
                    "S_overshoot_low", iLine);
        else
            Require(false, "D_overshoot_low", "S_overshoot_low", iLine);
        Require(mspec.pDOvershootTime != nullptr, "D_overshoot_low", "D_overshoot_time", iLine);
    }
    if (Given(mspec.pDOvershootTime)) {
        // The time gets a sign check only when a dynamic limit line is present; otherwise it is
        // reported as orphaned.
        if (mspec.pDOvershootLow || mspec.pDOvershootHigh)
            CheckSign(*mspec.pDOvershootTime, "D_overshoot_time", true, iLine);
        else
            MSG_Warning("orphan %s found for Model Spec defined on line %d", "D_overshoot_time",
                        iLine);
    }

    // A pulse needs Pulse_time and is compared with a threshold. CheckPulse reports an error when
    // no threshold of any kind is known.
    if (Given(mspec.pPulseHigh)) {
        Require(mspec.pPulseTime != nullptr, "Pulse_high", "Pulse_time", iLine);
        CheckPulse(mspec, mdl, *mspec.pPulseHigh, "Pulse_high", true, iLine);
    }
    if (Given(mspec.pPulseLow)) {
        Require(mspec.pPulseTime != nullptr, "Pulse_low", "Pulse_time", iLine);
        CheckPulse(mspec, mdl, *mspec.pPulseLow, "Pulse_low", false, iLine);
    }
    if (Given(mspec.pPulseTime)) {
        // As with D_overshoot_time, the sign is checked only when a pulse line is present.
        if (mspec.pPulseHigh || mspec.pPulseLow)
            CheckSign(*mspec.pPulseTime, "Pulse_time", true, iLine);
        else
            MSG_Warning("orphan %s found for Model Spec defined on line %d", "Pulse_time", iLine);
    }

    // The edge-pair checks run on presence for every [Model Spec], whatever values the lines hold.
    CheckEdgePair(mspec.pVmeas, "Vmeas", mspec.pVmeasRising, "Vmeas_rising", mspec.pVmeasFalling,
                  "Vmeas_falling");
    CheckEdgePair(mspec.pVref, "Vref", mspec.pVrefRising, "Vref_rising", mspec.pVrefFalling,
                  "Vref_falling");
    CheckEdgePair(mspec.pCref, "Cref", mspec.pCrefRising, "Cref_rising", mspec.pCrefFalling,
                  "Cref_falling");
    CheckEdgePair(mspec.pRref, "Rref", mspec.pRrefRising, "Rref_rising", mspec.pRrefFalling,
                  "Rref_falling");
}
