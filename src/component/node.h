#pragma once
// [Node Declarations]: the internal nodes of a component, which the Port_map
// lines of its circuit calls may connect ports to besides its pins.
#include <string_view>

struct CMPNT;

// [Node Declarations] keyword: opens the component's node list; a second
// keyword is reported and its names join the same list.
void NODE_HandleKeyword(CMPNT& cmpnt);
// One declaration line: every item on it is a node name.
void NODE_HandleLine(CMPNT& cmpnt, std::string_view text);
// After parsing: node names declared twice, and node names that are pin names.
// True when nothing was found.
bool NODE_CheckNames(const CMPNT& cmpnt);
