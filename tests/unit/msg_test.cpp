#include "main/msg.h"

#include <gtest/gtest.h>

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
        for (unsigned long ulLength = 0; ulLength < 200; ++ulLength) {
            const bool bExpected =
                c.ulFirstTwoLine != 0 && ulLength >= c.ulFirstTwoLine && ulLength <= 75;
            EXPECT_EQ(MSG_UsesTwoLines(c.eKind, ulLength), bExpected) << "length " << ulLength;
        }
    }
}

}  // namespace
