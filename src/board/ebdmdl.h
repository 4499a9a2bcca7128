#pragma once
// Electrical board descriptions of .ebd files: [Begin Board Description] ...
// [End Board Description] with the board's pin list, its electrical paths and
// its reference designator map, the checks when a board ends, and the checks
// after the file that open every .ibs or .ebd file the boards refer to.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "package/sect.h"
#include "parse/parse.h"

struct IBIS;

// One pin on the board's edge.
struct EBDPIN {
    std::string szPinName;     // at most 8 characters
    std::string szSignalName;  // at most 20 characters
};

enum EBDSEG_KIND {
    EBDSEG_FORK = 0,
    EBDSEG_NODE = 1,
    EBDSEG_PIN = 2,
    EBDSEG_SECTION = 3,
    EBDSEG_NC = 4,
};

constexpr size_t EBDSEG_NONE = SIZE_MAX;

// A segment of a path. The segments of a board live in one vector and name
// each other by index, so a path of any depth is walked and freed without
// recursion. A fork stands in its chain where its branch leaves it.
struct EBDSEG {
    EBDSEG_KIND eKind = EBDSEG_NC;
    size_t uiNext = EBDSEG_NONE;   // next segment of the same chain
    size_t uiChild = EBDSEG_NONE;  // a fork's first branch segment; none while empty
    std::string szRefDes;          // a node's reference designator, at most 10
    std::string szPinName;         // a pin's or a node's pin name, at most 8
    SECT sect;                     // a section's values
};

// One [Path Description].
struct EBDPATH {
    std::string szName;               // at most 40 characters
    size_t uiSegments = EBDSEG_NONE;  // first segment; none while the path is empty
};

// One line of [Reference Designator Map].
struct EBDREFDES {
    std::string szRefDes;     // at most 10 characters
    std::string szFileName;   // at most 24 characters (class 3) or 44 (class 4)
    std::string szComponent;  // at most 40 characters, blanks included
    bool bValidFile = false;  // the file name passed the file name rules
    bool bHasComponent = false;
};

struct EBDMDL {
    std::string szName;           // at most 40 characters
    std::string szManufacturer;   // at most 40 characters
    uint32_t uiNumberOfPins = 0;  // 0 = not given or bad; held at 4294967295
    // The pin list in file order. It exists from the first pin line that could
    // be stored and grows with its lines, at most uiNumberOfPins of them.
    bool bPinList = false;
    std::vector<EBDPIN> ppPins;
    std::unordered_map<std::string, size_t> pinIndex;  // first pin of each name
    std::vector<EBDPATH> pPaths;                       // file order
    std::unordered_map<std::string, unsigned> pathNameCount;
    std::vector<EBDSEG> segments;  // the segments of all paths
    // The map in file order (walks go newest first), the newest entry of each
    // name and how many entries carry each name.
    std::vector<EBDREFDES> pRefDesMap;
    std::unordered_map<std::string, size_t> refDesIndex;
    std::unordered_map<std::string, unsigned> refDesCount;
};

// Forgets the board and keywords of the previous file.
void EBDMDL_Reset();
void EBDMDL_Init();
void EBDMDL_HandleLine(LINE_KIND eLine, KEYWORD_ID eKeyword, std::string_view text);
// The open board keyword has ended; a keyword outside the block ends the board.
void EBDMDL_EndKeyword(KEYWORD_ID eNext);

// Board names and the files the boards refer to, after a .ebd file. A nested
// check (a .ebd file that another board file refers to) opens no file.
void EBDMDL_CheckAll(IBIS& ibis, int bNested);

// The rules a [Reference Designator Map] file name must meet; 1 when it does.
int EBDMDL_CheckFileName(std::string_view szName);

// Segment indexes of a path in walk order: each fork's branch before what
// follows the fork.
std::vector<size_t> EBDMDL_WalkPath(const EBDMDL& board, const EBDPATH& path);
