#pragma once
// The rules that concern a whole model: when its [Model] header ends, when
// it closes, and after the file.
#include <string_view>
#include <unordered_set>

struct IBIS;
struct MDL;

// The header's own subparameters, when the first keyword after them arrives.
void MDL_CheckHeader(const MDL& mdl);
// The whole model, when it closes.
void MDL_CheckModel(const MDL& mdl);

// After the file: every submodel must be named by some model's [Add Submodel].
void MDL_CheckSubmodelUse(const IBIS& ibis);
// After the file: every [Add Submodel] entry must name a submodel of the file.
void MDL_CheckAddSubmodels(const IBIS& ibis,
                           const std::unordered_set<std::string_view>& submodelNames);
// After the file: the newest model that nothing references, once.
void MDL_CheckUnreferenced(const IBIS& ibis);
