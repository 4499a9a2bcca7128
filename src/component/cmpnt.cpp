/*
 * Reads the lines of a component in an .ibs file into a CMPNT and, once the whole file is read,
 * checks each component against the file's models, selectors and external circuits. The reader
 * keeps its place in one shared state. CMPNT_Init creates a new component owned by the root and
 * points the state at it. CMPNT_HandleLine routes keyword lines by their keyword and data lines by
 * the last keyword seen. CMPNT_EndKeyword closes the component when a keyword outside the
 * component set arrives, and the per-table readers are reset here between components and files.
 * CMPNT_FindDiffPinModel only reads the per-component tables that CMPNT_IndexDiffPins builds.
 */
#include "component/cmpnt.h"

#include <memory>

#include "cmn/string.h"
#include "component/node.h"
#include "main/msg.h"
#include "model/mdl.h"
#include "root/ibis.h"

namespace {

// Everything the component reader remembers between lines, in one place.
struct ParseState {
    // Set by CMPNT_Init and cleared by CMPNT_EndKeyword; while it is null, every keyword or data
    // line is reported as an orphan and dropped.
    CMPNT* gpCmpnt = nullptr;  // the component being read, if any
    // Cleared for each new component and at its end, where it is checked, so a missing
    // Manufacturer line is reported once the component closes.
    bool gbManufacturerSeen = false;
    // The last component keyword handled: it decides what a data line is. A
    // [Component] line always sets it, so it needs no reset between components.
    KEYWORD_ID geLastCmpntKeyword = KEYWORD_ID::NOT_KEY;
};
// One instance shared by every function of the reader; CMPNT_Reset replaces it whole for a new
// file.
ParseState gState;

// Positions printed in the internal-inconsistency reports of this module.
constexpr const char* kModule = "cmpnt";
// Codes printed after kModule in bug reports, one per place a report can come from, so a report
// points at its source.
enum BUG_POSITION {
    BUG_NO_ROOT = 101,
    BUG_ILLEGAL_KEYWORD = 102,
    BUG_UNKNOWN_DATA = 103,
    BUG_LINE_KIND = 104,
    BUG_SUBPARAMETER_SPLIT = 105,
};

// Relies on the order of KEYWORD_ID: a keyword a component may hold must lie between MANUFACTURER
// and END_CIRCUIT_CALL, so a new component keyword has to be placed inside that range.
bool IsComponentKeyword(KEYWORD_ID eId) {
    return eId >= KEYWORD_ID::MANUFACTURER && eId <= KEYWORD_ID::END_CIRCUIT_CALL;
}

void SetName(CMPNT& cmpnt, std::string_view arg) {
    CMN_SetText(cmpnt.szName, arg, 40, "Component");
    // The scan stops at the first blank, so a name with several blanks gets one warning, and the
    // name is kept as set.
    for (char c : cmpnt.szName) {
        if (CMN_IsBlank(c)) {
            MSG_WarningLine("Component '%s' contains a blank character.", cmpnt.szName.c_str());
            break;
        }
    }
    CMN_CheckReservedWord(cmpnt.szName);
}

// Si_location and Timing_location: where the component's signal-integrity
// and timing data were measured, at the die or at the pin.
void ReadSubparameter(CMPNT& cmpnt, std::string_view text) {
    ITEMS items;
    if (!CMN_SplitItems(text, 1, items)) {
        MSG_BugLine("Unable to Parse %s: %s %d", "Component Sub-Parameter", kModule,
                    BUG_SUBPARAMETER_SPLIT);
        return;
    }
    // The label and the field it fills are chosen first, so the checks below serve Si_location and
    // Timing_location alike.
    const char* pszLabel = nullptr;
    int* pField = nullptr;
    if (items.uiKept == 1 && items.aItems[0] == "Si_location") {
        pszLabel = "Si_location";
        pField = &cmpnt.eSiLocation;
    } else if (items.uiKept == 1 && items.aItems[0] == "Timing_location") {
        pszLabel = "Timing_location";
        pField = &cmpnt.eTimingLocation;
    } else {
        MSG_ErrorLine("Unknown Line after Component Description");
        return;
    }
    // A field off LOCATION_NONE was set by an earlier line of the same component; the repeat is
    // reported but still read, so the later setting replaces the earlier one.
    if (*pField != LOCATION_NONE)
        MSG_ErrorLine("%s Already Defined For Component '%s'", pszLabel, cmpnt.szName.c_str());
    *pField = LOCATION_INVALID;

    if (!CMN_SplitItems(text, 2, items)) {
        MSG_Bug("Unable to Parse %s: %s %d", pszLabel, kModule, BUG_SUBPARAMETER_SPLIT);
        return;
    }
    // The second split counts the items: "Si_location" alone gives one, "Si_location Die" gives
    // two, and "Si_location Die Pin" is reported with the count 3.
    if (items.uiFound == 1) {
        MSG_ErrorLine("'%s' Subparameter Missing Setting", pszLabel);
        return;
    }
    if (items.uiFound != 2) {
        MSG_ErrorLine("Incorrect Number of Line Items (%d) For %s: Expecting %d",
                      static_cast<int>(items.uiFound), pszLabel, 2);
        return;
    }
    static const char* const kSettingNames[] = {"Pin", "Die"};
    static const int kSettingCodes[] = {LOCATION_PIN, LOCATION_DIE};
    // The index of the matched name picks the code: "Die" is index 1, so LOCATION_DIE; a negative
    // index leaves the field LOCATION_INVALID.
    const int iSetting = CMN_MatchSetting(items.aItems[1], kSettingNames, pszLabel);
    if (iSetting >= 0) *pField = kSettingCodes[iSetting];
}

// A pin index is built only when there are mappings or pairs to check against it.
void CheckPinMappings(const CMPNT& cmpnt) {
    if (!cmpnt.pPinMappings.empty()) PINMPG_Check(cmpnt, PIN_BuildIndex(cmpnt.pPins));
}
void CheckDiffPins(const CMPNT& cmpnt) {
    if (!cmpnt.pDiffPins.empty()) DIFPIN_Check(cmpnt, PIN_BuildIndex(cmpnt.pPins));
}

void HandleKeyword(CMPNT& cmpnt, KEYWORD_ID eKeyword, std::string_view text) {
    KEYWORD_ID& eLast = gState.geLastCmpntKeyword;
    // Both pairing checks compare against the previous keyword, so they run before eLast is
    // overwritten; a mismatch is reported and the keyword is still handled.
    if (eKeyword == KEYWORD_ID::END_ALTERNATE_PACKAGE_MODELS &&
        eLast != KEYWORD_ID::ALTERNATE_PACKAGE_MODELS)
        MSG_ErrorLine("Unexpected End Alternate Package Models keyword");
    if (eLast == KEYWORD_ID::ALTERNATE_PACKAGE_MODELS && IsComponentKeyword(eKeyword) &&
        eKeyword != KEYWORD_ID::END_ALTERNATE_PACKAGE_MODELS)
        MSG_ErrorLine("Expecting End Alternate Package Models keyword");

    std::string_view arg = text;
    // The handlers below receive only the text after the keyword.
    CMN_SkipKeyword(arg);
    eLast = eKeyword;

    switch (eKeyword) {
        case KEYWORD_ID::COMPONENT: SetName(cmpnt, arg); break;
        case KEYWORD_ID::MANUFACTURER:
            CMN_SetText(cmpnt.szManufacturer, arg, 40, "Manufacturer");
            gState.gbManufacturerSeen = true;
            break;
        case KEYWORD_ID::PACKAGE: PKG_HandleKeyword(cmpnt, arg); break;
        case KEYWORD_ID::PIN: PIN_HandleHeader(cmpnt, arg); break;
        case KEYWORD_ID::PACKAGE_MODEL: PKG_HandlePackageModel(cmpnt, arg); break;
        case KEYWORD_ID::PIN_MAPPING: PINMPG_HandleHeader(cmpnt, arg); break;
        case KEYWORD_ID::DIFF_PIN: DIFPIN_HandleHeader(cmpnt, arg); break;
        case KEYWORD_ID::SERIES_SWITCH_GROUPS: SSWCH_HandleKeyword(cmpnt, arg); break;
        case KEYWORD_ID::SERIES_PIN_MAPPING: SPINMPG_HandleHeader(cmpnt, arg); break;
        case KEYWORD_ID::ALTERNATE_PACKAGE_MODELS: APKG_HandleKeyword(cmpnt, arg); break;
        case KEYWORD_ID::END_ALTERNATE_PACKAGE_MODELS: APKG_HandleEnd(cmpnt, arg); break;
        case KEYWORD_ID::NODE_DECLARATIONS: NODE_HandleKeyword(cmpnt); break;
        // These end keywords need no action beyond becoming the last keyword.
        case KEYWORD_ID::END_NODE_DECLARATIONS: break;
        case KEYWORD_ID::CIRCUIT_CALL: CIRCUIT_HandleKeyword(cmpnt, arg); break;
        case KEYWORD_ID::END_CIRCUIT_CALL: break;
        default:
            MSG_BugLine("%s:%d:Illegal keyword passed to cmpnt.", kModule, BUG_ILLEGAL_KEYWORD);
            break;
    }
}

void HandleData(CMPNT& cmpnt, std::string_view text) {
    // A data line belongs to the last keyword handled: for example, lines after [Pin] go to the
    // pin reader until another component keyword arrives.
    switch (gState.geLastCmpntKeyword) {
        case KEYWORD_ID::COMPONENT:
            // Only a version class of 3 or more lets subparameter lines follow [Component]; below
            // that, any such line is an error.
            if (giVersionClass < 3)
                MSG_ErrorLine(
                    "Data on this line appears to be for the Component keyword, which does not "
                    "allow data on subsequent lines.");
            else
                ReadSubparameter(cmpnt, text);
            break;
        case KEYWORD_ID::MANUFACTURER:
            MSG_ErrorLine(
                "Data on this line appears to be for the Manufacturer keyword, which does not "
                "allow data on subsequent lines.");
            break;
        case KEYWORD_ID::PACKAGE: PKG_HandleLine(cmpnt, text); break;
        case KEYWORD_ID::PIN: PIN_HandleLine(cmpnt, text); break;
        case KEYWORD_ID::PACKAGE_MODEL:
            MSG_ErrorLine(
                "Data on this line appears to be for the Package Model keyword, which does not "
                "allow data on subsequent lines.");
            break;
        case KEYWORD_ID::PIN_MAPPING: PINMPG_HandleLine(cmpnt, text); break;
        case KEYWORD_ID::DIFF_PIN: DIFPIN_HandleLine(cmpnt, text); break;
        case KEYWORD_ID::SERIES_SWITCH_GROUPS: SSWCH_HandleLine(cmpnt, text); break;
        case KEYWORD_ID::SERIES_PIN_MAPPING: SPINMPG_HandleLine(cmpnt, text); break;
        case KEYWORD_ID::ALTERNATE_PACKAGE_MODELS: APKG_HandleLine(cmpnt, text); break;
        case KEYWORD_ID::NODE_DECLARATIONS: NODE_HandleLine(cmpnt, text); break;
        case KEYWORD_ID::CIRCUIT_CALL: CIRCUIT_HandleLine(cmpnt, text); break;
        default:
            MSG_BugLine("%s:%d:Unknown keyword received data.", kModule, BUG_UNKNOWN_DATA);
            break;
    }
}

}  // namespace

void CMPNT_Reset() {
    gState = ParseState{};
    SSWCH_Reset();
    CIRCUIT_Reset();
}

void CMPNT_Init() {
    IBIS* pIbis = IBIS_Get();
    if (!pIbis) {
        MSG_BugLine("%s:%d:Unable to get IBIS.", kModule, BUG_NO_ROOT);
        return;
    }
    // The raw pointer is taken before the move, because the root owns the component from
    // IBIS_AddComponent on and pCmpnt may be empty afterwards.
    auto pCmpnt = std::make_unique<CMPNT>();
    gState.gpCmpnt = pCmpnt.get();
    IBIS_AddComponent(*pIbis, std::move(pCmpnt));
    gState.gbManufacturerSeen = false;
    // The pin, pin-mapping, alternate-package and series-switch readers start fresh for each
    // component.
    PIN_Reset();
    PINMPG_Reset();
    APKG_Reset();
    SSWCH_Reset();
}

void CMPNT_HandleLine(LINE_KIND eLine, KEYWORD_ID eKeyword, std::string_view text) {
    CMPNT* pCmpnt = gState.gpCmpnt;
    if (eLine == LINE_KEYWORD) {
        // Without an open component (before any CMPNT_Init, or after CMPNT_EndKeyword), the line
        // is reported and dropped.
        if (!pCmpnt) {
            MSG_ErrorLine("Orphan Component keyword.");
            return;
        }
        HandleKeyword(*pCmpnt, eKeyword, text);
    } else if (eLine == LINE_DATA) {
        if (!pCmpnt) {
            MSG_ErrorLine("Orphan data line keyword.");
            return;
        }
        HandleData(*pCmpnt, text);
    } else {
        MSG_BugLine("%s:%d:Illegal line type passed to cmpnt.", kModule, BUG_LINE_KIND);
    }
}

void CMPNT_EndKeyword(KEYWORD_ID eNext) {
    const CMPNT* pCmpnt = gState.gpCmpnt;
    // A component keyword continues the open component, so only another keyword ends it; with no
    // component open, nothing is checked.
    if (IsComponentKeyword(eNext) || !pCmpnt) return;
    const CMPNT& cmpnt = *pCmpnt;
    // The required-keyword checks run here, once the component's last line has been read.
    if (!gState.gbManufacturerSeen)
        MSG_Error("Required keyword 'Manufacturer' not defined for Component '%s'.",
                  cmpnt.szName.c_str());
    if (!cmpnt.pPackage)
        MSG_Error("Keyword 'Package' not defined for Component '%s'.", cmpnt.szName.c_str());
    else
        PKG_CheckComplete(cmpnt);
    // The tables are complete: give back what their growth reserved, and what
    // only reading their lines needed.
    gState.gpCmpnt->pPins.shrink_to_fit();
    gState.gpCmpnt->pPinMappings.shrink_to_fit();
    gState.gpCmpnt->pDiffPins.shrink_to_fit();
    PIN_Reset();
    PINMPG_Reset();
    // Clearing the pointer makes further component lines orphans until the next CMPNT_Init.
    gState.gpCmpnt = nullptr;
    gState.gbManufacturerSeen = false;
}

void CMPNT_Check(IBIS& ibis, const MDL_INDEX& models, const MSEL_INDEX& selectors) {
    IBIS_ForEachNamesake(ibis.pComponents, [](const CMPNT& cmpnt) {
        MSG_Error("Component '%s' is duplicated within the .ibs file.", cmpnt.szName.c_str());
    });

    // One index serves every component, so each circuit's derived info is built once, however many
    // components call it.
    CIRCUIT_INDEX circuits(ibis);
    // Pins may name models defined later in the file, so pins are matched
    // against models only after the last line has been read.
    for (const auto& pCmpnt : NewestFirst(ibis.pComponents)) {
        const CMPNT& cmpnt = *pCmpnt;
        // Finding a package model may read a .pkg file, which declares its
        // own version.
        const int iVersionClass = giVersionClass, iNewerClass = giNewerClass;
        PKG_LookupPackageModel(cmpnt, cmpnt.szPackageModel);
        giVersionClass = iVersionClass, giNewerClass = iNewerClass;

        if (!cmpnt.pPins.empty())
            PIN_Check(cmpnt, models, selectors);
        else
            MSG_Error("Unable to find Pin keyword data for Component '%s'.", cmpnt.szName.c_str());
        CheckPinMappings(cmpnt);
        CheckDiffPins(cmpnt);
        if (!cmpnt.pSeriesPinMappings.empty()) SPINMPG_Check(cmpnt, models, selectors);
        if (!cmpnt.pSeriesSwitchGroups.empty()) SSWCH_Check(cmpnt);
        // Uses the shared index, so circuits already analysed for an earlier component are not
        // derived again.
        CIRCUIT_CheckCalls(cmpnt, circuits);
        DIFPIN_CheckExternalModels(cmpnt, models);

        // Each alternate package model is looked up as well; any of them may read a .pkg file,
        // hence the second restore.
        for (const APKG& apkg : cmpnt.pAltPackageModels) PKG_LookupPackageModel(cmpnt, apkg.szName);
        giVersionClass = iVersionClass, giNewerClass = iNewerClass;
    }
}

void CMPNT_IndexDiffPins(IBIS& ibis, const MSEL_INDEX& selectors) {
    for (const auto& pCmpnt : ibis.pComponents) {
        CMPNT& cmpnt = *pCmpnt;
        // Components without differential pins keep their diffPinModels as they are.
        if (cmpnt.pDiffPins.empty()) continue;
        cmpnt.diffPinModels =
            DIFPIN_IndexModels(cmpnt.pDiffPins, PIN_BuildIndex(cmpnt.pPins), selectors);
    }
}

// The first component of the walk whose pairs use the model decides.
int CMPNT_FindDiffPinModel(MDL& mdl, const PIN** ppPin) {
    // Walks the components newest first. On a match, it clears the model's eDiffMark and, when
    // ppPin is non-null, hands back the pin stored for the model. It returns 1 when found, and 0
    // when there is no root or no component uses the model.
    const IBIS* pIbis = IBIS_Get();
    if (!pIbis) return 0;
    for (const auto& pCmpnt : NewestFirst(pIbis->pComponents)) {
        const DIFPIN_MODELS& byModel = pCmpnt->diffPinModels;
        const auto it = byModel.find(mdl.szName);
        if (it == byModel.end()) continue;
        mdl.eDiffMark = 0;
        if (ppPin) *ppPin = it->second;
        return 1;
    }
    return 0;
}
