/*
 * Reads a model file line by line, sorts each line into keyword, data or ignored, cuts off
 * comments and hands the rest to the router of the file's version class. One global ParseState
 * holds the open keyword, the comment character, the line number and the skip mode for unchecked
 * newer keywords. PARSE_ReadFile resets that state before opening a file, and PARSE_ReadNestedFile
 * moves it aside and back around a nested read. The router calls back in to look keywords up in
 * tables built at start-up for version classes 2 to 5, to remap names by context, and to start and
 * follow the skipping of keywords it does not check. PARSE_SkipUnchecked must come right after a
 * successful PARSE_FindKeyword, because it reads and rewinds the keyword that lookup just stored.
 */
#include "parse/parse.h"

#include <cstring>
#include <iterator>
#include <vector>

#include "cmn/cmn.h"
#include "cmn/string.h"
#include "main/msg.h"
#include "parse/route.h"
#include "root/hdr.h"

// Read on every line: PrepareLine takes its line-length limit from it, and RouteLine picks the
// router from it. A change made while one line is routed therefore applies from the next line on.
int giVersionClass = 0;
int giNewerClass = 0;
// Set by PARSE_ReadFile and restored by PARSE_ReadNestedFile. PARSE_FindKeyword reads it to turn
// [Number Of Pins] into its board id in a board file.
int geFileKind = FILE_KIND_IBS;

namespace {

constexpr size_t kLineBuffer = 1024;  // a line holds up to 1023 characters
// Bounds the bracketed name in PARSE_FindKeyword, so the name fits the normalised copy buffer of
// this size plus one.
constexpr size_t kMaxKeywordLength = 117;

// How the lines after an unchecked keyword of IBIS 5.0 to 7.2 are skipped.
enum SKIP {
    SKIP_NONE,         // no keyword is being skipped
    SKIP_TABLE,        // up to the next keyword
    SKIP_BLOCK,        // up to the block's end keyword
    SKIP_AFTER_BLOCK,  // the block has ended: only a keyword may follow
};

// Everything the line reader remembers while it reads one file.
struct ParseState {
    // Replaced by SetCommentChar. ClassifyLine ignores a line whose first non-blank is this
    // character, and PARSE_ReadFile cuts every routed line at its first occurrence.
    char cCommentChar = '|';
    // NOT_KEY until the first keyword of a file. PARSE_FindKeyword sets it, and
    // PARSE_SkipUnchecked winds it back to the keyword before a skipped one.
    KEYWORD_ID eKeyword = KEYWORD_ID::NOT_KEY;
    bool bIbisVerSeen = false;
    // Once set, every later non-ignored line is reported and dropped. If it is still clear at end
    // of file, a synthetic [END] is routed.
    bool bEndSeen = false;
    // Makes the tab warning appear once per file, since PARSE_Reset clears it.
    bool bTabSeen = false;
    bool bInSubmodel = false;
    bool bGroupOpen = false;
    SKIP eSkip = SKIP_NONE;                    // what the lines being skipped belong to
    KEYWORD_ID eSkipTo = KEYWORD_ID::NOT_KEY;  // the end keyword of a skipped block
    // Raised before each read so that messages cite the line being handled. It is lowered again on
    // end of file, so it ends equal to the count of lines read.
    unsigned long ulLineNumber = 0;
    // Filled by CMN_OpenFile, which is why PARSE_ReadFile resets the state before opening and not
    // after.
    std::string szOpenedFileName;
};
ParseState gState;

// Value-initialises every field: comment character back to '|', no open keyword, no skip, not in a
// submodel, no open group, line count zero.
void PARSE_Reset() { gState = ParseState{}; }

// Names of the keyword ids as the tables hold them (blanks as underscores).
// clang-format off
const char* const kKeywordNames[] = {
    "IBIS_VER", "COMMENT_CHAR", "FILE_NAME", "FILE_REV", "DATE", "SOURCE", "NOTES",
    "DISCLAIMER", "COPYRIGHT", "COMPONENT", "MANUFACTURER", "PACKAGE", "PIN", "PACKAGE_MODEL",
    "PIN_MAPPING", "DIFF_PIN", "SERIES_SWITCH_GROUPS", "SERIES_PIN_MAPPING",
    "ALTERNATE_PACKAGE_MODELS", "END_ALTERNATE_PACKAGE_MODELS", "NODE_DECLARATIONS",
    "END_NODE_DECLARATIONS", "CIRCUIT_CALL", "END_CIRCUIT_CALL", "EXTERNAL_CIRCUIT",
    "END_EXTERNAL_CIRCUIT", "EXTERNAL_MODEL", "END_EXTERNAL_MODEL", "MODEL",
    "TEMPERATURE_RANGE", "VOLTAGE_RANGE", "PULLUP_REFERENCE", "PULLDOWN_REFERENCE",
    "POWER_CLAMP_REFERENCE", "GND_CLAMP_REFERENCE", "EXTERNAL_REFERENCE", "PULLDOWN", "PULLUP",
    "GND_CLAMP", "POWER_CLAMP", "RGND", "RPOWER", "RAC", "CAC", "RAMP", "RISING_WAVEFORM",
    "FALLING_WAVEFORM", "TTGND", "TTPOWER", "MODEL_SPEC", "RECEIVER_THRESHOLDS",
    "DRIVER_SCHEDULE", "ON", "OFF", "R_SERIES", "L_SERIES", "RL_SERIES", "C_SERIES",
    "LC_SERIES", "RC_SERIES", "SERIES_CURRENT", "SERIES_MOSFET", "ADD_SUBMODEL",
    "DEFINE_PACKAGE_MODEL", "MANUFACTURER", "OEM", "DESCRIPTION", "NUMBER_OF_PINS",
    "PIN_NUMBERS", "MODEL_DATA", "RESISTANCE_MATRIX", "INDUCTANCE_MATRIX", "CAPACITANCE_MATRIX",
    "BANDWIDTH", "ROW", "END_MODEL_DATA", "END_PACKAGE_MODEL", "NUMBER_OF_SECTIONS",
    "BEGIN_BOARD_DESCRIPTION", "MANUFACTURER", "NUMBER_OF_PINS", "PIN_LIST",
    "PATH_DESCRIPTION", "REFERENCE_DESIGNATOR_MAP", "END_BOARD_DESCRIPTION", "MODEL_SELECTOR",
    "SUBMODEL", "SUBMODEL_SPEC", "GND_PULSE_TABLE", "POWER_PULSE_TABLE", "PULLDOWN", "PULLUP",
    "GND_CLAMP", "POWER_CLAMP", "RAMP", "RISING_WAVEFORM", "FALLING_WAVEFORM", "TEST_DATA",
    "RISING_WAVEFORM_NEAR", "RISING_WAVEFORM_FAR", "FALLING_WAVEFORM_NEAR",
    "FALLING_WAVEFORM_FAR", "DIFF_RISING_WAVEFORM_NEAR", "DIFF_RISING_WAVEFORM_FAR",
    "DIFF_FALLING_WAVEFORM_NEAR", "DIFF_FALLING_WAVEFORM_FAR", "TEST_LOAD", "END", "NOT_KEY",
};
// clang-format on
static_assert(std::size(kKeywordNames) == static_cast<size_t>(KEYWORD_ID::NOT_KEY) + 1,
              "one name per keyword id");

// The keywords of IBIS 5.0 to 7.2, in id order: those a model reads by
// their shape, then those that are recognised and skipped unchecked, with the
// end keyword of each block (and, for an end keyword, its block's keyword).
enum NEWER_USE {
    NEWER_READ,       // routed to the model like any 4.x keyword
    NEWER_TABLE,      // skipped to the next keyword
    NEWER_BLOCK,      // skipped to its end keyword
    // A lookup can only reach an entry of this kind outside its block, because PARSE_SkipLine
    // consumes every keyword line inside a block.
    NEWER_BLOCK_END,  // ends a block; alone, it ends nothing
};
struct NEWER_KEYWORD {
    KEYWORD_ID eId;
    const char* pszName;  // as the keyword tables hold it; blanks as underscores
    NEWER_USE eUse;
    KEYWORD_ID eMate;  // a block's end keyword, an end keyword's block
};
using K = KEYWORD_ID;
// clang-format off
constexpr NEWER_KEYWORD kNewerKeywords[] = {
    {K::COMPOSITE_CURRENT,            "Composite_Current",            NEWER_READ,      K::NOT_KEY},
    {K::ISSO_PU,                      "ISSO_PU",                      NEWER_READ,      K::NOT_KEY},
    {K::ISSO_PD,                      "ISSO_PD",                      NEWER_READ,      K::NOT_KEY},
    {K::ALGORITHMIC_MODEL,            "Algorithmic_Model",            NEWER_READ,      K::NOT_KEY},
    {K::END_ALGORITHMIC_MODEL,        "End_Algorithmic_Model",        NEWER_READ,      K::NOT_KEY},
    {K::INITIAL_DELAY,                "Initial_Delay",                NEWER_READ,      K::NOT_KEY},
    {K::C_COMP_CORNER,                "C_Comp_Corner",                NEWER_READ,      K::NOT_KEY},
    {K::BEGIN_EMI_COMPONENT,          "Begin_EMI_Component",          NEWER_BLOCK,     K::END_EMI_COMPONENT},
    {K::END_EMI_COMPONENT,            "End_EMI_Component",            NEWER_BLOCK_END, K::BEGIN_EMI_COMPONENT},
    {K::PIN_EMI,                      "Pin_EMI",                      NEWER_TABLE,     K::NOT_KEY},
    {K::PIN_DOMAIN_EMI,               "Pin_Domain_EMI",               NEWER_TABLE,     K::NOT_KEY},
    {K::BEGIN_EMI_MODEL,              "Begin_EMI_Model",              NEWER_BLOCK,     K::END_EMI_MODEL},
    {K::END_EMI_MODEL,                "End_EMI_Model",                NEWER_BLOCK_END, K::BEGIN_EMI_MODEL},
    {K::REPEATER_PIN,                 "Repeater_Pin",                 NEWER_TABLE,     K::NOT_KEY},
    {K::MERGED_PINS,                  "Merged_Pins",                  NEWER_TABLE,     K::NOT_KEY},
    {K::BUS_LABEL,                    "Bus_Label",                    NEWER_TABLE,     K::NOT_KEY},
    {K::DIE_SUPPLY_PADS,              "Die_Supply_Pads",              NEWER_TABLE,     K::NOT_KEY},
    {K::INTERCONNECT_MODEL_SET,       "Interconnect_Model_Set",       NEWER_BLOCK,     K::END_INTERCONNECT_MODEL_SET},
    {K::END_INTERCONNECT_MODEL_SET,   "End_Interconnect_Model_Set",   NEWER_BLOCK_END, K::INTERCONNECT_MODEL_SET},
    {K::INTERCONNECT_MODEL,           "Interconnect_Model",           NEWER_BLOCK,     K::END_INTERCONNECT_MODEL},
    {K::END_INTERCONNECT_MODEL,       "End_Interconnect_Model",       NEWER_BLOCK_END, K::INTERCONNECT_MODEL},
    {K::INTERCONNECT_MODEL_GROUP,     "Interconnect_Model_Group",     NEWER_BLOCK,     K::END_INTERCONNECT_MODEL_GROUP},
    {K::END_INTERCONNECT_MODEL_GROUP, "End_Interconnect_Model_Group", NEWER_BLOCK_END, K::INTERCONNECT_MODEL_GROUP},
    {K::C_COMP_MODEL,                 "C_Comp_Model",                 NEWER_BLOCK,     K::END_C_COMP_MODEL},
    {K::END_C_COMP_MODEL,             "End_C_Comp_Model",             NEWER_BLOCK_END, K::C_COMP_MODEL},
    {K::CLOCK_PINS,                   "Clock_Pins",                   NEWER_TABLE,     K::NOT_KEY},
};
// clang-format on
constexpr bool NewerKeywordsInIdOrder() {
    // Starts at NOT_KEY + 1 = 109 and expects each entry to take the next id. Ending at
    // KEYWORD_ID_COUNT (135 after 26 entries) proves the array covers every newer id, so FindNewer
    // can index it directly.
    size_t uiId = static_cast<size_t>(K::NOT_KEY) + 1;
    for (const NEWER_KEYWORD& keyword : kNewerKeywords)
        if (static_cast<size_t>(keyword.eId) != uiId++) return false;
    return uiId == KEYWORD_ID_COUNT;
}
static_assert(NewerKeywordsInIdOrder(), "one entry per newer keyword id, in id order");

const NEWER_KEYWORD* FindNewer(KEYWORD_ID eId) {
    // Older ids have no entry and yield null. A newer id maps to its offset past NOT_KEY; for
    // example BEGIN_EMI_COMPONENT (116) gives index 7.
    if (eId <= K::NOT_KEY) return nullptr;
    return &kNewerKeywords[static_cast<size_t>(eId) - static_cast<size_t>(K::NOT_KEY) - 1];
}

// A keyword's name as messages print it, with blanks.
std::string DisplayName(KEYWORD_ID eId) {
    // Only newer ids may be passed, because FindNewer gives null for the rest. For example,
    // "End_EMI_Model" becomes "End EMI Model".
    std::string szName = FindNewer(eId)->pszName;
    for (char& c : szName)
        if (c == '_') c = ' ';
    return szName;
}

bool InRange(KEYWORD_ID eId, KEYWORD_ID eFirst, KEYWORD_ID eLast) {
    return eId >= eFirst && eId <= eLast;
}

// The first version class whose table holds an id.
int FirstVersionOf(KEYWORD_ID eId) {
    // Every newer id gives 5. Then the listed 4.x and 3.x ranges give 4 and 3, and anything else
    // gives 2. For example, TTGND gives 3, RECEIVER_THRESHOLDS gives 4 and PULLDOWN gives 2.
    if (eId > K::NOT_KEY) return 5;
    if (InRange(eId, K::ALTERNATE_PACKAGE_MODELS, K::END_EXTERNAL_MODEL) ||
        eId == K::RECEIVER_THRESHOLDS || InRange(eId, K::TEST_DATA, K::TEST_LOAD))
        return 4;
    if (InRange(eId, K::SERIES_SWITCH_GROUPS, K::SERIES_PIN_MAPPING) ||
        eId == K::EXTERNAL_REFERENCE || InRange(eId, K::TTGND, K::ADD_SUBMODEL) ||
        InRange(eId, K::NUMBER_OF_SECTIONS, K::SUB_FALLING_WAVEFORM))
        return 3;
    return 2;
}

// Ids in ascending order; from version 4 on [External Circuit] and its end
// stand after [Test Load], and the keywords of IBIS 5.0 to 7.2 after them;
// every table ends with [Comment Char], [End], NOT_KEY.
std::vector<KEYWORD_ENTRY> BuildTable(int iVersion) {
    std::vector<KEYWORD_ENTRY> table;
    auto add = [&](K eId) { table.push_back({kKeywordNames[static_cast<int>(eId)], eId}); };
    // Walks ids 0 to 106 in order, leaving out COMMENT_CHAR and, from version 4, the [External
    // Circuit] pair, which are appended further down.
    for (int iId = 0; iId < static_cast<int>(K::END); ++iId) {
        const K eId = static_cast<K>(iId);
        if (eId == K::COMMENT_CHAR) continue;
        if (iVersion >= 4 && (eId == K::EXTERNAL_CIRCUIT || eId == K::END_EXTERNAL_CIRCUIT))
            continue;
        // Some ids, such as PKG_MANUFACTURER and SUB_PULLDOWN, repeat an earlier name.
        // PARSE_FindKeyword stops at the first match, so they are never found directly; only its
        // context remapping produces them.
        if (FirstVersionOf(eId) <= iVersion) add(eId);
    }
    if (iVersion >= 4) add(K::EXTERNAL_CIRCUIT), add(K::END_EXTERNAL_CIRCUIT);
    // Uses the mixed-case names of kNewerKeywords rather than kKeywordNames.
    if (iVersion >= 5)
        for (const NEWER_KEYWORD& keyword : kNewerKeywords)
            table.push_back({keyword.pszName, keyword.eId});
    // NOT_KEY must stay last: PARSE_FindKeyword stops on its id before comparing names, so
    // "[NOT_KEY]" in a file is never recognised.
    add(K::COMMENT_CHAR), add(K::END), add(K::NOT_KEY);
    return table;
}

// Index is version class minus 2. Both source arrays are constant-initialised, so they are filled
// before these dynamic initialisers run.
const std::vector<KEYWORD_ENTRY> kTables[4] = {BuildTable(2), BuildTable(3), BuildTable(4),
                                               BuildTable(5)};

void PrepareLine(char* pLine, size_t& uiLength) {
    // The length is measured after the newline is removed, so a line of exactly 80 characters
    // passes in a 3.x file, while one of 100 characters is reported there but not under 4.x.
    // Over-long lines are still processed.
    if (uiLength > 0 && pLine[uiLength - 1] == '\n') pLine[--uiLength] = '\0';
    const size_t uiLimit = giVersionClass < 4 ? 80 : 120;
    if (uiLength > uiLimit) MSG_ErrorLine("Exceeds %d chararacters.", static_cast<int>(uiLimit));
    if (!gState.bTabSeen && std::memchr(pLine, '\t', uiLength)) {
        MSG_WarningLine("IBIS files should not contain tab characters.");
        gState.bTabSeen = true;
    }
}

LINE_KIND ClassifyLine(const char* pLine, const char*& pCursor) {
    pCursor = CMN_SkipBlanks(pLine);
    // A blank line or one starting with the comment character is ignored; anything else not
    // starting with '[' is data.
    if (*pCursor != '[')
        return (*pCursor && *pCursor != gState.cCommentChar) ? LINE_DATA : LINE_IGNORED;
    if (pCursor == pLine) return LINE_KEYWORD;
    // Text keywords may hold lines that happen to begin with a bracket.
    if (gState.eKeyword >= KEYWORD_ID::SOURCE && gState.eKeyword <= KEYWORD_ID::COPYRIGHT)
        return LINE_DATA;
    // The line is still treated as a keyword after the error, so the router recognises it.
    MSG_ErrorLine("Keywords Must Begin In Column 1.");
    return LINE_KEYWORD;
}

void SetCommentChar(std::string_view text) {
    text = CMN_SkipBlanks(text);
    // Expects the text after the keyword to read like "#_char". The compare against "_char" is
    // case-sensitive, so "#_CHAR" is rejected.
    if (text.size() < 6 || text.substr(1, 5) != "_char") {
        MSG_ErrorLine("Invalid Comment Character Definition.");
        return;
    }
    const char c = text[0];
    // Letters, digits and these punctuation marks are refused. Because '[' is refused, a keyword
    // line can never be taken for a comment.
    if (std::strchr("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ[]._/=+-", c)) {
        MSG_ErrorLine("Invalid Comment Character '%c'.", c);
        return;
    }
    // Set before the trailing text is checked, so an extra-items error still leaves the new
    // character in force.
    gState.cCommentChar = c;
    const std::string_view rest = CMN_SkipBlanks(text.substr(6));
    if (!rest.empty() && rest.front() != c)
        MSG_ErrorLine("Too Many Line Items For Keyword COMMENT_CHAR.");
}

void RouteLine(int eKind, LINE_KIND eLine, std::string_view text) {
    // Class 4 and anything above it go to the 4.x router.
    if (giVersionClass <= 2)
        PARSE_RouteV2(eKind, eLine, text);
    else if (giVersionClass == 3)
        PARSE_RouteV3(eKind, eLine, text);
    else
        PARSE_RouteV4(eKind, eLine, text);
}

}  // namespace

unsigned long PARSE_GetLineNumber() { return gState.ulLineNumber; }
const std::string& PARSE_GetFileName() { return gState.szOpenedFileName; }
KEYWORD_ID PARSE_GetKeyword() { return gState.eKeyword; }
void PARSE_SetKeyword(KEYWORD_ID eKeyword) { gState.eKeyword = eKeyword; }
void PARSE_SetInSubmodel(bool bIn) { gState.bInSubmodel = bIn; }
void PARSE_SetGroupOpen(bool bOpen) { gState.bGroupOpen = bOpen; }
bool PARSE_IsGroupOpen() { return gState.bGroupOpen; }

// The first call in a file returns false and later calls return true. The router uses this to
// report a duplicate [IBIS Ver].
bool PARSE_MarkIbisVerSeen() {
    const bool bWasSeen = gState.bIbisVerSeen;
    gState.bIbisVerSeen = true;
    return bWasSeen;
}

const KEYWORD_ENTRY* PARSE_KeywordTable(int iVersionClass) {
    // Classes are clamped: 2 or less gives the 2.x table, and 5 or more, including 6 and 7 from
    // giNewerClass, gives the newer table. The pointer refers to static storage that ends with the
    // NOT_KEY sentinel.
    if (iVersionClass <= 2) return kTables[0].data();
    if (iVersionClass >= 5) return kTables[3].data();
    return kTables[iVersionClass - 2].data();
}

bool PARSE_SkipUnchecked(KEYWORD_ID ePrevious) {
    const NEWER_KEYWORD* pNewer = FindNewer(gState.eKeyword);
    // Keywords read by shape, and all older ones, return false and are routed normally.
    if (!pNewer || pNewer->eUse == NEWER_READ) return false;
    // The open keyword reverts, so the lines that follow the skip are judged as if the skipped
    // keyword had never appeared.
    gState.eKeyword = ePrevious;
    const std::string szName = DisplayName(pNewer->eId);
    switch (pNewer->eUse) {
        case NEWER_TABLE:
            MSG_NoteLine("Keyword [%s] is not checked; its data is skipped", szName.c_str());
            gState.eSkip = SKIP_TABLE;
            break;
        case NEWER_BLOCK:
            MSG_NoteLine("Keyword [%s] is not checked; skipped to [%s]", szName.c_str(),
                         DisplayName(pNewer->eMate).c_str());
            gState.eSkip = SKIP_BLOCK;
            gState.eSkipTo = pNewer->eMate;
            break;
        default:
            MSG_ErrorLine("[%s] without a preceding [%s]", szName.c_str(),
                          DisplayName(pNewer->eMate).c_str());
            // Data lines after a stray end keyword are reported by PARSE_SkipLine until the next
            // keyword.
            gState.eSkip = SKIP_AFTER_BLOCK;
            break;
    }
    return true;
}

bool PARSE_SkipLine(LINE_KIND eLine, std::string_view text) {
    if (gState.eSkip == SKIP_NONE) return false;
    // In table and after-block modes, any keyword line ends the skip and is routed normally.
    // Ignored lines never arrive here, since PARSE_ReadFile drops them first.
    if (gState.eSkip != SKIP_BLOCK) {
        if (eLine == LINE_KEYWORD) {
            gState.eSkip = SKIP_NONE;
            return false;
        }
        if (gState.eSkip == SKIP_AFTER_BLOCK) MSG_ErrorLine("Expecting Keyword.  Invalid Line");
        return true;
    }
    if (eLine != LINE_KEYWORD) return true;
    // Inside a block only its end keyword and [End] count; the keywords
    // between belong to the block and are not looked up.
    const size_t uiClose = text.find(']');
    // A keyword line without ']' inside a block is dropped silently, unlike outside a block, where
    // PARSE_FindKeyword reports it.
    if (uiClose == std::string_view::npos) return true;
    const std::string_view keyword = text.substr(1, uiClose - 1);
    // The matching end-keyword line is itself dropped, and the next keyword line ends the skip.
    if (CMN_KeywordEquals(FindNewer(gState.eSkipTo)->pszName, keyword)) {
        gState.eSkip = SKIP_AFTER_BLOCK;
        return true;
    }
    if (!CMN_KeywordEquals("END", keyword)) return true;
    // The skip is cleared and false is returned, so [End] still closes the file. This also happens
    // when the synthetic [END] arrives inside an unfinished block at end of file.
    MSG_ErrorLine("Expecting [%s] before [End]", DisplayName(gState.eSkipTo).c_str());
    gState.eSkip = SKIP_NONE;
    return false;
}

int PARSE_FindKeyword(std::string_view text, KEYWORD_ID ePrevious, const KEYWORD_ENTRY* pTable) {
    const size_t uiClose = text.find(']');
    // Returns 0 without touching the open keyword; the router then sets it to NOT_KEY itself.
    if (uiClose == std::string_view::npos) {
        MSG_ErrorLine("Keyword Missing Ending Bracket (']').");
        return 0;
    }
    const std::string_view keyword = text.substr(1, uiClose - 1);
    // Rejects "[]" and names longer than the limit. This also guarantees that the copy below fits
    // aNormalised.
    if (keyword.empty() || keyword.size() > kMaxKeywordLength) {
        MSG_ErrorLine("Invalid Keyword.");
        return 0;
    }
    const KEYWORD_ENTRY* pEntry = pTable;
    while (pEntry->eId != KEYWORD_ID::NOT_KEY && !CMN_KeywordEquals(pEntry->pszName, keyword))
        ++pEntry;
    if (pEntry->eId == KEYWORD_ID::NOT_KEY) {
        char aNormalised[kMaxKeywordLength + 1];
        for (size_t i = 0; i < keyword.size(); ++i)
            aNormalised[i] = keyword[i] == ' ' ? '_' : keyword[i];
        // The copy is not null-terminated, so it is printed with an explicit length. For example,
        // "[Foo Bar]" is reported as "Invalid Keyword: Foo_Bar".
        MSG_ErrorLine("Invalid Keyword: %.*s", static_cast<int>(keyword.size()), aNormalised);
        gState.eKeyword = KEYWORD_ID::NOT_KEY;
        return 0;
    }

    // Some names mean another keyword in the context they appear in.
    KEYWORD_ID eId = pEntry->eId;
    if (eId == KEYWORD_ID::MANUFACTURER) {
        // After [Define Package Model], [Manufacturer], [OEM] or [Description] of a package (ids
        // 63 to 66), the name means the package's manufacturer. The range includes
        // PKG_MANUFACTURER, so a repeat stays a package keyword; in any other context it stays the
        // component's.
        if (ePrevious >= KEYWORD_ID::DEFINE_PACKAGE_MODEL && ePrevious <= KEYWORD_ID::DESCRIPTION)
            eId = KEYWORD_ID::PKG_MANUFACTURER;
        if (ePrevious == KEYWORD_ID::BEGIN_BOARD_DESCRIPTION ||
            ePrevious == KEYWORD_ID::EBD_MANUFACTURER)
            eId = KEYWORD_ID::EBD_MANUFACTURER;
    }
    // Applies to any [Number Of Pins] in a board file, whatever precedes it.
    if (eId == KEYWORD_ID::NUMBER_OF_PINS && geFileKind == FILE_KIND_EBD)
        eId = KEYWORD_ID::EBD_NUMBER_OF_PINS;
    // Only the seven curve keywords change; the router sets this flag on [Submodel] lines and
    // clears it on [Model] lines.
    if (gState.bInSubmodel) {
        switch (eId) {
            case KEYWORD_ID::PULLDOWN: eId = KEYWORD_ID::SUB_PULLDOWN; break;
            case KEYWORD_ID::PULLUP: eId = KEYWORD_ID::SUB_PULLUP; break;
            case KEYWORD_ID::GND_CLAMP: eId = KEYWORD_ID::SUB_GND_CLAMP; break;
            case KEYWORD_ID::POWER_CLAMP: eId = KEYWORD_ID::SUB_POWER_CLAMP; break;
            case KEYWORD_ID::RAMP: eId = KEYWORD_ID::SUB_RAMP; break;
            case KEYWORD_ID::RISING_WAVEFORM: eId = KEYWORD_ID::SUB_RISING_WAVEFORM; break;
            case KEYWORD_ID::FALLING_WAVEFORM: eId = KEYWORD_ID::SUB_FALLING_WAVEFORM; break;
            default: break;
        }
    }
    gState.eKeyword = eId;
    return 1;
}

void PARSE_HandleEnd(std::string_view text) {
    // Whatever remains after the bracketed keyword is reported. Only the [End] line or the
    // synthetic one reaches here, because PARSE_ReadFile stops routing once bEndSeen is set.
    CMN_SkipKeyword(text);
    if (!text.empty()) MSG_ErrorLine("Extraneous data on End keyword line.");
    gState.bEndSeen = true;
}

int PARSE_ReadFile(std::string_view szPath, int eKind) {
    unsigned long ulPreScanned = 0;
    std::string szDeclared;
    const int iClass = CMN_GetIbisVersion(szPath, ulPreScanned, eKind, &szDeclared);
    const char* pszStandard = nullptr;
    switch (iClass) {
        case 2: pszStandard = "IBIS 2.1"; break;
        case 3: pszStandard = "IBIS 3.2"; break;
        case 4:
        case 5:  // files of 5.0 to 7.2 are checked with the rules of 4.2
        case 6:
        case 7: pszStandard = "IBIS 4.2"; break;
        // Returns before the state is reset or the file opened, so an unversioned file leaves the
        // previous state untouched.
        default: MSG_Error("Could not determine Version for file %.*s", SV_ARG(szPath)); return 0;
    }
    MSG_Checking(szPath, pszStandard);
    if (iClass >= 5 && HDR_AcceptsNewerVersion(szDeclared))
        MSG_Note("IBIS %s file: keywords newer than 4.2 are read by their shape only",
                 szDeclared.c_str());

    geFileKind = eKind;
    // Must come before CMN_OpenFile, which writes the opened name into gState.
    PARSE_Reset();  // also leaves the submodel context
    PARSE_ResetModules();

    CMN_File file;
    if (!CMN_OpenFile(szPath, eKind, file, gState.szOpenedFileName)) return 0;
    MSG_FileOpened(file.Path());

    char aLine[kLineBuffer];
    while (true) {
        // Messages of the reader already carry the number of the line being read.
        ++gState.ulLineNumber;
        const long lLength = CMN_ReadLine(aLine, sizeof aLine, file);
        if (lLength < 0) {
            --gState.ulLineNumber;
            break;
        }
        size_t uiLength = static_cast<size_t>(lLength);
        PrepareLine(aLine, uiLength);

        const char* pCursor = nullptr;
        const LINE_KIND eLine = ClassifyLine(aLine, pCursor);
        // Ignored lines stay silent after [End]; every other line is reported and not routed,
        // including a [Comment Char] line.
        if (gState.bEndSeen && eLine != LINE_IGNORED) {
            MSG_ErrorLine("Non-comment line exists after 'End' keyword.");
            continue;
        }
        // 14 is the length of "[COMMENT_CHAR]". This test runs before comments are cut, because a
        // definition such as "|_char" while '|' is in force would otherwise be cut away. The line
        // is never routed, so the open keyword and any skip mode are kept.
        if (eLine == LINE_KEYWORD && (CMN_EqualNoCaseN(pCursor, "[COMMENT_CHAR]", 14) ||
                                      CMN_EqualNoCaseN(pCursor, "[COMMENT CHAR]", 14))) {
            SetCommentChar(pCursor + 14);
            continue;
        }
        if (eLine == LINE_IGNORED) continue;

        // Runs from the first non-blank character to the end, cut at the first comment character
        // and trimmed on the right. For example, "[Pin]  signal | note" becomes "[Pin]  signal".
        std::string_view text(pCursor, static_cast<size_t>(aLine + uiLength - pCursor));
        const size_t uiComment = text.find(gState.cCommentChar);
        if (uiComment != std::string_view::npos) text = text.substr(0, uiComment);
        RouteLine(eKind, eLine, CMN_TrimRight(text));
    }

    if (!gState.bEndSeen) {
        MSG_Error("Required keyword 'End' not found.");
        // The synthetic keyword gives the open keyword's module its closing call and runs
        // PARSE_HandleEnd. The function still returns 1, because reporting errors does not count
        // as a failure to read.
        RouteLine(eKind, LINE_KEYWORD, "[END]");
    }
    return 1;
}

int PARSE_ReadNestedFile(std::string_view szPath, int eKind) {
    // The nested PARSE_ReadFile resets gState for its own file, so the outer state is moved out
    // first and moved back afterwards, along with the file kind and the message file name.
    ParseState saved = std::move(gState);
    const int eSavedKind = geFileKind;
    const std::string szSavedFile = MSG_GetFile();
    const int iRead = PARSE_ReadFile(szPath, eKind);
    gState = std::move(saved);
    geFileKind = eSavedKind;
    MSG_SetFile(szSavedFile);
    return iRead;
}
