#pragma once
// [Submodel]: circuitry that a model adds through [Add Submodel] - a dynamic
// clamp, a bus hold or a fall-back driver - with its spec, tables, ramp,
// waveforms and pulse tables.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>

#include "model/crv.h"
#include "model/ramp.h"
#include "model/wvfrm.h"
#include "parse/parse.h"
#include "submodel/smspec.h"

struct IBIS;

// 0 means no Submodel_type line yet, 1 a line without a valid type.
enum SUBMODEL_TYPE {
    SUBMODEL_TYPE_NONE = 0,
    SUBMODEL_TYPE_INVALID = 1,
    SUBMODEL_TYPE_DYNAMIC_CLAMP = 2,
    SUBMODEL_TYPE_BUS_HOLD = 3,
    SUBMODEL_TYPE_FALL_BACK = 4,
};

struct SUBMDL {
    std::string szName;  // at most 20 characters
    int eSubmodelType = SUBMODEL_TYPE_NONE;
    std::unique_ptr<CRV> pPulldown, pPullup, pGndClamp, pPowerClamp;
    std::unique_ptr<RAMP> pRamp;
    WVFRM_LIST pRisingWaveforms, pFallingWaveforms;  // file order
    WVFRM_LIST pGndPulseTable, pPowerPulseTable;     // at most one table each
    std::unique_ptr<SMSPEC> pSpec;
};

// A new file starts: no submodel is current and no name has been seen.
void SUBMDL_Reset();
void SUBMDL_Init();
void SUBMDL_HandleLine(LINE_KIND eLine, KEYWORD_ID eKeyword, std::string_view text);
void SUBMDL_EndKeyword(KEYWORD_ID eNext);
// What the submodel's type requires, then its trigger voltages against its
// waveforms; run when the submodel ends.
void SUBMDL_CheckRules(const SUBMDL& submdl);

// The names of the file's submodels, built once after parsing.
std::unordered_set<std::string_view> SUBMDL_BuildNameSet(const IBIS& ibis);
