#include "component/cmpnt.h"

#include <memory>

#include "main/msg.h"
#include "root/ibis.h"

namespace {
struct ParseState {
    CMPNT* gpCmpnt = nullptr;
};
ParseState gState;
}  // namespace

void CMPNT_Init() {
    IBIS* pIbis = IBIS_Get();
    if (!pIbis) {
        MSG_BugLine("%s:%d:Unable to get IBIS.", "cmpnt", __LINE__);
        return;
    }
    auto pCmpnt = std::make_unique<CMPNT>();
    gState.gpCmpnt = pCmpnt.get();
    IBIS_AddComponent(*pIbis, std::move(pCmpnt));
}

void CMPNT_HandleLine(LINE_KIND, KEYWORD_ID, std::string_view) {}

void CMPNT_EndKeyword(KEYWORD_ID eNext) {
    if (eNext >= MANUFACTURER && eNext <= END_CIRCUIT_CALL) return;
    gState.gpCmpnt = nullptr;
}

void CMPNT_Check(IBIS&) {}
