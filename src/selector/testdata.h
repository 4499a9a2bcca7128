#pragma once
// [Test Data]: a named test of a driver model into a test load, with the
// golden waveforms a simulation of it should reproduce.
#include <optional>
#include <string>
#include <string_view>

#include "model/wvfrm.h"
#include "parse/parse.h"
#include "selector/testload.h"

// The golden waveform slots of a test data.
enum TESTDATA_SLOT {
    SLOT_RISING_NEAR = 0,
    SLOT_FALLING_NEAR = 1,
    SLOT_RISING_FAR = 2,
    SLOT_FALLING_FAR = 3,
    SLOT_DIFF_RISING_NEAR = 4,
    SLOT_DIFF_FALLING_NEAR = 5,
    SLOT_DIFF_RISING_FAR = 6,
    SLOT_DIFF_FALLING_FAR = 7,
    SLOT_COUNT = 8,
};

struct TESTDATA {
    std::string szName;  // at most 109 characters; empty when the keyword had none
    int eTestDataType = TEST_TYPE_NONE;
    // A text sub-parameter is given once a setting was stored.
    std::optional<std::string> szDriverModel;     // at most 20 characters (40 from version 4)
    std::optional<std::string> szDriverModelInv;  // the same limit
    std::optional<std::string> szTestLoad;        // at most 110 characters
    WVFRM_LIST pWaveforms[SLOT_COUNT];            // by TESTDATA_SLOT
};

// A new file starts: no test data is current and no name is known.
void TESTDATA_Reset();
void TESTDATA_Init();
void TESTDATA_HandleLine(LINE_KIND eLine, KEYWORD_ID eKeyword, std::string_view text);
void TESTDATA_EndKeyword(KEYWORD_ID eNext);
// After the file: each test data against its models, its test load and the
// differential pairs.
void TESTDATA_Check(IBIS& ibis, const MDL_INDEX& models);
