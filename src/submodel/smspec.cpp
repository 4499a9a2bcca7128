/*
 * Reads the data lines of one [Submodel Spec] keyword into an SMSPEC. SMSPEC_Begin puts a fresh
 * record in the submodel's slot, SMSPEC_HandleLine fills one of its three range values per line,
 * and SMSPEC_End reports a spec that got none. The member pointers in kSubparams let one path fill
 * all three values.
 */
#include "submodel/smspec.h"

#include "cmn/string.h"
#include "main/msg.h"

namespace {

const char* const kModule = "smspec";
enum POSITION {
    POS_SKIP_KEYWORD = 1,
};

struct SUBPARAM {
    const char* pszName;
    std::unique_ptr<RNG> SMSPEC::*pField;
};
// Names are matched exactly against the first item of the line.
const SUBPARAM kSubparams[] = {
    {"V_trigger_r", &SMSPEC::pVTriggerR},
    {"V_trigger_f", &SMSPEC::pVTriggerF},
    {"Off_delay", &SMSPEC::pOffDelay},
};

}  // namespace

// The slot is replaced even after the error, so values read for the earlier spec are dropped.
void SMSPEC_Begin(std::string_view text, std::unique_ptr<SMSPEC>& slot) {
    if (slot) MSG_ErrorLine("Sub Model Specification: Already Defined for this sub model");
    slot = std::make_unique<SMSPEC>();
    CMN_CheckKeywordAlone(text, "Submodel Spec", kModule, POS_SKIP_KEYWORD);
}

void SMSPEC_HandleLine(std::string_view text, SMSPEC& spec, const char* pszSubmodelName) {
    // The name ends at a blank or at "=".
    ITEMS name;
    CMN_SplitItems(text, 1, name, '=');
    // A blank line gives an empty item, which matches no name and is reported as unknown.
    const std::string_view item = name.uiKept ? name.aItems[0] : std::string_view{};
    const SUBPARAM* pSub = nullptr;
    for (const SUBPARAM& sub : kSubparams)
        if (item == sub.pszName) pSub = &sub;
    if (!pSub) {
        MSG_ErrorLine("Unknown Line Among Sub Model Spec Data");
        return;
    }
    std::unique_ptr<RNG>& field = spec.*pSub->pField;
    if (field) {
        MSG_ErrorLine("%s Already Defined For Submodel '%s'", pSub->pszName, pszSubmodelName);
        return;
    }
    // The values are what follows the first blank-delimited word, so an "="
    // written there is read as the typical value, and refused.
    const std::string_view values = CMN_SkipToken(CMN_SkipBlanks(text));
    // The range is created before parsing, so a rejected line still counts as given, and a repeat
    // of it is reported.
    RNG& rng = *(field = std::make_unique<RNG>());
    RNG_Parse(values, pSub->pszName, rng);
    if (rng.typ.eState == VALUE_NA) MSG_ErrorLine("'NA' not allowed for Typical value");
}

// Only presence is tested, so a spec whose single line held invalid values is not reported as
// empty.
void SMSPEC_End(const SMSPEC& spec, const char* pszSubmodelName) {
    if (!spec.pVTriggerR && !spec.pVTriggerF && !spec.pOffDelay)
        MSG_Error("Submodel %s: Empty Submodel Spec", pszSubmodelName);
}
