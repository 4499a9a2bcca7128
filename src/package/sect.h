#pragma once
// R/L/C sections: the syntax of one section (Len=0.5 L=2.1n C=0.3p R=0.05 /),
// the trees of sections and Fork ... Endfork branches that describe a pin's
// path, and the warnings about pin names that look like section syntax.
// Package models and board paths both read sections with these; nothing here
// holds state of either.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// One R/L/C section; a value is absent when its sub-parameter was not given.
struct SECT {
    std::optional<double> pdLen;  // length of the section
    std::optional<double> pdL;    // inductance
    std::optional<double> pdR;    // resistance
    std::optional<double> pdC;    // capacitance
};

enum SECTNODE_KIND {
    SECTNODE_FORK = 0,
    SECTNODE_SECTION = 1,
};

constexpr size_t SECTNODE_NONE = SIZE_MAX;

// A node of a pin's section tree. The nodes of a model live in one vector and
// name each other by index, so a tree of any depth is freed in one go. A fork
// stands in its chain where the branch leaves it; the chain goes on after the
// fork with what follows its Endfork.
struct SECTNODE {
    SECTNODE_KIND eKind = SECTNODE_SECTION;
    size_t uiNext = SECTNODE_NONE;    // next node of the same chain
    size_t uiBranch = SECTNODE_NONE;  // a fork's first branch node; none while empty
    SECT sect;                        // a section's values
};

// The section tree of one pin and the number of sections in it, forks'
// branches included, counted as they are attached.
struct SECTTREE {
    size_t uiFirst = SECTNODE_NONE;
    uint64_t ulSectionCount = 0;
};

// The forks opened and not yet closed, the most recent on top. NODE is
// whatever names a node in the caller's tree. Forks nest as deep as a file
// makes them, so the stack is a plain vector rather than a recursion.
template <typename NODE>
class FORK_STACK {
   public:
    void Push(NODE node) { forks.push_back(node); }
    // Takes the fork on top off the stack; false when no fork is open.
    bool Pop(NODE& node) {
        if (forks.empty()) return false;
        node = forks.back();
        forks.pop_back();
        return true;
    }
    bool Empty() const { return forks.empty(); }
    void Clear() { forks.clear(); }
    // Whether node is the most recently opened fork that is still open.
    bool IsTop(const NODE& node) const { return !forks.empty() && forks.back() == node; }

   private:
    std::vector<NODE> forks;
};

enum SECT_TOKEN {
    SECT_TOKEN_ERROR = 0,  // reported; scanning goes on at the rest
    SECT_TOKEN_LEN = 1,
    SECT_TOKEN_R = 2,
    SECT_TOKEN_C = 3,
    SECT_TOKEN_L = 4,
    SECT_TOKEN_SLASH = 5,  // the '/' that closes a section
    SECT_TOKEN_END = 6,    // nothing more on the line
};

// The next token of a section line. Len, R, C and L come with their value;
// rest is where scanning goes on (the end of the text for SECT_TOKEN_END).
int CMN_GetSectionToken(std::string_view text, double& dValue, std::string_view& rest);

// Reads one section up to and including its '/'. Returns 1 with the section,
// or 1 without one when the text held nothing more; 0 when the text ended
// inside a section, whose values are then dropped.
int SECT_Parse(std::string_view text, std::optional<SECT>& section, std::string_view& rest);

// Warns about a pin name that holds '=' or '/' or is a word of the section
// syntax: the line probably lost a blank or a pin name.
void SECT_CheckPinName(std::string_view szName);
// The same warnings for another kind of name; pszWhat names it ("Node").
void SECT_CheckName(std::string_view szName, const char* pszWhat);
