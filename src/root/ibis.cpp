#include "root/ibis.h"

#include <algorithm>

#include "board/ebdmdl.h"
#include "checks/acdc.h"
#include "checks/range.h"
#include "cmn/cmn.h"
#include "component/cmpnt.h"
#include "main/msg.h"
#include "model/extckt.h"
#include "model/mdl.h"
#include "model/mdlchk.h"
#include "package/pkgmdl.h"
#include "parse/parse.h"
#include "root/hdr.h"
#include "selector/msel.h"
#include "selector/testdata.h"
#include "selector/testload.h"
#include "submodel/submdl.h"

namespace {
// The root stack: the last root is current. A board description check pushes
// a root for each file it refers to while its own root waits below.
std::vector<std::unique_ptr<IBIS>> gRoots;
}  // namespace

IBIS::IBIS() = default;
IBIS::~IBIS() = default;

IBIS* IBIS_Create() {
    gRoots.push_back(std::make_unique<IBIS>());
    return gRoots.back().get();
}

IBIS* IBIS_Get() { return gRoots.empty() ? nullptr : gRoots.back().get(); }

void IBIS_Destroy(IBIS* pIbis) {
    auto it = std::find_if(gRoots.begin(), gRoots.end(),
                           [pIbis](const std::unique_ptr<IBIS>& p) { return p.get() == pIbis; });
    if (it != gRoots.end()) gRoots.erase(it);
}

void IBIS_AddHeader(IBIS& ibis, std::unique_ptr<HDR> pHdr) {
    ibis.pHeaders.push_back(std::move(pHdr));
}
void IBIS_AddComponent(IBIS& ibis, std::unique_ptr<CMPNT> pCmpnt) {
    ibis.pComponents.push_back(std::move(pCmpnt));
}
void IBIS_AddModel(IBIS& ibis, std::unique_ptr<MDL> pMdl) {
    ibis.pModels.push_back(std::move(pMdl));
}
void IBIS_AddPackageModel(IBIS& ibis, std::unique_ptr<PKGMDL> pPkgMdl) {
    ibis.pPackageModels.push_back(std::move(pPkgMdl));
}

void IBIS_AddModelSelector(IBIS& ibis, std::unique_ptr<MSEL> pMsel) {
    ibis.pModelSelectors.push_back(std::move(pMsel));
}

void IBIS_AddSubmodel(IBIS& ibis, std::unique_ptr<SUBMDL> pSubmdl) {
    ibis.pSubmodels.push_back(std::move(pSubmdl));
}

void IBIS_AddTestData(IBIS& ibis, std::unique_ptr<TESTDATA> pTestData) {
    ibis.pTestData.push_back(std::move(pTestData));
}

void IBIS_AddTestLoad(IBIS& ibis, std::unique_ptr<TESTLOAD> pTestLoad) {
    ibis.pTestLoads.push_back(std::move(pTestLoad));
}

void IBIS_AddExternalCircuit(IBIS& ibis, std::unique_ptr<EXTCKT> pExtCkt) {
    ibis.pExternalCircuits.push_back(std::move(pExtCkt));
}

void IBIS_AddBoard(IBIS& ibis, std::unique_ptr<EBDMDL> pBoard) {
    ibis.pBoards.push_back(std::move(pBoard));
}

void MAIN_CheckFile(std::string_view szPath, int eKind) {
    if (!IBIS_Create()) {
        MSG_Error("Unable to create IBIS.");
        return;
    }
    // The path is cut where the driver's version pre-scan cut it, so that the
    // file parsed is the file whose version was found.
    PARSE_ReadFile(szPath.substr(0, CMN_MAX_PATH), eKind);
    MAIN_PostParseChecks(eKind, 0);
    MAIN_FinishFile();
}

void MAIN_PostParseChecks(int eKind, int bNested) {
    if (eKind == FILE_KIND_IBS)
        MAIN_CheckIbsFile();
    else
        MAIN_CheckEbdFile(bNested);
}

void MAIN_CheckIbsFile() {
    IBIS* pIbis = IBIS_Get();
    if (!pIbis) return;
    // Every later step looks models and selectors up by name in these, and
    // finds the models that differential pairs use through the components.
    const MDL_INDEX models = MDL_BuildIndex(*pIbis);
    const MSEL_INDEX selectors = MSEL_BuildIndex(*pIbis);
    CMPNT_IndexDiffPins(*pIbis, selectors);

    if (!pIbis->pModels.empty()) {
        RCVTH_Check(*pIbis);
        ACDC_CheckModels(*pIbis);
        RANGE_CheckModels(*pIbis);
        DRVSH_Check(*pIbis, models);
    }
    if (!pIbis->pModelSelectors.empty()) MSEL_Check(*pIbis, models);
    if (!pIbis->pComponents.empty()) {
        RANGE_CheckComponents(*pIbis);
        CMPNT_Check(*pIbis, models, selectors);
    } else
        MSG_Error("Required keyword 'Component' not found.");
    if (!pIbis->pPackageModels.empty()) PKGMDL_CheckDuplicates(*pIbis);
    if (!pIbis->pTestData.empty()) TESTDATA_Check(*pIbis, models);
    if (!pIbis->pTestLoads.empty()) TESTLOAD_Check(*pIbis, models);

    if (!pIbis->pSubmodels.empty()) {
        MDL_CheckSubmodelUse(*pIbis);
        RANGE_CheckSubmodels(*pIbis);
        ACDC_CheckSubmodelClamps(*pIbis);
    }
    MDL_CheckAddSubmodels(*pIbis, SUBMDL_BuildNameSet(*pIbis));
    if (!pIbis->pModels.empty()) MDL_CheckUnreferenced(*pIbis);
}

void MAIN_CheckEbdFile(int bNested) {
    IBIS* pIbis = IBIS_Get();
    if (pIbis && !pIbis->pBoards.empty()) EBDMDL_CheckAll(*pIbis, bNested);
}

void MAIN_FinishFile() {
    IBIS_Destroy(IBIS_Get());
    MSG_PrintSummary();
}

IBIS* MAIN_BeginNestedFile(std::string_view szPath, int eKind, bool& bRead) {
    bRead = false;
    IBIS* pNested = IBIS_Create();
    if (!pNested) {
        MSG_Error("Unable to create IBIS.");
        return nullptr;
    }
    // The calling file's line number, name and kind come back afterwards; the
    // version class stays as the nested file left it.
    if (PARSE_ReadNestedFile(szPath, eKind)) {
        MAIN_PostParseChecks(eKind, 1);
        bRead = true;
    }
    return pNested;
}

void MAIN_EndNestedFile(IBIS* pNested) {
    IBIS_Destroy(pNested);
    MSG_PrintSummary();
}
