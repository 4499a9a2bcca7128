#pragma once
// The lumped package of a component ([Package] with R_pkg, L_pkg, C_pkg) and
// the package model it names ([Package Model]).
#include <memory>
#include <optional>
#include <string_view>

#include "cmn/rng.h"

struct CMPNT;

struct PKG {
    std::unique_ptr<RNG> pRpkg;  // unset until its line is read
    std::unique_ptr<RNG> pLpkg;
    std::unique_ptr<RNG> pCpkg;
};

// [Package] keyword, with the text after the bracket.
void PKG_HandleKeyword(CMPNT& cmpnt, std::string_view arg);
// One R_pkg, L_pkg or C_pkg line under [Package].
void PKG_HandleLine(CMPNT& cmpnt, std::string_view text);
// When the component closes: every sub-parameter of its [Package] must be set.
void PKG_CheckComplete(const CMPNT& cmpnt);

// [Package Model] keyword, with the text after the bracket.
void PKG_HandlePackageModel(CMPNT& cmpnt, std::string_view arg);
// After parsing: resolves one package model name that a component uses.
void PKG_LookupPackageModel(const CMPNT& cmpnt, std::string_view szName);
