#include "model/mdl.h"

#include <memory>

#include "cmn/string.h"
#include "main/msg.h"
#include "root/ibis.h"

namespace {
struct ParseState {
    MDL* gpCurrentModel = nullptr;
};
ParseState gState;
}  // namespace

void MDL_Init() {
    IBIS* pIbis = IBIS_Get();
    if (!pIbis) {
        MSG_Bug("Unable to get IBIS structure");
        return;
    }
    auto pMdl = std::make_unique<MDL>();
    gState.gpCurrentModel = pMdl.get();
    IBIS_AddModel(*pIbis, std::move(pMdl));
}

// Only the name of the [Model] line is kept for now, so that pins and other
// references can find their models.
void MDL_HandleLine(LINE_KIND eLine, KEYWORD_ID eKeyword, std::string_view text) {
    if (eLine != LINE_KEYWORD || eKeyword != MODEL || !gState.gpCurrentModel) return;
    CMN_SkipKeyword(text);
    ITEMS items;
    CMN_SplitItems(text, 1, items);
    if (items.uiKept == 1)
        gState.gpCurrentModel->szName.assign(
            items.aItems[0].substr(0, giVersionClass >= 4 ? 40 : 20));
}

void MDL_EndKeyword(KEYWORD_ID eNext) {
    if (eNext >= EXTERNAL_MODEL && eNext <= ADD_SUBMODEL && eNext != MODEL) return;
    gState.gpCurrentModel = nullptr;
}

const char* MDL_TypeName(int eModelType) {
    static const char* const kNames[] = {
        "Input",        "Output",         "I/O",           "3-state",       "Open_drain",
        "I/O_open_drain", "Open_sink",    "I/O_open_sink", "Open_source",   "I/O_open_source",
        "Input_ECL",    "Output_ECL",     "I/O_ECL",       "Terminator",    "Series",
        "Series_switch", "3-state_ECL",   "I/O_diff",      "Output_diff",   "3-state_diff",
        "Input_diff"};
    if (eModelType < MODEL_TYPE_INPUT || eModelType > MODEL_TYPE_INPUT_DIFF) return nullptr;
    return kNames[eModelType - MODEL_TYPE_INPUT];
}

MDL_INDEX MDL_BuildIndex(const IBIS& ibis) {
    MDL_INDEX index;
    for (const auto& pMdl : NewestFirst(ibis.pModels)) index.byName.try_emplace(pMdl->szName, pMdl.get());
    return index;
}

MDL* MDL_Find(const MDL_INDEX& index, std::string_view szName) {
    const auto it = index.byName.find(szName);
    return it == index.byName.end() ? nullptr : it->second;
}

int MDL_FindAndMark(const MDL_INDEX& index, std::string_view szName) {
    MDL* pMdl = MDL_Find(index, szName);
    if (!pMdl) return 0;
    pMdl->bReferenced = true;
    return 1;
}

int MDL_GetTypeByName(const MDL_INDEX& index, std::string_view szName, int& eModelType) {
    const MDL* pMdl = MDL_Find(index, szName);
    if (!pMdl) return 0;
    eModelType = pMdl->eModelType;
    return 1;
}
