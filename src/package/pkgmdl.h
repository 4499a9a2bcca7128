#pragma once
// [Define Package Model] ... [End Package Model] in .ibs and .pkg files, the
// lookup of a package model by name, and the search of the .pkg files beside
// the checked file for a package model that a component names.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "package/mtx.h"
#include "package/sect.h"
#include "parse/parse.h"

struct IBIS;

struct PKGMDL {
    std::string szName;               // at most 40 characters
    std::string szManufacturer;       // at most 40 characters
    std::string szOem;                // at most 40 characters
    std::string szDescription;        // at most 60 characters
    uint32_t uiNumberOfPins = 0;      // 0 = not given or bad
    uint32_t uiNumberOfSections = 0;  // 0 = not given
    // The pin list in file order, at most uiNumberOfPins names of at most 5
    // characters; it starts with the first pin line and grows with its lines.
    std::vector<std::string> ppszPinNumbers;
    // The 1-based position of the first pin of each name.
    std::unordered_map<std::string, uint32_t> pinPositions;
    // The section form: the tree of each pin, by position in the pin list (a
    // pin stored as a plain name has an empty one, or none past the end), and
    // the nodes of all the model's trees.
    std::vector<SECTTREE> ppSectionTrees;
    std::vector<SECTNODE> sectionNodes;
    std::unique_ptr<MTX> pResistance, pInductance, pCapacitance;
};

// One .pkg file of the checked file's directory, as the search knows it.
struct PKGFILE {
    std::string szName;  // as listed, without directory
    bool bScanned = false;
    bool bParsed = false;  // parsed into this root
    // What follows "[Define Package Model]" on each such line, sorted.
    std::vector<std::string> defines;
};

// What a root keeps besides its package models: the newest model of each
// name, and what the .pkg search has learnt, so that the directory is listed,
// each file scanned and each file parsed at most once per root.
struct PKGMDL_LOOKUP {
    std::unordered_map<std::string_view, const PKGMDL*> newestByName;
    bool bListed = false;
    std::vector<PKGFILE> files;  // listing order
};

// Forgets the package model, matrix and keywords of the previous file.
void PKGMDL_Reset();
void PKGMDL_Init();
void PKGMDL_HandleLine(LINE_KIND eLine, KEYWORD_ID eKeyword, std::string_view text);
// The open package model keyword has ended; eNext is the keyword that follows.
void PKGMDL_EndKeyword(KEYWORD_ID eNext);

// A keyword that may appear once and takes no argument: a repeat, or text
// after it on its line, is reported; bSeen is set.
void PKGMDL_FlagKeyword(bool& bSeen, std::string_view arg, const char* pszLabel);

// After a .ibs file: package models that share a name.
void PKGMDL_CheckDuplicates(const IBIS& ibis);
// The newest package model of the root with exactly this name, or nullptr.
const PKGMDL* PKGMDL_Find(const IBIS& ibis, std::string_view szName);
// Parses into the current root every .pkg file beside the checked file that
// defines a package model whose name begins with szName and that this root
// has not parsed yet. 1 when a file was parsed.
int PKGMDL_SearchDirectory(std::string_view szName);
// The .pkg files of a directory: regular files (links followed) whose names
// end in ".pkg" ignoring case, hidden files and names holding a backslash
// left out, sorted by name ignoring case. Empty when it cannot be read.
std::vector<std::string> PKGMDL_ListDirectory(const std::string& szDirectory);
// 1-based position of a pin name in the current model's pin list, or 0.
uint32_t PKGMDL_PinIndex(std::string_view szPinName);
