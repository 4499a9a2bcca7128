#include "model/mdl.h"

#include <memory>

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

void MDL_HandleLine(LINE_KIND, KEYWORD_ID, std::string_view) {}

void MDL_EndKeyword(KEYWORD_ID eNext) {
    if (eNext >= EXTERNAL_MODEL && eNext <= ADD_SUBMODEL && eNext != MODEL) return;
    gState.gpCurrentModel = nullptr;
}
