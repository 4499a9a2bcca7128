#pragma once
// [Model] and its subparameters.
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "cmn/rng.h"
#include "model/crv.h"
#include "model/drvsh.h"
#include "model/extmdl.h"
#include "model/mdlnew.h"
#include "model/mspec.h"
#include "model/ramp.h"
#include "model/rcvth.h"
#include "model/sinfo.h"
#include "model/wvfrm.h"
#include "parse/parse.h"

struct IBIS;

// Model type codes; 0 means no Model_type line yet, 1 a line without a valid type.
enum MODEL_TYPE {
    MODEL_TYPE_NONE = 0,
    MODEL_TYPE_NO_TYPE = 1,
    MODEL_TYPE_INPUT = 2,
    MODEL_TYPE_OUTPUT = 3,
    MODEL_TYPE_IO = 4,
    MODEL_TYPE_3_STATE = 5,
    MODEL_TYPE_OPEN_DRAIN = 6,
    MODEL_TYPE_IO_OPEN_DRAIN = 7,
    MODEL_TYPE_OPEN_SINK = 8,
    MODEL_TYPE_IO_OPEN_SINK = 9,
    MODEL_TYPE_OPEN_SOURCE = 10,
    MODEL_TYPE_IO_OPEN_SOURCE = 11,
    MODEL_TYPE_INPUT_ECL = 12,
    MODEL_TYPE_OUTPUT_ECL = 13,
    MODEL_TYPE_IO_ECL = 14,
    MODEL_TYPE_TERMINATOR = 15,
    MODEL_TYPE_SERIES = 16,
    MODEL_TYPE_SERIES_SWITCH = 17,
    MODEL_TYPE_3_STATE_ECL = 18,
    MODEL_TYPE_IO_DIFF = 19,
    MODEL_TYPE_OUTPUT_DIFF = 20,
    MODEL_TYPE_3_STATE_DIFF = 21,
    MODEL_TYPE_INPUT_DIFF = 22,
};

struct ADDSUB {
    std::string szName;  // at most 20 characters
    int eMode = 3;       // 0 Driving, 1 Non-Driving, 2 All, 3 no valid mode
};

// A name = value subparameter (Vinl, Cref, ...) is present once its line was
// seen; eState is VALUE_NUMBER when the value was read and VALUE_NONE when the
// line was rejected after that.
using MDL_VALUE = RNG_ENTRY;

struct MDL {
    std::string szName;  // at most 40 characters (20 before version 4)
    int eModelType = MODEL_TYPE_NONE;
    int ePolarity = 0;  // 0 not given, 1 invalid, 2 Non-Inverting, 3 Inverting
    int eEnable = 0;    // 0 not given, 1 invalid, 2 Active-High, 3 Active-Low
    std::optional<MDL_VALUE> pVinl, pVinh, pVmeas, pCref, pRref, pVref, pCrefDiff, pRrefDiff;
    std::unique_ptr<RNG> pCComp, pCCompPullup, pCCompPulldown, pCCompPowerClamp, pCCompGndClamp;
    std::unique_ptr<RNG> pTemperatureRange, pVoltageRange, pPullupRef, pPulldownRef, pPowerClampRef,
        pGndClampRef, pExternalRef, pTTgnd, pTTpower;
    std::unique_ptr<RNG> pRgnd, pRpower, pRac, pCac;
    std::unique_ptr<SINFO> pSeriesOn, pSeriesOff;  // a Series model keeps its section in pSeriesOn
    std::vector<ADDSUB> pAddSubmodels;             // file order
    std::unique_ptr<CRV> pPulldown, pPullup, pGndClamp, pPowerClamp;
    std::unique_ptr<RAMP> pRamp;
    WVFRM_LIST pRisingWaveforms, pFallingWaveforms;  // file order
    std::unique_ptr<MSPEC> pModelSpec;
    std::unique_ptr<RCVTH> pRcvThresholds;

    // Keywords whose bodies other readers fill: each record is made when the
    // keyword starts it, which is what placement and repeat rules ask.
    std::unique_ptr<EXTMDL> pExternalModel;
    std::unique_ptr<DRVSH_LIST> pDriverSchedule;
    // The keywords of IBIS 5.0 and later, once the model has one.
    std::unique_ptr<MDLNEW> pNewer;

    bool bReferenced = false;
    int eDiffMark = 2;  // 0 once a pin of a [Diff Pin] pair uses this model
};

// Forgets the model of the previous file and the names it has seen.
void MDL_Reset();
void MDL_Init();
void MDL_HandleLine(LINE_KIND eLine, KEYWORD_ID eKeyword, std::string_view text);
void MDL_EndKeyword(KEYWORD_ID eNext);
// Series keywords that follow no longer fill the open model's section.
void MDL_ForgetSeriesSection();

// The name of a type code 2 to 22 ("Input", "I/O_open_drain", ...); nullptr otherwise.
const char* MDL_TypeName(int eModelType);
// The same, with "No Type" for a model without a valid type.
const char* MDL_TypeNameOrNoType(int eModelType);
// The type names a file of this major version may use, from code
// MODEL_TYPE_INPUT on.
std::span<const char* const> MDL_TypeNames(int iVersionClass);

// Type groups that recur in the model rules.
bool MDL_IsThresholdType(int eModelType);  // inputs that need Vinl/Vinh
bool MDL_IsNoLoadType(int eModelType);     // Vmeas, Cref, Rref, Vref refused
bool MDL_IsDiffLoadType(int eModelType);   // Rref_diff, Cref_diff accepted

// Models by exact name, built once after parsing. A name defined twice maps
// to the model a newest-first walk of the model list meets first.
struct MDL_INDEX {
    std::unordered_map<std::string_view, MDL*> byName;
};
MDL_INDEX MDL_BuildIndex(const IBIS& ibis);
MDL* MDL_Find(const MDL_INDEX& index, std::string_view szName);
// MDL_Find that also marks the model it finds as referenced.
MDL* MDL_FindAndMark(const MDL_INDEX& index, std::string_view szName);
// 1 and the model's type for an exact name match, else 0.
int MDL_GetTypeByName(const MDL_INDEX& index, std::string_view szName, int& eModelType);
