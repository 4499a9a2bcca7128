#pragma once
// AC/DC consistency: a model's VI tables, moved to the pin and combined, must
// be monotonic, reach the DC ends of its waveforms on their fixtures' load
// lines and drive the timing load through Vmeas; clamp tables must not carry
// extreme currents, nor the unused table of an open-drain or open-source
// model any current at all.
#include <optional>

#include "checks/pwl.h"

struct IBIS;
struct MDL;

// Every model of the file, newest first.
void ACDC_CheckModels(const IBIS& ibis);
void ACDC_CheckModel(const MDL& mdl);

// The combined clamp curves of models with [Add Submodel] entries, with the
// clamps of their dynamic-clamp submodels, in non-driving and driving mode.
void ACDC_CheckSubmodelClamps(const IBIS& ibis);

// The voltage at which the curve meets the load line of a resistor dR to the
// voltage dV: of the crossings on the curve's segments, the one nearest the
// target voltage. No result when the curve has fewer than two usable points,
// starts with falling voltage, or has a segment parallel to the load line.
std::optional<double> ACDC_LoadLinePoint(PWL_ROWS curve, double dV, double dR, int eCorner,
                                         double dTarget);
