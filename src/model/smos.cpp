/*
 * Reads the [Series_MOSFET] entries of a series section. SMOS_Begin appends a new entry to the
 * section's list, records it and its keyword line in a shared parse state, and opens its V/I
 * curve. SMOS_AddLine sends the first data line to the Vds reader and each later one to the curve,
 * and SMOS_End checks Vds and closes the curve. Begin must come before AddLine and End, and
 * SMOS_Reset clears the state for each file.
 */
#include "model/smos.h"

#include "cmn/string.h"
#include "main/msg.h"
#include "model/mdl.h"
#include "parse/parse.h"

namespace {

const char* const kModule = "smos";
enum POSITION {
    POS_SKIP_KEYWORD = 1,
};

// A section holds at most this many MOSFETs.
constexpr size_t kMaxMosfets = 100;

// Everything the MOSFET reader remembers between lines, in one place.
struct ParseState {
    // Points to a heap-held entry of the list, so it stays valid as later entries are appended.
    SMOS* gpCurrentMosfet = nullptr;  // the last entry begun
    bool bExpectVds = false;          // its next data line is its Vds line
    unsigned long uiMosfetLine = 0;   // the line of its keyword
};
ParseState gState;

void ReadVds(std::string_view text, SMOS& smos) {
    ITEMS name;
    CMN_SplitItems(text, 1, name, '=');
    if (name.uiKept == 0 || name.aItems[0] != "Vds") {
        MSG_ErrorLine("Unknown data line in Series_MOSFET");
        return;
    }
    if (smos.pVds) {
        MSG_ErrorLine("Vds is already defined");
        return;
    }
    // Given from here on, even if the line is refused.
    RNG_ReadNameValue(text, "Vds", smos.pVds.emplace());
}

}  // namespace

void SMOS_Reset() { gState = ParseState{}; }

void SMOS_Begin(std::string_view text, SMOS_LIST& mosfets) {
    const size_t uiEarlier = mosfets.size();
    SMOS& smos = *mosfets.emplace_back(std::make_unique<SMOS>());
    // The entry is appended before the check, so the 101st entry and later ones are still kept and
    // read, with an error each.
    if (uiEarlier >= kMaxMosfets) MSG_ErrorLine("More than 100 [Series_MOSFET]s are defined");
    CMN_CheckKeywordAlone(text, "[Series_MOSFET]", kModule, POS_SKIP_KEYWORD);
    gState.uiMosfetLine = PARSE_GetLineNumber();
    gState.gpCurrentMosfet = &smos;
    gState.bExpectVds = true;
    CRV_Begin(text, "Series_MOSFET", smos.pVi);
}

void SMOS_AddLine(std::string_view text) {
    CMN_ASSERT(gState.gpCurrentMosfet, kModule);
    SMOS& smos = *gState.gpCurrentMosfet;
    // Only the first data line goes to ReadVds, whatever it holds; if that line is not Vds, it is
    // reported and the entry stays without a Vds.
    if (gState.bExpectVds) {
        gState.bExpectVds = false;
        ReadVds(text, smos);
        return;
    }
    CRV_AddRow(text, *smos.pVi, "Series_MOSFET");
}

void SMOS_End(const MDL& mdl, KEYWORD_ID eKeyword) {
    CMN_ASSERT(gState.gpCurrentMosfet, kModule);
    const SMOS& smos = *gState.gpCurrentMosfet;
    const int iLine = static_cast<int>(gState.uiMosfetLine);
    const char* pszModel = mdl.szName.c_str();
    // A Vds that was refused is present but not a number, so it escapes the sign check.
    if (!smos.pVds)
        MSG_Error("Model %s: Vds not specified for [Series MOSFET] defined on line %d", pszModel,
                  iLine);
    else if (smos.pVds->IsNumber() && smos.pVds->dValue < 0)
        MSG_Error("Model %s: Vds should be >= 0 for [Series MOSFET] defined on line %d", pszModel,
                  iLine);
    if (smos.pVi) CRV_End(pszModel, mdl.eModelType, eKeyword, *smos.pVi, "Series_MOSFET", "Model");
}
