/*
 * Checks finished models against the rules for their type, and cross-checks models and submodels
 * across the whole file; all of it only reports through the message functions and takes models as
 * const. MDL_CheckHeader runs when the [Model] subparameter lines end, and MDL_CheckModel runs
 * when the model closes, calling the static helpers by topic. The three functions taking the IBIS
 * structure look across every model: submodels that no model adds, [Add Submodel] names with no
 * definition, and models that nothing referenced.
 */
#include "model/mdlchk.h"

#include "main/msg.h"
#include "model/mdl.h"
#include "root/ibis.h"
#include "submodel/submdl.h"

namespace {

// The five bidirectional types, whose Vmeas must lie between Vinl and Vinh.
bool IsIoType(int eType) {
    return eType == MODEL_TYPE_IO || eType == MODEL_TYPE_IO_OPEN_DRAIN ||
           eType == MODEL_TYPE_IO_OPEN_SINK || eType == MODEL_TYPE_IO_OPEN_SOURCE ||
           eType == MODEL_TYPE_IO_ECL;
}

// Series elements sit between two pins: they neither drive nor load a net,
// so driver and receiver data have no place in them.
void CheckSeriesExclusions(const MDL& mdl, const char* pszType) {
    // Each given item gives its own error, while [Model Spec] below only gives a warning.
    const struct {
        bool bGiven;
        const char* pszName;
    } items[] = {
        {mdl.pPullup != nullptr, "Pullup"},
        {mdl.pPulldown != nullptr, "Pulldown"},
        {mdl.pPowerClamp != nullptr, "POWER_Clamp"},
        {mdl.pGndClamp != nullptr, "GND_Clamp"},
        {!mdl.pRisingWaveforms.empty(), "Rising Waveform"},
        {!mdl.pFallingWaveforms.empty(), "Falling Waveform"},
        {mdl.pTTgnd != nullptr, "TTgnd"},
        {mdl.pTTpower != nullptr, "TTpower"},
        {mdl.pDriverSchedule != nullptr, "Driver Schedule"},
    };
    const char* pszName = mdl.szName.c_str();
    for (const auto& item : items)
        if (item.bGiven)
            MSG_Error("Model '%s': %s is not allowed when Model_type is %s", pszName, item.pszName,
                      pszType);
    if (mdl.pModelSpec)
        MSG_Warning("Model '%s': %s is not allowed when Model_type is %s", pszName, "Model Spec",
                    pszType);
}

void CheckSeriesSections(const MDL& mdl) {
    const char* pszName = mdl.szName.c_str();
    // A Series model keeps its single section in pSeriesOn, and a missing section is not reported.
    // A Series_switch model needs both [On] and [Off].
    if (mdl.eModelType == MODEL_TYPE_SERIES) {
        if (mdl.pSeriesOn) SINFO_Check(*mdl.pSeriesOn, mdl, "");
        return;
    }
    if (mdl.pSeriesOn)
        SINFO_Check(*mdl.pSeriesOn, mdl, "[On]");
    else
        MSG_Error("Model %s is of type Series_switch. [On] keyword is required", pszName);
    if (mdl.pSeriesOff)
        SINFO_Check(*mdl.pSeriesOff, mdl, "[Off]");
    else
        MSG_Error("Model %s is of type Series_switch. [Off] keyword is required", pszName);
}

// A receiver threshold measured against a reference needs that reference.
void CheckReferenceSupply(const MDL& mdl) {
    // With no [Receiver Thresholds] there is nothing to check.
    if (!mdl.pRcvThresholds) return;
    const std::string& szSupply = mdl.pRcvThresholds->szReferenceSupply;
    const struct {
        const char* pszSupply;
        bool bGiven;
        const char* pszReference;
    } supplies[] = {
        {"Power_clamp_ref", mdl.pPowerClampRef != nullptr, "POWER Clamp Reference"},
        {"Gnd_clamp_ref", mdl.pGndClampRef != nullptr, "GND Clamp Reference"},
        {"Pullup_ref", mdl.pPullupRef != nullptr, "Pullup Reference"},
        {"Pulldown_ref", mdl.pPulldownRef != nullptr, "Pulldown Reference"},
        {"Ext_ref", mdl.pExternalRef != nullptr, "External Reference"},
    };
    // The supply name is compared exactly with the five known names, so a name outside them is not
    // reported here.
    for (const auto& supply : supplies)
        if (szSupply == supply.pszSupply && !supply.bGiven)
            MSG_Error("Model %s: Receiver Thresholds use %s which is not defined in this Model",
                      mdl.szName.c_str(), supply.pszReference);
}

// Timing is measured into a test load, which a driver must describe: in the
// model itself or in its [Model Spec].
void CheckTimingTestLoad(const MDL& mdl) {
    const MSPEC* pSpec = mdl.pModelSpec.get();
    // A test-load value counts whether it is given in the model itself or in its [Model Spec].
    const bool bVmeas = mdl.pVmeas || (pSpec && pSpec->pVmeas);
    const bool bVref = mdl.pVref || (pSpec && pSpec->pVref);
    const bool bRref = mdl.pRref || (pSpec && pSpec->pRref);
    const char* pszName = mdl.szName.c_str();
    switch (mdl.eModelType) {
        case MODEL_TYPE_OUTPUT:
        case MODEL_TYPE_IO:
        case MODEL_TYPE_3_STATE:
            if (!bVmeas)
                MSG_Warning("Model '%s': Vmeas timing test load parameter should be specified",
                            pszName);
            break;
        case MODEL_TYPE_OPEN_DRAIN:
        case MODEL_TYPE_IO_OPEN_DRAIN:
        case MODEL_TYPE_OPEN_SINK:
        case MODEL_TYPE_IO_OPEN_SINK:
        case MODEL_TYPE_OPEN_SOURCE:
        case MODEL_TYPE_IO_OPEN_SOURCE:
        case MODEL_TYPE_OUTPUT_ECL:
        case MODEL_TYPE_IO_ECL:
        case MODEL_TYPE_3_STATE_ECL:
            // A single warning covers any of the three values that is missing.
            if (!bVmeas || !bVref || !bRref)
                MSG_Warning(
                    "Model '%s': Vmeas, Vref and Rref timing test load parameters should be "
                    "specified",
                    pszName);
            break;
        case MODEL_TYPE_IO_DIFF:
        case MODEL_TYPE_OUTPUT_DIFF:
        case MODEL_TYPE_3_STATE_DIFF:
            // The differential types need at least one of the two differential loads.
            if (!mdl.pRrefDiff && !mdl.pCrefDiff)
                MSG_Warning(
                    "Model '%s': Rref_diff or Cref_diff timing test load parameters should be "
                    "specified",
                    pszName);
            break;
        default: break;
    }
}

}  // namespace

void MDL_CheckHeader(const MDL& mdl) {
    // Only MODEL_TYPE_NONE, meaning no Model_type line, is reported; a line with an invalid type
    // has already given code 1.
    if (mdl.eModelType == MODEL_TYPE_NONE)
        MSG_Error("Model '%s': %s Not Defined", mdl.szName.c_str(), "Model_type");
    // Runs only when Vmeas and each threshold are numbers. For example, with Vinl 0.8, Vinh 2.0
    // and Vmeas 0.8, only the "<= Vinl" caution appears.
    if (IsIoType(mdl.eModelType) && mdl.pVmeas && mdl.pVmeas->IsNumber()) {
        const double dVmeas = mdl.pVmeas->dValue;
        if (mdl.pVinl && mdl.pVinl->IsNumber() && dVmeas <= mdl.pVinl->dValue)
            MSG_Caution("Vmeas is <= Vinl for model %s", mdl.szName.c_str());
        if (mdl.pVinh && mdl.pVinh->IsNumber() && dVmeas >= mdl.pVinh->dValue)
            MSG_Caution("Vmeas is >= Vinh for model %s", mdl.szName.c_str());
    }
}

void MDL_CheckModel(const MDL& mdl) {
    const char* pszName = mdl.szName.c_str();
    const int eType = mdl.eModelType;

    // An [External Model] stands in for the missing C_comp values.
    if (!mdl.pCComp && !mdl.pCCompPullup && !mdl.pCCompPulldown && !mdl.pCCompPowerClamp &&
        !mdl.pCCompGndClamp && !mdl.pExternalModel)
        MSG_Error(
            "Model %s: One of C_comp, C_comp_pullup, C_comp_pulldown, C_comp_power_clamp, "
            "C_comp_gnd_clamp must be defined",
            pszName);

    if (MDL_IsThresholdType(eType)) {
        // [Receiver Thresholds] stands in for a missing Vinl or Vinh.
        if (!mdl.pVinl && !mdl.pRcvThresholds)
            MSG_Warning("Model '%s': Model_type '%s' must have %s set", pszName,
                        MDL_TypeName(eType), "Vinl");
        if (!mdl.pVinh && !mdl.pRcvThresholds)
            MSG_Warning("Model '%s': Model_type '%s' must have %s set", pszName,
                        MDL_TypeName(eType), "Vinh");
    }

    // Only a terminator is a plain load of resistors and capacitors.
    if (eType != MODEL_TYPE_TERMINATOR) {
        const struct {
            bool bGiven;
            const char* pszName;
        } loads[] = {{mdl.pRgnd != nullptr, "Rgnd"},
                     {mdl.pRpower != nullptr, "Rpower"},
                     {mdl.pRac != nullptr, "Rac"},
                     {mdl.pCac != nullptr, "Cac"}};
        for (const auto& load : loads)
            if (load.bGiven)
                MSG_Error("Model '%s': %s is set when Model_type is not Terminator", pszName,
                          load.pszName);
    }
    // Rac and Cac must be given together, whatever the model type.
    if (mdl.pRac && !mdl.pCac) MSG_Error("Model '%s': Cac must be defined when Rac is", pszName);
    if (mdl.pCac && !mdl.pRac) MSG_Error("Model '%s': Rac must be defined when Cac is", pszName);

    // Without a voltage range every table needs its own reference.
    if (!mdl.pVoltageRange) {
        const struct {
            bool bGiven;
            const char* pszName;
        } references[] = {{mdl.pPullupRef != nullptr, "Pullup Reference"},
                          {mdl.pPulldownRef != nullptr, "Pulldown Reference"},
                          {mdl.pPowerClampRef != nullptr, "POWER Clamp Reference"},
                          {mdl.pGndClampRef != nullptr, "GND Clamp Reference"}};
        for (const auto& reference : references)
            if (!reference.bGiven)
                MSG_Error("Model '%s': %s Required when No Voltage Range is Specified", pszName,
                          reference.pszName);
    }

    // [Ramp] is optional for input-like types and terminators, forbidden for series types, and
    // required for every other type, including codes 0 and 1.
    switch (eType) {
        case MODEL_TYPE_INPUT:
        case MODEL_TYPE_INPUT_ECL:
        case MODEL_TYPE_TERMINATOR:
        case MODEL_TYPE_INPUT_DIFF: break;
        case MODEL_TYPE_SERIES:
        case MODEL_TYPE_SERIES_SWITCH:
            if (mdl.pRamp)
                MSG_Error("Model '%s': Ramp Not Allowed for Series and Series_switch", pszName);
            break;
        default:
            if (!mdl.pRamp) MSG_Error("Model '%s': Ramp Not Defined", pszName);
            break;
    }

    if (eType == MODEL_TYPE_SERIES || eType == MODEL_TYPE_SERIES_SWITCH) {
        CheckSeriesExclusions(mdl, MDL_TypeName(eType));
        CheckSeriesSections(mdl);
    }
    CheckReferenceSupply(mdl);
    CheckTimingTestLoad(mdl);
}

void MDL_CheckSubmodelUse(const IBIS& ibis) {
    // The string_view keys view the entries' names, which live as long as the IBIS structure.
    std::unordered_set<std::string_view> used;
    for (const auto& pMdl : ibis.pModels)
        for (const ADDSUB& entry : pMdl->pAddSubmodels) used.insert(entry.szName);
    // Gives one warning for each submodel that no model names, in newest-first order.
    for (const auto& pSubmdl : NewestFirst(ibis.pSubmodels))
        if (!used.contains(pSubmdl->szName))
            MSG_Warning("Submodel %s is not referenced by any model [Add Submodel] keyword",
                        pSubmdl->szName.c_str());
}

void MDL_CheckAddSubmodels(const IBIS& ibis,
                           const std::unordered_set<std::string_view>& submodelNames) {
    // Each entry is checked on its own, so a model that names a missing submodel twice gets two
    // errors.
    for (const auto& pMdl : NewestFirst(ibis.pModels))
        for (const ADDSUB& entry : pMdl->pAddSubmodels)
            if (!submodelNames.contains(entry.szName))
                MSG_Error("Could not find definition for Submodel %s of Model %s",
                          entry.szName.c_str(), pMdl->szName.c_str());
}

void MDL_CheckUnreferenced(const IBIS& ibis) {
    for (const auto& pMdl : NewestFirst(ibis.pModels)) {
        if (pMdl->bReferenced) continue;
        MSG_Warning(
            "Model %s not referenced in any [Pin], [Model Selector], [Driver Schedule] or [Series "
            "Pin Mapping] sections.\n No more warnings will be generated for un-referenced models",
            pMdl->szName.c_str());
        // Stops after the first unreferenced model, as the message itself says.
        return;
    }
}
