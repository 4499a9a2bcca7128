#pragma once
// [Component] blocks of IBIS 1.x files, read and checked in the second pass.
#include <array>
#include <string>

#include "legacy/lgvalue.h"

struct LGLINE;

// Most pins a component may have.
constexpr long LGCMPNT_MAX_PINS = 1024;

// One record, reused for every component. Pins are checked as they are read;
// only their names stay, for the check against repeats.
struct LGCMPNT {
    std::string szName;
    std::string szManufacturer;
    bool bManufacturerSeen = false;
    bool bPackageSeen = false;
    // R_pkg, L_pkg, C_pkg: given or not, and typical, minimum, maximum.
    std::array<bool, 3> abPackageSeen{};
    std::array<std::array<LGVALUE, 3>, 3> package;
    long lPins = -1;        // -1 while [Pin] is absent
    bool bPinData = false;  // a line followed [Pin], read or not
};

// Reads the component that the [Component] line opens and its keywords,
// leaving the first line that is not the component's in `line`.
void LGCMPNT_Read(LGLINE& line);
