#pragma once
// [Receiver Thresholds]: single-valued input thresholds of a model.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "cmn/rng.h"

struct IBIS;
struct MDL;

// A threshold is present once its line was seen; it holds a number only when
// the line was read.
using RCVTH_VALUE = RNG_ENTRY;

struct RCVTH {
    std::optional<RCVTH_VALUE> pVth, pVthMin, pVthMax, pVinhAc, pVinhDc, pVinlAc, pVinlDc,
        pThresholdSensitivity;
    std::string szReferenceSupply;  // empty until an accepted value is read
    std::optional<RCVTH_VALUE> pVcrossLow, pVcrossHigh, pVdiffAc, pVdiffDc, pTslewAc, pTdiffslewAc;
};

// [Receiver Thresholds] starts a record in the model's slot, replacing one
// given before.
void RCVTH_Begin(std::string_view text, std::unique_ptr<RCVTH>& slot);
void RCVTH_AddLine(std::string_view text, RCVTH& rcvth);
// The dependency between its own lines, when the keyword ends.
void RCVTH_End(const MDL& mdl);
// After the file: the thresholds a single-ended or a differential receiver
// needs. Every model is asked about [Diff Pin] use, which marks it.
void RCVTH_Check(IBIS& ibis);
