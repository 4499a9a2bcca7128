/*
 * Reads [Test Load] records and provides the helpers that [Test Data] shares: name reading,
 * setting extraction, type and name storage, model lookup and an index of test loads by name.
 * TESTLOAD_Init creates a record owned by the IBIS root and keeps a pointer to it in gState.
 * TESTLOAD_HandleLine passes each data line to ReadSubparameter. TESTLOAD_EndKeyword checks
 * sub-parameter consistency and closes the record at the end of any keyword, because a test load
 * has only one keyword. TESTLOAD_Check and TESTLOAD_BuildIndex run after parsing, over all records
 * newest first.
 */
#include "selector/testload.h"

#include <array>

#include "cmn/string.h"
#include "component/cmpnt.h"
#include "main/msg.h"
#include "model/mdl.h"
#include "root/ibis.h"

namespace {

const char* const kModule = "testload";
// These codes go with kModule in internal-error messages, so each message names a fixed place in
// this module.
enum POSITION {
    POS_NO_ROOT = 1,
    POS_ILLEGAL_KEYWORD = 2,
    POS_SKIP_KEYWORD = 3,
};

// Test data and test load names have one limit, whatever the version.
constexpr size_t kNameLimit = 109;

// Everything the test load reader remembers between lines, in one place.
struct ParseState {
    // The record is owned by the IBIS root. This pointer is null between records, and lines that
    // arrive then are reported as orphans.
    TESTLOAD* gpCurrentTestLoad = nullptr;  // open until the next keyword
    // Only a [Test Load] keyword makes EndKeyword run the sub-parameter checks.
    KEYWORD_ID eLastKeyword = KEYWORD_ID::NOT_KEY;
    // Kept across records until TESTLOAD_Reset, so a duplicate name is found anywhere in the file.
    std::unordered_set<std::string> names;  // stored names of this file's test loads
};
ParseState gState;

// This is evaluated per line. Version class 3 gives 20 and class 4 gives 40.
size_t ModelNameLimit() { return giVersionClass >= 4 ? 40 : 20; }

// The sub-parameters that take "name = value".
struct SINGLE_VALUE {
    const char* pszName;
    // The member pointer lets one ReadSingleValue fill any of the sixteen optional values.
    std::optional<TESTLOAD_VALUE> TESTLOAD::*pField;
};
// Names are matched exactly. A name absent here falls through to the V_term and receiver tests,
// and then to the unknown-line error.
const SINGLE_VALUE kSingleValues[] = {
    {"C1_near", &TESTLOAD::pC1Near},
    {"Rs_near", &TESTLOAD::pRsNear},
    {"Ls_near", &TESTLOAD::pLsNear},
    {"C2_near", &TESTLOAD::pC2Near},
    {"Rp1_near", &TESTLOAD::pRp1Near},
    {"Rp2_near", &TESTLOAD::pRp2Near},
    {"Td", &TESTLOAD::pTd},
    {"Zo", &TESTLOAD::pZo},
    {"Rp1_far", &TESTLOAD::pRp1Far},
    {"Rp2_far", &TESTLOAD::pRp2Far},
    {"C2_far", &TESTLOAD::pC2Far},
    {"Ls_far", &TESTLOAD::pLsFar},
    {"Rs_far", &TESTLOAD::pRsFar},
    {"C1_far", &TESTLOAD::pC1Far},
    {"R_diff_near", &TESTLOAD::pRDiffNear},
    {"R_diff_far", &TESTLOAD::pRDiffFar},
};

// The line is split again by CMN_SplitNameValue under the entry's name. Only a value that reads as
// a number gets VALUE_NUMBER below.
void ReadSingleValue(std::string_view text, const SINGLE_VALUE& entry, TESTLOAD& load) {
    std::optional<TESTLOAD_VALUE>& field = load.*entry.pField;
    if (field) {
        MSG_ErrorLine("%s Already Defined For Test Load", entry.pszName);
        return;
    }
    // A rejected line still counts as given.
    TESTLOAD_VALUE& value = field.emplace();
    ITEMS items;
    const std::string_view* pItem = CMN_SplitNameValue(text, items, entry.pszName);
    if (!pItem) {
        MSG_ErrorLine("Invalid %s Line", entry.pszName);
        return;
    }
    // A return of 0 counts as a failed read; the entry stays present but without VALUE_NUMBER.
    if (CMN_GetValue(*pItem, value.dValue) == 0) {
        MSG_ErrorLine("Invalid %s Value (\"%.*s\")", entry.pszName, SV_ARG(*pItem));
        return;
    }
    value.eState = VALUE_NUMBER;
}

// The values start right after the name, found by pointer arithmetic, so name must be a view into
// text. Example: for "V_term1 = 3.3", the name covers offsets 0 to 6, and RNG_Parse receives " =
// 3.3".
void ReadTerminationVoltage(std::string_view text, std::string_view name, const char* pszLabel,
                            std::unique_ptr<RNG>& pVTerm, const TESTLOAD& load) {
    if (pVTerm) {
        MSG_ErrorLine("%s Already Defined For Test Load '%s'", pszLabel, load.szName.c_str());
        return;
    }
    // The range is created before parsing, so a rejected line still counts as given, and a later
    // line is reported as a duplicate.
    pVTerm = std::make_unique<RNG>();
    RNG_Parse(text.substr(name.data() + name.size() - text.data()), pszLabel, *pVTerm);
    if (pVTerm->typ.eState == VALUE_NA) MSG_ErrorLine("'NA' Not Allowed For Typical Value");
}

// The tests run in this order: type, single values, termination voltages, receivers. The first
// match handles the line, and anything else is an unknown line.
void ReadSubparameter(std::string_view text, TESTLOAD& load) {
    ITEMS items;
    CMN_SplitItems(text, 2, items, '=');
    if (items.uiKept == 0) return;
    const std::string_view name = items.aItems[0];
    const char* const pszName = load.szName.c_str();

    if (name == "Test_load_type") {
        if (load.eTestLoadType != TEST_TYPE_NONE) {
            MSG_ErrorLine("%s Already Defined For Test Load '%s'", "Test_load_type", pszName);
            return;
        }
        // The type is set to invalid before the setting is read, so a bad line still blocks the
        // Not Defined error and a second line.
        load.eTestLoadType = TEST_TYPE_INVALID;
        if (const std::string_view* pSetting = TESTLOAD_GetSetting(items, "Test_load_type"))
            load.eTestLoadType = TESTLOAD_ReadType(*pSetting, "Test_load_type");
        return;
    }
    for (const SINGLE_VALUE& entry : kSingleValues) {
        if (name == entry.pszName) {
            ReadSingleValue(text, entry, load);
            return;
        }
    }
    if (name == "V_term1") {
        ReadTerminationVoltage(text, name, "V_term1", load.pVTerm1, load);
        return;
    }
    if (name == "V_term2") {
        ReadTerminationVoltage(text, name, "V_term2", load.pVTerm2, load);
        return;
    }
    // Both receiver names share one path. Only the label and the target field differ.
    const bool bInverting = name == "Receiver_model_inv";
    if (bInverting || name == "Receiver_model") {
        const char* pszLabel = bInverting ? "Receiver_model_inv" : "Receiver_model";
        std::optional<std::string>& szField =
            bInverting ? load.szReceiverModelInv : load.szReceiverModel;
        if (szField) {
            MSG_ErrorLine("%s Already Defined For Test Load '%s'", pszLabel, pszName);
            return;
        }
        if (const std::string_view* pSetting = TESTLOAD_GetSetting(items, pszLabel))
            TESTLOAD_StoreName(*pSetting, pszLabel, ModelNameLimit(), szField);
        return;
    }
    MSG_ErrorLine("Unknown Line Among Test Load");
}

// Most tests check only that a line was present, so a line whose value was refused still satisfies
// them. Example: Td given without Zo is reported even if Td's value was invalid.
void CheckSubparameters(const TESTLOAD& load) {
    const char* pszName = load.szName.c_str();
    if (load.eTestLoadType == TEST_TYPE_NONE)
        MSG_Error("Test Load '%s': %s Not Defined", pszName, "Test_load_type");
    if (load.pTd && !load.pZo)
        MSG_Error("Test Load '%s': If Td is specified then Zo must be specified also", pszName);
    if ((load.pRp1Near || load.pRp1Far) && !load.pVTerm1)
        MSG_Error("Test Load '%s': V_term1 must be specified when Rp1_near or Rp1_far is specified",
                  pszName);
    if ((load.pRp2Near || load.pRp2Far) && !load.pVTerm2)
        MSG_Error("Test Load '%s': V_term2 must be specified when Rp2_near or Rp2_far is specified",
                  pszName);
    // The three warnings below apply to any type that is not differential, including a missing or
    // invalid type.
    if (load.eTestLoadType == TEST_TYPE_DIFFERENTIAL) return;
    if (load.pRDiffNear)
        MSG_Warning(
            "Test Load '%s' : R_diff_near specified for Test_load_type which is not Differential",
            pszName);
    if (load.pRDiffFar)
        MSG_Warning(
            "Test Load '%s' : R_diff_far specified for Test_load_type which is not Differential",
            pszName);
    if (load.szReceiverModelInv)
        MSG_Warning(
            "Test Load '%s' : Receiver_model_inv specified for Test_load_type which is not "
            "Differential",
            pszName);
}

// Models that only drive cannot receive a test load's far end.
bool IsNotInputType(int eModelType) {
    switch (eModelType) {
        case MODEL_TYPE_OUTPUT:
        case MODEL_TYPE_3_STATE:
        case MODEL_TYPE_OPEN_DRAIN:
        case MODEL_TYPE_OPEN_SINK:
        case MODEL_TYPE_OPEN_SOURCE:
        case MODEL_TYPE_OUTPUT_ECL:
        case MODEL_TYPE_SERIES:
        case MODEL_TYPE_SERIES_SWITCH:
        case MODEL_TYPE_3_STATE_ECL: return true;
        default: return false;
    }
}

// The receiver model of a test load, or nullptr when it is not defined.
MDL* FindReceiver(const MDL_INDEX& models, const std::string& szModel, const char* pszLabel,
                  const char* pszTestLoad) {
    // The model is returned even after the warning, so the caller can still look for its
    // differential pin.
    MDL* pMdl = TESTLOAD_FindModel(models, szModel, pszLabel, "Test Load", pszTestLoad);
    if (pMdl && IsNotInputType(pMdl->eModelType))
        MSG_Warning("Receiver_model '%s' in Test Load '%s' is not an input type.", szModel.c_str(),
                    pszTestLoad);
    return pMdl;
}

}  // namespace

// A name longer than 109 characters is cut to 109, stored and added to names, without the
// reserved-word or duplicate tests. When a line has several items, the error is reported and the
// first item is used.
void TESTLOAD_ReadName(std::string_view text, const char* pszKeyword, const char* pszTag,
                       std::unordered_set<std::string>& names, std::string& szName) {
    // If the keyword cannot be skipped, szName is left as it was.
    if (!CMN_SkipKeyword(text)) {
        MSG_BugLine("Unable to eat keyword <%s>: %s %d", pszTag, kModule, POS_SKIP_KEYWORD);
        return;
    }
    ITEMS items;
    CMN_SplitItems(text, 1, items);
    if (items.uiFound == 0) {
        MSG_ErrorLine("'%s' Keyword Missing name", pszKeyword);
        return;
    }
    if (items.uiFound > 1)
        MSG_ErrorLine("Incorrect Number of Line Items (%d) For Keyword %s: Expecting %d",
                      static_cast<int>(items.uiFound), pszKeyword, 1);
    const std::string_view name = items.aItems[0];
    if (name.size() > kNameLimit) {
        MSG_ErrorLine("%s Name Over %d Characters Long", pszKeyword, static_cast<int>(kNameLimit));
        szName.assign(name.substr(0, kNameLimit));
        names.insert(szName);
        return;
    }
    szName.assign(name);
    if (CMN_IsReservedWord(szName))
        MSG_ErrorLine("Invalid %s Name (\"%s\"); Reserved Word.", pszKeyword, szName.c_str());
    // A duplicate is reported, but the name is still assigned to this record.
    if (!names.insert(szName).second)
        MSG_ErrorLine("%s Name Previously Defined (\"%s\")", pszTag, szName.c_str());
}

// The result points into items, so it is valid only while items lives. When the second item is a
// bare "=", the line is reported as invalid rather than as having the wrong number of items.
const std::string_view* TESTLOAD_GetSetting(const ITEMS& items, const char* pszLabel) {
    if (items.uiFound <= 1) {
        MSG_ErrorLine("'%s' Subparameter Missing Setting", pszLabel);
        return nullptr;
    }
    if (items.uiFound > 2) {
        if (items.aItems[1] == "=")
            MSG_ErrorLine("Invalid %s Line", pszLabel);
        else
            MSG_ErrorLine("Incorrect Number of Line Items (%d) For %s: Expecting %d",
                          static_cast<int>(items.uiFound), pszLabel, 2);
        return nullptr;
    }
    return &items.aItems[1];
}

// The index of the match maps to a code: 0 gives SINGLE_ENDED, 1 gives DIFFERENTIAL, and any other
// result gives INVALID.
int TESTLOAD_ReadType(std::string_view setting, const char* pszLabel) {
    static const char* const kTypes[] = {"Single_ended", "Differential"};
    switch (CMN_MatchSetting(setting, kTypes, pszLabel)) {
        case 0: return TEST_TYPE_SINGLE_ENDED;
        case 1: return TEST_TYPE_DIFFERENTIAL;
        default: return TEST_TYPE_INVALID;
    }
}

// A setting that is too long is cut and stored without the reserved-word test. A reserved word is
// reported but still stored. Example: with a limit of 20, a 25-character setting keeps its first
// 20 characters.
void TESTLOAD_StoreName(std::string_view setting, const char* pszLabel, size_t uiLimit,
                        std::optional<std::string>& szField) {
    if (setting.size() > uiLimit) {
        MSG_ErrorLine("%s Name Over %d Characters Long", pszLabel, static_cast<int>(uiLimit));
        szField.emplace(setting.substr(0, uiLimit));
        return;
    }
    if (CMN_IsReservedWord(setting))
        MSG_ErrorLine("Invalid %s (\"%.*s\"); Reserved Word.", pszLabel, SV_ARG(setting));
    szField.emplace(setting);
}

// Lookup is by exact name. The error names the label, the model, the keyword and the record, so
// both readers share one message.
MDL* TESTLOAD_FindModel(const MDL_INDEX& models, const std::string& szModel, const char* pszLabel,
                        const char* pszKeyword, const char* pszName) {
    MDL* pMdl = MDL_Find(models, szModel);
    if (!pMdl)
        MSG_Error("%s '%s' in %s '%s' is not defined in the file", pszLabel, szModel.c_str(),
                  pszKeyword, pszName);
    return pMdl;
}

void TESTLOAD_Reset() { gState = ParseState{}; }

// If the root is missing, the current record is left as it was and nothing is added.
void TESTLOAD_Init() {
    IBIS* pIbis = IBIS_Get();
    if (!pIbis) {
        MSG_BugLine("%s:%d:Unable to get IBIS?", kModule, POS_NO_ROOT);
        return;
    }
    auto pLoad = std::make_unique<TESTLOAD>();
    gState.gpCurrentTestLoad = pLoad.get();
    gState.eLastKeyword = KEYWORD_ID::NOT_KEY;
    IBIS_AddTestLoad(*pIbis, std::move(pLoad));
}

// Every data line of a test load is a sub-parameter; there are no tables.
void TESTLOAD_HandleLine(LINE_KIND eLine, KEYWORD_ID eKeyword, std::string_view text) {
    TESTLOAD* pLoad = gState.gpCurrentTestLoad;
    if (!pLoad) {
        MSG_ErrorLine(eLine == LINE_KEYWORD ? "Orphan Test Load keyword."
                                            : "Orphan data line keyword.");
        return;
    }
    if (eLine != LINE_KEYWORD) {
        ReadSubparameter(text, *pLoad);
        return;
    }
    // This is recorded before dispatch, so an illegal keyword makes EndKeyword skip the checks.
    gState.eLastKeyword = eKeyword;
    if (eKeyword == KEYWORD_ID::TEST_LOAD)
        TESTLOAD_ReadName(text, "Test Load", "TestLoad", gState.names, pLoad->szName);
    else
        MSG_BugLine("%s:%d:Illegal keyword.", kModule, POS_ILLEGAL_KEYWORD);
}

// The next keyword is ignored, because a test load ends with any keyword. The record is closed
// whether or not it was checked.
void TESTLOAD_EndKeyword(KEYWORD_ID) {
    const TESTLOAD* pLoad = gState.gpCurrentTestLoad;
    if (!pLoad) return;
    if (gState.eLastKeyword == KEYWORD_ID::TEST_LOAD) CheckSubparameters(*pLoad);
    gState.gpCurrentTestLoad = nullptr;
}

// A file without models reports each test load and skips its receiver lookups.
void TESTLOAD_Check(IBIS& ibis, const MDL_INDEX& models) {
    const bool bHasModels = !ibis.pModels.empty();
    for (const auto& pLoad : NewestFirst(ibis.pTestLoads)) {
        const TESTLOAD& load = *pLoad;
        const char* pszName = load.szName.c_str();
        if (!bHasModels) {
            MSG_Error("Test Load '%s' references undefined models", pszName);
            continue;
        }
        if (load.szReceiverModel)
            FindReceiver(models, *load.szReceiverModel, "Receiver_model", pszName);
        if (load.szReceiverModelInv) {
            MDL* pMdl =
                FindReceiver(models, *load.szReceiverModelInv, "Receiver_model_inv", pszName);
            if (pMdl && !CMPNT_FindDiffPinModel(*pMdl))
                MSG_Warning(
                    "Receiverr_model_inv '%s' in Test Load '%s' is not associated with a "
                    "Differential Pin.",
                    load.szReceiverModelInv->c_str(), pszName);
        }
    }
}

// try_emplace keeps the first entry, so a duplicated name maps to the newest record. The keys are
// views into the records' names, so the index is valid only while those records and names stay
// unchanged.
TESTLOAD_INDEX TESTLOAD_BuildIndex(const IBIS& ibis) {
    TESTLOAD_INDEX index;
    for (const auto& pLoad : NewestFirst(ibis.pTestLoads))
        index.byName.try_emplace(pLoad->szName, pLoad.get());
    return index;
}

// Returns nullptr for an unknown name. The lookup uses the exact name.
const TESTLOAD* TESTLOAD_Find(const TESTLOAD_INDEX& index, std::string_view szName) {
    const auto it = index.byName.find(szName);
    return it == index.byName.end() ? nullptr : it->second;
}
