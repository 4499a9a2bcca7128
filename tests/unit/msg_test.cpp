/*
 * Checks how the reporter lays out, counts and sums up messages. MSG_UsesTwoLines is scanned over
 * a range of lengths for each kind. The printing tests compare exact text, with the expected line
 * tag built from PARSE_GetLineNumber. The counters and the caution switch are process-wide
 * globals, so the Counters fixture saves them when it is built and puts them back in TearDown,
 * letting each test set them freely.
 */
#include "main/msg.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "capture.h"
#include "parse/parse.h"

namespace {

struct LayoutCase {
    MSG_KIND eKind;
    unsigned long ulFirstTwoLine;  // 0: never two lines
};

// The first length that takes the two-line form, per kind; every form goes
// back to one line above 75 characters.
const LayoutCase kCases[] = {
    {MSG_BUG, 0},      {MSG_BUG_LINE, 0},      {MSG_ERROR, 72},   {MSG_ERROR_LINE, 60},
    {MSG_WARNING, 70}, {MSG_WARNING_LINE, 58}, {MSG_CAUTION, 70}, {MSG_CAUTION_LINE, 58},
    {MSG_NOTE, 73},    {MSG_NOTE_LINE, 61},
};

TEST(ReporterLayout, ThresholdsPerKind) {
    for (const LayoutCase& c : kCases) {
        SCOPED_TRACE(c.eKind);
        // Lengths run well past 75 so the return to one line is checked too. For MSG_WARNING, 69
        // is false, 70 through 75 are true, and 76 and up are false again.
        for (unsigned long ulLength = 0; ulLength < 200; ++ulLength) {
            const bool bExpected =
                c.ulFirstTwoLine != 0 && ulLength >= c.ulFirstTwoLine && ulLength <= 75;
            EXPECT_EQ(MSG_UsesTwoLines(c.eKind, ulLength), bExpected) << "length " << ulLength;
        }
    }
}

// The counters of the whole process, put back after each test.
struct Counters : testing::Test {
    // Default member initializers run when the framework builds the fixture, before the test body
    // changes anything.
    unsigned long aSaved[4] = {gulBugs, gulErrors, gulWarnings, gulCautions};
    int bSavedSuppress = gbSuppressCautions;
    void TearDown() override {
        gulBugs = aSaved[0], gulErrors = aSaved[1], gulWarnings = aSaved[2];
        gulCautions = aSaved[3];
        gbSuppressCautions = bSavedSuppress;
    }
};

std::string LineNumber() {
    char aNumber[32];
    std::snprintf(aNumber, sizeof aNumber, "(line %*lu)", 4, PARSE_GetLineNumber());
    return aNumber;
}

using Reporter = Counters;

// Each kind prints its severity, with or without the line number, on one line
// or, at the lengths of its two-line form, with the text indented below.
TEST_F(Reporter, PrintedFormsOfEachKind) {
    // Each length sits just on either side of a threshold in the table, or of the 75-character
    // limit.
    const std::string a57(57, 'a'), a58(58, 'a'), a69(69, 'a'), a70(70, 'a'), a75(75, 'a'),
        a76(76, 'a'), a60(60, 'a'), a61(61, 'a'), a72(72, 'a'), a73(73, 'a');
    const std::string n = LineNumber();
    EXPECT_EQ(Printed([&] { MSG_WarningLine("%s", a57.c_str()); }),
              "WARNING " + n + " - " + a57 + "\n");
    // At 58 a warning with a line tag turns to two lines: the dash ends the first line and the
    // text follows, indented four spaces.
    EXPECT_EQ(Printed([&] { MSG_WarningLine("%s", a58.c_str()); }),
              "WARNING " + n + " -\n    " + a58 + "\n");
    EXPECT_EQ(Printed([&] { MSG_Warning("%s", a69.c_str()); }), "WARNING - " + a69 + "\n");
    EXPECT_EQ(Printed([&] { MSG_Warning("%s", a70.c_str()); }), "WARNING -\n    " + a70 + "\n");
    EXPECT_EQ(Printed([&] { MSG_Warning("%s", a75.c_str()); }), "WARNING -\n    " + a75 + "\n");
    // 76 passes the 75 limit, so the text goes back on the severity line.
    EXPECT_EQ(Printed([&] { MSG_Warning("%s", a76.c_str()); }), "WARNING - " + a76 + "\n");
    EXPECT_EQ(Printed([&] { MSG_NoteLine("%s", a60.c_str()); }), "NOTE " + n + " - " + a60 + "\n");
    EXPECT_EQ(Printed([&] { MSG_NoteLine("%s", a61.c_str()); }),
              "NOTE " + n + " -\n    " + a61 + "\n");
    EXPECT_EQ(Printed([&] { MSG_Note("%s", a72.c_str()); }), "NOTE - " + a72 + "\n");
    EXPECT_EQ(Printed([&] { MSG_Note("%s", a73.c_str()); }), "NOTE -\n    " + a73 + "\n");
    // Errors without a line tag split at 72, while a bug at 70 stays on one line because bugs
    // never split.
    EXPECT_EQ(Printed([&] { MSG_Error("%s", a72.c_str()); }), "ERROR -\n    " + a72 + "\n");
    EXPECT_EQ(Printed([&] { MSG_Bug("%s", a70.c_str()); }), "PROGRAM BUG - " + a70 + "\n");
    EXPECT_EQ(Printed([&] { MSG_BugLine("%s:%d:x", "parse", 7); }),
              "PROGRAM BUG " + n + " - parse:7:x\n");
    // An embedded line feed counts towards the length.
    EXPECT_EQ(Printed([&] { MSG_ErrorLine("Data for unknown keyword.\n%s", a58.c_str()); }),
              "ERROR " + n + " - Data for unknown keyword.\n" + a58 + "\n");
}

TEST_F(Reporter, EachKindCountsInItsOwnCounterAndNotesNowhere) {
    // Counters start at zero so the sums below count only these calls.
    gulBugs = gulErrors = gulWarnings = gulCautions = 0;
    gbSuppressCautions = 0;
    Printed([] {
        MSG_Bug("b");
        MSG_BugLine("b");
        MSG_Error("e");
        MSG_ErrorLine("e");
        MSG_ErrorLine("e");
        MSG_Warning("w");
        MSG_WarningLine("w");
        MSG_Caution("c");
        MSG_Note("n");
        MSG_NoteLine("n");
    });
    // Line and plain forms share one counter and notes add to none: three errors come from one
    // MSG_Error and two MSG_ErrorLine calls.
    EXPECT_EQ(gulBugs, 2u);
    EXPECT_EQ(gulErrors, 3u);
    EXPECT_EQ(gulWarnings, 2u);
    EXPECT_EQ(gulCautions, 1u);
}

TEST_F(Reporter, CautionsPrintOnlyWhenAskedFor) {
    gulCautions = 0;
    gbSuppressCautions = 1;
    // While suppressed, a caution neither prints nor counts.
    EXPECT_EQ(Printed([] { MSG_Caution("Pin %s is odd", "1"); }), "");
    EXPECT_EQ(gulCautions, 0u);
    gbSuppressCautions = 0;
    EXPECT_EQ(Printed([] { MSG_Caution("Pin %s is odd", "1"); }), "CAUTION - Pin 1 is odd\n");
    EXPECT_EQ(gulCautions, 1u);
}

// The Errors line always prints; Bugs, Warnings and Cautions print only when nonzero. A blank line
// leads when bugs, errors or warnings are nonzero, and the file fails only for bugs or errors.
TEST_F(Reporter, SummaryForms) {
    gulBugs = gulErrors = gulWarnings = gulCautions = 0;
    EXPECT_EQ(Printed(MSG_PrintSummary), "Errors  : 0\n\nFile Passed\n");
    gulCautions = 2;
    EXPECT_EQ(Printed(MSG_PrintSummary), "Errors  : 0\nCautions: 2\n\nFile Passed\n");
    gulWarnings = 3;
    EXPECT_EQ(Printed(MSG_PrintSummary),
              "\nErrors  : 0\nWarnings: 3\nCautions: 2\n\nFile Passed\n");
    gulBugs = 1;
    EXPECT_EQ(Printed(MSG_PrintSummary),
              "\nBugs    : 1\nErrors  : 0\nWarnings: 3\nCautions: 2\n\nFile Failed\n");
    // Everything but errors is cleared, so twelve errors alone still lead with a blank line and
    // fail.
    gulBugs = gulWarnings = gulCautions = 0;
    gulErrors = 12;
    EXPECT_EQ(Printed(MSG_PrintSummary), "\nErrors  : 12\n\nFile Failed\n");
}

}  // namespace
