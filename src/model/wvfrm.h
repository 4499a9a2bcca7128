#pragma once
// Waveforms: a time table with the fixture it was measured into. One reader
// serves the waveforms of models and submodels, the pulse tables of
// submodels and the golden waveforms of test data.
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "cmn/rng.h"

// A fixture value is present once its line was seen; it holds a number only
// when the line was read.
using WVFRM_VALUE = RNG_ENTRY;

struct WVFRM {
    std::optional<WVFRM_VALUE> pRFixture, pVFixture, pVFixtureMin, pVFixtureMax, pCFixture,
        pLFixture, pRDut, pLDut, pCDut;
    RNGP_TABLE pRows;  // time, then typical, minimum, maximum voltage; file order
    // The [Composite Current] that follows the waveform in a file of IBIS 5.0
    // or later: time, then typical, minimum, maximum current.
    std::unique_ptr<RNGP_TABLE> pCompositeCurrent;
};

// The waveforms of one owner slot, in file order.
using WVFRM_LIST = std::vector<std::unique_ptr<WVFRM>>;

// Which end checks a waveform gets.
enum WVFRM_KIND {
    WVFRM_KIND_MODEL = 0,   // a model's or submodel's waveform: needs its fixture
    WVFRM_KIND_PULSE = 1,   // a submodel pulse table: offsets that return to their start
    WVFRM_KIND_GOLDEN = 2,  // a golden waveform of test data
};

// A waveform keyword appends a waveform to the slot and makes it current.
void WVFRM_Begin(std::string_view text, WVFRM_LIST& slot, const char* pszName);
// One data line of the current waveform: a fixture line or a table row.
void WVFRM_AddLine(std::string_view text, const char* pszName);
// One data line of a table that has a waveform's rows without its fixture
// ([Composite Current]): a time row, the time rising from row to row, as many
// rows as a waveform may hold.
void WVFRM_AddTimeRow(std::string_view text, const char* pszName, RNGP_TABLE& rows);
// The end checks of the current waveform, which is then forgotten.
void WVFRM_End(const char* pszLabel, WVFRM_KIND eKind);
// A new file starts: no waveform is current.
void WVFRM_Reset();
