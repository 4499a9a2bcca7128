#include "model/mdlsub.h"

#include <optional>

#include "cmn/rng.h"
#include "cmn/string.h"
#include "main/msg.h"
#include "model/mdl.h"
#include "parse/parse.h"

namespace {

enum FORM {
    FORM_WORD,        // Model_type Input
    FORM_NAME_VALUE,  // Vinl = 0.8
    FORM_TYP_MIN_MAX  // C_comp 2p 1p 3p
};

// The gate that decides whether a subparameter is accepted for the model.
enum GATE {
    GATE_NONE,
    GATE_THRESHOLD,  // Vinl, Vinh: only for inputs
    GATE_LOAD,       // Vmeas, Cref, Rref, Vref: not for models that drive no load
    GATE_DIFF_LOAD,  // Rref_diff, Cref_diff: version 4 and differential-capable drivers
    GATE_VERSION_4   // the C_comp variants
};

struct SUBPARAM {
    const char* pszName;
    FORM eForm;
    GATE eGate;
    int MDL::*pWord;                        // FORM_WORD
    std::optional<MDL_VALUE> MDL::*pValue;  // FORM_NAME_VALUE
    std::unique_ptr<RNG> MDL::*pRange;      // FORM_TYP_MIN_MAX
    const char* pszRefused;                 // how a refusal for the model type names it
};

const SUBPARAM kSubparams[] = {
    {"Model_type", FORM_WORD, GATE_NONE, &MDL::eModelType, nullptr, nullptr, nullptr},
    {"Polarity", FORM_WORD, GATE_NONE, &MDL::ePolarity, nullptr, nullptr, nullptr},
    {"Enable", FORM_WORD, GATE_NONE, &MDL::eEnable, nullptr, nullptr, nullptr},
    {"Vinl", FORM_NAME_VALUE, GATE_THRESHOLD, nullptr, &MDL::pVinl, nullptr, "Vinl"},
    {"Vinh", FORM_NAME_VALUE, GATE_THRESHOLD, nullptr, &MDL::pVinh, nullptr, "Vinh"},
    {"Vmeas", FORM_NAME_VALUE, GATE_LOAD, nullptr, &MDL::pVmeas, nullptr, "Vmeas"},
    {"Cref", FORM_NAME_VALUE, GATE_LOAD, nullptr, &MDL::pCref, nullptr, "Cref"},
    {"Rref", FORM_NAME_VALUE, GATE_LOAD, nullptr, &MDL::pRref, nullptr, "Rref"},
    {"Vref", FORM_NAME_VALUE, GATE_LOAD, nullptr, &MDL::pVref, nullptr, "Vref"},
    {"Rref_diff", FORM_NAME_VALUE, GATE_DIFF_LOAD, nullptr, &MDL::pRrefDiff, nullptr, "Rreff_diff"},
    {"Cref_diff", FORM_NAME_VALUE, GATE_DIFF_LOAD, nullptr, &MDL::pCrefDiff, nullptr, "Creff_diff"},
    {"C_comp", FORM_TYP_MIN_MAX, GATE_NONE, nullptr, nullptr, &MDL::pCComp, nullptr},
    {"C_comp_pullup", FORM_TYP_MIN_MAX, GATE_VERSION_4, nullptr, nullptr, &MDL::pCCompPullup,
     nullptr},
    {"C_comp_pulldown", FORM_TYP_MIN_MAX, GATE_VERSION_4, nullptr, nullptr, &MDL::pCCompPulldown,
     nullptr},
    {"C_comp_power_clamp", FORM_TYP_MIN_MAX, GATE_VERSION_4, nullptr, nullptr,
     &MDL::pCCompPowerClamp, nullptr},
    {"C_comp_gnd_clamp", FORM_TYP_MIN_MAX, GATE_VERSION_4, nullptr, nullptr, &MDL::pCCompGndClamp,
     nullptr},
};

// Subparameter names are matched with exact case: "model_type" is not Model_type.
const SUBPARAM* FindSubparameter(std::string_view name) {
    for (const SUBPARAM& sub : kSubparams)
        if (name == sub.pszName) return &sub;
    return nullptr;
}

// The words a word-form subparameter accepts, in the order of their codes;
// the codes of every such table start at 2 (0 not given, 1 invalid).
const char* const kPolarities[] = {"Non-Inverting", "Inverting"};
const char* const kEnables[] = {"Active-High", "Active-Low"};
constexpr int kFirstWordCode = 2;

void ReadWord(const SUBPARAM& sub, std::string_view text, MDL& mdl) {
    int& eField = mdl.*sub.pWord;
    if (eField != 0) {
        MSG_ErrorLine("%s Already Defined For Model '%s'", sub.pszName, mdl.szName.c_str());
        return;
    }
    eField = 1;

    // "=" stands as an item of its own, so "Model_type = Input" has three
    // items and is refused: name and value are separated by blanks only.
    ITEMS items;
    CMN_SplitItems(text, 2, items, '=');
    if (items.uiFound == 1) {
        MSG_ErrorLine("'%s' Subparameter Missing Setting", sub.pszName);
        return;
    }
    if (items.uiFound > 2) {
        if (items.aItems[1] == "=")
            MSG_ErrorLine("Invalid %s Line", sub.pszName);
        else
            MSG_ErrorLine("Incorrect Number of Line Items (%d) For %s: Expecting %d",
                          static_cast<int>(items.uiFound), sub.pszName, 2);
        return;
    }
    std::span<const char* const> names = kEnables;
    if (sub.pWord == &MDL::eModelType) names = MDL_TypeNames(giVersionClass);
    if (sub.pWord == &MDL::ePolarity) names = kPolarities;
    const int iWord = CMN_MatchSetting(items.aItems[1], names, sub.pszName);
    if (iWord >= 0) eField = kFirstWordCode + iWord;
}

// The model-type and version gates of the name = value subparameters: false
// when the line is to be ignored.
bool PassesValueGate(const SUBPARAM& sub, const MDL& mdl) {
    const int eType = mdl.eModelType;
    switch (sub.eGate) {
        case GATE_THRESHOLD:
            if (MDL_IsThresholdType(eType)) return true;
            // Before a valid Model_type nothing is known, and the line is dropped.
            if (MDL_TypeName(eType))
                MSG_WarningLine("%s should not be specified for model type %s", sub.pszRefused,
                                MDL_TypeName(eType));
            return false;
        case GATE_LOAD:
            if (!MDL_IsNoLoadType(eType)) return true;
            MSG_WarningLine("%s should not be specified for model type %s", sub.pszRefused,
                            MDL_TypeName(eType));
            return false;
        case GATE_DIFF_LOAD:
            if (giVersionClass < 4) {
                MSG_ErrorLine("Sub Parameter %s is valid only for IBIS version >= 4.1",
                              sub.pszName);
                return false;
            }
            if (MDL_IsDiffLoadType(eType)) return true;
            MSG_WarningLine("%s should not be specified for model type %s", sub.pszRefused,
                            MDL_TypeNameOrNoType(eType));
            return false;
        case GATE_NONE:
        case GATE_VERSION_4: return true;
    }
    return true;
}

void ReadNameValue(const SUBPARAM& sub, std::string_view text, MDL& mdl) {
    if (!PassesValueGate(sub, mdl)) return;
    std::optional<MDL_VALUE>& field = mdl.*sub.pValue;
    if (field) {
        MSG_ErrorLine("%s Already Defined For Model '%s'", sub.pszName, mdl.szName.c_str());
        return;
    }
    // Given from here on, even if the line is refused.
    RNG_ReadNameValue(text, sub.pszName, field.emplace());
}

void ReadTypMinMax(const SUBPARAM& sub, std::string_view name, std::string_view text, MDL& mdl) {
    if (sub.eGate == GATE_VERSION_4 && giVersionClass < 4) {
        MSG_ErrorLine("Sub Parameter %s is valid only for IBIS version >= 4.0", sub.pszName);
        return;
    }
    std::unique_ptr<RNG>& field = mdl.*sub.pRange;
    if (field) {
        MSG_ErrorLine("%s Already Defined For Model '%s'", sub.pszName, mdl.szName.c_str());
        return;
    }
    // The values follow the name item, which ends at a blank or at "=".
    const std::string_view rest =
        text.substr(static_cast<size_t>(name.data() + name.size() - text.data()));
    RNG& rng = *(field = std::make_unique<RNG>());
    RNG_Parse(rest, sub.pszName, rng);
    if (rng.typ.eState == VALUE_NA) MSG_ErrorLine("'NA' Not Allowed For Typical Value");

    // An NA typical counts as the 0 it is stored as.
    const double dTyp = rng.typ.dValue;
    if (rng.min.IsNumber() &&
        (rng.min.dValue > dTyp || (rng.max.IsNumber() && rng.min.dValue > rng.max.dValue)))
        MSG_WarningLine("Model %s: %s min value is not the smallest value listed",
                        mdl.szName.c_str(), sub.pszName);
    if (rng.max.IsNumber() &&
        (rng.max.dValue < dTyp || (rng.min.IsNumber() && rng.max.dValue < rng.min.dValue)))
        MSG_WarningLine("Model %s: %s max value is not the largest value listed",
                        mdl.szName.c_str(), sub.pszName);
}

}  // namespace

void MDL_ReadSubparameter(std::string_view text, MDL& mdl) {
    // The name ends at a blank or at "=", so "Vinl=0.8" names Vinl.
    ITEMS first;
    CMN_SplitItems(text, 1, first, '=');
    const SUBPARAM* pSub = first.uiKept == 1 ? FindSubparameter(first.aItems[0]) : nullptr;
    if (!pSub) {
        MSG_ErrorLine("Unknown Line Among Model Data");
        return;
    }
    switch (pSub->eForm) {
        case FORM_WORD: ReadWord(*pSub, text, mdl); break;
        case FORM_NAME_VALUE: ReadNameValue(*pSub, text, mdl); break;
        case FORM_TYP_MIN_MAX: ReadTypMinMax(*pSub, first.aItems[0], text, mdl); break;
    }
}
