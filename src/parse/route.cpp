#include "parse/route.h"

#include "board/ebdmdl.h"
#include "cmn/cmn.h"
#include "cmn/string.h"
#include "component/cmpnt.h"
#include "main/msg.h"
#include "model/extckt.h"
#include "model/mdl.h"
#include "package/pkgmdl.h"
#include "root/hdr.h"
#include "selector/msel.h"
#include "selector/testdata.h"
#include "selector/testload.h"
#include "submodel/submdl.h"

namespace {

// The calls a keyword module offers the router. A module that is not part of
// this build has no calls; its keywords are recognised and pass silently.
struct MODULE_CALLS {
    void (*pfnEndKeyword)(KEYWORD_ID eNext);  // its open keyword has ended
    void (*pfnInit)();                        // a new record starts
    void (*pfnHandleLine)(LINE_KIND eLine, KEYWORD_ID eKeyword, std::string_view text);
    void (*pfnReset)();  // a new file starts: forget the records of the last one
};

void HeaderInit() {
    if (PARSE_MarkIbisVerSeen()) MSG_ErrorLine("Duplicate IBIS_Ver keyword.");
    HDR_Init();
}
void ComponentInit() { CMPNT_Init(); }
void ModelInit() { MDL_Init(); }
void ModelSelectorInit() { MSEL_Init(); }
void SubmodelInit() { SUBMDL_Init(); }

const MODULE_CALLS kHeader = {HDR_EndKeyword, HeaderInit, HDR_HandleLine, HDR_Reset};
const MODULE_CALLS kComponent = {CMPNT_EndKeyword, ComponentInit, CMPNT_HandleLine, CMPNT_Reset};
// An [External Circuit] is closed only by its end keyword: no closing call.
const MODULE_CALLS kExternalCircuit = {nullptr, EXTCKT_Init, EXTCKT_HandleLine, EXTCKT_Reset};
const MODULE_CALLS kModel = {MDL_EndKeyword, ModelInit, MDL_HandleLine, MDL_Reset};
const MODULE_CALLS kPackageModel = {PKGMDL_EndKeyword, PKGMDL_Init, PKGMDL_HandleLine,
                                    PKGMDL_Reset};
const MODULE_CALLS kBoard = {EBDMDL_EndKeyword, EBDMDL_Init, EBDMDL_HandleLine, EBDMDL_Reset};
const MODULE_CALLS kModelSelector = {MSEL_EndKeyword, ModelSelectorInit, MSEL_HandleLine,
                                     MSEL_Reset};
const MODULE_CALLS kSubmodel = {SUBMDL_EndKeyword, SubmodelInit, SUBMDL_HandleLine, SUBMDL_Reset};
const MODULE_CALLS kTestData = {TESTDATA_EndKeyword, TESTDATA_Init, TESTDATA_HandleLine,
                                TESTDATA_Reset};
const MODULE_CALLS kTestLoad = {TESTLOAD_EndKeyword, TESTLOAD_Init, TESTLOAD_HandleLine,
                                TESTLOAD_Reset};

// File kinds a keyword's lines may appear in, as bits.
constexpr unsigned IBS = 1u << FILE_KIND_IBS;
constexpr unsigned PKG = 1u << FILE_KIND_PKG;
constexpr unsigned EBD = 1u << FILE_KIND_EBD;
constexpr unsigned ANY = IBS | PKG | EBD;

// One row per keyword range and module. aKinds gives, for the version 2, 3
// and 4 routers, the file kinds in which the lines are routed; 0 means the
// router does not know the range. eOpens is the keyword of the range that
// starts a new record (NOT_KEY for none).
struct ROUTE {
    KEYWORD_ID eFirst, eLast;
    const MODULE_CALLS* pModule;
    unsigned aKinds[3];
    KEYWORD_ID eOpens;
};

using K = KEYWORD_ID;
// clang-format off
const ROUTE kRoutes[] = {
    {K::IBIS_VER,                 K::IBIS_VER,                   &kHeader,          {ANY, ANY, ANY}, K::IBIS_VER},
    {K::FILE_NAME,                K::COPYRIGHT,                  &kHeader,          {ANY, ANY, ANY}, K::NOT_KEY},
    {K::COMPONENT,                K::DIFF_PIN,                   &kComponent,       {IBS, IBS, IBS}, K::COMPONENT},
    {K::SERIES_SWITCH_GROUPS,     K::SERIES_PIN_MAPPING,         &kComponent,       {0, IBS, IBS},   K::NOT_KEY},
    {K::ALTERNATE_PACKAGE_MODELS, K::END_CIRCUIT_CALL,           &kComponent,       {0, 0, IBS},     K::NOT_KEY},
    {K::EXTERNAL_CIRCUIT,         K::END_EXTERNAL_CIRCUIT,       &kExternalCircuit, {0, 0, IBS},     K::EXTERNAL_CIRCUIT},
    {K::EXTERNAL_MODEL,           K::END_EXTERNAL_MODEL,         &kModel,           {0, 0, IBS},     K::NOT_KEY},
    {K::MODEL,                    K::GND_CLAMP_REFERENCE,        &kModel,           {IBS, IBS, IBS}, K::MODEL},
    {K::EXTERNAL_REFERENCE,       K::EXTERNAL_REFERENCE,         &kModel,           {0, IBS, IBS},   K::NOT_KEY},
    {K::PULLDOWN,                 K::FALLING_WAVEFORM,           &kModel,           {IBS, IBS, IBS}, K::NOT_KEY},
    {K::TTGND,                    K::MODEL_SPEC,                 &kModel,           {0, IBS, IBS},   K::NOT_KEY},
    {K::RECEIVER_THRESHOLDS,      K::RECEIVER_THRESHOLDS,        &kModel,           {0, 0, IBS},     K::NOT_KEY},
    {K::DRIVER_SCHEDULE,          K::ADD_SUBMODEL,               &kModel,           {0, IBS, IBS},   K::NOT_KEY},
    {K::DEFINE_PACKAGE_MODEL,     K::END_PACKAGE_MODEL,          &kPackageModel,    {ANY, IBS | PKG, IBS | PKG}, K::DEFINE_PACKAGE_MODEL},
    {K::NUMBER_OF_SECTIONS,       K::NUMBER_OF_SECTIONS,         &kPackageModel,    {0, IBS | PKG, IBS | PKG},   K::NOT_KEY},
    {K::BEGIN_BOARD_DESCRIPTION,  K::END_BOARD_DESCRIPTION,      &kBoard,           {0, EBD, EBD},   K::BEGIN_BOARD_DESCRIPTION},
    {K::MODEL_SELECTOR,           K::MODEL_SELECTOR,             &kModelSelector,   {0, IBS, IBS},   K::MODEL_SELECTOR},
    {K::SUBMODEL,                 K::SUB_FALLING_WAVEFORM,       &kSubmodel,        {0, IBS, IBS},   K::SUBMODEL},
    {K::TEST_DATA,                K::DIFF_FALLING_WAVEFORM_FAR,  &kTestData,        {0, 0, IBS},     K::TEST_DATA},
    {K::TEST_LOAD,                K::TEST_LOAD,                  &kTestLoad,        {0, 0, IBS},     K::TEST_LOAD},
    // Of the keywords of IBIS 5.0 to 7.2 only these reach a module; the
    // router skips the others. They are known only to the newer table.
    {K::COMPOSITE_CURRENT,        K::C_COMP_CORNER,              &kModel,           {0, 0, IBS},     K::NOT_KEY},
};
// clang-format on

// The route of each keyword id, looked up once per line.
struct ROUTE_INDEX {
    const ROUTE* apRoutes[KEYWORD_ID_COUNT] = {};
    ROUTE_INDEX() {
        for (const ROUTE& route : kRoutes)
            for (int iId = static_cast<int>(route.eFirst); iId <= static_cast<int>(route.eLast);
                 ++iId)
                if (!apRoutes[iId]) apRoutes[iId] = &route;
    }
};
const ROUTE_INDEX kRouteIndex;

const ROUTE* FindRoute(KEYWORD_ID eId, int iVersion) {
    const ROUTE* pRoute = kRouteIndex.apRoutes[static_cast<size_t>(eId)];
    return pRoute && pRoute->aKinds[iVersion - 2] ? pRoute : nullptr;
}

void Route(int iVersion, int eKind, LINE_KIND eLine, std::string_view text) {
    if (PARSE_SkipLine(eLine, text)) return;
    // Any keyword ends a switch group still waiting for its "/", valid or not.
    if (iVersion >= 3 && eLine == LINE_KEYWORD && PARSE_IsGroupOpen()) {
        MSG_ErrorLine("Previous keyword not terminated properly. Possibly missing a \"/\"\n");
        PARSE_SetGroupOpen(false);
    }
    if (eLine == LINE_KEYWORD) {
        const KEYWORD_ID ePrevious = PARSE_GetKeyword();
        // A file of IBIS 5.0 to 7.2 is read with the 4.x table and the newer keywords.
        const int iTable = iVersion == 4 && giNewerClass ? giNewerClass : iVersion;
        if (!PARSE_FindKeyword(text, ePrevious, PARSE_KeywordTable(iTable))) {
            // The module of the previous keyword is not told: its keyword stays
            // unfinished until a later keyword of another module closes it.
            PARSE_SetKeyword(KEYWORD_ID::NOT_KEY);
            return;
        }
        if (PARSE_SkipUnchecked(ePrevious)) return;
        const KEYWORD_ID eNew = PARSE_GetKeyword();
        if (const ROUTE* pOpen = FindRoute(ePrevious, iVersion);
            pOpen && pOpen->pModule->pfnEndKeyword)
            pOpen->pModule->pfnEndKeyword(eNew);
        if (const ROUTE* pNew = FindRoute(eNew, iVersion); pNew && pNew->eOpens == eNew) {
            const unsigned uiKinds = pNew->aKinds[iVersion - 2];
            if (uiKinds & (1u << eKind)) {
                if (pNew->pModule->pfnInit) pNew->pModule->pfnInit();
            } else if (iVersion == 2 || eKind == FILE_KIND_PKG) {
                MSG_ErrorLine("Illegal keyword for a '.pkg' file.");
            } else {
                MSG_ErrorLine(eKind == FILE_KIND_IBS ? "Illegal keyword for a '.ibs' file."
                                                     : "Illegal keyword for a '.ebd' file.");
            }
        }
    }

    const KEYWORD_ID eOpen = PARSE_GetKeyword();
    if (eOpen == KEYWORD_ID::END) {
        PARSE_HandleEnd(text);
        return;
    }
    if (eOpen == KEYWORD_ID::NOT_KEY) {
        MSG_ErrorLine("Data for unknown keyword.\n%.*s", SV_ARG(text));
        return;
    }
    const ROUTE* pRoute = FindRoute(eOpen, iVersion);
    if (!pRoute) {
        MSG_BugLine("%s:%d:Unknown current keyword.", "parse", __LINE__);
        return;
    }
    // The submodel context lasts from [Submodel] to the next [Model].
    if (iVersion >= 3 && eOpen == KEYWORD_ID::MODEL) PARSE_SetInSubmodel(false);
    if (iVersion >= 3 && eOpen == KEYWORD_ID::SUBMODEL) PARSE_SetInSubmodel(true);
    if ((pRoute->aKinds[iVersion - 2] & (1u << eKind)) && pRoute->pModule->pfnHandleLine)
        pRoute->pModule->pfnHandleLine(eLine, eOpen, text);
}

}  // namespace

void PARSE_RouteV2(int eKind, LINE_KIND eLine, std::string_view text) {
    Route(2, eKind, eLine, text);
}
void PARSE_RouteV3(int eKind, LINE_KIND eLine, std::string_view text) {
    Route(3, eKind, eLine, text);
}
void PARSE_RouteV4(int eKind, LINE_KIND eLine, std::string_view text) {
    Route(4, eKind, eLine, text);
}

void PARSE_ResetModules() {
    // A module's parse state is valid for one file: a record left open when
    // the last file ended (an unknown keyword stopped its closing call) went
    // with that file's root.
    for (const MODULE_CALLS* pModule :
         {&kHeader, &kComponent, &kExternalCircuit, &kModel, &kPackageModel, &kBoard,
          &kModelSelector, &kSubmodel, &kTestData, &kTestLoad})
        if (pModule->pfnReset) pModule->pfnReset();
}
