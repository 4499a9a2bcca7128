#pragma once
// The four delays of a [Driver Schedule] entry: after how long the scheduled
// model switches on and off for a rising and a falling edge.
#include <string_view>

#include "cmn/rng.h"

struct DLY {
    RNG_ENTRY RiseOnDly, RiseOffDly, FallOnDly, FallOffDly;  // seconds
};

// Reads the delays of one entry (the text after its model name) and checks
// which of them may stand together; pszEntry names the entry's model.
void DLY_Parse(std::string_view text, const char* pszEntry, DLY& dly);
