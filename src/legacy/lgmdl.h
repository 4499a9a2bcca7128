#pragma once
// [Model] blocks of IBIS 1.x files, read and checked in the first pass.
#include <array>
#include <string>
#include <string_view>

#include "legacy/lgvalue.h"

struct LGLINE;

// Model types, in table order; LGMDL_TYPE_NONE while none is known.
enum LGMDL_TYPE {
    LGMDL_TYPE_NONE = -1,
    LGMDL_TYPE_INPUT = 0,
    LGMDL_TYPE_OUTPUT,
    LGMDL_TYPE_IO,
    LGMDL_TYPE_3STATE,
    LGMDL_TYPE_OPEN_DRAIN,
};

// The VI tables of a model, in the order their end checks run.
enum LGCRV_KIND { LGCRV_PULLDOWN, LGCRV_PULLUP, LGCRV_GND_CLAMP, LGCRV_POWER_CLAMP, LGCRV_COUNT };

// Most rows a VI table may have.
constexpr size_t LGCRV_MAX_ROWS = 100;

struct LGROW {
    LGVALUE voltage;
    std::array<LGVALUE, 3> current;  // typical, minimum, maximum
};

struct LGCRV {
    long lRows = -1;  // -1 while its keyword is absent
    std::array<LGROW, LGCRV_MAX_ROWS> rows;
};

// One record, reused for every model.
struct LGMDL {
    std::string szName;
    int eType = LGMDL_TYPE_NONE;
    int ePolarity = -1;
    int eEnable = -1;
    bool bTypeSeen = false;
    bool bPolaritySeen = false;
    bool bEnableSeen = false;
    bool bVinlSeen = false;
    bool bVinhSeen = false;
    LGVALUE vinl;
    LGVALUE vinh;
    bool bCCompSeen = false;
    std::array<LGVALUE, 3> cComp;  // typical, minimum, maximum
    bool bVoltageRangeSeen = false;
    std::array<LGVALUE, 3> voltageRange;
    std::array<LGCRV, LGCRV_COUNT> crvs;
    bool bRampSeen = false;
    // dV/dt_r and dV/dt_f: given or not, and typical, minimum, maximum as
    // rise and time.
    std::array<bool, 2> abRatioSeen{};
    std::array<std::array<LGVALUE, 6>, 2> ratios;
};

void LGMDL_Reset();
// Reads the model that the [Model] line opens and its keywords, leaving the
// first line that is not the model's in `line`.
void LGMDL_Read(LGLINE& line);
// Whether the first pass met a model of this name (exact case).
bool LGMDL_IsDefined(std::string_view szName);
// GND, NC and POWER, in any letter case.
bool LGMDL_IsReservedName(std::string_view szName);
