#pragma once
// [Ramp]: a driver's rising and falling edge rates and the load they were
// measured into, for models and submodels.
#include <memory>
#include <string_view>

// One dV/dt line: a voltage step over a time step per corner.
struct RAMPRATIO {
    struct CORNER {
        double dDv = 0.0;
        double dDt = 0.0;
        int eStatus = 0;  // 0 absent or unreadable, 1 numbers read, 2 NA
    };
    CORNER aCorners[3];  // typical, minimum, maximum
};

struct RAMP {
    std::unique_ptr<RAMPRATIO> pDvDtR;  // null until its line is given
    std::unique_ptr<RAMPRATIO> pDvDtF;
    double dRLoad = 0.0;  // ohms
    int bRLoadGiven = 0;  // 1 once a valid R_load was read
};

// [Ramp] starts a ramp in the owner's slot, replacing one given before.
void RAMP_Begin(std::string_view text, std::unique_ptr<RAMP>& slot);
// One data line under [Ramp]; pszOwnerName names the model or submodel.
void RAMP_AddLine(std::string_view text, RAMP& ramp, const char* pszOwnerName);
// Missing edges, when [Ramp] ends.
void RAMP_End(const RAMP& ramp);
// A new file starts.
void RAMP_Reset();
