/*
 * Checks how ranged values are read: RNG_Parse for a typ/min/max line, RNGP_Parse for a row with a
 * first column and three corners, and RNGP_Append for building a table while warning about
 * repeated first-column values. Each call runs inside Capture, which returns the printed text
 * together with how much the global error and warning counters grew, so a test can check both the
 * wording and the count. States are read back through eState, which tells a number, an NA and an
 * absent value apart. The last test compares the repeat warnings with a direct pairwise count on
 * random tables, with RNGP_Finish sometimes called halfway through.
 */
#include "cmn/rng.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "capture.h"
#include "main/msg.h"

namespace {

// What one reader call printed, with the errors and warnings it counted.
struct Output {
    std::string szText;
    unsigned long ulErrors = 0;
    unsigned long ulWarnings = 0;

    // The search resumes one character after each match, so overlapping matches are all counted:
    // "aa" occurs twice in "aaa".
    size_t Count(const std::string& szPiece) const {
        size_t n = 0;
        for (size_t at = szText.find(szPiece); at != std::string::npos;
             at = szText.find(szPiece, at + 1))
            ++n;
        return n;
    }
};

// Only the growth of the counters is reported, so earlier tests need not leave them at zero; bug
// and caution counts are not collected.
template <typename F>
Output Capture(F fn) {
    const unsigned long ulErrors = gulErrors;
    const unsigned long ulWarnings = gulWarnings;
    Output out;
    out.szText = Printed(fn);
    out.ulErrors = gulErrors - ulErrors;
    out.ulWarnings = gulWarnings - ulWarnings;
    return out;
}

TEST(RngParse, MissingCornersAreNamedAndTypicalIsKept) {
    RNG rng;
    // A lone typical value still returns 1 and is kept, at 5e-12; each missing corner is one error
    // and stays absent.
    const Output out = Capture([&] { EXPECT_EQ(RNG_Parse("5p", "C_comp", rng), 1); });
    EXPECT_EQ(out.ulErrors, 2u);
    EXPECT_EQ(out.Count("No minimum Value Was Provided for C_comp"), 1u);
    EXPECT_EQ(out.Count("No maximum Value Was Provided for C_comp"), 1u);
    EXPECT_EQ(rng.typ.eState, VALUE_NUMBER);
    EXPECT_DOUBLE_EQ(rng.typ.dValue, 5e-12);
    EXPECT_EQ(rng.min.eState, VALUE_NONE);
    EXPECT_EQ(rng.max.eState, VALUE_NONE);

    // The same rng is read again without a reset; two items leave only the maximum missing, so
    // there is a single error.
    const Output two = Capture([&] { RNG_Parse("5p 4p", "C_comp", rng); });
    EXPECT_EQ(two.ulErrors, 1u);
    EXPECT_EQ(two.Count("No maximum Value Was Provided for C_comp"), 1u);
}

// A keyword such as [Voltage Range] with nothing after it.
TEST(RngParse, NoItemIsAWrongItemCount) {
    RNG rng;
    // Zero items is a count error and leaves every corner absent.
    const Output out = Capture([&] { RNG_Parse("", "Voltage Range", rng); });
    EXPECT_EQ(out.ulErrors, 1u);
    EXPECT_EQ(out.Count("Incorrect Number of Line Items (0) For Voltage Range: Expecting 3"), 1u);
    EXPECT_EQ(rng.typ.eState, VALUE_NONE);
    EXPECT_EQ(rng.min.eState, VALUE_NONE);
    EXPECT_EQ(rng.max.eState, VALUE_NONE);
}

TEST(RngParse, NaCornersAreSilent) {
    RNG rng;
    // NA in either case is accepted silently and kept as NA rather than absent.
    const Output out = Capture([&] { EXPECT_EQ(RNG_Parse("5p NA na", "C_comp", rng), 1); });
    EXPECT_EQ(out.szText, "");
    EXPECT_EQ(rng.min.eState, VALUE_NA);
    EXPECT_EQ(rng.max.eState, VALUE_NA);
}

TEST(RngParse, UnreadableCornerFailsTheRead) {
    RNG rng;
    // A bad minimum makes the call return 0, yet the maximum after it is still read.
    const Output out = Capture([&] { EXPECT_EQ(RNG_Parse("1 x 2", "Rgnd", rng), 0); });
    EXPECT_EQ(out.Count("Invalid Minimum Value (\"x\")"), 1u);
    EXPECT_EQ(rng.min.eState, VALUE_NONE);
    EXPECT_EQ(rng.max.eState, VALUE_NUMBER);
}

TEST(RngParse, TooManyItems) {
    RNG rng;
    // Extra items are an error, but the first three are still used, so the maximum is 3.
    const Output out = Capture([&] { RNG_Parse("1 2 3 4", "Rgnd", rng); });
    EXPECT_EQ(out.Count("Incorrect Number of Line Items (4) For Rgnd: Expecting 3"), 1u);
    EXPECT_DOUBLE_EQ(rng.max.dValue, 3.0);
}

// The minimum may be the larger bound (negative quantities); only a typical
// value outside both bounds is suspicious, and a bound itself is inside.
TEST(RngParse, TypicalBetweenBoundsInEitherOrder) {
    struct Case {
        const char* pszText;
        unsigned long ulWarnings;
    };
    // Each text is typ, min, max. "2 3 1" has reversed bounds and is fine; "4 3 1" and "0 3 1"
    // fall outside both; a typical equal to a bound, as in "1 1 3", is inside; an NA bound, as in
    // "4 NA 1", gives no warning.
    const Case kCases[] = {
        {"2 1 3", 0}, {"2 3 1", 0}, {"4 3 1", 1},      {"0 3 1", 1},
        {"1 1 3", 0}, {"3 1 3", 0}, {"-1 -2 -0.5", 0}, {"4 NA 1", 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.pszText);
        RNG rng;
        const Output out = Capture([&] { RNG_Parse(c.pszText, "Voltage Range", rng); });
        EXPECT_EQ(out.ulWarnings, c.ulWarnings);
        // The message text ends with a space before the newline.
        EXPECT_EQ(out.Count("Typ value is not in between Min and Max \n"), c.ulWarnings);
    }
}

TEST(RngpParse, MissingCornersOfARow) {
    RNGP row;
    const Output out =
        Capture([&] { EXPECT_EQ(RNGP_Parse("1.0 2m", "Pulldown", "Voltage", row), 1); });
    EXPECT_EQ(out.ulErrors, 2u);
    EXPECT_EQ(out.Count("No minimum Value Was Provided for Pulldown"), 1u);
    EXPECT_EQ(out.Count("No maximum Value Was Provided for Pulldown"), 1u);
    EXPECT_DOUBLE_EQ(row.first.dValue, 1.0);
    EXPECT_DOUBLE_EQ(row.typ.dValue, 2e-3);

    // With a single item the typical value is missing as well, giving three errors.
    const Output one = Capture([&] { RNGP_Parse("1.0", "Pulldown", "Voltage", row); });
    EXPECT_EQ(one.ulErrors, 3u);
    EXPECT_EQ(one.Count("No typical Value Was Provided for Pulldown"), 1u);
}

TEST(RngpParse, FiveItemsKeepTheFirstFour) {
    RNGP row;
    // One count error; the fifth item is dropped, so the maximum is 4.
    const Output out = Capture([&] { RNGP_Parse("1 2 3 4 5", "Pullup", "Voltage", row); });
    EXPECT_EQ(out.ulErrors, 1u);
    EXPECT_EQ(out.Count("Incorrect Number of Line Items (5) For Pullup: Expecting 4"), 1u);
    EXPECT_DOUBLE_EQ(row.max.dValue, 4.0);
}

TEST(RngpParse, UnreadableFirstColumnStillMakesTheRow) {
    RNGP row;
    const Output out =
        Capture([&] { EXPECT_EQ(RNGP_Parse("v 1 2 3", "Pullup", "Voltage", row), 1); });
    EXPECT_EQ(out.Count("Invalid Voltage Value (\"v\")"), 1u);
    EXPECT_EQ(row.first.eState, VALUE_NONE);
    EXPECT_EQ(row.typ.eState, VALUE_NUMBER);
}

// Only the first column is set; the corners keep their default state.
RNGP Row(double dFirst) {
    RNGP row;
    row.first = {dFirst, VALUE_NUMBER};
    return row;
}

TEST(RngpAppend, RepeatedFirstColumnComparedAsReals) {
    RNGP_TABLE table;
    RNGP first, second;
    Capture([&] {
        // "1.0" and "1.000" differ as text but are the same real number.
        RNGP_Parse("1.0 1 1 1", "Pulldown", "Voltage", first);
        RNGP_Parse("1.000 2 2 2", "Pulldown", "Voltage", second);
    });
    const Output out = Capture([&] {
        // Append returns the row count after appending, and a repeated row is still appended.
        EXPECT_EQ(RNGP_Append(table, first, true), 1u);
        EXPECT_EQ(RNGP_Append(table, second, true), 2u);
    });
    EXPECT_EQ(out.ulWarnings, 1u);
    EXPECT_EQ(out.Count("Value 1.000000e+00 repeated in the First Column"), 1u);
    ASSERT_EQ(table.rows.size(), 2u);
    EXPECT_DOUBLE_EQ(table.rows[1].typ.dValue, 2.0);
}

// Each new row is compared with every earlier one.
TEST(RngpAppend, ThreeEqualRowsWarnZeroOneTwoTimes) {
    RNGP_TABLE table;
    for (unsigned long ulExpected : {0ul, 1ul, 2ul}) {
        // Each new 0.5 row warns once per earlier equal row, so the three appends warn 0, 1 and 2
        // times.
        const Output out = Capture([&] { RNGP_Append(table, Row(0.5), true); });
        EXPECT_EQ(out.ulWarnings, ulExpected);
    }
    EXPECT_EQ(table.rows.size(), 3u);
}

TEST(RngpAppend, NoRepeatCheckIsSilentAndZeroSignsMatch) {
    RNGP_TABLE table;
    const Output silent = Capture([&] {
        // With the repeat check off, equal first columns are appended without any message.
        RNGP_Append(table, Row(1.0), false);
        EXPECT_EQ(RNGP_Append(table, Row(1.0), false), 2u);
    });
    EXPECT_EQ(silent.szText, "");

    RNGP_TABLE zeros;
    const Output out = Capture([&] {
        RNGP_Append(zeros, Row(0.0), true);
        // 0.0 and -0.0 compare equal as doubles, so they count as a repeat.
        RNGP_Append(zeros, Row(-0.0), true);
    });
    EXPECT_EQ(out.ulWarnings, 1u);
}

// A table of a million rows at distinct voltages is appended in linear time
// and without a message; values past the range of a double still compare as
// reals, so two infinite first columns are a repeat.
TEST(RngpAppend, MillionRowsAndInfiniteValues) {
    RNGP_TABLE table;
    constexpr unsigned kRows = 1000000;
    const Output out = Capture([&] {
        for (unsigned i = 0; i < kRows; ++i)
            ASSERT_EQ(RNGP_Append(table, Row(i * 1e-6), true), i + 1);
    });
    EXPECT_EQ(out.szText, "");
    EXPECT_EQ(table.rows.size(), kRows);

    RNGP_TABLE extremes;
    const Output repeat = Capture([&] {
        // Both texts overflow a double to infinity, so the second row repeats the first and the
        // value prints as "inf".
        for (const char* pszRow : {"1e309 1 1 1", "1e999999 1 1 1"}) {
            RNGP row;
            RNGP_Parse(pszRow, "Pulldown", "Voltage", row);
            RNGP_Append(extremes, row, true);
        }
    });
    EXPECT_EQ(repeat.Count("Value inf repeated in the First Column"), 1u);
}

}  // namespace

// The index is built only once a value falls inside the range already seen;
// the warnings must be those of comparing every earlier row, whatever the
// order of the values.
TEST(RngpAppend, RepeatCountsMatchPairwiseWalkOnRandomTables) {
    unsigned long long ulSeed = 7;
    // A 64-bit linear congruential step; the top 31 bits are returned, so runs can be repeated
    // from the seed.
    const auto Next = [&ulSeed] {
        ulSeed = ulSeed * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<unsigned>(ulSeed >> 33);
    };
    for (int iRound = 0; iRound < 300; ++iRound) {
        RNGP_TABLE table;
        std::vector<double> values;
        // Zero to 29 rows. Sorted rounds use r * 0.5, which rises and never repeats; other rounds
        // draw integers from -3 to 2, so repeats are frequent.
        const unsigned uiRows = Next() % 30;
        const bool bSorted = Next() % 2 == 0;
        unsigned long ulExpected = 0;
        const Output out = Capture([&] {
            for (unsigned r = 0; r < uiRows; ++r) {
                double dValue = bSorted ? r * 0.5 : static_cast<double>(Next() % 6) - 3;
                // About one value in seven becomes -0.0, which equals 0.0 and also breaks the
                // order of a sorted round.
                if (Next() % 7 == 0) dValue = -0.0;
                // The expected count is the plain walk: one warning for each earlier row with an
                // equal value.
                for (double dEarlier : values) ulExpected += dEarlier == dValue;
                values.push_back(dValue);
                RNGP_Append(table, Row(dValue), true);
                // In about half the rounds RNGP_Finish runs halfway, and later appends must still
                // be checked against every earlier row.
                if (r == uiRows / 2 && Next() % 2) RNGP_Finish(table);
            }
        });
        EXPECT_EQ(out.ulWarnings, ulExpected) << "round " << iRound;
        EXPECT_EQ(table.rows.size(), uiRows);
    }
}
