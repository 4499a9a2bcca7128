#pragma once
// The IBIS 1.x checker's reader: lines, keyword recognition, the comment
// character, items and the messages about their counts.
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "legacy/lgmsg.h"

// Keyword ids of IBIS 1.x, in the order of LEGACY_KEYWORDS.
enum LEGACY_KEYWORD {
    LGK_IBIS_VER,
    LGK_COMMENT_CHAR,
    LGK_FILE_NAME,
    LGK_FILE_REV,
    LGK_DATE,
    LGK_SOURCE,
    LGK_NOTES,
    LGK_DISCLAIMER,
    LGK_COMPONENT,
    LGK_MANUFACTURER,
    LGK_PACKAGE,
    LGK_PIN,
    LGK_MODEL,
    LGK_VOLTAGE_RANGE,
    LGK_PULLDOWN,
    LGK_PULLUP,
    LGK_GND_CLAMP,
    LGK_POWER_CLAMP,
    LGK_RAMP,
    LGK_END,
    LGK_COUNT
};

// The keyword names, upper case; the text between the brackets must equal
// one of them ignoring case.
extern const char* const LEGACY_KEYWORDS[LGK_COUNT];

enum LGLINE_KIND {
    LGLINE_EOF,      // no line left
    LGLINE_KEYWORD,  // a recognised keyword other than [Comment Char]
    LGLINE_DATA,     // anything else that is not blank or a comment
};

struct LGLINE {
    LGLINE_KIND eKind = LGLINE_EOF;
    LEGACY_KEYWORD eKeyword = LGK_COUNT;
    std::string_view text;  // the whole line
    std::string_view rest;  // a keyword line's text after the closing bracket
};

// The items of a line: at most 41 characters each, a longer one is
// reported and dropped.
struct LGITEMS {
    std::vector<std::string_view> items;
    size_t Count() const { return items.size(); }
    // The item at index i, or nullptr when the line has none there.
    const std::string_view* Get(size_t i) const { return i < items.size() ? &items[i] : nullptr; }
};

// Opens the file at this path for the first pass; false when it cannot be opened.
bool LGREAD_Open(const std::string& szPath);
// Reads the file again from its start for the second pass: the comment
// character, the line count and the length check start afresh.
bool LGREAD_StartSecondPass();
void LGREAD_Close();

// The next keyword or data line; blank lines, comments and [Comment Char]
// are handled here.
void LGREAD_Next(LGLINE& line);
// Reads on past data lines and the keywords named, leaving the first other
// line in `line`.
void LGREAD_PassOver(LGLINE& line, std::initializer_list<LEGACY_KEYWORD> keywords);
// The lines after [End]: each that is not blank or a comment is reported.
void LGREAD_CheckAfterEnd();

int LGREAD_GetPass();
long LGREAD_GetLineNumber();
long LGREAD_GetKeywordLines();

// The text up to the comment character, without blanks around it.
std::string_view LGREAD_Text(std::string_view text);
// Splits the text up to the comment character at blanks and tabs.
void LGREAD_SplitItems(std::string_view text, LGITEMS& items);
bool LGREAD_IsBlank(char c);

// A keyword line that should have iExpected items after its bracket (or
// iOther) and has uiFound.
void LGREAD_KeywordItemCount(LEGACY_KEYWORD eKeyword, size_t uiFound, int iExpected,
                             int iOther = -1);
// A data line that should have iExpected items (or iOther) and has uiFound.
void LGREAD_DataItemCount(std::string_view szData, size_t uiFound, int iExpected, int iOther = -1);

// A data line where a keyword was expected: reported, and the next line read.
void LGREAD_RejectData(LGLINE& line);

// A row that names one of a set of typical, minimum and maximum values
// ("R_pkg 1m NA NA"): the index of its name, or -1 when it is reported as
// unknown or as given before (message iRepeated, with szOwner).
int LGREAD_RowName(const LGITEMS& items, std::span<const char* const> names,
                   std::string_view szData, std::span<bool> abSeen, int iRepeated,
                   std::string_view szOwner);

// The typical, minimum and maximum items from iFirst on: each present one is
// handed to read(column, text), a missing one is reported as missing from
// szName's definition.
template <typename F>
void LGREAD_ForTypMinMax(const LGITEMS& items, size_t iFirst, std::string_view szName,
                         const char* const (&missing)[3], F read) {
    for (size_t i = 0; i < 3; ++i) {
        if (const std::string_view* pText = items.Get(iFirst + i))
            read(i, *pText);
        else
            LGMSG(47, szName, missing[i]);
    }
}
