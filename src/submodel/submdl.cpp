/*
 * Reads [Submodel] records and their sub-keywords, then checks each submodel's type rules and
 * trigger voltages. SUBMDL_Init creates a record owned by the IBIS root and keeps a pointer to it
 * in gState. SUBMDL_HandleLine records the keyword and sends keyword lines to HandleKeyword and
 * data lines to HandleData; EndCurrentKeyword closes that keyword through the matching reader.
 * These three dispatchers must agree on the keyword set, because data lines and ends use the
 * record that the keyword line began. SUBMDL_EndKeyword runs SUBMDL_CheckRules and closes the
 * record when the next keyword is not a submodel sub-keyword.
 */
#include "submodel/submdl.h"

#include "cmn/string.h"
#include "main/msg.h"
#include "model/mdl.h"
#include "root/ibis.h"

namespace {

// Internal-error messages carry the module name and a fixed position.
const char* const kModule = "submdl";
enum POSITION {
    POS_DATA_LINE = 1,
    POS_UNKNOWN_KEYWORD = 2,
};

// Submodel names have a limit of 20 characters, whatever the version.
constexpr size_t kNameLimit = 20;

// Everything the submodel reader remembers between lines, in one place.
struct ParseState {
    // The record is owned by the IBIS root. This pointer is null between records, and lines that
    // arrive then are reported as orphans.
    SUBMDL* gpCurrentSubmodel = nullptr;        // the open submodel, if any
    // This is set at each keyword line and read by both HandleData and EndCurrentKeyword.
    KEYWORD_ID eKeyword = KEYWORD_ID::NOT_KEY;  // its keyword that data lines belong to
    // Kept until SUBMDL_Reset, so a duplicate name is found anywhere in the file.
    std::unordered_set<std::string> names;      // stored names of this file's submodels
};
ParseState gState;

// The VI tables of a submodel. Their end checks are those of a model's own
// tables, read as the tables of an Output driver.
struct VI_TABLE {
    KEYWORD_ID eId;
    KEYWORD_ID eModelId;
    const char* pszName;
    std::unique_ptr<CRV> SUBMDL::*pSlot;
};
// eModelId is the model keyword passed to CRV_End, so the end checks are those of the matching
// model table.
const VI_TABLE kViTables[] = {
    {KEYWORD_ID::SUB_PULLDOWN, KEYWORD_ID::PULLDOWN, "Pulldown", &SUBMDL::pPulldown},
    {KEYWORD_ID::SUB_PULLUP, KEYWORD_ID::PULLUP, "Pullup", &SUBMDL::pPullup},
    {KEYWORD_ID::SUB_GND_CLAMP, KEYWORD_ID::GND_CLAMP, "GND Clamp", &SUBMDL::pGndClamp},
    {KEYWORD_ID::SUB_POWER_CLAMP, KEYWORD_ID::POWER_CLAMP, "POWER Clamp", &SUBMDL::pPowerClamp},
};

// The time tables of a submodel: its waveforms and its pulse tables.
struct TIME_TABLE {
    KEYWORD_ID eId;
    const char* pszName;      // as the keyword line names it
    const char* pszLineName;  // as its data lines name it
    const char* pszLabel;     // as its end checks name it
    WVFRM_KIND eKind;
    WVFRM_LIST SUBMDL::*pSlot;
};
// Only the two pulse tables are replaced when repeated. The waveform slots collect every table of
// their keyword.
const TIME_TABLE kTimeTables[] = {
    {KEYWORD_ID::GND_PULSE_TABLE, "GND Pulse", "GND Pulse Table", "GND Pulse Table",
     WVFRM_KIND_PULSE, &SUBMDL::pGndPulseTable},
    {KEYWORD_ID::POWER_PULSE_TABLE, "POWER Pulse", "POWER Pulse Table", "POWER Pulse Table",
     WVFRM_KIND_PULSE, &SUBMDL::pPowerPulseTable},
    {KEYWORD_ID::SUB_RISING_WAVEFORM, "Rising Waveform", "Rising Waveform", "Rising",
     WVFRM_KIND_MODEL, &SUBMDL::pRisingWaveforms},
    {KEYWORD_ID::SUB_FALLING_WAVEFORM, "Falling Waveform", "Falling Waveform", "Falling",
     WVFRM_KIND_MODEL, &SUBMDL::pFallingWaveforms},
};

const VI_TABLE* FindViTable(KEYWORD_ID eId) {
    for (const VI_TABLE& table : kViTables)
        if (table.eId == eId) return &table;
    return nullptr;
}

const TIME_TABLE* FindTimeTable(KEYWORD_ID eId) {
    for (const TIME_TABLE& table : kTimeTables)
        if (table.eId == eId) return &table;
    return nullptr;
}

// pSpec is left out on purpose here, so a spec that follows another spec does not trigger the
// keyword-order error.
bool HasTables(const SUBMDL& submdl) {
    return submdl.pPulldown || submdl.pPullup || submdl.pGndClamp || submdl.pPowerClamp ||
           submdl.pRamp || !submdl.pRisingWaveforms.empty() || !submdl.pFallingWaveforms.empty() ||
           !submdl.pGndPulseTable.empty() || !submdl.pPowerPulseTable.empty();
}

// A name that is too long is cut and stored without the reserved-word and duplicate tests, but it
// is still added to names.
void ReadName(std::string_view text, SUBMDL& submdl) {
    CMN_SkipKeyword(text);
    ITEMS items;
    if (!CMN_SplitItems(text, 1, items)) {
        MSG_Error("Unable to Save Sub Model Name");
        return;
    }
    if (items.uiFound == 0) {
        MSG_ErrorLine("'Sub Model' Keyword Missing name");
        return;
    }
    if (items.uiFound > 1)
        MSG_ErrorLine("Incorrect Number of Line Items (%d) For Keyword %s: Expecting %d",
                      static_cast<int>(items.uiFound), "Sub Model", 1);
    const std::string_view name = items.aItems[0];
    if (name.size() > kNameLimit) {
        // A cut name is not tested, but later names are tested against it.
        MSG_ErrorLine("Sub Model Name Over %d Characters Long", static_cast<int>(kNameLimit));
        submdl.szName.assign(name.substr(0, kNameLimit));
    } else {
        if (CMN_IsReservedWord(name))
            MSG_ErrorLine("Invalid Sub Model Name (\"%.*s\"); Reserved Word.", SV_ARG(name));
        submdl.szName.assign(name);
        // The name is tested before it is inserted below, so a name never counts as a duplicate of
        // itself.
        if (gState.names.contains(submdl.szName))
            MSG_ErrorLine("SubModel Name Previously Defined (\"%.*s\")", SV_ARG(name));
    }
    gState.names.insert(submdl.szName);
}

// "Submodel_type <type>": name and type are separated by blanks only, so an
// "=" between them makes the line invalid.
void ReadSubmodelType(std::string_view text, SUBMDL& submdl) {
    ITEMS items;
    // A failed split is reported as an internal error, not as a bad line.
    if (!CMN_SplitItems(text, 2, items, '=')) {
        MSG_BugLine("Unable to Parse %s: %s %d", "Sub Model Sub-Parameter", kModule, POS_DATA_LINE);
        return;
    }
    if (items.uiFound == 0 || items.aItems[0] != "Submodel_type") {
        MSG_ErrorLine("Unknown Line Among Sub Model Data");
        return;
    }
    if (submdl.eSubmodelType != SUBMODEL_TYPE_NONE) {
        MSG_ErrorLine("%s Already Defined For Submodel '%s'", "Submodel_type",
                      submdl.szName.c_str());
        return;
    }
    // The type is set to invalid before the setting is read, so a bad line still blocks the Not
    // Defined error and a second line.
    submdl.eSubmodelType = SUBMODEL_TYPE_INVALID;
    if (items.uiFound == 1) {
        MSG_ErrorLine("'%s' Subparameter Missing Setting", "Submodel_type");
        return;
    }
    if (items.uiFound > 2) {
        if (items.aItems[1] == "=")
            MSG_ErrorLine("Invalid %s Line", "Submodel_type");
        else
            MSG_ErrorLine("Incorrect Number of Line Items (%d) For %s: Expecting %d",
                          static_cast<int>(items.uiFound), "Submodel_type", 2);
        return;
    }
    // The types in the order of their codes; Fall_back came with version 4.
    static const char* const kTypes[] = {"Dynamic_clamp", "Bus_hold", "Fall_back"};
    // Example: with version class 3, the span holds two entries, so "Fall_back" matches nothing
    // and the type stays INVALID.
    const std::span<const char* const> types(kTypes, giVersionClass >= 4 ? 3 : 2);
    const int iType = CMN_MatchSetting(items.aItems[1], types, "Submodel_type");
    // Match 2 (Fall_back) gives SUBMODEL_TYPE_DYNAMIC_CLAMP + 2, so the type codes must follow the
    // order of kTypes.
    if (iType >= 0) submdl.eSubmodelType = SUBMODEL_TYPE_DYNAMIC_CLAMP + iType;
}

// A keyword that matches no case is ignored here. Its data lines then reach the internal-error
// branch in HandleData.
void HandleKeyword(KEYWORD_ID eId, std::string_view text, SUBMDL& submdl) {
    if (eId == KEYWORD_ID::SUBMODEL) {
        ReadName(text, submdl);
    } else if (eId == KEYWORD_ID::SUBMODEL_SPEC) {
        // Only an order error is reported; the spec is read anyway.
        if (HasTables(submdl))
            MSG_ErrorLine("[Submodel Spec] should be specified before other keywords for a model");
        SMSPEC_Begin(text, submdl.pSpec);
    } else if (const VI_TABLE* pTable = FindViTable(eId)) {
        CRV_Begin(text, pTable->pszName, submdl.*pTable->pSlot);
    } else if (eId == KEYWORD_ID::SUB_RAMP) {
        RAMP_Begin(text, submdl.pRamp);
    } else if (const TIME_TABLE* pTime = FindTimeTable(eId)) {
        WVFRM_LIST& slot = submdl.*pTime->pSlot;
        // A submodel has one table of each pulse; a second replaces the first.
        if (pTime->eKind == WVFRM_KIND_PULSE && !slot.empty()) {
            MSG_ErrorLine("[%s] Already Defined", pTime->pszLineName);
            slot.clear();
        }
        WVFRM_Begin(text, slot, pTime->pszName);
    }
}

// The keyword line always ran first and created the spec, curve or ramp that this dereferences.
void HandleData(std::string_view text, SUBMDL& submdl) {
    const KEYWORD_ID eId = gState.eKeyword;
    // Each keyword line began its record, so a data line always has one.
    if (eId == KEYWORD_ID::SUBMODEL)
        ReadSubmodelType(text, submdl);
    else if (eId == KEYWORD_ID::SUBMODEL_SPEC)
        SMSPEC_HandleLine(text, *submdl.pSpec, submdl.szName.c_str());
    else if (const VI_TABLE* pTable = FindViTable(eId))
        CRV_AddRow(text, *(submdl.*pTable->pSlot), pTable->pszName);
    else if (eId == KEYWORD_ID::SUB_RAMP)
        RAMP_AddLine(text, *submdl.pRamp, submdl.szName.c_str());
    else if (const TIME_TABLE* pTime = FindTimeTable(eId))
        WVFRM_AddLine(text, pTime->pszLineName);
    else
        MSG_BugLine("Should Not Be Here: %s, %d", kModule, POS_UNKNOWN_KEYWORD);
}

// The submodel keyword that data lines belonged to has ended.
void EndCurrentKeyword(const SUBMDL& submdl) {
    // NOT_KEY matches no case, so ending a submodel before any keyword does nothing.
    const KEYWORD_ID eId = gState.eKeyword;
    const char* pszName = submdl.szName.c_str();
    if (eId == KEYWORD_ID::SUBMODEL) {
        if (submdl.eSubmodelType == SUBMODEL_TYPE_NONE)
            MSG_Error("Submodel '%s': %s Not Defined", pszName, "Submodel_type");
    } else if (eId == KEYWORD_ID::SUBMODEL_SPEC) {
        SMSPEC_End(*submdl.pSpec, pszName);
    } else if (const VI_TABLE* pTable = FindViTable(eId)) {
        // Submodel VI tables are checked as the tables of an Output model.
        CRV_End(pszName, MODEL_TYPE_OUTPUT, pTable->eModelId, *(submdl.*pTable->pSlot),
                pTable->pszName, "Submodel");
    } else if (eId == KEYWORD_ID::SUB_RAMP) {
        RAMP_End(*submdl.pRamp);
    } else if (const TIME_TABLE* pTime = FindTimeTable(eId)) {
        WVFRM_End(pTime->pszLabel, pTime->eKind);
    }
}

// Bus-hold and fall-back submodels switch on and off at their trigger
// voltages, so their spec must give both.
void RequireTriggers(const SUBMDL& submdl, const char* pszType) {
    const char* pszName = submdl.szName.c_str();
    const SMSPEC* pSpec = submdl.pSpec.get();
    // Without a spec, only this one message is given, not one message for each trigger.
    if (!pSpec) {
        MSG_Error("Submodel %s: [Submodel Spec] is required when Submodel_type is %s", pszName,
                  pszType);
        return;
    }
    if (!pSpec->pVTriggerR)
        MSG_Error("Submodel %s: [Submodel Spec] V_trigger_r is required when Submodel_type is %s",
                  pszName, pszType);
    if (!pSpec->pVTriggerF)
        MSG_Error("Submodel %s: [Submodel Spec] V_trigger_f is required when Submodel_type is %s",
                  pszName, pszType);
}

void RequireRamp(const SUBMDL& submdl, const char* pszType) {
    if (!submdl.pRamp)
        MSG_Error("Submodel %s: [Ramp] is required when Submodel_type is %s", submdl.szName.c_str(),
                  pszType);
}

void RequirePullupOrPulldown(const SUBMDL& submdl, const char* pszType) {
    if (!submdl.pPullup && !submdl.pPulldown)
        MSG_Error("Submodel %s: Either [Pullup] or [Pulldown] is required when Submodel_type is %s",
                  submdl.szName.c_str(), pszType);
}

void RefuseOffDelay(const SUBMDL& submdl, const char* pszType) {
    if (submdl.pSpec && submdl.pSpec->pOffDelay)
        MSG_Error("Submodel %s: [Submodel Spec] Off_delay  cannot be specified with %s submodels",
                  submdl.szName.c_str(), pszType);
}

// A missing or invalid type matches no case, and no requirements are checked.
void CheckRequirements(const SUBMDL& submdl) {
    const char* pszName = submdl.szName.c_str();
    const SMSPEC* pSpec = submdl.pSpec.get();
    switch (submdl.eSubmodelType) {
        case SUBMODEL_TYPE_BUS_HOLD:
            RequireTriggers(submdl, "Bus_hold");
            // A timed bus hold releases one side only.
            if (pSpec && pSpec->pOffDelay && submdl.pPullup && submdl.pPulldown)
                MSG_Error(
                    "SubModel %s: Both Pullup and Pulldown cannot be specified when Off_delay is "
                    "specified.",
                    pszName);
            RequireRamp(submdl, "Bus_hold");
            RequirePullupOrPulldown(submdl, "Bus_hold");
            break;
        case SUBMODEL_TYPE_DYNAMIC_CLAMP:
            // A pulse table acts from the moment the pad crosses its trigger.
            if (!submdl.pGndPulseTable.empty() && !(pSpec && pSpec->pVTriggerF))
                MSG_Error(
                    "Submodel %s: [Submodel Spec] V_trigger_f is required when GND_Pulse is "
                    "specified",
                    pszName);
            if (!submdl.pPowerPulseTable.empty() && !(pSpec && pSpec->pVTriggerR))
                MSG_Error(
                    "Submodel %s: [Submodel Spec] V_trigger_r is required when POWER_Pulse is "
                    "specified",
                    pszName);
            if (submdl.pGndPulseTable.empty() && submdl.pPowerPulseTable.empty() &&
                !submdl.pGndClamp && !submdl.pPowerClamp)
                MSG_Error(
                    "Submodel %s: GND Pulse Table or POWER Pulse Table or GND Clamp or POWER Clamp "
                    "is required when Submodel_type is Dynamic_clamp",
                    pszName);
            RefuseOffDelay(submdl, "Dynamic_clamp");
            break;
        case SUBMODEL_TYPE_FALL_BACK:
            RequireTriggers(submdl, "Fall_back");
            if (submdl.pPullup && submdl.pPulldown)
                MSG_Error(
                    "Submodel %s: Pullup and Pulldown  cannot both be specified with Fall_back "
                    "submodels",
                    pszName);
            RequirePullupOrPulldown(submdl, "Fall_back");
            RequireRamp(submdl, "Fall_back");
            RefuseOffDelay(submdl, "Fall_back");
            break;
        default: break;
    }
}

// Where a trigger voltage must lie against one end of a waveform.
enum TRIGGER_TEST {
    RISING_START,   // V_trigger_r not below the start of a rising waveform
    RISING_END,     // V_trigger_r not above its end
    FALLING_START,  // V_trigger_f not above the start of a falling waveform
    FALLING_END,    // V_trigger_f not below its end
};

// pszCorner names the corner tested: "Typ", "Min" or "Max".
void ReportTrigger(TRIGGER_TEST eTest, const char* pszName, const char* pszCorner) {
    switch (eTest) {
        case RISING_START:
            MSG_Warning("Submodel %s: V_trigger_r (%s) is less than the start of Rising Waveform",
                        pszName, pszCorner);
            break;
        case RISING_END:
            MSG_Warning("Submodel %s: V_trigger_r (%s) is greater than the end of Rising Waveform",
                        pszName, pszCorner);
            break;
        case FALLING_START:
            MSG_Warning(
                "Submodel %s: V_trigger_f (%s) is greater than the start of Falling Waveform",
                pszName, pszCorner);
            break;
        case FALLING_END:
            MSG_Warning("Submodel %s: V_trigger_f (%s) is less than the end of Falling Waveform",
                        pszName, pszCorner);
            break;
    }
}

// The values to compare at a minimum or maximum corner: an NA on one side
// is compared through that side's typical; NA or nothing on both, no test.
bool CornerPair(const RNG& trigger, const RNGP& row, const RNG_ENTRY RNG::*pCorner,
                const RNG_ENTRY RNGP::*pRowCorner, double& dTrigger, double& dRow) {
    const RNG_ENTRY& t = trigger.*pCorner;
    const RNG_ENTRY& w = row.*pRowCorner;
    if (w.IsNumber() && (t.IsNumber() || t.eState == VALUE_NA)) {
        // Example: trigger min is NA with typ 1.2, and the row min is 0.8, so 1.2 is compared with
        // 0.8.
        dTrigger = t.IsNumber() ? t.dValue : trigger.typ.dValue;
        dRow = w.dValue;
        return true;
    }
    // Example: the row max is NA and the trigger max is 2.0, so 2.0 is compared with the row's
    // typical.
    if (w.eState == VALUE_NA && t.IsNumber()) {
        dTrigger = t.dValue;
        dRow = row.typ.dValue;
        return true;
    }
    return false;
}

// Both typicals are numbers here.
void TestTriggerAt(const RNG& trigger, const RNGP& row, TRIGGER_TEST eTest, const char* pszName) {
    // Start of rising and end of falling fail when the trigger is below the row; the other two
    // tests fail when it is above. Example: RISING_START with trigger 0.5 and a first row of 0.7
    // reports "Typ".
    const bool bBelowFails = eTest == RISING_START || eTest == FALLING_END;
    const auto Fails = [bBelowFails](double dTrigger, double dRow) {
        return bBelowFails ? dTrigger < dRow : dTrigger > dRow;
    };
    if (Fails(trigger.typ.dValue, row.typ.dValue)) ReportTrigger(eTest, pszName, "Typ");
    // These are read only when CornerPair returns true and fills them.
    double dTrigger = 0.0, dRow = 0.0;
    if (CornerPair(trigger, row, &RNG::min, &RNGP::min, dTrigger, dRow) && Fails(dTrigger, dRow))
        ReportTrigger(eTest, pszName, "Min");
    if (CornerPair(trigger, row, &RNG::max, &RNGP::max, dTrigger, dRow) && Fails(dTrigger, dRow))
        ReportTrigger(eTest, pszName, "Max");
}

// A trigger voltage must lie within the swing of every waveform of its edge.
void TestTrigger(const RNG* pTrigger, const WVFRM_LIST& waveforms, TRIGGER_TEST eStart,
                 TRIGGER_TEST eEnd, const char* pszName) {
    // Nothing is tested without a trigger or with a typical that is not a number.
    if (!pTrigger || !pTrigger->typ.IsNumber()) return;
    for (const auto& pWvfrm : waveforms) {
        const RNGP_ROWS& rows = pWvfrm->pRows.rows;
        // The first row is compared with the start and the last row with the end. A waveform of
        // one row is tested against both.
        if (rows.empty() || !rows.front().typ.IsNumber()) continue;
        TestTriggerAt(*pTrigger, rows.front(), eStart, pszName);
        if (rows.back().typ.IsNumber()) TestTriggerAt(*pTrigger, rows.back(), eEnd, pszName);
    }
}

}  // namespace

void SUBMDL_Reset() { gState = ParseState{}; }

void SUBMDL_Init() {
    IBIS* pIbis = IBIS_Get();
    if (!pIbis) {
        MSG_Bug("Unable to get IBIS structure");
        return;
    }
    auto pSubmdl = std::make_unique<SUBMDL>();
    gState.gpCurrentSubmodel = pSubmdl.get();
    gState.eKeyword = KEYWORD_ID::NOT_KEY;
    IBIS_AddSubmodel(*pIbis, std::move(pSubmdl));
}

// An orphan keyword leaves gState.eKeyword unchanged and opens nothing.
void SUBMDL_HandleLine(LINE_KIND eLine, KEYWORD_ID eKeyword, std::string_view text) {
    SUBMDL* pSubmdl = gState.gpCurrentSubmodel;
    if (!pSubmdl) {
        // An orphan keyword opens nothing, so nothing is ended after it.
        if (eLine == LINE_KEYWORD)
            MSG_ErrorLine("Orphan Sub Model keyword.");
        else
            MSG_ErrorLine("Orphan data line keyword.");
        return;
    }
    if (eLine == LINE_KEYWORD) {
        // This is recorded before dispatch, so later data lines and EndKeyword see this keyword.
        gState.eKeyword = eKeyword;
        HandleKeyword(eKeyword, text, *pSubmdl);
    } else {
        HandleData(text, *pSubmdl);
    }
}

// The range test relies on KEYWORD_ID order. Any keyword whose id lies from SUBMODEL_SPEC to
// SUB_FALLING_WAVEFORM keeps the submodel open; any other, including a new [Submodel], closes it.
void SUBMDL_EndKeyword(KEYWORD_ID eNext) {
    const SUBMDL* pSubmdl = gState.gpCurrentSubmodel;
    if (!pSubmdl) return;
    EndCurrentKeyword(*pSubmdl);
    if (eNext >= KEYWORD_ID::SUBMODEL_SPEC && eNext <= KEYWORD_ID::SUB_FALLING_WAVEFORM) return;
    SUBMDL_CheckRules(*pSubmdl);
    gState.gpCurrentSubmodel = nullptr;
    gState.eKeyword = KEYWORD_ID::NOT_KEY;
}

// The type rules always run. The trigger tests need a spec, and each trigger is tested only
// against the waveforms of its own edge.
void SUBMDL_CheckRules(const SUBMDL& submdl) {
    CheckRequirements(submdl);
    if (!submdl.pSpec) return;
    const char* pszName = submdl.szName.c_str();
    TestTrigger(submdl.pSpec->pVTriggerR.get(), submdl.pRisingWaveforms, RISING_START, RISING_END,
                pszName);
    TestTrigger(submdl.pSpec->pVTriggerF.get(), submdl.pFallingWaveforms, FALLING_START,
                FALLING_END, pszName);
}

// The keys are views into the records' names, so the set is valid only while those submodels live.
// Duplicate names collapse into one entry.
std::unordered_set<std::string_view> SUBMDL_BuildNameSet(const IBIS& ibis) {
    std::unordered_set<std::string_view> names;
    for (const auto& pSubmdl : ibis.pSubmodels) names.insert(pSubmdl->szName);
    return names;
}
