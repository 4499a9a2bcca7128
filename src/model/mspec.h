#pragma once
// [Model Spec]: thresholds, hysteresis, overshoot and pulse limits and the
// timing test load of a model, each a typ/min/max value.
#include <memory>
#include <string_view>

#include "cmn/rng.h"

struct MDL;

struct MSPEC {
    int bHysteresis = 0;  // set at the end: all four hysteresis thresholds given
    std::unique_ptr<RNG> pVinh, pVinl, pVinhPlus, pVinhMinus, pVinlPlus, pVinlMinus;
    std::unique_ptr<RNG> pSOvershootLow, pSOvershootHigh, pDOvershootLow, pDOvershootHigh,
        pDOvershootTime;
    std::unique_ptr<RNG> pPulseHigh, pPulseLow, pPulseTime;
    std::unique_ptr<RNG> pVmeas, pVref, pCref, pRref, pRrefDiff, pCrefDiff;
    std::unique_ptr<RNG> pVrefRising, pVrefFalling, pCrefRising, pCrefFalling, pRrefRising,
        pRrefFalling, pVmeasRising, pVmeasFalling;
};

// [Model Spec] starts a record in the model's slot, replacing one given before.
void MSPEC_Begin(std::string_view text, std::unique_ptr<MSPEC>& slot);
// One data line; the model's type decides which lines suit it.
void MSPEC_AddLine(std::string_view text, MSPEC& mspec, const MDL& mdl);
// The consistency of the whole set, when the keyword ends.
void MSPEC_End(MDL& mdl);
// A new file starts.
void MSPEC_Reset();
