#pragma once
// [Component] and the keywords that belong to it.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "component/apkg.h"
#include "component/circuit.h"
#include "component/difpin.h"
#include "component/pin.h"
#include "component/pinmpg.h"
#include "component/pkg.h"
#include "component/spinmpg.h"
#include "component/sswch.h"
#include "parse/parse.h"

struct IBIS;
struct MDL;
struct MDL_INDEX;
struct MSEL_INDEX;

// Si_location and Timing_location settings.
enum LOCATION {
    LOCATION_NONE = 0,     // not given
    LOCATION_INVALID = 1,  // given, but not a valid setting
    LOCATION_DIE = 2,
    LOCATION_PIN = 3,
};

struct CMPNT {
    std::string szName;          // at most 40 characters
    std::string szManufacturer;  // at most 40 characters
    std::optional<PKG> pPackage;
    unsigned uiPinColumns = 0;   // columns of the [Pin] header; 0 while no [Pin]
    std::vector<PIN> pPins;      // file order
    std::string szPackageModel;  // at most 40 characters; empty when none
    unsigned uiPinMappingColumns = 0;
    std::vector<PINMPG> pPinMappings;  // file order
    unsigned uiDiffPinColumns = 0;
    std::vector<DIFPIN> pDiffPins;  // file order
    DIFPIN_MODELS diffPinModels;    // after parsing, from CMPNT_IndexDiffPins
    int eSiLocation = LOCATION_NONE;
    int eTimingLocation = LOCATION_NONE;
    unsigned uiSeriesPinMappingColumns = 0;
    std::vector<SPINMPG> pSeriesPinMappings;  // file order
    std::vector<SSWCH> pSeriesSwitchGroups;   // file order
    std::vector<APKG> pAltPackageModels;      // file order
    // [Node Declarations] names in file order (walks go newest first); absent
    // while the component has no [Node Declarations] keyword.
    std::optional<std::vector<std::string>> pNodeList;
    std::vector<CCALL> pCircuitCalls;  // file order; walks go newest first
    // From IBIS 7.0 on, a POWER or GND pin may name its bus by its signal
    // name: those signal names, by the pin's index in pPins. Pins keep no
    // signal name otherwise.
    std::unordered_map<size_t, std::string> supplySignals;
};

// [Component] opens a record; the line itself follows through CMPNT_HandleLine.
// Forgets the component of the previous file.
void CMPNT_Reset();
void CMPNT_Init();
void CMPNT_HandleLine(LINE_KIND eLine, KEYWORD_ID eKeyword, std::string_view text);
// The open component keyword has ended; eNext is the keyword that follows.
void CMPNT_EndKeyword(KEYWORD_ID eNext);
// The component step of the post-parse checks.
void CMPNT_Check(IBIS& ibis, const MDL_INDEX& models, const MSEL_INDEX& selectors);
// Indexes each component's [Diff Pin] pairs by the models they use, for
// CMPNT_FindDiffPinModel; run once after parsing.
void CMPNT_IndexDiffPins(IBIS& ibis, const MSEL_INDEX& selectors);
// 1 when a pin of some component's [Diff Pin] pair uses the model, which is
// then marked differential; the pin is returned through ppPin when given.
int CMPNT_FindDiffPinModel(MDL& mdl, const PIN** ppPin = nullptr);
