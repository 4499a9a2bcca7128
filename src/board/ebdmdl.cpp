/*
 * Reads the lines of an electrical board description into an EBDMDL, checks each board when it
 * ends, and after the file checks the nodes that refer to components. EBDMDL_Init adds a fresh
 * board to the root and resets gState; EBDMDL_HandleLine then sends keyword lines to HandleKeyword
 * and data lines to the reader of the current keyword: pin list, path or reference designator map.
 * Path segments live in one vector per board, linked by index through uiNext and uiChild, with
 * open forks on a stack. EBDMDL_EndKeyword closes a board, and EBDMDL_CheckAll resolves node
 * references, opening referenced files only outside nested runs.
 */
#include "board/ebdmdl.h"

#include <cstring>
#include <memory>
#include <unordered_set>

#include "cmn/cmn.h"
#include "cmn/string.h"
#include "component/cmpnt.h"
#include "component/pin.h"
#include "main/msg.h"
#include "package/pkgmdl.h"
#include "root/hdr.h"
#include "root/ibis.h"

namespace {

constexpr const char* kModule = "ebdmdl";
enum BUG_POSITION {
    BUG_NO_ROOT = 801,
    BUG_ILLEGAL_KEYWORD = 802,
};

// Lengths to which names are truncated after an error; the five-character limit applies to pins
// looked up in a referenced .ibs file.
constexpr size_t kPinNameLimit = 8;
constexpr size_t kSignalNameLimit = 20;
constexpr size_t kRefDesLimit = 10;
constexpr size_t kComponentLimit = 40;
constexpr size_t kIbsPinNameLimit = 5;

// Everything the board reader remembers between lines, in one place.
struct ParseState {
    // Set by EBDMDL_Init and cleared by EndBoard; while it is null every line is reported as an
    // orphan.
    EBDMDL* gpBoard = nullptr;  // the board being read, if any
    KEYWORD_ID eKeyword = KEYWORD_ID::NOT_KEY;
    KEYWORD_ID ePreviousKeyword = KEYWORD_ID::NOT_KEY;
    bool bNumberOfPinsSeen = false;
    bool bPinListSeen = false;
    bool bRefDesMapSeen = false;
    bool bEndBoardSeen = false;
    bool bManufacturerSeen = false;
    // The path its data lines extend, the segment after which the next one is
    // attached (none at the start of each path), and the forks not yet closed.
    size_t uiPath = EBDSEG_NONE;
    size_t uiCurrentSeg = EBDSEG_NONE;
    FORK_STACK<size_t> forks;
};
// One state for the whole reader: EBDMDL_Reset and EBDMDL_Init replace it wholesale.
ParseState gState;

// Set while a referenced file is checked: only the file named on the command
// line opens the files its boards refer to.
bool gbInFileRef = false;

using K = KEYWORD_ID;

// Only space and tab separate words here, not the other blanks.
bool IsSpace(char c) { return c == ' ' || c == '\t'; }

std::string_view SkipSpaces(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && IsSpace(text[i])) ++i;
    return text.substr(i);
}

// The word at the start of text, up to a blank, a tab or any of pszStops.
std::string_view Word(std::string_view text, const char* pszStops = "") {
    size_t i = 0;
    while (i < text.size() && !IsSpace(text[i]) && !std::strchr(pszStops, text[i])) ++i;
    return text.substr(0, i);
}

// Splits the next word off text; empty when there is none.
std::string_view NextWord(std::string_view& text) {
    text = SkipSpaces(text);
    const std::string_view word = Word(text);
    text.remove_prefix(word.size());
    return word;
}

// ---- pin list -------------------------------------------------------------

void NumberOfPins(EBDMDL& board, std::string_view arg) {
    // A repeated keyword is reported here, while a repeated value is refused below; a first
    // keyword whose value was blank or bad leaves the count at 0, so a later keyword may still set
    // it, with the duplicate keyword error.
    if (gState.bNumberOfPinsSeen)
        MSG_ErrorLine("Duplicate [Number of Pins] keyword");
    else
        gState.bNumberOfPinsSeen = true;
    if (arg.empty()) {
        MSG_ErrorLine("Blank Number_of_Pins value.");
        return;
    }
    if (board.uiNumberOfPins != 0) {
        MSG_ErrorLine("Duplicate Number_of_Pins keyword.");
        return;
    }
    unsigned long ulValue = 0;
    const int iResult = CMN_StringToUnsigned(arg, ulValue);
    if (iResult == 0) {
        MSG_ErrorLine("Bad Number_of_Pins value.");
        return;
    }
    // A count with trailing text keeps its digits.
    if (iResult == 2) MSG_WarningLine("Suspicious Number_of_Pins value.");
    if (ulValue == 0) MSG_ErrorLine("Number_of_Pins = 0.");
    // Values past 32 bits are clamped, so 5000000000 is stored as 4294967295; a value of 0 is
    // stored as 0 and still lets a later keyword set the count.
    board.uiNumberOfPins = ulValue > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(ulValue);
}

void PinListKeyword(std::string_view arg) {
    if (gState.bPinListSeen) {
        MSG_ErrorLine("Duplicate [Pin List] keyword found.");
        return;
    }
    gState.bPinListSeen = true;
    // The header must be the single word signal_name, in any letter case.
    const std::string_view header = NextWord(arg);
    if (header.empty()) {
        MSG_ErrorLine("Unable to find 'signal_name' after [Pin List] keyword.");
        return;
    }
    if (!CMN_EqualNoCase(header, "signal_name"))
        MSG_ErrorLine("'signal_name' column header not found.");
    if (!NextWord(arg).empty()) MSG_ErrorLine("Unrecognized data after 'signal_name'");
}

void PinLine(EBDMDL& board, std::string_view text) {
    const std::string_view name = NextWord(text);
    if (name.empty()) {
        MSG_ErrorLine("No Pin_name found .");
        return;
    }
    if (name.size() > kPinNameLimit) MSG_ErrorLine("Pin name string too long. will be truncated.");
    // The list is never sized from [Number Of Pins]: it grows with its lines.
    if (!board.bPinList) {
        if (board.uiNumberOfPins == 0) {
            MSG_ErrorLine("Number of Pins is zero, unable to add Pin Number.");
            return;
        }
        board.bPinList = true;
    }
    // Lines past the declared count are refused whole, so the list never holds more pins than
    // uiNumberOfPins.
    if (board.ppPins.size() >= board.uiNumberOfPins) {
        MSG_ErrorLine("More Pin Numbers names than Number of pins.");
        return;
    }
    EBDPIN pin;
    pin.szPinName.assign(name.substr(0, kPinNameLimit));
    // try_emplace keeps the first pin's index for a repeated name; the repeated pin is still
    // appended to the list.
    if (!board.pinIndex.try_emplace(pin.szPinName, board.ppPins.size()).second)
        MSG_ErrorLine("Duplicate Pin <%s>.", pin.szPinName.c_str());

    // A pin without a signal name is still appended, with an empty signal name.
    const std::string_view signal = NextWord(text);
    if (signal.empty()) {
        MSG_ErrorLine("No signal_name found");
    } else {
        if (signal.size() > kSignalNameLimit)
            MSG_ErrorLine("signal_name too long. will be truncated.");
        pin.szSignalName.assign(signal.substr(0, kSignalNameLimit));
        if (!NextWord(text).empty()) MSG_ErrorLine("Unexpected data after signal_name.");
    }
    board.ppPins.push_back(std::move(pin));
}

// ---- paths ----------------------------------------------------------------

void PathKeyword(EBDMDL& board, std::string_view arg) {
    // A new path reports any forks left open by the earlier one once and drops them, so no segment
    // of the new path hangs on an old fork.
    if (!gState.forks.Empty()) {
        MSG_ErrorLine("Detected previous unterminated Forks");
        gState.forks.Clear();
    }
    EBDPATH path;
    CMN_CopyText(path.szName, arg, 40, "Path Description");
    CMN_CheckReservedWord(path.szName);
    // The name is counted after truncation to 40 characters, and the nth path of one name reports
    // n-1 errors: the third "A" reports two.
    unsigned& uiEarlier = board.pathNameCount[path.szName];
    for (unsigned i = 0; i < uiEarlier; ++i)
        MSG_ErrorLine("Duplicate Path_Description '%s'", path.szName.c_str());
    ++uiEarlier;
    board.pPaths.push_back(std::move(path));
    gState.uiPath = board.pPaths.size() - 1;
    // With no current segment, the path's first segment becomes its head.
    gState.uiCurrentSeg = EBDSEG_NONE;
}

// Hangs a new segment after the current one: as the first segment of the
// branch of the fork on top of the stack, otherwise as the next segment of
// the chain, or as the path's first segment. It becomes the current segment.
void AttachSegment(EBDMDL& board, EBDSEG seg) {
    const size_t uiNew = board.segments.size();
    board.segments.push_back(std::move(seg));
    const size_t uiCurrent = gState.uiCurrentSeg;
    // Example: Pin P1, Fork, Len, Endfork, Node makes P1 segment 0 and the path's head; the fork,
    // segment 1, becomes 0's uiNext and is pushed; the section, segment 2, becomes 1's uiChild
    // because 1 is on top; Endfork pops 1 and makes it current again; the node, segment 3, becomes
    // 1's uiNext.
    if (uiCurrent == EBDSEG_NONE)
        board.pPaths[gState.uiPath].uiSegments = uiNew;
    else if (gState.forks.IsTop(uiCurrent))
        board.segments[uiCurrent].uiChild = uiNew;
    else
        board.segments[uiCurrent].uiNext = uiNew;
    gState.uiCurrentSeg = uiNew;
}

void AttachKind(EBDMDL& board, EBDSEG_KIND eKind) {
    EBDSEG seg;
    seg.eKind = eKind;
    AttachSegment(board, std::move(seg));
}

void PinSegment(EBDMDL& board, std::string_view name) {
    if (name.size() > kPinNameLimit) MSG_ErrorLine("Pin_name string too long. will be truncated.");
    SECT_CheckPinName(name);
    EBDSEG seg;
    seg.eKind = EBDSEG_PIN;
    seg.szPinName.assign(name.substr(0, kPinNameLimit));
    AttachSegment(board, std::move(seg));
}

void NodeSegment(EBDMDL& board, std::string_view text) {
    std::string_view refDes = text;
    std::string_view pin;
    // The word is split at its first dot, "U1.5" into "U1" and "5"; without a dot the whole word
    // is taken as the reference designator and the pin name is empty.
    const size_t uiDot = text.find('.');
    if (uiDot == std::string_view::npos) {
        MSG_ErrorLine("Invalid Node specified. Missing '.'");
    } else {
        refDes = text.substr(0, uiDot);
        pin = text.substr(uiDot + 1);
    }
    if (refDes.size() > kRefDesLimit)
        MSG_ErrorLine("Node Reference designator string too long. will be truncated.");
    if (pin.size() > kPinNameLimit)
        MSG_ErrorLine("Node Pin name string too long. will be truncated.");
    SECT_CheckName(refDes, "Node");
    EBDSEG seg;
    seg.eKind = EBDSEG_NODE;
    seg.szRefDes.assign(refDes.substr(0, kRefDesLimit));
    seg.szPinName.assign(pin.substr(0, kPinNameLimit));
    AttachSegment(board, std::move(seg));
}

void EndforkWord(const EBDMDL& board) {
    size_t uiFork = EBDSEG_NONE;
    // With no open fork, the current segment stays as it was.
    if (!gState.forks.Pop(uiFork)) {
        MSG_ErrorLine("Endfork found without enclosing Fork");
        return;
    }
    // The fork becomes current again, so the next segment continues the fork's own chain through
    // its uiNext, after the branch.
    gState.uiCurrentSeg = uiFork;
    if (board.segments[uiFork].uiChild == EBDSEG_NONE) MSG_ErrorLine("Empty Fork/Endfork found");
}

void PathLine(EBDMDL& board, std::string_view text) {
    // Data lines before any [Path Description] are ignored without a message.
    if (gState.uiPath == EBDSEG_NONE) return;
    while (true) {
        // Leading blanks, '=' and '/' are skipped, and each stray '=' or '/' is reported.
        while (!text.empty() &&
               (IsSpace(text.front()) || text.front() == '=' || text.front() == '/')) {
            if (text.front() == '=') MSG_ErrorLine("Unexpected '=' found");
            if (text.front() == '/') MSG_ErrorLine("Unexpected '/' found");
            text.remove_prefix(1);
        }
        if (text.empty()) return;
        // The word also stops at '=', so "Len=1" yields "Len".
        const std::string_view word = Word(text, "=");
        const bool bCurrent = gState.uiCurrentSeg != EBDSEG_NONE;

        if (word == "Len") {
            if (!bCurrent) {
                MSG_ErrorLine("Detected the start of an orphan R/L/C section");
                return;
            }
            // "Len" is left in the text: SECT_Parse reads the section from there and hands the
            // rest of the line back through its third argument.
            std::optional<SECT> section;
            SECT_Parse(text, section, text);
            if (section) {
                EBDSEG seg;
                seg.eKind = EBDSEG_SECTION;
                seg.sect = *section;
                AttachSegment(board, std::move(seg));
            }
            continue;
        }
        text.remove_prefix(word.size());
        // NC, Fork, Endfork and Node need a current segment, while a Pin may also start a path.
        if (word == "NC") {
            if (bCurrent)
                AttachKind(board, EBDSEG_NC);
            else
                MSG_ErrorLine("Detected the start of an orphan 'NC'");
        } else if (word == "Fork") {
            if (bCurrent) {
                AttachKind(board, EBDSEG_FORK);
                // The fork is pushed after it is attached, so the pushed index is the fork segment
                // itself and the next segment goes to its uiChild.
                gState.forks.Push(gState.uiCurrentSeg);
            } else {
                MSG_ErrorLine("Detected the start of an orphan 'Fork'");
            }
        } else if (word == "Endfork") {
            if (bCurrent)
                EndforkWord(board);
            else
                MSG_ErrorLine("Detected the start of an orphan 'Endfork'");
        } else if (word == "Pin") {
            text = SkipSpaces(text);
            if (text.empty()) {
                // A Pin without a name ends the reading of the rest of the line.
                MSG_ErrorLine("No Pin Name found after Pin sub param");
                return;
            }
            const std::string_view name = Word(text);
            text.remove_prefix(name.size());
            PinSegment(board, name);
        } else if (word == "Node") {
            text = SkipSpaces(text);
            if (text.empty()) {
                MSG_ErrorLine("No ref_designatior.pin found after Node sub param");
                return;
            }
            const std::string_view node = Word(text);
            text.remove_prefix(node.size());
            // The node's word has already been consumed, so an orphan node is reported and the
            // scan goes on after it.
            if (bCurrent)
                NodeSegment(board, node);
            else
                MSG_ErrorLine("Detected an orphan 'Node' sub param");
        } else {
            // The unknown word has already been removed, so the scan continues with what follows
            // it.
            MSG_ErrorLine("Unknown token found: '%.*s'", SV_ARG(word));
        }
    }
}

// ---- reference designator map ---------------------------------------------

bool IsDosCharacter(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    // The '\0' test is needed because strchr would otherwise find the terminator of the set.
    return c != '\0' && std::strchr("!#$%&'()-.@^_`{}~", c) != nullptr;
}

void MapLine(EBDMDL& board, std::string_view text) {
    // The entry joins the map at once: a line that fails later keeps what was
    // read up to there.
    board.pRefDesMap.emplace_back();
    const size_t uiEntry = board.pRefDesMap.size() - 1;
    // The reference stays valid because nothing else is appended to the map before this function
    // returns.
    EBDREFDES& entry = board.pRefDesMap.back();

    const std::string_view refDes = NextWord(text);
    if (refDes.empty()) {
        // An entry without a reference designator is indexed under the empty name.
        board.refDesIndex[entry.szRefDes] = uiEntry;
        MSG_ErrorLine("No Reference Designator name found");
        return;
    }
    if (refDes.size() > kRefDesLimit)
        MSG_ErrorLine("Reference Designator name '%.*s' too long. Will be truncated",
                      SV_ARG(refDes));
    entry.szRefDes.assign(refDes.substr(0, kRefDesLimit));
    unsigned& uiOlder = board.refDesCount[entry.szRefDes];
    // Same counting as for path names: the nth entry of one designator reports n-1 errors.
    for (unsigned i = 0; i < uiOlder; ++i)
        MSG_ErrorLine("Duplicate Reference Designator '%s'", entry.szRefDes.c_str());
    ++uiOlder;
    board.refDesIndex[entry.szRefDes] = uiEntry;

    const std::string_view fileName = NextWord(text);
    if (fileName.empty()) {
        MSG_ErrorLine("No file name found");
        return;
    }
    // The file name may be 24 characters up to version class 3 and 44 characters after it.
    const size_t uiLimit = giVersionClass <= 3 ? 24 : 44;
    if (fileName.size() > uiLimit)
        MSG_ErrorLine("File name '%.*s' too long. Will be truncated", SV_ARG(fileName));
    entry.szFileName.assign(fileName.substr(0, uiLimit));
    // Together with bHasComponent, this flag decides whether nodes through this entry are
    // collected later.
    entry.bValidFile = EBDMDL_CheckFileName(entry.szFileName) == 1;

    // The component name is everything after the file name and its leading spaces, blanks
    // included.
    const std::string_view component = SkipSpaces(text);
    if (component.empty()) {
        MSG_ErrorLine("No Component name found");
        return;
    }
    if (component.size() > kComponentLimit)
        MSG_ErrorLine("Component name '%.*s' too long. Will be truncated", SV_ARG(component));
    entry.szComponent.assign(component.substr(0, kComponentLimit));
    entry.bHasComponent = true;
}

// ---- keywords and lines ---------------------------------------------------

void HandleKeyword(EBDMDL& board, KEYWORD_ID eKeyword, std::string_view text) {
    std::string_view arg = text;
    // arg is what follows the keyword's closing bracket.
    CMN_SkipKeyword(arg);
    // The keyword is recorded before its argument is checked, so the data lines after it go to its
    // reader even when the argument had errors.
    gState.ePreviousKeyword = gState.eKeyword;
    gState.eKeyword = eKeyword;

    switch (eKeyword) {
        case K::BEGIN_BOARD_DESCRIPTION:
            CMN_SetText(board.szName, arg, 40, "Define Ebd Model");
            CMN_CheckReservedWord(board.szName);
            break;
        case K::EBD_MANUFACTURER:
            CMN_SetText(board.szManufacturer, arg, 40, "Manufacturer");
            gState.bManufacturerSeen = true;
            break;
        case K::EBD_NUMBER_OF_PINS: NumberOfPins(board, arg); break;
        case K::PIN_LIST: PinListKeyword(arg); break;
        case K::PATH_DESCRIPTION: PathKeyword(board, arg); break;
        case K::REFERENCE_DESIGNATOR_MAP:
            PKGMDL_FlagKeyword(gState.bRefDesMapSeen, arg, "Reference_Designator_Map");
            break;
        case K::END_BOARD_DESCRIPTION:
            PKGMDL_FlagKeyword(gState.bEndBoardSeen, arg, "End_Board_Description");
            break;
        // Any other keyword sent to this reader is reported as a program bug.
        default: MSG_BugLine("%s:%d:Illegal keyword.", kModule, BUG_ILLEGAL_KEYWORD); break;
    }
}

void HandleData(EBDMDL& board, std::string_view text) {
    // Data lines go to the reader of the most recent keyword.
    switch (gState.eKeyword) {
        case K::PIN_LIST: PinLine(board, text); break;
        case K::PATH_DESCRIPTION: PathLine(board, text); break;
        case K::REFERENCE_DESIGNATOR_MAP: MapLine(board, text); break;
        default: MSG_ErrorLine("Orphan Data line."); break;
    }
}

// ---- checks when a board ends ---------------------------------------------

bool NamesPlane(std::string_view szSignal) {
    // A case-sensitive prefix test: "GND1" and "POWER_3V" name planes, "gnd" does not.
    return szSignal.starts_with("POWER") || szSignal.starts_with("GND");
}

void CheckPinRefs(const EBDMDL& board) {
    if (!gState.bPinListSeen) {
        MSG_Error("Required keyword Pin_List not found.");
        return;
    }
    // A missing or bad count is reported by EndBoard, and the pin checks are skipped.
    if (board.uiNumberOfPins == 0) return;
    if (!board.bPinList) {
        MSG_Error("No Pin Numbers names found.");
        return;
    }
    // How often each pin name stands on the board's paths, forks included:
    // every segment of the board belongs to one of its paths.
    std::unordered_map<std::string_view, unsigned long long> uses;
    for (const EBDSEG& seg : board.segments)
        if (seg.eKind == EBDSEG_PIN) ++uses[seg.szPinName];
    for (const EBDPIN& pin : board.ppPins) {
        const auto it = uses.find(pin.szPinName);
        const unsigned long long ullCount = it == uses.end() ? 0 : it->second;
        const bool bPlane = NamesPlane(pin.szSignalName);
        // An unreferenced pin is an error unless its signal names a plane or is a reserved word; a
        // plane pin on a path is only warned about; any other pin may stand once.
        if (ullCount == 0) {
            if (!bPlane && !CMN_IsReservedWord(pin.szSignalName))
                MSG_Error("Pin '%s' was not referenced on any Electrical Path",
                          pin.szPinName.c_str());
        } else if (bPlane) {
            MSG_Warning(
                "Pin '%s' was referenced on Electrical Paths but is implicitly connected to a "
                "power or a gnd plane",
                pin.szPinName.c_str());
        } else if (ullCount > 1) {
            MSG_Error("Pin '%s' was referenced %llu times on Electrical Paths",
                      pin.szPinName.c_str(), ullCount);
        }
    }
    // Example: a count of 4 with three pin lines reports 4 against 3.
    if (board.ppPins.size() != board.uiNumberOfPins)
        MSG_Error("Number of Pins <%u> not the same as count of Pin Numbers names found <%u>.",
                  board.uiNumberOfPins, static_cast<unsigned>(board.ppPins.size()));
}

void CheckPaths(const EBDMDL& board) {
    // Forks still open at the end of the board's last path.
    if (!gState.forks.Empty()) {
        MSG_ErrorLine("Detected previous unterminated Forks");
        gState.forks.Clear();
    }
    if (board.pPaths.empty()) {
        MSG_Error("EBD Model '%s' has no paths defined", board.szName.c_str());
        return;
    }
    for (const EBDPATH& path : board.pPaths) {
        if (path.uiSegments == EBDSEG_NONE) {
            MSG_Error("Path Descriptor '%s' has no segments", path.szName.c_str());
            continue;
        }
        // The walk visits every segment reachable from the path's head, branches included.
        for (const size_t uiSeg : EBDMDL_WalkPath(board, path)) {
            const EBDSEG& seg = board.segments[uiSeg];
            if (seg.eKind == EBDSEG_NODE && !board.refDesIndex.contains(seg.szRefDes))
                MSG_Error("Reference Designator '%s' used in Path '%s' not defined",
                          seg.szRefDes.c_str(), path.szName.c_str());
            if (seg.eKind == EBDSEG_PIN && !board.pinIndex.contains(seg.szPinName))
                MSG_Error("Pin '%s' used in Path '%s' not defined", seg.szPinName.c_str(),
                          path.szName.c_str());
            // NC must end its chain, so a segment after NC on the same chain is an error.
            if (seg.eKind == EBDSEG_NC && seg.uiNext != EBDSEG_NONE)
                MSG_Error("Path %s or a branch does not terminate after NC", path.szName.c_str());
        }
    }
}

void EndBoard(EBDMDL& board) {
    // The name may be empty; the messages below then show it blank.
    const char* pszName = board.szName.c_str();
    if (board.szName.empty())
        MSG_Error("Ebd Model keyword 'Begin_Board_Description' not found or blank.");
    if (board.szManufacturer.empty())
        MSG_Error("Keyword '%s' not found or blank for Ebd Model '%s'.", "Manufacturer", pszName);
    if (board.uiNumberOfPins == 0)
        MSG_Error("Number_of_Pins keyword not found or value bad for Ebd Model '%s'.", pszName);
    CheckPinRefs(board);
    CheckPaths(board);
    if (!gState.bEndBoardSeen) MSG_Error("Required End_Board_Description keyword not found.");
    // The board is finished: until the next EBDMDL_Init, further lines are orphans.
    gState.gpBoard = nullptr;
}

// ---- checks after the file ------------------------------------------------

// A node that names a pin of a component in another file.
struct PINREF {
    std::string szComponent;  // at most 40 characters
    std::string szBoard;      // the board whose path holds the node
    std::string szPinName;    // the node's pin name, at most 8 characters
};

// A file the boards refer to, with the pins looked up in it, newest last.
struct FILEREF {
    std::string szFileName;  // as written in the map
    std::vector<PINREF> pPinRefs;
};

// The newest board of each name.
std::unordered_map<std::string_view, const EBDMDL*> IndexBoards(const IBIS& ibis) {
    std::unordered_map<std::string_view, const EBDMDL*> boards;
    // Boards are visited newest first and try_emplace keeps the first one it sees, so each name
    // maps to its newest board; the keys are views into the boards' own names.
    for (const auto& pBoard : NewestFirst(ibis.pBoards))
        boards.try_emplace(pBoard->szName, pBoard.get());
    return boards;
}

// The [File Name] of the checked file's newest header, or nullopt.
std::optional<std::string> DeclaredFileName(const IBIS& ibis) {
    std::string szName;
    // back() is the newest header.
    if (!ibis.pHeaders.empty() && HDR_GetFileName(*ibis.pHeaders.back(), szName)) return szName;
    return std::nullopt;
}

// A node whose component is another board of this file.
void CheckSameFileNode(EBDMDL& board, EBDREFDES& entry, const EBDSEG& node,
                       const std::unordered_map<std::string_view, const EBDMDL*>& boards) {
    // A board naming itself is reported once; clearing bHasComponent makes CollectNodeRefs skip
    // further nodes through the same entry.
    if (entry.szComponent == board.szName) {
        MSG_Error("Reference Designator '%s' refers to the Component '%s' itself being defined",
                  entry.szRefDes.c_str(), entry.szComponent.c_str());
        entry.bHasComponent = false;
        return;
    }
    const auto it = boards.find(entry.szComponent);
    // A board without pin lines counts as not found.
    if (it == boards.end() || !it->second->bPinList) {
        MSG_Error("Component '%s' not found in file '%s'", entry.szComponent.c_str(),
                  entry.szFileName.c_str());
        return;
    }
    if (!it->second->pinIndex.contains(node.szPinName))
        MSG_Error("Pin '%s' not found on Component '%s' in file '%s'", node.szPinName.c_str(),
                  entry.szComponent.c_str(), entry.szFileName.c_str());
}

// The pins that nodes name in each other file, and the nodes whose component
// is a board of this file.
std::vector<FILEREF> CollectNodeRefs(IBIS& ibis, const std::optional<std::string>& szDeclared) {
    std::vector<FILEREF> fileRefs;
    std::unordered_map<std::string, size_t> fileIndex;
    const auto boards = IndexBoards(ibis);
    for (const auto& pBoard : NewestFirst(ibis.pBoards)) {
        EBDMDL& board = *pBoard;
        for (const EBDPATH& path : board.pPaths) {
            for (const size_t uiSeg : EBDMDL_WalkPath(board, path)) {
                const EBDSEG& seg = board.segments[uiSeg];
                if (seg.eKind != EBDSEG_NODE) continue;
                const auto itEntry = board.refDesIndex.find(seg.szRefDes);
                if (itEntry == board.refDesIndex.end()) continue;
                EBDREFDES& entry = board.pRefDesMap[itEntry->second];
                if (!entry.bValidFile || !entry.bHasComponent) continue;
                // Nodes that name this file's own declared name are checked against this file's
                // boards instead of opening it again.
                if (szDeclared && entry.szFileName == *szDeclared) {
                    CheckSameFileNode(board, entry, seg, boards);
                    continue;
                }
                // One FILEREF for each distinct file name, in the order the names are first met,
                // with its pins appended in walk order.
                auto [itFile, bNew] = fileIndex.try_emplace(entry.szFileName, fileRefs.size());
                if (bNew) fileRefs.push_back(FILEREF{entry.szFileName, {}});
                fileRefs[itFile->second].pPinRefs.push_back(
                    PINREF{entry.szComponent, board.szName, seg.szPinName});
            }
        }
    }
    return fileRefs;
}

void CheckIbsPinRefs(const IBIS& nested, const FILEREF& fileRef, const std::string& szPath) {
    // The newest component of each name, and the pins of each component looked
    // up once it is named.
    std::unordered_map<std::string_view, const CMPNT*> components;
    for (const auto& pCmpnt : NewestFirst(nested.pComponents))
        components.try_emplace(pCmpnt->szName, pCmpnt.get());
    std::unordered_map<const CMPNT*, std::unordered_set<std::string_view>> pinsOf;
    // References are looked at in the reverse of their collection order.
    for (auto it = fileRef.pPinRefs.rbegin(); it != fileRef.pPinRefs.rend(); ++it) {
        const PINREF& ref = *it;
        // A name longer than five characters is reported and not looked up.
        if (ref.szPinName.size() > kIbsPinNameLimit) {
            MSG_Error("Length of Pin '%s' referenced for Component '%s' is too long",
                      ref.szPinName.c_str(), ref.szComponent.c_str());
            continue;
        }
        const auto itCmpnt = components.find(ref.szComponent);
        if (itCmpnt == components.end()) {
            MSG_Error("Component '%s' not found in file '%s'", ref.szComponent.c_str(),
                      szPath.c_str());
            continue;
        }
        // A component's pin set is built only on its first reference, then reused.
        auto [itPins, bNew] = pinsOf.try_emplace(itCmpnt->second);
        if (bNew)
            for (const PIN& pin : itCmpnt->second->pPins) itPins->second.insert(pin.szName);
        if (!itPins->second.contains(ref.szPinName))
            MSG_Error("Pin '%s' not found on Component '%s' in file '%s'", ref.szPinName.c_str(),
                      ref.szComponent.c_str(), szPath.c_str());
    }
}

void CheckEbdPinRefs(const IBIS& nested, const FILEREF& fileRef, const std::string& szPath,
                     const std::optional<std::string>& szDeclared) {
    const PINREF* pNewest = fileRef.pPinRefs.empty() ? nullptr : &fileRef.pPinRefs.back();
    // A board file that names the calling board back through the calling
    // file's name; only its last board is looked at.
    if (pNewest && szDeclared && !nested.pBoards.empty()) {
        const EBDMDL& last = *nested.pBoards.back();
        // One error for each map entry of the last board that names the calling file and the
        // calling board.
        for (auto it = last.pRefDesMap.rbegin(); it != last.pRefDesMap.rend(); ++it)
            if (it->szFileName == *szDeclared && it->szComponent == pNewest->szBoard)
                MSG_Error(
                    "Ebd file '%s' recursively references the component %s in the calling Ebd "
                    "file '%s'",
                    szPath.c_str(), pNewest->szBoard.c_str(), szDeclared->c_str());
    }
    const auto boards = IndexBoards(nested);
    for (auto it = fileRef.pPinRefs.rbegin(); it != fileRef.pPinRefs.rend(); ++it) {
        const PINREF& ref = *it;
        const auto itBoard = boards.find(ref.szComponent);
        if (itBoard == boards.end() || !itBoard->second->bPinList) {
            MSG_Error("Component '%s' not found in file '%s'", ref.szComponent.c_str(),
                      szPath.c_str());
            continue;
        }
        if (!itBoard->second->pinIndex.contains(ref.szPinName))
            MSG_Error("Pin '%s' not found on Component '%s' in file '%s'", ref.szPinName.c_str(),
                      ref.szComponent.c_str(), szPath.c_str());
    }
}

// Parses and checks one referenced file in a run of its own, then looks the
// referenced components and pins up in it.
void CheckFileRef(const FILEREF& fileRef, const std::optional<std::string>& szDeclared) {
    const std::string_view szName = fileRef.szFileName;
    const size_t uiDot = szName.rfind('.');
    // Only an exact ".ibs" extension reads the file as .ibs, and anything else as a board file:
    // "a.IBS" counts as a board file.
    const int eKind = uiDot != std::string_view::npos && szName.substr(uiDot) == ".ibs"
                          ? FILE_KIND_IBS
                          : FILE_KIND_EBD;
    // The map's name passed the file name rules, which allow no directory
    // separator: the file lies in the checked file's directory.
    const std::string szPath = gszDirPrefix + fileRef.szFileName;
    CMN_ASSERT(!gbInFileRef, kModule);
    bool bRead = false;
    gbInFileRef = true;
    IBIS* pNested = MAIN_BeginNestedFile(szPath, eKind, bRead);
    gbInFileRef = false;
    if (!pNested) return;
    // Only a file the nested run read is searched for the referenced names, but every nested run
    // that began is ended.
    if (bRead) {
        if (eKind == FILE_KIND_IBS)
            CheckIbsPinRefs(*pNested, fileRef, szPath);
        else
            CheckEbdPinRefs(*pNested, fileRef, szPath, szDeclared);
    }
    MAIN_EndNestedFile(pNested);
}

}  // namespace

// Clears the reader's state without adding a board.
void EBDMDL_Reset() { gState = ParseState{}; }

void EBDMDL_Init() {
    IBIS* pIbis = IBIS_Get();
    if (!pIbis) {
        MSG_BugLine("%s:%d:EBDMDL_Init unable to get IBIS?", kModule, BUG_NO_ROOT);
        return;
    }
    auto pBoard = std::make_unique<EBDMDL>();
    EBDMDL* pNew = pBoard.get();
    IBIS_AddBoard(*pIbis, std::move(pBoard));
    // The state is reset after the new board is added to the root, so only the new board receives
    // lines; an earlier board left unfinished keeps what it had.
    gState = ParseState{};
    gState.gpBoard = pNew;
}

void EBDMDL_HandleLine(LINE_KIND eLine, KEYWORD_ID eKeyword, std::string_view text) {
    EBDMDL* pBoard = gState.gpBoard;
    if (eLine == LINE_KEYWORD) {
        if (!pBoard)
            MSG_ErrorLine("Orphan Electrical Board Description keyword.");
        else
            HandleKeyword(*pBoard, eKeyword, text);
        return;
    }
    if (!pBoard)
        MSG_ErrorLine("Orphan Data Line.");
    else
        HandleData(*pBoard, text);
}

void EBDMDL_EndKeyword(KEYWORD_ID eNext) {
    // Keywords in this range belong to the board and keep it open, End_Board_Description included;
    // the next keyword outside the range runs the end-of-board checks.
    if (eNext >= K::EBD_MANUFACTURER && eNext <= K::END_BOARD_DESCRIPTION) return;
    if (gState.gpBoard) EndBoard(*gState.gpBoard);
}

int EBDMDL_CheckFileName(std::string_view szName) {
    // Every fault is reported rather than only the first, and the result is 1 only when none was
    // found.
    int iValid = 1;
    // The extension starts at the last dot: "a.b.ibs" has ".ibs", and its second period is
    // reported below.
    const size_t uiDot = szName.rfind('.');
    if (uiDot == std::string_view::npos) {
        MSG_ErrorLine("Invalid file name '%.*s'. It has no extension", SV_ARG(szName));
        iValid = 0;
    } else if (const std::string_view ext = szName.substr(uiDot); ext != ".ibs" && ext != ".ebd") {
        MSG_ErrorLine("Unknown file extension'%.*s'. Should be '.ibs' or '.ebd'", SV_ARG(ext));
        iValid = 0;
    }
    bool bPeriod = false;
    for (const char c : szName) {
        // Upper case letters are tested first because the DOS set accepts them.
        if (c >= 'A' && c <= 'Z') {
            MSG_ErrorLine("File_name '%.*s' contains an upper case character '%c'.", SV_ARG(szName),
                          c);
            iValid = 0;
        } else if (!IsDosCharacter(c)) {
            MSG_ErrorLine("File_name '%.*s' contains a character '%c' that is illegal for DOS.",
                          SV_ARG(szName), c);
            iValid = 0;
        } else if (c == '.') {
            if (bPeriod) {
                MSG_ErrorLine("File_name '%.*s' contains more than one period.", SV_ARG(szName));
                iValid = 0;
            }
            bPeriod = true;
        }
    }
    return iValid;
}

// Depth first: at a fork with a branch, the fork's own continuation is saved and the branch is
// walked, and the saved segment resumes when the branch's chain ends. With 0 Pin, 1 Fork (child 2,
// next 3), 2 Len and 3 Node, the order is 0, 1, 2, 3.
std::vector<size_t> EBDMDL_WalkPath(const EBDMDL& board, const EBDPATH& path) {
    std::vector<size_t> order;
    std::vector<size_t> pending;  // what follows each fork entered
    size_t uiSeg = path.uiSegments;
    while (true) {
        if (uiSeg == EBDSEG_NONE) {
            if (pending.empty()) break;
            uiSeg = pending.back();
            pending.pop_back();
            continue;
        }
        order.push_back(uiSeg);
        const EBDSEG& seg = board.segments[uiSeg];
        // A fork with an empty branch simply goes on to its next segment.
        if (seg.eKind == EBDSEG_FORK && seg.uiChild != EBDSEG_NONE) {
            pending.push_back(seg.uiNext);
            uiSeg = seg.uiChild;
        } else {
            uiSeg = seg.uiNext;
        }
    }
    return order;
}

void EBDMDL_CheckAll(IBIS& ibis, int bNested) {
    // One error for each board the helper passes as a namesake.
    IBIS_ForEachNamesake(ibis.pBoards, [](const EBDMDL& board) {
        MSG_Error("Board Description '%s' is duplicated within the .ebd file.",
                  board.szName.c_str());
    });
    // Taken now: a nested run pushes its own root, with its own header.
    const std::optional<std::string> szDeclared = DeclaredFileName(ibis);
    const std::vector<FILEREF> fileRefs = CollectNodeRefs(ibis, szDeclared);
    // A nested run checks its own same-file nodes but opens no further files, so references are
    // followed one level deep.
    if (bNested) return;
    // Referenced files are checked in the reverse of the order in which they were first
    // referenced.
    for (auto it = fileRefs.rbegin(); it != fileRefs.rend(); ++it) CheckFileRef(*it, szDeclared);
}
