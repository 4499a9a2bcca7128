#pragma once
// The subparameter lines of a [Model]: Model_type, Polarity, Enable, the
// name = value test and threshold values, and the C_comp family.
#include <string_view>

struct MDL;

// Reads one data line under [Model] into the model.
void MDL_ReadSubparameter(std::string_view text, MDL& mdl);
