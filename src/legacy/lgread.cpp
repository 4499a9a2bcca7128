/*
 * Reads an IBIS 1.x file line by line for the checker and turns each meaningful line into an
 * LGLINE, either data or a recognised keyword. Blank and comment lines are skipped, and [Comment
 * Char] is handled here and never reaches callers. Data after an unknown keyword is swallowed
 * until the next known one. The file is opened by path once per pass: the second pass rereads it
 * from the start with line-level messages silenced, so each is reported once. Line texts and items
 * are views into one line buffer, valid only until the next line is read.
 */
#include "legacy/lgread.h"

#include "cmn/cmn.h"
#include "cmn/string.h"
#include "legacy/lgmsg.h"

// Indexed by LEGACY_KEYWORD, so this order must match that enum; names are matched in any letter
// case.
const char* const LEGACY_KEYWORDS[LGK_COUNT] = {
    "IBIS VER",   "COMMENT CHAR", "FILE NAME",    "FILE REV",    "DATE", "SOURCE", "NOTES",
    "DISCLAIMER", "COMPONENT",    "MANUFACTURER", "PACKAGE",     "PIN",  "MODEL",  "VOLTAGE RANGE",
    "PULLDOWN",   "PULLUP",       "GND_CLAMP",    "POWER_CLAMP", "RAMP", "END"};

namespace {

// Lines keep at most this many characters; the rest of a longer line is dropped.
constexpr size_t kLineRoom = 1022;
// Lines are meant to fit an 80-column screen.
constexpr size_t kLineWidth = 80;
// Longest text between a keyword's brackets ("VOLTAGE RANGE").
constexpr size_t kKeywordWidth = 13;
// LGREAD_SplitItems reports and drops words longer than this.
constexpr size_t kItemWidth = 41;
constexpr char kDefaultComment = '|';
constexpr int kCtrlZ = 26;

// Everything the reader remembers between lines, in one place.
struct ReadState {
    CMN_File file;
    std::string szPath;  // opened again for the second pass
    bool bEndOfFile = false;
    // The single buffer for the current line; every view handed out points into it.
    char aLine[kLineRoom + 1];
    size_t uiLength = 0;
    long lLine = 0;
    long lKeywordLines = 0;
    char cComment = kDefaultComment;
    int iPass = 1;
    bool bLengthCheck = true;
    bool bSkipData = false;  // after an unrecognised keyword, until the next one
    LGITEMS words;           // the words of a comment character definition
};
ReadState gRead;

// Reads the next line into aLine. Files written on DOS end at their first
// Ctrl-Z, whatever padding follows it.
bool ReadLine() {
    ReadState& r = gRead;
    if (r.bEndOfFile || r.file.Peek() < 0) {
        r.bEndOfFile = true;
        return false;
    }
    size_t uiLength = 0;
    while (true) {
        // Once kLineRoom is full, further characters are read and dropped, so an overlong line
        // still ends at its own newline.
        uiLength += r.file.TakeText(r.aLine + uiLength, kLineRoom - uiLength);
        const int c = r.file.Get();
        if (c < 0 || c == '\n') break;
        if (c == kCtrlZ) {
            r.bEndOfFile = true;
            // Text before a Ctrl-Z on the same line is still returned; if there is none, reading
            // ends at once.
            if (uiLength == 0) return false;
            break;
        }
        // A carriage return right before a newline is skipped, so DOS line ends read like Unix
        // ones; a lone one is kept as text.
        if (c == '\r' && r.file.Peek() == '\n') continue;
        if (uiLength < kLineRoom) r.aLine[uiLength++] = static_cast<char>(c);
    }
    r.uiLength = uiLength;
    // Every line read counts, blank and comment ones too, so message line numbers match the file.
    ++r.lLine;
    if (r.bLengthCheck && uiLength > kLineWidth) LGMSG(28);
    return true;
}

std::string_view SkipBlanks(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && LGREAD_IsBlank(text[i])) ++i;
    return text.substr(i);
}

// Blank lines and comments carry nothing.
bool IsIgnored(std::string_view text) {
    text = SkipBlanks(text);
    return text.empty() || text.front() == gRead.cComment;
}

// The keyword of a line that begins with "[" after iBlanks blanks; reports
// and gives LGK_COUNT when there is none.
LEGACY_KEYWORD Recognise(std::string_view text, size_t iBlanks, std::string_view& rest) {
    const bool bReport = gRead.iPass == 1;
    // A keyword not in column 1 is reported but still recognised.
    if (iBlanks != 0 && bReport) LGMSG(19);
    text.remove_prefix(iBlanks + 1);
    const size_t uiClose = text.find(']');
    if (uiClose == std::string_view::npos) {
        if (bReport) LGMSG(29);
        return LGK_COUNT;
    }
    const std::string_view name = text.substr(0, uiClose);
    rest = text.substr(uiClose + 1);
    // The name is compared exactly as written between the brackets, so "[ Pin ]" with inner blanks
    // is not recognised, and neither is a name over 13 characters.
    if (!name.empty() && name.size() <= kKeywordWidth) {
        for (int i = 0; i < LGK_COUNT; ++i)
            if (CMN_EqualNoCase(name, LEGACY_KEYWORDS[i])) return static_cast<LEGACY_KEYWORD>(i);
    }
    if (bReport) LGMSG(30);
    return LGK_COUNT;
}

// "[Comment Char] x_char": x becomes the comment character unless it could
// start a name, a number or a keyword.
void DefineCommentChar(std::string_view rest) {
    static constexpr std::string_view kRefused =
        "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ[]._/=";
    const bool bReport = gRead.iPass == 1;
    auto& words = gRead.words.items;
    words.clear();
    for (std::string_view text = SkipBlanks(rest); !text.empty(); text = SkipBlanks(text)) {
        size_t i = 0;
        while (i < text.size() && !LGREAD_IsBlank(text[i])) ++i;
        words.push_back(text.substr(0, i));
        text.remove_prefix(i);
    }
    // The first word must be six characters ending in "_char": "#_char" makes '#' the comment
    // character.
    if (words.empty() || words[0].size() != 6 || words[0].substr(1) != "_char") {
        if (bReport) LGMSG(32);
        return;
    }
    const char c = words[0].front();
    if (kRefused.find(c) != std::string_view::npos) {
        if (bReport) LGMSG(31, words[0]);
        return;
    }
    gRead.cComment = c;
    // A second word is accepted only when it starts with the new comment character, that is, when
    // it is a comment.
    if (words.size() > 1 && words[1].front() != c && bReport)
        LGMSG(24, LEGACY_KEYWORDS[LGK_COMMENT_CHAR]);
}

// Opens the file from its start. Lines are checked for length in the first
// pass only, so that each is reported once.
bool StartPass(int iPass) {
    ReadState& r = gRead;
    r.file.Close();
    if (!r.file.Open(r.szPath)) return false;
    r.bEndOfFile = false;
    r.uiLength = 0;
    r.lLine = 0;
    // The comment character goes back to '|', so the file's own definition takes effect again when
    // it is reread.
    r.cComment = kDefaultComment;
    r.iPass = iPass;
    r.bLengthCheck = iPass == 1;
    r.bSkipData = false;
    return true;
}

// (4, -1) gives "4"; (3, 5) gives "3 or 5".
std::string ExpectedCount(int iExpected, int iOther) {
    std::string szText = LGMSG_Count(iExpected);
    if (iOther >= 0) szText += " or " + LGMSG_Count(iOther);
    return szText;
}

}  // namespace

bool LGREAD_Open(const std::string& szPath) {
    gRead.szPath = szPath;
    gRead.lKeywordLines = 0;
    return StartPass(1);
}

bool LGREAD_StartSecondPass() { return StartPass(2); }

void LGREAD_Close() { gRead.file.Close(); }

void LGREAD_Next(LGLINE& line) {
    ReadState& r = gRead;
    while (ReadLine()) {
        const std::string_view text(r.aLine, r.uiLength);
        const size_t iBlanks = text.size() - SkipBlanks(text).size();
        // Only the first non-blank character marks a comment line; a comment later in a data line
        // is cut off by LGREAD_Text and LGREAD_SplitItems.
        if (iBlanks == text.size() || text[iBlanks] == r.cComment) continue;
        if (text[iBlanks] != '[') {
            if (r.bSkipData) continue;
            line = {LGLINE_DATA, LGK_COUNT, text, {}};
            return;
        }
        ++r.lKeywordLines;
        std::string_view rest;
        const LEGACY_KEYWORD eKeyword = Recognise(text, iBlanks, rest);
        if (eKeyword == LGK_COUNT) {
            // Its data rows are then dropped silently instead of each being rejected. A [Comment
            // Char] line leaves skipping as it was.
            r.bSkipData = true;
            continue;
        }
        if (eKeyword == LGK_COMMENT_CHAR) {
            DefineCommentChar(rest);
            continue;
        }
        r.bSkipData = false;
        line = {LGLINE_KEYWORD, eKeyword, text, rest};
        return;
    }
    // At the end of the file, line is left default-constructed.
    line = {};
}

void LGREAD_PassOver(LGLINE& line, std::initializer_list<LEGACY_KEYWORD> keywords) {
    auto bIsOneOf = [&](LEGACY_KEYWORD e) {
        for (LEGACY_KEYWORD k : keywords)
            if (k == e) return true;
        return false;
    };
    // Reads at least one line, skipping data rows and any listed keyword; it stops at the first
    // other keyword or at the end, which stays in line.
    do {
        LGREAD_Next(line);
    } while (line.eKind == LGLINE_DATA ||
             (line.eKind == LGLINE_KEYWORD && bIsOneOf(line.eKeyword)));
}

void LGREAD_CheckAfterEnd() {
    // Length checking is turned back on here even in the second pass, and every remaining line
    // that is neither blank nor a comment is reported.
    gRead.bLengthCheck = true;
    while (ReadLine())
        if (!IsIgnored(std::string_view(gRead.aLine, gRead.uiLength))) LGMSG(33);
}

int LGREAD_GetPass() { return gRead.iPass; }
long LGREAD_GetLineNumber() { return gRead.lLine; }
long LGREAD_GetKeywordLines() { return gRead.lKeywordLines; }

bool LGREAD_IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view LGREAD_Text(std::string_view text) {
    // Cuts at the first comment character, then trims blanks at both ends.
    text = text.substr(0, text.find(gRead.cComment));
    text = SkipBlanks(text);
    while (!text.empty() && LGREAD_IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

void LGREAD_SplitItems(std::string_view text, LGITEMS& items) {
    items.items.clear();
    // The items are views into text, so they stay valid only as long as the text they came from.
    text = text.substr(0, text.find(gRead.cComment));
    for (text = SkipBlanks(text); !text.empty(); text = SkipBlanks(text)) {
        size_t i = 0;
        while (i < text.size() && !LGREAD_IsBlank(text[i])) ++i;
        if (i > kItemWidth)
            LGMSG(62);
        else
            items.items.push_back(text.substr(0, i));
        text.remove_prefix(i);
    }
}

void LGREAD_KeywordItemCount(LEGACY_KEYWORD eKeyword, size_t uiFound, int iExpected, int iOther) {
    // The keyword counts as an item of its line.
    const std::string szKeyword = std::string("Keyword '") + LEGACY_KEYWORDS[eKeyword] + "'";
    // For example, "[Voltage Range] 5.0 4.5 5.5 6" passes 4 found and 3 expected, which prints
    // "Incorrect Number of Line Items (5) For Keyword 'VOLTAGE RANGE': Expecting 4".
    LGMSG(23, LGMSG_Count(static_cast<long>(uiFound) + 1), szKeyword,
          ExpectedCount(iExpected + 1, iOther < 0 ? -1 : iOther + 1));
}

void LGREAD_DataItemCount(std::string_view szData, size_t uiFound, int iExpected, int iOther) {
    // A line with no items at all is reported as an unknown line, not as a count.
    if (uiFound == 0) {
        LGMSG(45, szData);
        return;
    }
    const std::string szLabel = std::string(szData) + " Data";
    LGMSG(23, LGMSG_Count(static_cast<long>(uiFound)), szLabel, ExpectedCount(iExpected, iOther));
}

void LGREAD_RejectData(LGLINE& line) {
    LGMSG(27);
    // Advances so that the caller's loop makes progress.
    LGREAD_Next(line);
}

int LGREAD_RowName(const LGITEMS& items, std::span<const char* const> names,
                   std::string_view szData, std::span<bool> abSeen, int iRepeated,
                   std::string_view szOwner) {
    const std::string_view* pFirst = items.Get(0);
    // The row name must match in exact case. A line with no items skips the loop and is reported
    // as unknown.
    for (size_t i = 0; pFirst && i < names.size(); ++i) {
        if (*pFirst != names[i]) continue;
        if (abSeen[i]) {
            LGMSG(iRepeated, names[i], szOwner);
            return -1;
        }
        abSeen[i] = true;
        // More than four items are reported, but the row is still accepted.
        if (items.Count() > 4) LGREAD_DataItemCount(szData, items.Count(), 4);
        return static_cast<int>(i);
    }
    LGMSG(45, szData);
    return -1;
}
