#pragma once
// Routing of keyword and data lines to the modules that own them, by version
// class and file kind.
#include <string_view>

#include "parse/parse.h"

// Clears the parse state of every keyword module at the start of a file.
void PARSE_ResetModules();

void PARSE_RouteV2(int eKind, LINE_KIND eLine, std::string_view text);
void PARSE_RouteV3(int eKind, LINE_KIND eLine, std::string_view text);
void PARSE_RouteV4(int eKind, LINE_KIND eLine, std::string_view text);
