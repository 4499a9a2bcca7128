#pragma once
// Plausibility of values that are legal but physically unlikely: package and
// pin parasitics, die capacitance, ramp times, and drivers without the table
// their type needs. Only warnings.
struct IBIS;
struct CMPNT;
struct MDL;
struct RAMPRATIO;

// Each component's package and pins, newest component first.
void RANGE_CheckComponents(const IBIS& ibis);
// Each model's C_comp family, ramp and drive tables, newest first.
void RANGE_CheckModels(const IBIS& ibis);
// The ramps of submodels, newest first.
void RANGE_CheckSubmodels(const IBIS& ibis);

// One edge of a ramp: a dt above a millisecond, per corner. pszOwnerWord is
// "Model" or "Sub Model".
void RANGE_CheckRamp(const RAMPRATIO* pRatio, const char* pszEdge, const char* pszOwnerName,
                     const char* pszOwnerWord);
