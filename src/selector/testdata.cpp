/*
 * Reads [Test Data] records line by line and checks them against models and test loads once the
 * file is parsed. TESTDATA_Init creates a record, hands it to the IBIS root and keeps a raw
 * pointer to it in gState. TESTDATA_HandleLine sends keyword lines to the name reader or to a
 * golden waveform table, and sends data lines to the sub-parameter reader or to the open table.
 * TESTDATA_EndKeyword closes the current keyword and, unless the next keyword is another golden
 * waveform, checks the record and stops treating it as current. TESTDATA_Check runs after parsing
 * and uses the name, model and test load helpers shared with testload.
 */
#include "selector/testdata.h"

#include <unordered_set>

#include "cmn/string.h"
#include "component/cmpnt.h"
#include "main/msg.h"
#include "model/mdl.h"
#include "root/ibis.h"

namespace {

const char* const kModule = "testdata";
// These codes go with kModule in internal-error messages, so each message names a fixed place in
// this module.
enum POSITION {
    POS_NO_ROOT = 1,
    POS_ILLEGAL_KEYWORD = 2,
};

// A Test_load reference may be one character longer than a test load name.
constexpr size_t kTestLoadLimit = 110;

// The golden waveform keywords, with the slot each fills and the name its
// table is read under.
struct GOLDEN {
    KEYWORD_ID eKeyword;
    TESTDATA_SLOT eSlot;
    const char* pszName;
};
// Each keyword appears once. A keyword missing from this table falls to the illegal-keyword branch
// of TESTDATA_HandleLine, and TESTDATA_EndKeyword then closes the record when that keyword comes
// next.
const GOLDEN kGoldens[] = {
    {KEYWORD_ID::RISING_WAVEFORM_NEAR, SLOT_RISING_NEAR, "Rising Waveform Near"},
    {KEYWORD_ID::RISING_WAVEFORM_FAR, SLOT_RISING_FAR, "Rising Waveform Far"},
    {KEYWORD_ID::FALLING_WAVEFORM_NEAR, SLOT_FALLING_NEAR, "Falling Waveform Near"},
    {KEYWORD_ID::FALLING_WAVEFORM_FAR, SLOT_FALLING_FAR, "Falling Waveform Far"},
    {KEYWORD_ID::DIFF_RISING_WAVEFORM_NEAR, SLOT_DIFF_RISING_NEAR, "Diff Rising Waveform Near"},
    {KEYWORD_ID::DIFF_RISING_WAVEFORM_FAR, SLOT_DIFF_RISING_FAR, "Diff Rising Waveform Far"},
    {KEYWORD_ID::DIFF_FALLING_WAVEFORM_NEAR, SLOT_DIFF_FALLING_NEAR, "Diff Falling Waveform Near"},
    {KEYWORD_ID::DIFF_FALLING_WAVEFORM_FAR, SLOT_DIFF_FALLING_FAR, "Diff Falling Waveform Far"},
};

// This is a linear scan. nullptr means the keyword is not a golden waveform, and both HandleLine
// and EndKeyword use that as their test.
const GOLDEN* FindGolden(KEYWORD_ID eKeyword) {
    for (const GOLDEN& golden : kGoldens)
        if (golden.eKeyword == eKeyword) return &golden;
    return nullptr;
}

// Everything the test data reader remembers between lines, in one place.
struct ParseState {
    // The record is owned by the IBIS root once Init moves it in. This pointer is null between
    // records, and lines that arrive then are reported as orphans.
    TESTDATA* gpCurrentTestData = nullptr;  // open through its golden waveform keywords
    // At the end of a keyword this decides between checking sub-parameters and ending a table.
    KEYWORD_ID eLastKeyword = KEYWORD_ID::NOT_KEY;
    // This points into kGoldens, so the name it passes to the waveform reader lives as long as the
    // program.
    const GOLDEN* pOpenTable = nullptr;     // the golden table being read, until ended
    // Kept across records until TESTDATA_Reset, so a duplicate name is found anywhere in the file.
    std::unordered_set<std::string> names;  // stored names of this file's test data
};
ParseState gState;

// This is evaluated on each call, so the version class in effect applies. Class 3 gives 20 and
// class 4 gives 40.
size_t ModelNameLimit() { return giVersionClass >= 4 ? 40 : 20; }

// Safe to call twice: clearing pOpenTable after WVFRM_End stops ReadGoldenKeyword followed by
// EndKeyword from ending one table twice.
void EndTable() {
    if (!gState.pOpenTable) return;
    WVFRM_End(gState.pOpenTable->pszName, WVFRM_KIND_GOLDEN);
    gState.pOpenTable = nullptr;
}

// The line is split at blanks and '=' into at most two kept items, and a line that yields none is
// ignored without a message. For a duplicate sub-parameter, the error is reported and the first
// value is kept.
void ReadSubparameter(std::string_view text, TESTDATA& td) {
    ITEMS items;
    CMN_SplitItems(text, 2, items, '=');
    if (items.uiKept == 0) return;
    const std::string_view name = items.aItems[0];
    const char* const pszName = td.szName.c_str();

    if (name == "Test_data_type") {
        if (td.eTestDataType != TEST_TYPE_NONE) {
            MSG_ErrorLine("%s Already Defined For Test Data '%s'", "Test_data_type", pszName);
            return;
        }
        // The type is set to invalid before the setting is read. A line with a missing or bad
        // setting therefore still counts as given: CheckSubparameters will not call it undefined,
        // and a later line is reported as a duplicate.
        td.eTestDataType = TEST_TYPE_INVALID;
        if (const std::string_view* pSetting = TESTLOAD_GetSetting(items, "Test_data_type"))
            td.eTestDataType = TESTLOAD_ReadType(*pSetting, "Test_data_type");
        return;
    }
    // The references bind to this record's own fields, so one loop serves all three name
    // sub-parameters.
    const struct {
        const char* pszLabel;
        std::optional<std::string>& szField;
        size_t uiLimit;
    } texts[] = {
        {"Driver_model", td.szDriverModel, ModelNameLimit()},
        {"Driver_model_inv", td.szDriverModelInv, ModelNameLimit()},
        {"Test_load", td.szTestLoad, kTestLoadLimit},
    };
    for (const auto& entry : texts) {
        if (name != entry.pszLabel) continue;
        // A field counts as defined only once a setting was stored. If GetSetting refused the
        // first line, the optional stays empty and a later line is read normally.
        if (entry.szField) {
            MSG_ErrorLine("%s Already Defined For Test Data '%s'", entry.pszLabel, pszName);
            return;
        }
        if (const std::string_view* pSetting = TESTLOAD_GetSetting(items, entry.pszLabel))
            TESTLOAD_StoreName(*pSetting, entry.pszLabel, entry.uiLimit, entry.szField);
        return;
    }
    MSG_ErrorLine("Unknown Line Among Test Data");
}

// The slot is cleared and refilled when its keyword repeats. pOpenTable is set last, so later data
// lines reach WVFRM_AddLine under this table's name.
void ReadGoldenKeyword(std::string_view text, const GOLDEN& golden, TESTDATA& td) {
    // A table left open by an unknown keyword ends before its slot may be
    // replaced, so that the waveform reader never holds a released table.
    EndTable();
    WVFRM_LIST& slot = td.pWaveforms[golden.eSlot];
    if (!slot.empty()) {
        MSG_ErrorLine("[%s] Already Defined", golden.pszName);
        slot.clear();
    }
    WVFRM_Begin(text, slot, golden.pszName);
    gState.pOpenTable = &golden;
}

// Runs when the [Test Data] keyword itself ends, before any golden waveform is read. An invalid
// type is not reported here, only a missing one.
void CheckSubparameters(const TESTDATA& td) {
    const char* pszName = td.szName.c_str();
    if (td.eTestDataType == TEST_TYPE_NONE)
        MSG_Error("Test Data '%s': %s Not Defined", pszName, "Test_data_type");
    if (!td.szDriverModel) MSG_Error("Test Data '%s': %s Not Defined", pszName, "Driver_model");
    // A single-ended, invalid or missing type all fail this test, so Driver_model_inv is reported
    // for each of them.
    if (td.szDriverModelInv && td.eTestDataType != TEST_TYPE_DIFFERENTIAL)
        MSG_Error(
            "Test Data '%s': Driver_model_inv can only be specified with Differential "
            "Test_data_type",
            pszName);
    if (!td.szTestLoad) MSG_Error("Test Data '%s': %s Not Defined", pszName, "Test_load");
}

// This relies on every differential slot numbering SLOT_DIFF_RISING_NEAR (4) or higher. For
// example, if only slot 7 is filled, both bAny and bAnyDiff become true.
void CheckWaveforms(const TESTDATA& td) {
    bool bAny = false, bAnyDiff = false;
    for (int i = 0; i < SLOT_COUNT; ++i) {
        if (td.pWaveforms[i].empty()) continue;
        bAny = true;
        if (i >= SLOT_DIFF_RISING_NEAR) bAnyDiff = true;
    }
    const char* pszName = td.szName.c_str();
    if (!bAny)
        MSG_Error("Test Data '%s': At least one Rising/Falling Waveform must be specified",
                  pszName);
    if (bAnyDiff && td.eTestDataType != TEST_TYPE_DIFFERENTIAL)
        MSG_Error(
            "Test Data '%s': Differential Rising/Falling Waveform can be specified only with "
            "Differential Test_data_type",
            pszName);
}

// Models that cannot drive a test.
bool IsNotOutputType(int eModelType) {
    switch (eModelType) {
        case MODEL_TYPE_INPUT:
        case MODEL_TYPE_INPUT_ECL:
        case MODEL_TYPE_TERMINATOR:
        case MODEL_TYPE_SERIES:
        case MODEL_TYPE_SERIES_SWITCH: return true;
        default: return false;
    }
}

// The driver model of a test data, or nullptr when it is not defined.
MDL* FindDriver(const MDL_INDEX& models, const std::string& szModel, const char* pszLabel,
                const char* pszTestData) {
    // The model is returned even after the warning, so the caller can still look for its
    // differential pin.
    MDL* pMdl = TESTLOAD_FindModel(models, szModel, pszLabel, "Test Data", pszTestData);
    if (pMdl && IsNotOutputType(pMdl->eModelType))
        MSG_Warning("Driver_model '%s' in Test Data '%s' is not an output type.", szModel.c_str(),
                    pszTestData);
    return pMdl;
}

}  // namespace

void TESTDATA_Reset() { gState = ParseState{}; }

// If the root is missing, the current record is left as it was and nothing is added.
void TESTDATA_Init() {
    IBIS* pIbis = IBIS_Get();
    if (!pIbis) {
        MSG_BugLine("%s:%d:Unable to get IBIS?", kModule, POS_NO_ROOT);
        return;
    }
    auto pTd = std::make_unique<TESTDATA>();
    // The pointer is taken before the move. Moving the unique_ptr does not move the object, so the
    // pointer stays valid while the root owns the record.
    gState.gpCurrentTestData = pTd.get();
    gState.eLastKeyword = KEYWORD_ID::NOT_KEY;
    // A table of a test data left open by an unknown keyword stays with it.
    gState.pOpenTable = nullptr;
    IBIS_AddTestData(*pIbis, std::move(pTd));
}

// For a data line, eKeyword names the keyword it follows. Lines after [Test Data] are
// sub-parameters. Other lines go to the open table, or are dropped without a message when no table
// is open, for example after an illegal keyword.
void TESTDATA_HandleLine(LINE_KIND eLine, KEYWORD_ID eKeyword, std::string_view text) {
    TESTDATA* pTd = gState.gpCurrentTestData;
    if (!pTd) {
        MSG_ErrorLine(eLine == LINE_KEYWORD ? "Orphan Test Data keyword."
                                            : "Orphan data line keyword.");
        return;
    }
    if (eLine != LINE_KEYWORD) {
        if (eKeyword == KEYWORD_ID::TEST_DATA)
            ReadSubparameter(text, *pTd);
        else if (gState.pOpenTable)
            WVFRM_AddLine(text, gState.pOpenTable->pszName);
        return;
    }
    // This is recorded before dispatch, even for an illegal keyword, so EndKeyword then only calls
    // EndTable, which does nothing when no table is open.
    gState.eLastKeyword = eKeyword;
    if (eKeyword == KEYWORD_ID::TEST_DATA)
        TESTLOAD_ReadName(text, "Test Data", "TestData", gState.names, pTd->szName);
    else if (const GOLDEN* pGolden = FindGolden(eKeyword))
        ReadGoldenKeyword(text, *pGolden, *pTd);
    else
        MSG_BugLine("%s:%d:Illegal keyword.", kModule, POS_ILLEGAL_KEYWORD);
}

// The current keyword is closed first, then the code decides whether the record goes on. Example:
// [Test Data] followed by [Rising Waveform Near] checks the sub-parameters and returns with the
// record still current. The last golden keyword, followed by any other keyword, ends its table,
// checks the waveforms and closes the record.
void TESTDATA_EndKeyword(KEYWORD_ID eNext) {
    const TESTDATA* pTd = gState.gpCurrentTestData;
    if (!pTd) return;
    if (gState.eLastKeyword == KEYWORD_ID::TEST_DATA)
        CheckSubparameters(*pTd);
    else
        EndTable();
    if (FindGolden(eNext)) return;
    CheckWaveforms(*pTd);
    gState.gpCurrentTestData = nullptr;
}

// The test load index is built once for all records. Records are visited newest first, which sets
// the order of the messages.
void TESTDATA_Check(IBIS& ibis, const MDL_INDEX& models) {
    const bool bHasModels = !ibis.pModels.empty();
    const bool bHasTestLoads = !ibis.pTestLoads.empty();
    const TESTLOAD_INDEX testLoads = TESTLOAD_BuildIndex(ibis);
    for (const auto& pTd : NewestFirst(ibis.pTestData)) {
        const TESTDATA& td = *pTd;
        const char* pszName = td.szName.c_str();
        // A file without models reports each record but still goes on to its test load checks.
        if (!bHasModels) {
            MSG_Error("Test Data '%s' references undefined models", pszName);
        } else {
            if (td.szDriverModel) FindDriver(models, *td.szDriverModel, "Driver_model", pszName);
            if (td.szDriverModelInv) {
                MDL* pMdl = FindDriver(models, *td.szDriverModelInv, "Driver_model_inv", pszName);
                if (pMdl && !CMPNT_FindDiffPinModel(*pMdl))
                    MSG_Warning(
                        "Driver_model_inv '%s' in Test Data '%s' is not associated with a "
                        "Differential Pin.",
                        td.szDriverModelInv->c_str(), pszName);
            }
        }
        if (!bHasTestLoads) {
            MSG_Error("Test Data '%s' references undefined Test Loads", pszName);
            // With no test loads in the file, the lookup is skipped for every record after that
            // record's error.
            continue;
        }
        if (!td.szTestLoad) continue;
        // The lookup uses the exact name. A duplicated test load name resolves to the one met
        // first in the newest-first walk.
        const TESTLOAD* pLoad = TESTLOAD_Find(testLoads, *td.szTestLoad);
        if (!pLoad)
            MSG_Error("Test Load '%s' referenced in Test Data '%s' is not defined in the file",
                      td.szTestLoad->c_str(), pszName);
        else if (pLoad->eTestLoadType != td.eTestDataType)
            MSG_Error(
                "Test_data_type in Test Data '%s' is not the same as Test_load_type in referenced "
                "Test Load '%s'",
                pszName, pLoad->szName.c_str());
    }
}
