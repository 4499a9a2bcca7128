/*
 * Tests the R/L/C section reader at three levels: CMN_GetSectionToken reads one token, SECT_Parse
 * reads one whole section, and SECT_CheckPinName warns about pin names. Each level is driven by a
 * table of rows, and every row is one call. Printed captures what the call prints, and
 * MessageTexts reduces that output to bare message texts so the rows can list them in order. Each
 * row also checks the returned kind or result, any value read, and the text left after the call.
 */
#include "package/sect.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "capture.h"

namespace {

// The texts of the messages printed, without severity and line number, in
// either layout of the reporter.
std::vector<std::string> MessageTexts(const std::string& szOutput) {
    std::vector<std::string> texts;
    std::istringstream lines(szOutput);
    std::string szLine;
    while (std::getline(lines, szLine)) {
        // One reporter layout is "ERROR (line    0) - text", so everything after ") - " is kept.
        // The other layout indents the text by four blanks. Lines that match neither layout are
        // dropped.
        const size_t uiDash = szLine.find(") - ");
        if (uiDash != std::string::npos)
            texts.push_back(szLine.substr(uiDash + 4));
        else if (szLine.starts_with("    "))
            texts.push_back(szLine.substr(4));
    }
    return texts;
}

using Messages = std::vector<std::string>;

// One row of the token table: the input, the expected token kind, the value, the text left in
// rest, and the message texts in the order printed.
struct TokenCase {
    const char* pszText;
    int eKind;
    double dValue;  // looked at for Len, R, C and L only
    // The view that CMN_GetSectionToken leaves in rest, compared as text.
    const char* pszRest;
    Messages messages;
};

// In most rows the rest starts past the blanks that follow the token, as in "Len=0.5 L=1", which
// leaves "L=1". Scale suffixes apply, so "2m" reads as 2e-3.
const TokenCase kTokens[] = {
    {"", SECT_TOKEN_END, 0, "", {}},
    {" \t ", SECT_TOKEN_END, 0, "", {}},
    {"/ \tLen=1", SECT_TOKEN_SLASH, 0, "Len=1", {}},
    {"\t/", SECT_TOKEN_SLASH, 0, "", {}},
    {"= \tR=1", SECT_TOKEN_ERROR, 0, "R=1", {"Unexpected '=' found"}},
    {"Len=0.5 L=1", SECT_TOKEN_LEN, 0.5, "L=1", {}},
    {"R\t=\t2m\t/x", SECT_TOKEN_R, 2e-3, "/x", {}},
    {"C=1p/", SECT_TOKEN_C, 1e-12, "/", {}},
    {"L = -3nH", SECT_TOKEN_L, -3e-9, "", {}},
    // Names are exact, and a name ends at a blank, a tab, '/' or '='.
    {"len=1", SECT_TOKEN_ERROR, 0, "=1", {"Unexpected token 'len' found in R/L/C section"}},
    {"Lx/y", SECT_TOKEN_ERROR, 0, "/y", {"Unexpected token 'Lx' found in R/L/C section"}},
    {"Length", SECT_TOKEN_ERROR, 0, "", {"Unexpected token 'Length' found in R/L/C section"}},
    {"R", SECT_TOKEN_END, 0, "", {"Premature end of R/L/C section"}},
    {"R \t", SECT_TOKEN_END, 0, "", {"Premature end of R/L/C section"}},
    {"R=", SECT_TOKEN_END, 0, "", {"Premature end of R/L/C section"}},
    {"R=\t ", SECT_TOKEN_END, 0, "", {"Premature end of R/L/C section"}},
    // Without its '=' the scan goes on after the next '/', the one right
    // after the name included.
    {"R/ L=1/", SECT_TOKEN_ERROR, 0, " L=1/", {"Error parsing R/L/C section. Missing '='"}},
    {"R 5 / L=1/", SECT_TOKEN_ERROR, 0, " L=1/", {"Error parsing R/L/C section. Missing '='"}},
    {"R 5 x", SECT_TOKEN_ERROR, 0, "", {"Error parsing R/L/C section. Missing '='"}},
    // A value ends at a blank, a tab or '/'; a bad one reads as 0, one with a
    // doubtful suffix keeps its number.
    {"R=/", SECT_TOKEN_R, 0, "/", {"Numerical value expected"}},
    {"R=abc /", SECT_TOKEN_R, 0, "/", {"Illegal number found 'abc'"}},
    {"R=1=2", SECT_TOKEN_R, 0, "", {"Illegal number found '1=2'"}},
    {"R=NA C", SECT_TOKEN_R, 0, "C", {"Illegal number found 'NA'"}},
    {"R=1x2 C", SECT_TOKEN_R, 1, "C", {"Illegal number found '1x2'"}},
    {"R=5pF2/", SECT_TOKEN_R, 5e-12, "/", {"Illegal number found '5pF2'"}},
};

TEST(SectionToken, Table) {
    for (const TokenCase& c : kTokens) {
        SCOPED_TRACE(std::string("text \"") + c.pszText + "\"");
        // -99 stands out if a value token left dValue unset.
        double dValue = -99.0;
        std::string_view rest;
        int eKind = -1;
        const std::string szOutput =
            Printed([&] { eKind = CMN_GetSectionToken(c.pszText, dValue, rest); });
        EXPECT_EQ(eKind, c.eKind);
        // Assumes the four value kinds lie between SECT_TOKEN_LEN and SECT_TOKEN_L. Slash, end and
        // error rows leave dValue unchecked.
        if (eKind >= SECT_TOKEN_LEN && eKind <= SECT_TOKEN_L) {
            // Allows a few ulps, since values such as 2.1e-9 come through a scale suffix.
            EXPECT_DOUBLE_EQ(dValue, c.dValue);
        }
        EXPECT_EQ(rest, c.pszRest);
        EXPECT_EQ(MessageTexts(szOutput), c.messages);
    }
}

// One row of the section table: result 1 or 0, the section expected (nullopt when none is), the
// text left, and the messages.
struct SectionCase {
    const char* pszText;
    int iResult;
    std::optional<SECT> section;
    const char* pszRest;
    Messages messages;
};

// Builds an expected SECT. An empty optional means that sub param was never given, which differs
// from a given 0.
SECT Section(std::optional<double> len, std::optional<double> r, std::optional<double> l,
             std::optional<double> c) {
    SECT sect;
    sect.pdLen = len;
    sect.pdR = r;
    sect.pdL = l;
    sect.pdC = c;
    return sect;
}

// A short alias so the rows that build sections stay readable.
constexpr std::nullopt_t kNone = std::nullopt;
// The leading blank is part of the printed text.
const char* const kLAndC = " L and C must be specified when Len != 0";
const char* const kTrailing = "Premature end of R/L/C section. Trailing '/' missing";

// Result 0 appears only where the text ends inside a section whose values were read. A section
// closed by '/' yields 1 even when it carried errors.
const SectionCase kSections[] = {
    {"", 1, std::nullopt, "", {}},
    {"  ", 1, std::nullopt, "", {}},
    // One section per call; the rest starts at the next one.
    {"Len=0 R=0.2/ Len=1", 1, Section(0, 0.2, kNone, kNone), "Len=1", {}},
    {"Len=0.5 L=2.1n C=0.3p R=0.05 /", 1, Section(0.5, 0.05, 2.1e-9, 0.3e-12), "", {}},
    {"Len=1 R=0.2/", 1, Section(1, 0.2, kNone, kNone), "", {kLAndC}},
    {"Len=1 L=1n/", 1, Section(1, kNone, 1e-9, kNone), "", {kLAndC}},
    {"R=0.2/", 1, Section(kNone, 0.2, kNone, kNone), "", {"Len should be specified before R"}},
    {"Len=0 C=/", 1, Section(0, kNone, kNone, 0), "", {"Numerical value expected"}},
    {"/ /", 1, Section(kNone, kNone, kNone, kNone), "/", {"Empty R/L/C section found"}},
    // Repeats: the last value wins; then its sign is checked.
    {"Len=2 Len=0 R=1 R=-2 /",
     1,
     Section(0, -2, kNone, kNone),
     "",
     {"Duplicate Len sub param in R/L/C section", "Duplicate R sub param in R/L/C section",
      "R should not be less than zero"}},
    {"C=1 L=1 C=2 L=-1 /",
     1,
     Section(kNone, kNone, -1, 2),
     "",
     {"Len should be specified before C", "Len should be specified before L",
      "Len should be specified before C", "Duplicate C sub param in R/L/C section",
      "Len should be specified before L", "Duplicate L sub param in R/L/C section",
      "L should not be less than zero"}},
    {"Len=-1 L=1 C=-1 /",
     1,
     Section(-1, kNone, 1, -1),
     "",
     {"Len should not be less than zero", "C should not be less than zero"}},
    // Bad tokens are skipped and the section goes on.
    {"Len=1 X=2 /",
     1,
     Section(1, kNone, kNone, kNone),
     "",
     {"Unexpected token 'X' found in R/L/C section", "Unexpected '=' found",
      "Unexpected token '2' found in R/L/C section", kLAndC}},
    {"Len=0 R/ L=1/",
     1,
     Section(0, kNone, 1, kNone),
     "",
     {"Error parsing R/L/C section. Missing '='"}},
    // The text ends inside a section: its values are dropped.
    {"Len=0.5 L=1n C=1p", 0, std::nullopt, "", {kTrailing}},
    {"Len=0 R", 0, std::nullopt, "", {"Premature end of R/L/C section", kTrailing}},
    // Nothing was read when the text ended: no section, no more to say.
    {"R", 1, std::nullopt, "", {"Premature end of R/L/C section"}},
    {"X", 1, std::nullopt, "", {"Unexpected token 'X' found in R/L/C section"}},
};

TEST(SectionParse, Table) {
    for (const SectionCase& c : kSections) {
        SCOPED_TRACE(std::string("text \"") + c.pszText + "\"");
        // The all-9 sentinel shows whether SECT_Parse replaces the section. Rows expecting nullopt
        // check that it is cleared. Other rows check that no field keeps a 9; for example, "Len=0
        // R=0.2/" must leave pdL and pdC empty.
        std::optional<SECT> section = Section(9, 9, 9, 9);
        std::string_view rest;
        int iResult = -1;
        const std::string szOutput =
            Printed([&] { iResult = SECT_Parse(c.pszText, section, rest); });
        EXPECT_EQ(iResult, c.iResult);
        // ASSERT stops the row before c.section is dereferenced when only one side has a value.
        ASSERT_EQ(section.has_value(), c.section.has_value());
        if (section) {
            EXPECT_EQ(section->pdLen, c.section->pdLen);
            EXPECT_EQ(section->pdR, c.section->pdR);
            EXPECT_EQ(section->pdL, c.section->pdL);
            EXPECT_EQ(section->pdC, c.section->pdC);
        }
        EXPECT_EQ(rest, c.pszRest);
        EXPECT_EQ(MessageTexts(szOutput), c.messages);
    }
}

// Names that look like section syntax are shown as written; letter case counts.
TEST(SectionPinName, Warnings) {
    // Warnings come from exact, case-sensitive matches with section words. Each '=' and '/' check
    // prints its own message, '=' first.
    const struct {
        const char* pszName;
        Messages messages;
    } kNames[] = {
        {"A1", {}},
        {"len", {}},
        {"fork", {}},
        {"Lenx", {}},
        {"Len", {"Found a Pin Name 'Len'. Possible syntax error"}},
        {"Endfork", {"Found a Pin Name 'Endfork'. Possible syntax error"}},
        {"L", {"Found a Pin Name 'L'. Possible syntax error"}},
        {"a=b/c",
         {"Found a Pin Name 'a=b/c' containing '='. Possible syntax error",
          "Found a Pin Name 'a=b/c' containing '/'. Possible syntax error"}},
        {"R/", {"Found a Pin Name 'R/' containing '/'. Possible syntax error"}},
    };
    for (const auto& c : kNames) {
        SCOPED_TRACE(c.pszName);
        // An empty list means the call printed nothing.
        EXPECT_EQ(MessageTexts(Printed([&] { SECT_CheckPinName(c.pszName); })), c.messages);
    }
}

}  // namespace
