#include "component/apkg.h"

#include <string>

#include "cmn/string.h"
#include "component/cmpnt.h"
#include "main/msg.h"

namespace {

// The alternate names the open component has listed so far, for the
// repeated-name check.
struct ParseState {
    CMN_NAME_SET names;
};
ParseState gState;

}  // namespace

void APKG_Reset() { gState = ParseState{}; }

void APKG_HandleKeyword(CMPNT& cmpnt, std::string_view arg) {
    if (!cmpnt.pAltPackageModels.empty())
        MSG_ErrorLine("Duplicate [Alternate Package Models] keyword.");
    else if (!arg.empty())
        MSG_ErrorLine("Unknown data after [Alternate Package Models] keyword.");
}

void APKG_HandleLine(CMPNT& cmpnt, std::string_view text) {
    if (text.size() > 40)
        MSG_ErrorLine("Invalid Package Model name: '%.*s' is too long.", SV_ARG(text));
    // The full name is compared: stored names are cut to 40 characters, so
    // a longer name never repeats one of them.
    if (gState.names.contains(text))
        MSG_ErrorLine("Package Model Name Previously Defined (\"%.*s\")", SV_ARG(text));
    APKG& apkg = cmpnt.pAltPackageModels.emplace_back();
    apkg.szName.assign(text.substr(0, 40));
    gState.names.insert(apkg.szName);
}

void APKG_HandleEnd(const CMPNT& cmpnt, std::string_view arg) {
    if (!arg.empty()) MSG_ErrorLine("Unknown data after [End Alternate Package Models] keyword.");
    if (cmpnt.pAltPackageModels.empty())
        MSG_ErrorLine("Alternate Package Model has no package models defined");
    else if (cmpnt.pAltPackageModels.size() == 1)
        MSG_WarningLine("Alternate Package Model has only one package model defined");
}
