#pragma once
// [Submodel Spec]: the voltages that switch a submodel on and the delay that
// switches it off again.
#include <memory>
#include <string_view>

#include "cmn/rng.h"

// Each value is given once its line was accepted, whatever the line held.
struct SMSPEC {
    std::unique_ptr<RNG> pVTriggerR, pVTriggerF, pOffDelay;
};

// [Submodel Spec] starts a new, empty record in the submodel's slot,
// replacing one given before.
void SMSPEC_Begin(std::string_view text, std::unique_ptr<SMSPEC>& slot);
// One data line; pszSubmodelName names the owner in the messages.
void SMSPEC_HandleLine(std::string_view text, SMSPEC& spec, const char* pszSubmodelName);
// A spec that gives nothing, when the keyword ends.
void SMSPEC_End(const SMSPEC& spec, const char* pszSubmodelName);
