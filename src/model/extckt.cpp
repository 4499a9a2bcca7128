/*
 * Reads an [External Circuit] section line by line into an EXTCKT record owned by the IBIS root.
 * EXTCKT_Init runs first: it creates the record and its empty body and makes it the open circuit.
 * EXTCKT_HandleLine then takes the name from the keyword line, passes data lines to EXTMDL_AddLine
 * in circuit mode, and at [End External Circuit] runs the body checks and closes the circuit. All
 * state between calls lives in gState, which EXTCKT_Reset clears between files.
 */
#include "model/extckt.h"

#include <string>
#include <unordered_set>

#include "cmn/string.h"
#include "main/msg.h"
#include "model/mdl.h"
#include "root/ibis.h"

namespace {

// Everything the external circuit reader remembers between lines, in one place.
struct ParseState {
    // The open circuit: from its keyword to [End External Circuit], or until
    // the next [External Circuit] replaces it.
    EXTCKT* gpCurrentCircuit = nullptr;
    // Data lines reach the body only while this is [External Circuit]; any other keyword line
    // replaces it.
    KEYWORD_ID geLastKeyword = KEYWORD_ID::NOT_KEY;
    std::unordered_set<std::string> circuitNames;  // names of the circuits of this file
};
ParseState gState;

constexpr const char* kModule = "extckt";
enum BUG_POSITION {
    BUG_DATA_KEYWORD = 1,
    BUG_KEYWORD_TEXT = 2,
};

// The split keeps one item but counts them all, so extra items are reported while the first is
// still used as the name.
void ReadName(EXTCKT& circuit, std::string_view text) {
    if (!CMN_SkipKeyword(text)) {
        MSG_Bug("Unable to eat keyword <%s>: %s %d", "External Circuit", kModule, BUG_KEYWORD_TEXT);
        return;
    }
    ITEMS items;
    CMN_SplitItems(text, 1, items);
    if (items.uiFound == 0) {
        MSG_ErrorLine("'External Circuit' Keyword Missing name");
        return;
    }
    if (items.uiFound > 1)
        MSG_ErrorLine("Incorrect Number of Line Items (%d) For Keyword %s: Expecting %d",
                      static_cast<int>(items.uiFound), "Externa Circuit", 1);
    const std::string_view szName = items.aItems[0];
    // A name over the limit is stored truncated and returns early. For example, 25 characters
    // under version class 3 keeps the first 20, and the reserved-word and duplicate checks are
    // skipped.
    const unsigned uiLimit = giVersionClass >= 4 ? 40 : 20;
    if (szName.size() > uiLimit) {
        MSG_ErrorLine("External Circuit Name Over %d Characters Long", static_cast<int>(uiLimit));
        circuit.szName.assign(szName.substr(0, uiLimit));
        return;
    }
    circuit.szName.assign(szName);
    if (CMN_IsReservedWordExact(szName))
        MSG_ErrorLine("Invalid External Circuit Name (\"%s\"); Reserved Word.",
                      circuit.szName.c_str());
    // insert returns false when a circuit of this file already took the name.
    if (!gState.circuitNames.insert(circuit.szName).second)
        MSG_ErrorLine("External Circuit Name Previously Defined (\"%s\")", circuit.szName.c_str());
}

}  // namespace

void EXTCKT_Reset() { gState = ParseState{}; }

void EXTCKT_Init() {
    IBIS* pIbis = IBIS_Get();
    if (!pIbis) {
        MSG_Bug("Unable to get IBIS structure");
        return;
    }
    // The root owns the record; gpCurrentCircuit only points into it until [End External Circuit]
    // clears it.
    auto pCircuit = std::make_unique<EXTCKT>();
    pCircuit->pBody = EXTMDL_Create();
    pCircuit->uiLine = static_cast<unsigned>(PARSE_GetLineNumber());
    gState.gpCurrentCircuit = pCircuit.get();
    IBIS_AddExternalCircuit(*pIbis, std::move(pCircuit));
    // Series keywords that follow do not belong to the model before.
    MDL_ForgetSeriesSection();
}

void EXTCKT_HandleLine(LINE_KIND eLine, KEYWORD_ID eKeyword, std::string_view text) {
    EXTCKT* pCircuit = gState.gpCurrentCircuit;
    if (!pCircuit) {
        if (eLine == LINE_KEYWORD)
            MSG_ErrorLine("Orphan External Cucuit keyword.");
        else
            MSG_ErrorLine("Orphan data line keyword.");
        return;
    }
    if (eLine == LINE_KEYWORD) {
        gState.geLastKeyword = eKeyword;
        if (eKeyword == KEYWORD_ID::EXTERNAL_CIRCUIT) {
            ReadName(*pCircuit, text);
        } else if (eKeyword == KEYWORD_ID::END_EXTERNAL_CIRCUIT) {
            // The checks run before the pointer is cleared, so a later data line is reported as an
            // orphan.
            EXTMDL_CheckCircuit(*pCircuit->pBody, pCircuit->szName);
            gState.gpCurrentCircuit = nullptr;
        }
        return;
    }
    if (gState.geLastKeyword == KEYWORD_ID::EXTERNAL_CIRCUIT)
        EXTMDL_AddLine(text, *pCircuit->pBody, true);
    else
        MSG_BugLine("Should Not Be Here: %s, %d", kModule, BUG_DATA_KEYWORD);
}
