#pragma once
// The line reader and keyword recognizer of versions 2.x to 4.x.
#include <string>
#include <string_view>

enum class KEYWORD_ID {
    IBIS_VER = 0,
    COMMENT_CHAR = 1,
    FILE_NAME = 2,
    FILE_REV = 3,
    DATE = 4,
    SOURCE = 5,
    NOTES = 6,
    DISCLAIMER = 7,
    COPYRIGHT = 8,
    COMPONENT = 9,
    MANUFACTURER = 10,
    PACKAGE = 11,
    PIN = 12,
    PACKAGE_MODEL = 13,
    PIN_MAPPING = 14,
    DIFF_PIN = 15,
    SERIES_SWITCH_GROUPS = 16,
    SERIES_PIN_MAPPING = 17,
    ALTERNATE_PACKAGE_MODELS = 18,
    END_ALTERNATE_PACKAGE_MODELS = 19,
    NODE_DECLARATIONS = 20,
    END_NODE_DECLARATIONS = 21,
    CIRCUIT_CALL = 22,
    END_CIRCUIT_CALL = 23,
    EXTERNAL_CIRCUIT = 24,
    END_EXTERNAL_CIRCUIT = 25,
    EXTERNAL_MODEL = 26,
    END_EXTERNAL_MODEL = 27,
    MODEL = 28,
    TEMPERATURE_RANGE = 29,
    VOLTAGE_RANGE = 30,
    PULLUP_REFERENCE = 31,
    PULLDOWN_REFERENCE = 32,
    POWER_CLAMP_REFERENCE = 33,
    GND_CLAMP_REFERENCE = 34,
    EXTERNAL_REFERENCE = 35,
    PULLDOWN = 36,
    PULLUP = 37,
    GND_CLAMP = 38,
    POWER_CLAMP = 39,
    RGND = 40,
    RPOWER = 41,
    RAC = 42,
    CAC = 43,
    RAMP = 44,
    RISING_WAVEFORM = 45,
    FALLING_WAVEFORM = 46,
    TTGND = 47,
    TTPOWER = 48,
    MODEL_SPEC = 49,
    RECEIVER_THRESHOLDS = 50,
    DRIVER_SCHEDULE = 51,
    ON = 52,
    OFF = 53,
    R_SERIES = 54,
    L_SERIES = 55,
    RL_SERIES = 56,
    C_SERIES = 57,
    LC_SERIES = 58,
    RC_SERIES = 59,
    SERIES_CURRENT = 60,
    SERIES_MOSFET = 61,
    ADD_SUBMODEL = 62,
    DEFINE_PACKAGE_MODEL = 63,
    PKG_MANUFACTURER = 64,
    OEM = 65,
    DESCRIPTION = 66,
    NUMBER_OF_PINS = 67,
    PIN_NUMBERS = 68,
    MODEL_DATA = 69,
    RESISTANCE_MATRIX = 70,
    INDUCTANCE_MATRIX = 71,
    CAPACITANCE_MATRIX = 72,
    BANDWIDTH = 73,
    ROW = 74,
    END_MODEL_DATA = 75,
    END_PACKAGE_MODEL = 76,
    NUMBER_OF_SECTIONS = 77,
    BEGIN_BOARD_DESCRIPTION = 78,
    EBD_MANUFACTURER = 79,
    EBD_NUMBER_OF_PINS = 80,
    PIN_LIST = 81,
    PATH_DESCRIPTION = 82,
    REFERENCE_DESIGNATOR_MAP = 83,
    END_BOARD_DESCRIPTION = 84,
    MODEL_SELECTOR = 85,
    SUBMODEL = 86,
    SUBMODEL_SPEC = 87,
    GND_PULSE_TABLE = 88,
    POWER_PULSE_TABLE = 89,
    SUB_PULLDOWN = 90,
    SUB_PULLUP = 91,
    SUB_GND_CLAMP = 92,
    SUB_POWER_CLAMP = 93,
    SUB_RAMP = 94,
    SUB_RISING_WAVEFORM = 95,
    SUB_FALLING_WAVEFORM = 96,
    TEST_DATA = 97,
    RISING_WAVEFORM_NEAR = 98,
    RISING_WAVEFORM_FAR = 99,
    FALLING_WAVEFORM_NEAR = 100,
    FALLING_WAVEFORM_FAR = 101,
    DIFF_RISING_WAVEFORM_NEAR = 102,
    DIFF_RISING_WAVEFORM_FAR = 103,
    DIFF_FALLING_WAVEFORM_NEAR = 104,
    DIFF_FALLING_WAVEFORM_FAR = 105,
    TEST_LOAD = 106,
    END = 107,
    NOT_KEY = 108,
    // The keywords of IBIS 5.0 to 7.2, known only in files that declare one
    // of those versions. A model reads the first seven by their shape.
    COMPOSITE_CURRENT = 109,
    ISSO_PU = 110,
    ISSO_PD = 111,
    ALGORITHMIC_MODEL = 112,
    END_ALGORITHMIC_MODEL = 113,
    INITIAL_DELAY = 114,
    C_COMP_CORNER = 115,
    // The rest are recognised and skipped unchecked.
    BEGIN_EMI_COMPONENT = 116,
    END_EMI_COMPONENT = 117,
    PIN_EMI = 118,
    PIN_DOMAIN_EMI = 119,
    BEGIN_EMI_MODEL = 120,
    END_EMI_MODEL = 121,
    REPEATER_PIN = 122,
    MERGED_PINS = 123,
    BUS_LABEL = 124,
    DIE_SUPPLY_PADS = 125,
    INTERCONNECT_MODEL_SET = 126,
    END_INTERCONNECT_MODEL_SET = 127,
    INTERCONNECT_MODEL = 128,
    END_INTERCONNECT_MODEL = 129,
    INTERCONNECT_MODEL_GROUP = 130,
    END_INTERCONNECT_MODEL_GROUP = 131,
    C_COMP_MODEL = 132,
    END_C_COMP_MODEL = 133,
    CLOCK_PINS = 134,
};
// Room for a table indexed by keyword id.
constexpr size_t KEYWORD_ID_COUNT = static_cast<size_t>(KEYWORD_ID::CLOCK_PINS) + 1;

enum LINE_KIND {
    LINE_IGNORED = 0,
    LINE_KEYWORD = 1,
    LINE_DATA = 2,
};

struct KEYWORD_ENTRY {
    const char* pszName;
    KEYWORD_ID eId;
};

// The version class the parser reads with (0 to 4); set by the header's
// [IBIS Ver] and kept between files.
extern int giVersionClass;
// The major version (5 to 7) of a file that declares IBIS 5.0 to 7.2 and is
// read with --accept-newer, 0 for any other file. Such a file has
// giVersionClass 4: every rule that depends on the version treats it as 4.2.
// Set and kept like giVersionClass.
extern int giNewerClass;
// Kind of the file being parsed (FILE_KIND_*).
extern int geFileKind;

// Reads one file to its end: 1 when read, 0 when it could not be read at all.
int PARSE_ReadFile(std::string_view szPath, int eKind);
// Reads another file in the middle of the checks of this one (a .pkg file
// that defines a package model, a file a board refers to), then gives back
// this file's line number, name, kind and path, so that later messages carry them.
// The version class stays as the other file left it.
int PARSE_ReadNestedFile(std::string_view szPath, int eKind);
unsigned long PARSE_GetLineNumber();
// Name part of the file as opened, extension included.
const std::string& PARSE_GetFileName();

// The keyword table of a version class (2 or less, 3, 4, and 5 or more for
// the 4.x keywords with those of IBIS 5.0 to 7.2).
const KEYWORD_ENTRY* PARSE_KeywordTable(int iVersionClass);
// Recognises the keyword of a keyword line against a table, sets the open
// keyword and returns 1; or reports, and returns 0.
int PARSE_FindKeyword(std::string_view text, KEYWORD_ID ePrevious, const KEYWORD_ENTRY* pTable);
KEYWORD_ID PARSE_GetKeyword();
void PARSE_SetKeyword(KEYWORD_ID eKeyword);
void PARSE_HandleEnd(std::string_view text);

// A keyword of IBIS 5.0 to 7.2 that is recognised but not checked has just
// been found: it is reported, its lines are skipped (a block to its end
// keyword, any other to the next keyword) and ePrevious stays the open
// keyword, as if the skipped lines were not there. False for any other keyword.
bool PARSE_SkipUnchecked(KEYWORD_ID ePrevious);
// True when the line belongs to a keyword being skipped and is dropped.
bool PARSE_SkipLine(LINE_KIND eLine, std::string_view text);

// The submodel context turns the curve keywords into their submodel ids.
void PARSE_SetInSubmodel(bool bIn);
// An [IBIS Ver] keyword has been routed in this file; returns the old value.
bool PARSE_MarkIbisVerSeen();

// A [Series Switch Groups] group line that ended before its closing "/" leaves
// the group open; the component reader sets and clears this, and the router
// reports a keyword that arrives while a group is still open.
void PARSE_SetGroupOpen(bool bOpen);
bool PARSE_IsGroupOpen();
