/*
 * Checks the legacy reader's value parsing, its file-name header rules and a whole run against
 * tables of inputs and expected results. Each call runs inside Printed, which hands back what was
 * printed as a string. Texts then strips the severity and line tags, so the tables hold only
 * message text. Value and ratio rows also check the mark left in each LGVALUE, which shows how far
 * reading got. File-name rows build an LGLINE by hand and call LGHDR_Reset before each one.
 */
#include "legacy/legacy.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "capture.h"
#include "legacy/lghdr.h"
#include "legacy/lgread.h"
#include "legacy/lgvalue.h"

namespace {

// The printed messages without their severity and line prefixes, one a line.
std::string Texts(const std::string& szPrinted) {
    // Matches ERROR or WARNING, an optional line tag with a padded number, then the dash and all
    // whitespace after it. That whitespace includes the line feed and indent of the two-line form,
    // so "WARNING (line    5) -\n    Bad" becomes "Bad"; other severities keep their prefix.
    static const std::regex prefix("(ERROR|WARNING)( \\(line +[0-9]+\\))? -\\s+");
    return std::regex_replace(szPrinted, prefix, "");
}

// One row per input: the text, whether NA may stand, the expected return (1 read, 0 refused), the
// mark expected in cMark and the messages expected after Texts.
struct ValueCase {
    const char* pszText;
    bool bNAAllowed;
    int iResult;
    char cMark;
    const char* pszPrinted;
};

// Refused rows expect an Invalid message naming the column "L" that the test passes, and leave
// LGMARK_ABSENT. Suspicious rows still return 1 with their scale mark, and add a warning.
const ValueCase kValues[] = {
    {"1", false, 1, LGMARK_PRESENT, ""},
    {"2V", false, 1, LGMARK_PRESENT, ""},
    // Scale letters are recorded; any other letter starts a unit.
    {"2.5n", false, 1, 'n', ""},
    {"2.5nH", false, 1, 'n', ""},
    {"3M", false, 1, 'M', ""},
    {"3k", false, 1, 'k', ""},
    {"3m", false, 1, 'm', ""},
    {"3u", false, 1, 'u', ""},
    {"3p", false, 1, 'p', ""},
    {"5T", false, 1, LGMARK_PRESENT, ""},
    {"5f", false, 1, LGMARK_PRESENT, ""},
    {"5K", false, 1, LGMARK_PRESENT, ""},
    // The exponent belongs to the number; a bare "e" is a unit.
    {"1.5e-3", false, 1, LGMARK_PRESENT, ""},
    {"1e3m", false, 1, 'm', ""},
    {"1e", false, 1, LGMARK_PRESENT, ""},
    {"1e+", false, 1, LGMARK_PRESENT, ""},
    // Signs and points must lead to a digit.
    {"+1", false, 1, LGMARK_PRESENT, ""},
    {"-1", false, 1, LGMARK_PRESENT, ""},
    {".5", false, 1, LGMARK_PRESENT, ""},
    {"+.5", false, 1, LGMARK_PRESENT, ""},
    {"-.5p", false, 1, 'p', ""},
    {"5.", false, 1, LGMARK_PRESENT, ""},
    {"+", false, 0, LGMARK_ABSENT, "Invalid L Value (\"+\")\n"},
    {"-", false, 0, LGMARK_ABSENT, "Invalid L Value (\"-\")\n"},
    {".", false, 0, LGMARK_ABSENT, "Invalid L Value (\".\")\n"},
    {"+.", false, 0, LGMARK_ABSENT, "Invalid L Value (\"+.\")\n"},
    {"-.e", false, 0, LGMARK_ABSENT, "Invalid L Value (\"-.e\")\n"},
    {".-1", false, 0, LGMARK_ABSENT, "Invalid L Value (\".-1\")\n"},
    {"", false, 0, LGMARK_ABSENT, "Invalid L Value (\"\")\n"},
    {"a1", false, 0, LGMARK_ABSENT, "Invalid L Value (\"a1\")\n"},
    {"inf", false, 0, LGMARK_ABSENT, "Invalid L Value (\"inf\")\n"},
    {"nan", false, 0, LGMARK_ABSENT, "Invalid L Value (\"nan\")\n"},
    // A word that is no scale letter or unit spoils the value.
    {"1_", false, 0, LGMARK_ABSENT, "Invalid L Value (\"1_\")\n"},
    {"1.2.3", false, 0, LGMARK_ABSENT, "Invalid L Value (\"1.2.3\")\n"},
    // A digit in the word is suspicious, but the value stands.
    {"1mV2", false, 1, 'm', "Suspicious L Value (\"1mV2\"); Numeric In Scale.\n"},
    {"0x10", false, 1, LGMARK_PRESENT, "Suspicious L Value (\"0x10\"); Numeric In Scale.\n"},
    // NA, in any letter case, where the column allows it.
    {"NA", true, 1, LGMARK_NA, ""},
    {"na", true, 1, LGMARK_NA, ""},
    {"NA", false, 0, LGMARK_ABSENT, "Invalid L Value (\"NA\")\n"},
};

TEST(LegacyValue, ReadsEveryForm) {
    for (const ValueCase& c : kValues) {
        LGVALUE value;
        // Starts at -1, which no row expects, so a lambda that never assigned the result fails the
        // check.
        int iResult = -1;
        const std::string szPrinted =
            Printed([&] { iResult = LGVALUE_Read(c.pszText, "L", c.bNAAllowed, value); });
        // Streaming the input text tags each failure with its row, since all rows share one loop.
        EXPECT_EQ(iResult, c.iResult) << c.pszText;
        EXPECT_EQ(value.cMark, c.cMark) << c.pszText;
        EXPECT_EQ(Texts(szPrinted), c.pszPrinted) << c.pszText;
    }
}

TEST(LegacyValue, ReadsTheNumber) {
    LGVALUE value;
    // The output is discarded and only the number is checked: -2.5e1 is -2.5 times 10, so -25.0,
    // compared within a few units in the last place.
    Printed([&] { LGVALUE_Read("-2.5e1", "L", false, value); });
    EXPECT_DOUBLE_EQ(value.dValue, -25.0);
}

struct RatioCase {
    const char* pszText;
    bool bNAAllowed;
    int iResult;
    char cRiseMark;
    char cTimeMark;
    const char* pszPrinted;
};

// A ratio is a rise and a time value around a slash, and the two marks show each half read on its
// own. "/1n" still marks the time 'n' though the rise fails. The marks for "1/1n/2" show the time
// half taking all after the first slash, so its trailing digit is Numeric In Scale.
const RatioCase kRatios[] = {
    {"1.0/0.5n", false, 1, LGMARK_PRESENT, 'n', ""},
    {"NA", true, 1, LGMARK_NA, LGMARK_NA, ""},
    {"na", true, 1, LGMARK_NA, LGMARK_NA, ""},
    {"NA", false, 0, LGMARK_ABSENT, LGMARK_ABSENT, "Invalid R Value (\"NA\")\n"},
    {"1.0", false, 0, LGMARK_ABSENT, LGMARK_ABSENT, "Invalid R Value (\"1.0\")\n"},
    // Either half at fault refuses the ratio, which the message shows whole.
    {"1.0/", false, 0, LGMARK_PRESENT, LGMARK_ABSENT, "Invalid R Value (\"1.0/\")\n"},
    {"/1n", false, 0, LGMARK_ABSENT, 'n', "Invalid R Value (\"/1n\")\n"},
    {"NA/1n", true, 0, LGMARK_ABSENT, 'n', "Invalid R Value (\"NA/1n\")\n"},
    {"1/1n/2", false, 1, LGMARK_PRESENT, 'n',
     "Suspicious R Value (\"1/1n/2\"); Numeric In Scale.\n"},
};

TEST(LegacyValue, ReadsRatios) {
    for (const RatioCase& c : kRatios) {
        LGVALUE rise;
        LGVALUE time;
        int iResult = -1;
        const std::string szPrinted =
            Printed([&] { iResult = LGVALUE_ReadRatio(c.pszText, "R", c.bNAAllowed, rise, time); });
        EXPECT_EQ(iResult, c.iResult) << c.pszText;
        EXPECT_EQ(rise.cMark, c.cRiseMark) << c.pszText;
        EXPECT_EQ(time.cMark, c.cTimeMark) << c.pszText;
        EXPECT_EQ(Texts(szPrinted), c.pszPrinted) << c.pszText;
    }
}

struct FileNameCase {
    const char* pszLine;
    const char* pszOpened;
    const char* pszPrinted;
};

// DOS file names: eight characters at most, then ".ibs", from a set of
// characters without upper-case letters.
const FileNameCase kFileNames[] = {
    {"[File Name] abc.ibs", "abc.ibs", ""},
    {"[File Name] abc.ibs", "ABC.IBS", ""},
    {"[File Name] abcdefgh.ibs", "abcdefgh.ibs", ""},
    {"[File Name] a_^$~!#%.ibs", "a_^$~!#%.ibs", ""},
    {"[File Name] &-{}()@'.ibs", "&-{}()@'.ibs", ""},
    {"[File Name] `0.ibs", "`0.ibs", ""},
    {"[File Name] Abc.ibs", "abc.ibs", "Invalid Character (\"A\") In File name\n"},
    {"[File Name] abcdefghi.ibs", "abcdefghi.ibs", "File name Too Long\n"},
    {"[File Name] abc.IBS", "abc.IBS", "File name Requires 'ibs' Extension\n"},
    {"[File Name] a.b.ibs", "a.b.ibs", "Invalid Character (\".\") In File name\n"},
    // A name without a period has no name part to judge.
    {"[File Name] abcdefghiJ", "abcdefghiJ.ibs",
     "File name (\"abcdefghiJ.ibs\") Does Not Match Internal Name (\"abcdefghiJ\")\n"
     "File name Requires 'ibs' Extension\n"},
    {"[File Name] ABcdefghi.txt", "x.ibs",
     "File name (\"x.ibs\") Does Not Match Internal Name (\"ABcdefghi.txt\")\n"
     "File name Too Long\n"
     "File name Requires 'ibs' Extension\n"
     "Invalid Character (\"A\") In File name\n"
     "Invalid Character (\"B\") In File name\n"},
    {"[File Name] x.ibs y.ibs", "x.ibs",
     "Incorrect Number of Line Items (3) For Keyword 'FILE NAME': Expecting 2\n"},
    {"[File Name] | x.ibs", "x.ibs", "'File Name' Keyword Missing filename\n"},
};

TEST(LegacyHeader, FileNameRules) {
    for (const FileNameCase& c : kFileNames) {
        const std::string_view text = c.pszLine;
        // The rest of the line starts just past the closing bracket, so " abc.ibs" keeps its
        // leading blank. Every row has a bracket, so find never yields npos here.
        const LGLINE line{LGLINE_KEYWORD, LGK_FILE_NAME, text, text.substr(text.find(']') + 1)};
        LGHDR_Reset();
        // The rows with several messages fix the order: name mismatch, length, extension, then
        // each bad character in turn.
        EXPECT_EQ(Texts(Printed([&] { LGHDR_FileName(line, c.pszOpened); })), c.pszPrinted)
            << c.pszLine;
    }
}

// A file that cannot be opened in any letter case is named as last tried.
TEST(LegacyRun, UnopenedFileIsNamedAsLastTried) {
    // Writable arrays, since argv takes char*; the list ends with a null as main's does.
    char szProgram[] = "buflint";
    char szPath[] = "no/such/dir/Missing";
    char* argv[] = {szProgram, szPath, nullptr};
    int iStatus = -1;
    // The error names the upper-cased name tried last, while the failure line keeps the given
    // spelling with .ibs added; the directory part keeps its case in both.
    EXPECT_EQ(Printed([&] { iStatus = LEGACY_Run(2, argv); }),
              "ERROR - Unable To Open File 'no/such/dir/MISSING.IBS'\n"
              "\n"
              "Errors  : 1\n"
              "\n"
              "File Failed: no/such/dir/Missing.ibs\n");
    // This failed file still ends the run with status 0; the failure shows only in the printed
    // summary.
    EXPECT_EQ(iStatus, 0);
}

}  // namespace
