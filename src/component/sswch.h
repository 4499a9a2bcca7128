#pragma once
// [Series Switch Groups]: which function groups of series switches are on or
// off together.
#include <string>
#include <string_view>
#include <vector>

struct CMPNT;

// One group definition: a state word, group names, and a closing "/"; it
// may run over several lines.
struct SSWCH {
    std::string szState;                  // "On" or "Off"
    std::vector<std::string> ppszGroups;  // at most 20 characters each, in order
};

// A component opened or a new file started: no definition is being filled.
void SSWCH_Reset();
void SSWCH_HandleKeyword(CMPNT& cmpnt, std::string_view arg);
void SSWCH_HandleLine(CMPNT& cmpnt, std::string_view text);
// After the file: every group named here must be used by a series pin
// mapping line of the component.
void SSWCH_Check(const CMPNT& cmpnt);
