/*
 * Reads a component's [Package] block and its [Package Model] name, and checks both once parsing
 * ends. PKG_HandleKeyword opens the package, and PKG_HandleLine fills one of its three typ/min/max
 * values through the kSubparameters table. PKG_CheckComplete then reports any value still unset.
 * PKG_LookupPackageModel resolves a model name against the IBIS root and searches the package
 * directory when the first lookup fails.
 */
#include "component/pkg.h"

#include <string>

#include "cmn/string.h"
#include "component/cmpnt.h"
#include "main/msg.h"
#include "package/pkgmdl.h"
#include "root/ibis.h"

namespace {

constexpr const char* kModule = "pkg";
// The code printed after the module name when MSG_Bug reports that no IBIS root is available.
enum BUG_POSITION {
    BUG_NO_ROOT = 201,
};

// The three sub-parameters of [Package], each a typ/min/max value.
struct SUBPARAMETER {
    const char* pszName;
    // A member pointer, so that lookup by name and the completeness check walk the same list to
    // reach a field of any PKG.
    std::unique_ptr<RNG> PKG::*pValue;
};
const SUBPARAMETER kSubparameters[] = {
    {"R_pkg", &PKG::pRpkg},
    {"L_pkg", &PKG::pLpkg},
    {"C_pkg", &PKG::pCpkg},
};

bool PackageModelDefined(const IBIS& ibis, std::string_view szName) {
    return PKGMDL_Find(ibis, szName) != nullptr;
}
bool SearchPackageDirectory(std::string_view szName) { return PKGMDL_SearchDirectory(szName) != 0; }

}  // namespace

void PKG_HandleKeyword(CMPNT& cmpnt, std::string_view arg) {
    // A second [Package] is refused, and the first one is kept along with any values already read.
    if (cmpnt.pPackage) {
        MSG_ErrorLine("Duplicate Package keyword.");
        return;
    }
    // The stray data is reported but the package is still opened, so its sub-parameter lines are
    // still read.
    if (!arg.empty()) MSG_ErrorLine("Unknown data after Package keyword.");
    cmpnt.pPackage.emplace();
}

void PKG_HandleLine(CMPNT& cmpnt, std::string_view text) {
    CMN_ASSERT(cmpnt.pPackage, kModule);
    ITEMS items;
    CMN_SplitItems(text, 4, items);
    // A line holds exactly the name and its typ, min and max columns; for example "R_pkg 0.2 0.1"
    // has 3 columns and is rejected whole.
    if (items.uiFound != 4) {
        MSG_ErrorLine("Expected %d columns in Package sub-parameter line, found %d columns.", 4,
                      static_cast<int>(items.uiFound));
        return;
    }
    const std::string_view name = items.aItems[0];
    const SUBPARAMETER* pSub = nullptr;
    for (const SUBPARAMETER& sub : kSubparameters) {
        if (CMN_EqualNoCase(name, sub.pszName)) {
            pSub = &sub;
            break;
        }
    }
    if (!pSub) {
        MSG_ErrorLine("Unknown Package subparameter.");
        return;
    }
    // A value that is already set means the sub-parameter was given twice, and the first value
    // stays.
    std::unique_ptr<RNG>& value = (*cmpnt.pPackage).*(pSub->pValue);
    if (value) {
        MSG_ErrorLine("Duplicate %s sub-parameter.", pSub->pszName);
        return;
    }
    // The values are named in messages as the line writes the sub-parameter.
    const std::string szName(name);
    // The values are parsed from the raw text after the name token, not from the split items.
    const std::string_view rest = CMN_SkipToken(CMN_SkipBlanks(text));
    RNG rng;
    if (!RNG_Parse(rest, szName.c_str(), rng)) {
        MSG_ErrorLine("Unable to parse data for Package subparameter '%s'.", szName.c_str());
        return;
    }
    // The value is stored even when typ is not a number, so a later line with the same name is
    // reported as a duplicate and PKG_CheckComplete does not report it again.
    value = std::make_unique<RNG>(rng);
    if (rng.typ.eState != VALUE_NUMBER) MSG_ErrorLine("The typical column must be specified.");
}

void PKG_CheckComplete(const CMPNT& cmpnt) {
    // Expects the component to have a package. Each unset field gives its own error.
    for (const SUBPARAMETER& sub : kSubparameters)
        if (!((*cmpnt.pPackage).*(sub.pValue)))
            MSG_Error("Component '%s': Required sub-parameter %s not found.", cmpnt.szName.c_str(),
                      sub.pszName);
}

void PKG_HandlePackageModel(CMPNT& cmpnt, std::string_view arg) {
    CMN_SetText(cmpnt.szPackageModel, arg, 40, "Package_Model");
    CMN_CheckReservedWord(cmpnt.szPackageModel);
}

// Package model references are resolved only after the whole file is read:
// a component may name a package model defined later in the file, or only in
// a .pkg file of the same directory.
void PKG_LookupPackageModel(const CMPNT& cmpnt, std::string_view szName) {
    if (szName.empty()) return;
    const IBIS* pIbis = IBIS_Get();
    if (!pIbis) {
        MSG_Bug("%s:%d:Unable to get IBIS?", kModule, BUG_NO_ROOT);
        return;
    }
    if (PackageModelDefined(*pIbis, szName)) return;
    // The directory is searched only once, and a nonzero search result counts only if the name is
    // then defined in the root.
    if (SearchPackageDirectory(szName) && PackageModelDefined(*pIbis, szName)) return;
    MSG_Error("Unable to find Package Model '%.*s' for Component '%s'", SV_ARG(szName),
              cmpnt.szName.c_str());
}
