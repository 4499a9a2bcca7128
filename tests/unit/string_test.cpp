#include "cmn/string.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "capture.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

struct NumberCase {
    const char* pszText;
    int iResult;    // 0 not a number, 1 a number, 2 a digit in the scale text
    double dValue;  // looked at only when iResult is not 0
};

const NumberCase kNumbers[] = {
    // Scale suffixes are case-sensitive: M is mega, m milli, K no suffix at all.
    {"2.5n", 1, 2.5e-9},
    {"2.5nH", 1, 2.5e-9},
    {"2.5N", 1, 2.5},
    {"3M", 1, 3e6},
    {"3m", 1, 3e-3},
    {"10k", 1, 1e4},
    {"10K", 1, 10},
    {"5T", 1, 5e12},
    {"5G", 1, 5e9},
    {"5u", 1, 5e-6},
    {"5p", 1, 5e-12},
    {"5f", 1, 5e-15},
    {"2V", 1, 2},
    // The exponent belongs to the number; a bare "e" is a unit letter.
    {"1.5e-3", 1, 1.5e-3},
    {"1E3", 1, 1e3},
    {"1e", 1, 1},
    {"1e+", 1, 1},
    {"2e3m", 1, 2},
    // Signs and decimal points.
    {"+1.5", 1, 1.5},
    {"-.5", 1, -0.5},
    {"5.", 1, 5},
    {"  7", 1, 7},
    // A digit after the suffix makes the number suspicious.
    {"5pF2", 2, 5e-12},
    {"1.5n3", 2, 1.5e-9},
    {"2mA5", 2, 2e-3},
    // Only decimal text is a number: no hexadecimal, infinity or NaN words.
    {"0x10", 2, 0},
    {"inf", 0, 0},
    {"Infinity", 0, 0},
    {"nan", 0, 0},
    {"NAN", 0, 0},
    // Anything but a letter after the number spoils it.
    {"5/", 0, 0},
    {"2..3", 0, 0},
    {"1,5", 0, 0},
    {"7 ", 0, 0},
    {"", 0, 0},
    {".", 0, 0},
    {"-", 0, 0},
    {"+", 0, 0},
    {"e3", 0, 0},
    // Out of range: too large is infinite, too small is zero.
    {"1e999", 1, kInf},
    {"-1e999", 1, -kInf},
    {"1e-999", 1, 0},
    {"0.00001e-320", 1, 0},
    {"100000e99999999999999999999", 1, kInf},
    // At the limits of a double: the largest finite value, the text just past
    // the point where it rounds to infinity, the smallest subnormal, the text
    // that rounds to it and the one that rounds to zero.
    {"1.7976931348623157e308", 1, 1.7976931348623157e308},
    {"1.7976931348623159e308", 1, kInf},
    {"4.9406564584124654e-324", 1, 4.9406564584124654e-324},
    {"2.5e-324", 1, 4.9406564584124654e-324},
    {"2.4e-324", 1, 0},
    {"0e99999999999999999999", 1, 0},
    // A scale applies to the number as read, past the limits or not.
    {"1e308k", 1, kInf},
    {"1e-320f", 1, 0},
    {"1.7976931348623157e308m", 1, 1.7976931348623157e305},
};

TEST(NumberReader, StringToDouble) {
    for (const NumberCase& c : kNumbers) {
        SCOPED_TRACE(std::string("text \"") + c.pszText + "\"");
        double dValue = -12345.0;
        const int iResult = CMN_StringToDouble(c.pszText, dValue);
        EXPECT_EQ(iResult, c.iResult);
        if (c.iResult != 0) {
            if (std::isinf(c.dValue))
                EXPECT_EQ(dValue, c.dValue);
            else
                EXPECT_NEAR(dValue, c.dValue, std::fabs(c.dValue) * 1e-12);
        }
    }
}

TEST(NumberReader, GetValueOrNAAcceptsNAInAnyCase) {
    for (const char* pszText : {"NA", "na", "Na", "nA"}) {
        SCOPED_TRACE(pszText);
        double dValue = 1.0;
        bool bNA = false;
        EXPECT_EQ(CMN_GetValueOrNA(pszText, dValue, bNA), 1);
        EXPECT_TRUE(bNA);
        EXPECT_EQ(dValue, 0.0);
    }
}

TEST(NumberReader, GetValueOrNAPassesOtherTextToTheNumberReader) {
    const NumberCase kCases[] = {
        {"NAN", 0, 0}, {"N/A", 0, 0}, {"NA1", 0, 0}, {"3m", 1, 3e-3}, {"5pF2", 2, 5e-12}};
    for (const NumberCase& c : kCases) {
        SCOPED_TRACE(c.pszText);
        double dValue = 0.0;
        bool bNA = true;
        EXPECT_EQ(CMN_GetValueOrNA(c.pszText, dValue, bNA), c.iResult);
        EXPECT_FALSE(bNA);
        if (c.iResult != 0) {
            EXPECT_DOUBLE_EQ(dValue, c.dValue);
        }
    }
}

// The reporting reader: what it stores and what it prints for one cell.
TEST(NumberReader, ParseValueStatesAndMessages) {
    struct Case {
        const char* pszText;  // nullptr: the column is absent
        int iResult;
        int eState;
        const char* pszOutput;
    };
    const Case kCases[] = {
        {nullptr, 1, VALUE_NONE, ""},
        {"NA", 1, VALUE_NA, ""},
        {"2n", 1, VALUE_NUMBER, ""},
        {"x1", 0, VALUE_NONE, "ERROR (line    0) - Invalid R_pin Value (\"x1\")\n"},
        {"5pF2", 1, VALUE_NUMBER,
         "WARNING (line    0) - Suspicious R_pin Pin Value (\"5pF2\"); Numeric in Scale\n"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.pszText ? c.pszText : "(absent)");
        const std::string_view text = c.pszText ? c.pszText : "";
        double dValue = 0.0;
        int eState = -1;
        int iResult = -1;
        EXPECT_EQ(Printed([&] {
                      iResult = CMN_ParseValue(c.pszText ? &text : nullptr, "Pin", "R_pin", dValue,
                                               eState);
                  }),
                  c.pszOutput);
        EXPECT_EQ(iResult, c.iResult);
        EXPECT_EQ(eState, c.eState);
    }
}

struct UnsignedCase {
    const char* pszText;
    int iResult;
    unsigned long ulValue;  // looked at only when iResult is not 0
};

TEST(NumberReader, StringToUnsigned) {
    const UnsignedCase kCases[] = {
        {"12", 1, 12},
        {"007", 1, 7},
        {"12a", 2, 12},
        {"3.5", 2, 3},
        {"-1", 0, 0},
        {"+1", 0, 0},
        {" 1", 0, 0},
        {"a1", 0, 0},
        {"", 0, 0},
        // Too large to hold: stays at the largest value, never wraps round.
        {"99999999999999999999999", 1, ULONG_MAX},
        {"18446744073709551616", 1, ULONG_MAX},
        // At the limits of the 32- and 64-bit types.
        {"4294967295", 1, 4294967295ul},
        {"4294967296", 1, 4294967296ul},
        {"18446744073709551615", 1, ULONG_MAX},
        {"18446744073709551614", 1, ULONG_MAX - 1},
    };
    for (const UnsignedCase& c : kCases) {
        SCOPED_TRACE(c.pszText);
        unsigned long ulValue = 4242;
        EXPECT_EQ(CMN_StringToUnsigned(c.pszText, ulValue), c.iResult);
        if (c.iResult != 0) {
            EXPECT_EQ(ulValue, c.ulValue);
        }
    }
}

struct SplitCase {
    const char* pszText;
    unsigned uiMax;
    char cDelimiter;
    unsigned uiFound;
    std::vector<std::string> kept;
};

TEST(Items, SplitItems) {
    const SplitCase kCases[] = {
        {"A = 1", 3, '=', 3, {"A", "=", "1"}},
        {"A=1", 3, '=', 3, {"A", "=", "1"}},
        {"A=1", 3, '\0', 1, {"A=1"}},
        {"x==y", 4, '=', 4, {"x", "=", "=", "y"}},
        {"x=", 4, '=', 2, {"x", "="}},
        {" a\tb  c ", 4, '\0', 3, {"a", "b", "c"}},
        // More items than kept: all are counted, only the first ones kept.
        {"a b c d e", 2, '\0', 5, {"a", "b"}},
        {"a b", 0, '\0', 2, {}},
        {"", 3, '\0', 0, {}},
        {" \t ", 3, '=', 0, {}},
    };
    for (const SplitCase& c : kCases) {
        SCOPED_TRACE(std::string("text \"") + c.pszText + "\"");
        ITEMS items;
        ASSERT_EQ(CMN_SplitItems(c.pszText, c.uiMax, items, c.cDelimiter), 1);
        EXPECT_EQ(items.uiMax, c.uiMax);
        EXPECT_EQ(items.uiFound, c.uiFound);
        ASSERT_EQ(items.uiKept, c.kept.size());
        for (unsigned i = 0; i < items.uiKept; ++i) EXPECT_EQ(*items.Get(i), c.kept[i]);
        EXPECT_EQ(items.Get(items.uiKept), nullptr);
    }
}

// The longest line holds 512 one-letter items; all can be kept, and asking
// for more than the record holds keeps what it can.
TEST(Items, EveryItemOfTheLongestLineCanBeKept) {
    std::string szLine;
    for (int i = 0; i < 512; ++i) szLine += i == 0 ? "a" : " b";
    ASSERT_EQ(szLine.size(), 1023u);
    ITEMS items;
    ASSERT_EQ(CMN_SplitItems(szLine, CMN_MAX_ITEMS, items), 1);
    EXPECT_EQ(items.uiKept, 512u);
    EXPECT_EQ(*items.Get(511), "b");
    ASSERT_EQ(CMN_SplitItems(szLine + " c", 100000, items), 1);
    EXPECT_EQ(items.uiMax, CMN_MAX_ITEMS);
    EXPECT_EQ(items.uiKept, CMN_MAX_ITEMS);
    EXPECT_EQ(items.uiFound, 513u);
}

TEST(Items, ResplittingForgetsTheEarlierLine) {
    ITEMS items;
    CMN_SplitItems("a b c d", 4, items);
    CMN_SplitItems("x", 4, items);
    EXPECT_EQ(items.uiFound, 1u);
    EXPECT_EQ(items.uiKept, 1u);
    EXPECT_EQ(items.Get(1), nullptr);
}

TEST(TextCompare, EqualNoCaseN) {
    struct Case {
        const char* a;
        const char* b;
        size_t n;
        bool bEqual;
    };
    const Case kCases[] = {
        {"[IBIS Ver] 4.1", "[ibis ver]", 10, true},
        {"[IBIS_Ver]3.2", "[IBIS Ver]", 10, false},
        {"abcdef", "ABCxyz", 3, true},
        {"abc", "abd", 3, false},
        // A text shorter than n must equal the other as a whole.
        {"[IBIS Ve", "[IBIS Ver]", 10, false},
        {"abc", "ABC", 10, true},
        {"abcd", "ABC", 10, false},
        {"", "", 0, true},
        {"", "x", 1, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(CMN_EqualNoCaseN(c.a, c.b, c.n), c.bEqual);
    }
}

TEST(TextCompare, KeywordEqualsTreatsEachBlankAsAnUnderscore) {
    EXPECT_TRUE(CMN_KeywordEquals("MODEL_SPEC", "Model Spec"));
    EXPECT_TRUE(CMN_KeywordEquals("MODEL_SPEC", "model_spec"));
    EXPECT_FALSE(CMN_KeywordEquals("MODEL_SPEC", "model  spec"));
    EXPECT_FALSE(CMN_KeywordEquals("MODEL_SPEC", "Model\tSpec"));
    EXPECT_FALSE(CMN_KeywordEquals("MODEL", "Model Spec"));
}

TEST(ReservedWords, CaseIsIgnoredButWholeWordsOnly) {
    for (const char* pszWord : {"GND", "gnd", "Gnd", "NC", "nc", "POWER", "Power", "CIRCUITCALL",
                                "CircuitCall", "NA", "na"})
        EXPECT_TRUE(CMN_IsReservedWord(pszWord)) << pszWord;
    for (const char* pszWord : {"GND1", "NA_1", "GN", "POWER ", " NC", "", "VDD"})
        EXPECT_FALSE(CMN_IsReservedWord(pszWord)) << '"' << pszWord << '"';
}

}  // namespace
