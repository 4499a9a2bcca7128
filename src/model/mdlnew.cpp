/*
 * Reads the lines of the newer model keywords into the model's MDLNEW. Newer creates the MDLNEW on
 * first use, so a model that never uses these keywords carries none. For each keyword the parser
 * calls MDLNEW_HandleKeyword on its keyword line, MDLNEW_HandleData on each data line under it,
 * and MDLNEW_EndKeyword when the next keyword arrives. The three share gState, which MDLNEW_Reset
 * clears for each file. gState holds the keyword's line for end messages, whether an executable
 * line was seen, and the table that [Composite Current] rows go to.
 */
#include "model/mdlnew.h"

#include <span>

#include "cmn/string.h"
#include "main/msg.h"
#include "model/mdl.h"
#include "model/wvfrm.h"

namespace {

const char* const kModule = "mdlnew";
// Each number goes with kModule to identify one call site of CMN_CheckKeywordAlone in this file.
enum POSITION {
    POS_ALGORITHMIC_MODEL = 1,
    POS_END_ALGORITHMIC_MODEL = 2,
    POS_COMPOSITE_CURRENT = 3,
    POS_INITIAL_DELAY = 4,
    POS_C_COMP_CORNER = 5,
};

// Everything the reader of these keywords remembers between lines, in one place.
struct ParseState {
    unsigned long ulKeywordLine = 0;       // the line of the keyword being read
    bool bExecutableSeen = false;          // the open [Algorithmic Model] names an executable
    // Never null between a [Composite Current] keyword and its end, because CompositeRows always
    // returns a table; MDLNEW_EndKeyword sets it back to null.
    RNGP_TABLE* pCompositeRows = nullptr;  // where the [Composite Current] rows go
    RNGP_TABLE detachedRows;  // the rows of a [Composite Current] that follows no waveform
};
ParseState gState;

const char* const kExecutables[] = {"Executable", "Executable_Tx", "Executable_Rx"};
// Indexes follow table order: kInitialDelays matches apInitialDelay, with V-T in slot 0 and I-T in
// slot 1.
const char* const kInitialDelays[] = {"V-T", "I-T"};
// The bound of MDLNEW_C_COMP_LINES ties this list to apCCompCorner, so a sixth name fails to
// compile.
const char* const kCCompNames[MDLNEW_C_COMP_LINES] = {"C_comp", "C_comp_pullup", "C_comp_pulldown",
                                                      "C_comp_power_clamp", "C_comp_gnd_clamp"};

// The first keyword or data line of this module for a model creates the MDLNEW; later calls return
// the same one.
MDLNEW& Newer(MDL& mdl) {
    if (!mdl.pNewer) mdl.pNewer = std::make_unique<MDLNEW>();
    return *mdl.pNewer;
}

// A keyword that a model holds once; a repeated one is still read.
void MarkGiven(bool& bGiven, const char* pszName, const MDL& mdl) {
    // The flag stays true and the caller goes on reading, so a repeated [Initial Delay] fills the
    // same slots, and ReadNamedRange reports any name already filled.
    if (bGiven) MSG_ErrorLine("%s Already Defined For Model '%s'", pszName, mdl.szName.c_str());
    bGiven = true;
}

// A line "name typ min max" whose name is one of names fills the slot of that
// name; a line of any other name is not data of the keyword.
void ReadNamedRange(std::string_view text, std::span<const char* const> names,
                    std::unique_ptr<RNG>* apSlots, const char* pszKeyword, const MDL& mdl) {
    ITEMS first;
    CMN_SplitItems(text, 1, first);
    const std::string_view name = first.uiKept ? first.aItems[0] : std::string_view{};
    // For "V-T 1.0n 0.9n 1.2n" iName is 0, so the slot is apInitialDelay[0] and RNG_Parse receives
    // " 1.0n 0.9n 1.2n".
    const int iName = CMN_FindName(name, names);
    if (iName < 0) {
        MSG_ErrorLine("Unknown Line Among %s Data", pszKeyword);
        return;
    }
    std::unique_ptr<RNG>& slot = apSlots[iName];
    // A second line of the same name is refused, and the first value is kept.
    if (slot) {
        MSG_ErrorLine("%s Already Defined For Model '%s'", names[iName], mdl.szName.c_str());
        return;
    }
    // This is the offset of the name's end within text, so it assumes CMN_SplitItems returns views
    // into text. It runs only after a name was found.
    const std::string_view rest =
        text.substr(static_cast<size_t>(name.data() + name.size() - text.data()));
    // The slot is filled before parsing, so even a line that RNG_Parse rejects counts as given for
    // the duplicate check.
    RNG_Parse(rest, names[iName], *(slot = std::make_unique<RNG>()));
}

// An executable line names the platform it runs on, the executable file and
// its parameter file.
void ReadExecutable(std::string_view text, MDLNEW& newer) {
    ITEMS items;
    CMN_SplitItems(text, 4, items);
    const std::string_view name = items.uiKept ? items.aItems[0] : std::string_view{};
    const int iName = CMN_FindName(name, kExecutables);
    if (iName < 0) {
        MSG_ErrorLine("Unknown Line Among %s Data", "Algorithmic Model");
        return;
    }
    // Set once the kind is recognised and before the count check, so a line with the wrong number
    // of items still prevents the missing-executable error at the end of the block.
    gState.bExecutableSeen = true;
    // uiFound counts every item on the line, not only the four kept. "Executable plat a.dll" gives
    // 3 and "Executable plat a.dll a.ami x" gives 5, and both are refused.
    if (items.uiFound != 4) {
        MSG_ErrorLine("Incorrect Number of Line Items (%d) For %s: Expecting %d",
                      static_cast<int>(items.uiFound), kExecutables[iName], 4);
        return;
    }
    newer.executables.push_back({std::string(name), std::string(items.aItems[1]),
                                 std::string(items.aItems[2]), std::string(items.aItems[3])});
}

// A composite current belongs to the waveform whose table it directly follows.
RNGP_TABLE* CompositeRows(KEYWORD_ID ePrevious, MDL& mdl) {
    // Only the keyword handled just before counts, so any other keyword between a waveform and
    // [Composite Current] leaves pWaveforms null.
    WVFRM_LIST* pWaveforms = nullptr;
    if (ePrevious == KEYWORD_ID::RISING_WAVEFORM) pWaveforms = &mdl.pRisingWaveforms;
    if (ePrevious == KEYWORD_ID::FALLING_WAVEFORM) pWaveforms = &mdl.pFallingWaveforms;
    if (!pWaveforms || pWaveforms->empty()) {
        MSG_ErrorLine("[Composite Current] must follow [Rising Waveform] or [Falling Waveform]");
        // Rows of a misplaced table are still read, into a table cleared here and attached to
        // nothing, so the data and end handlers always have a target.
        gState.detachedRows = RNGP_TABLE{};
        return &gState.detachedRows;
    }
    // Attaches to the last waveform read, replacing any table that waveform held from an earlier
    // [Composite Current].
    return (pWaveforms->back()->pCompositeCurrent = std::make_unique<RNGP_TABLE>()).get();
}

}  // namespace

bool MDLNEW_IsKeyword(KEYWORD_ID eId) {
    // Relies on the order of KEYWORD_ID: every keyword from COMPOSITE_CURRENT to C_COMP_CORNER
    // belongs here, and one placed outside that run is not recognised.
    return eId >= KEYWORD_ID::COMPOSITE_CURRENT && eId <= KEYWORD_ID::C_COMP_CORNER;
}

void MDLNEW_Reset() { gState = ParseState{}; }

void MDLNEW_HandleKeyword(KEYWORD_ID eId, KEYWORD_ID ePrevious, std::string_view text, MDL& mdl) {
    MDLNEW& newer = Newer(mdl);
    // Recorded at every keyword so that the end checks can name the line where the block began.
    gState.ulKeywordLine = PARSE_GetLineNumber();
    switch (eId) {
        case KEYWORD_ID::ALGORITHMIC_MODEL:
            MarkGiven(newer.bAlgorithmicModel, "Algorithmic Model", mdl);
            CMN_CheckKeywordAlone(text, "Algorithmic Model", kModule, POS_ALGORITHMIC_MODEL);
            // Cleared for each block, so an executable in an earlier [Algorithmic Model] does not
            // satisfy a later one.
            gState.bExecutableSeen = false;
            break;
        case KEYWORD_ID::END_ALGORITHMIC_MODEL:
            // Only an [Algorithmic Model] handled immediately before counts as the opening.
            if (ePrevious != KEYWORD_ID::ALGORITHMIC_MODEL)
                MSG_ErrorLine("[%s] without a preceding [%s]", "End Algorithmic Model",
                              "Algorithmic Model");
            CMN_CheckKeywordAlone(text, "End Algorithmic Model", kModule,
                                  POS_END_ALGORITHMIC_MODEL);
            break;
        case KEYWORD_ID::COMPOSITE_CURRENT:
            gState.pCompositeRows = CompositeRows(ePrevious, mdl);
            CMN_CheckKeywordAlone(text, "Composite Current", kModule, POS_COMPOSITE_CURRENT);
            break;
        // The data and end handlers dereference these slots, so they rely on CRV_Begin having left
        // a CRV there.
        case KEYWORD_ID::ISSO_PU: CRV_Begin(text, "ISSO PU", newer.pIssoPu); break;
        case KEYWORD_ID::ISSO_PD: CRV_Begin(text, "ISSO PD", newer.pIssoPd); break;
        case KEYWORD_ID::INITIAL_DELAY:
            MarkGiven(newer.bInitialDelay, "Initial Delay", mdl);
            CMN_CheckKeywordAlone(text, "Initial Delay", kModule, POS_INITIAL_DELAY);
            break;
        case KEYWORD_ID::C_COMP_CORNER:
            MarkGiven(newer.bCCompCorner, "C Comp Corner", mdl);
            CMN_CheckKeywordAlone(text, "C Comp Corner", kModule, POS_C_COMP_CORNER);
            break;
        default: break;
    }
}

void MDLNEW_HandleData(KEYWORD_ID eId, std::string_view text, MDL& mdl) {
    MDLNEW& newer = Newer(mdl);
    switch (eId) {
        case KEYWORD_ID::ALGORITHMIC_MODEL: ReadExecutable(text, newer); break;
        case KEYWORD_ID::END_ALGORITHMIC_MODEL:
            // [End Algorithmic Model] takes no data, so any line under it is an error.
            MSG_ErrorLine("Expecting Keyword.  Invalid Line");
            break;
        case KEYWORD_ID::COMPOSITE_CURRENT:
            WVFRM_AddTimeRow(text, "Composite Current", *gState.pCompositeRows);
            break;
        case KEYWORD_ID::ISSO_PU: CRV_AddRow(text, *newer.pIssoPu, "ISSO PU"); break;
        case KEYWORD_ID::ISSO_PD: CRV_AddRow(text, *newer.pIssoPd, "ISSO PD"); break;
        case KEYWORD_ID::INITIAL_DELAY:
            ReadNamedRange(text, kInitialDelays, newer.apInitialDelay, "Initial Delay", mdl);
            break;
        case KEYWORD_ID::C_COMP_CORNER:
            ReadNamedRange(text, kCCompNames, newer.apCCompCorner, "C Comp Corner", mdl);
            break;
        default: break;
    }
}

void MDLNEW_EndKeyword(KEYWORD_ID eEnding, KEYWORD_ID eNext, MDL& mdl) {
    MDLNEW& newer = Newer(mdl);
    const int iLine = static_cast<int>(gState.ulKeywordLine);
    switch (eEnding) {
        case KEYWORD_ID::ALGORITHMIC_MODEL:
            // The block must close with [End Algorithmic Model] as the very next keyword; the
            // executable check runs either way.
            if (eNext != KEYWORD_ID::END_ALGORITHMIC_MODEL)
                MSG_ErrorLine(
                    "Expecting [End Algorithmic Model] for [Algorithmic Model] Beginning on "
                    "Line %d",
                    iLine);
            // Not tied to the current line; the message quotes the line where the block began.
            if (!gState.bExecutableSeen)
                MSG_Error("%s Not Defined For %s Beginning on Line %d", "Executable",
                          "Algorithmic Model", iLine);
            break;
        case KEYWORD_ID::COMPOSITE_CURRENT:
            RNGP_Finish(*gState.pCompositeRows);
            // Clears the pointer so it does not outlive the block whose table it pointed to.
            gState.pCompositeRows = nullptr;
            break;
        case KEYWORD_ID::ISSO_PU:
            CRV_End(mdl.szName.c_str(), mdl.eModelType, eEnding, *newer.pIssoPu, "ISSO PU",
                    "Model");
            break;
        case KEYWORD_ID::ISSO_PD:
            CRV_End(mdl.szName.c_str(), mdl.eModelType, eEnding, *newer.pIssoPd, "ISSO PD",
                    "Model");
            break;
        default: break;
    }
}
