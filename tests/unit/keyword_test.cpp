/*
 * Tests how the parser recognises and routes keyword lines: which version tables hold each
 * keyword, how each table ends, the refusal text for unknown names, and how file kind, previous
 * keyword and submodel state turn one name into different ids. The recognition tests share the
 * parser's current keyword, the global file kind and the in-submodel flag, and the router tests
 * add the switch-group flag. Each test sets the state it needs before every case and puts it back
 * at the end. Output is checked by capturing everything printed while the code under test runs.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "capture.h"
#include "cmn/cmn.h"
#include "parse/parse.h"
#include "parse/route.h"
#include "root/ibis.h"

namespace {

// Recognises one keyword line and returns the id it opened, or NOT_KEY when
// it was refused; the refusal message goes to szOutput.
KEYWORD_ID Recognise(const char* pszLine, KEYWORD_ID ePrevious, int iVersion,
                     std::string* pszOutput = nullptr) {
    // Seeds the parser's current keyword with ePrevious, so each call starts from the given
    // context and not from what an earlier case left behind.
    PARSE_SetKeyword(ePrevious);
    int iFound = 0;
    // Captures all text printed during the lookup, so refusal messages can be compared exactly
    // instead of reaching the console.
    const std::string szOutput = Printed(
        [&] { iFound = PARSE_FindKeyword(pszLine, ePrevious, PARSE_KeywordTable(iVersion)); });
    if (pszOutput) *pszOutput = szOutput;
    // A nonzero result only says the line was accepted; the id itself is read back from the
    // parser's state.
    return iFound ? PARSE_GetKeyword() : KEYWORD_ID::NOT_KEY;
}

// File kind and the submodel flag are globals that the context test changes case by case;
// resetting them before and after each test keeps one test from inheriting another's leftover kind
// or flag.
struct Fixture : testing::Test {
    void SetUp() override {
        geFileKind = FILE_KIND_IBS;
        PARSE_SetInSubmodel(false);
    }
    void TearDown() override {
        geFileKind = FILE_KIND_IBS;
        PARSE_SetInSubmodel(false);
    }
};

// Which version tables hold a keyword.
struct VersionCase {
    const char* pszLine;
    KEYWORD_ID eId;
    // Indexed by version minus two, so version 2 reads element 0.
    bool aKnown[3];  // versions 2, 3, 4
};

using KeywordTables = Fixture;

TEST_F(KeywordTables, KeywordsExistFromTheirVersionOn) {
    const VersionCase kCases[] = {
        {"[IBIS Ver]", KEYWORD_ID::IBIS_VER, {true, true, true}},
        {"[Diff Pin]", KEYWORD_ID::DIFF_PIN, {true, true, true}},
        {"[Series Pin Mapping]", KEYWORD_ID::SERIES_PIN_MAPPING, {false, true, true}},
        {"[Alternate Package Models]", KEYWORD_ID::ALTERNATE_PACKAGE_MODELS, {false, false, true}},
        {"[External Circuit]", KEYWORD_ID::EXTERNAL_CIRCUIT, {false, false, true}},
        {"[End External Model]", KEYWORD_ID::END_EXTERNAL_MODEL, {false, false, true}},
        {"[External Reference]", KEYWORD_ID::EXTERNAL_REFERENCE, {false, true, true}},
        {"[Falling Waveform]", KEYWORD_ID::FALLING_WAVEFORM, {true, true, true}},
        {"[Model Spec]", KEYWORD_ID::MODEL_SPEC, {false, true, true}},
        {"[Receiver Thresholds]", KEYWORD_ID::RECEIVER_THRESHOLDS, {false, false, true}},
        {"[Add Submodel]", KEYWORD_ID::ADD_SUBMODEL, {false, true, true}},
        {"[End Package Model]", KEYWORD_ID::END_PACKAGE_MODEL, {true, true, true}},
        {"[Number Of Sections]", KEYWORD_ID::NUMBER_OF_SECTIONS, {false, true, true}},
        {"[Begin Board Description]", KEYWORD_ID::BEGIN_BOARD_DESCRIPTION, {false, true, true}},
        {"[Power Pulse Table]", KEYWORD_ID::POWER_PULSE_TABLE, {false, true, true}},
        {"[Diff Falling Waveform Far]",
         KEYWORD_ID::DIFF_FALLING_WAVEFORM_FAR,
         {false, false, true}},
        {"[Test Load]", KEYWORD_ID::TEST_LOAD, {false, false, true}},
        {"[End]", KEYWORD_ID::END, {true, true, true}},
    };
    // Each line is tried against all three tables; where aKnown is false the same text must be
    // refused and come back as NOT_KEY.
    for (const VersionCase& c : kCases) {
        for (int iVersion = 2; iVersion <= 4; ++iVersion) {
            SCOPED_TRACE(std::string(c.pszLine) + " in version " + std::to_string(iVersion));
            EXPECT_EQ(Recognise(c.pszLine, KEYWORD_ID::NOT_KEY, iVersion),
                      c.aKnown[iVersion - 2] ? c.eId : KEYWORD_ID::NOT_KEY);
        }
    }
}

TEST_F(KeywordTables, EveryTableEndsWithCommentCharEndAndTheEndMark) {
    for (int iVersion = 2; iVersion <= 4; ++iVersion) {
        // Walks to the NOT_KEY entry that marks the end of the table, then checks its name string
        // and the two entries just before it.
        const KEYWORD_ENTRY* p = PARSE_KeywordTable(iVersion);
        while (p->eId != KEYWORD_ID::NOT_KEY) ++p;
        EXPECT_STREQ(p->pszName, "NOT_KEY");
        EXPECT_EQ(p[-1].eId, KEYWORD_ID::END);
        EXPECT_EQ(p[-2].eId, KEYWORD_ID::COMMENT_CHAR);
    }
}

TEST_F(KeywordTables, RefusalsNameTheKeywordAsNormalised) {
    std::string szOutput;
    // Two blanks inside the brackets: the message prints each blank as an underscore and keeps the
    // letters' case as typed, giving model__spec.
    EXPECT_EQ(Recognise("[model  spec]", KEYWORD_ID::NOT_KEY, 4, &szOutput), KEYWORD_ID::NOT_KEY);
    EXPECT_EQ(szOutput, "ERROR (line    0) - Invalid Keyword: model__spec\n");
    // A refusal leaves the current keyword at NOT_KEY, the context this call started from.
    EXPECT_EQ(PARSE_GetKeyword(), KEYWORD_ID::NOT_KEY);
    EXPECT_EQ(Recognise("[Not Key]", KEYWORD_ID::NOT_KEY, 4, &szOutput), KEYWORD_ID::NOT_KEY);
    EXPECT_EQ(szOutput, "ERROR (line    0) - Invalid Keyword: Not_Key\n");

    // A name of 117 characters is still echoed in the message; at 118 the message drops the name
    // and ends with a full stop instead.
    const std::string szLongest = "[" + std::string(117, 'x') + "]";
    EXPECT_EQ(Recognise(szLongest.c_str(), KEYWORD_ID::NOT_KEY, 4, &szOutput), KEYWORD_ID::NOT_KEY);
    EXPECT_EQ(szOutput, "ERROR (line    0) - Invalid Keyword: " + std::string(117, 'x') + "\n");
    const std::string szTooLong = "[" + std::string(118, 'x') + "]";
    EXPECT_EQ(Recognise(szTooLong.c_str(), KEYWORD_ID::NOT_KEY, 4, &szOutput), KEYWORD_ID::NOT_KEY);
    EXPECT_EQ(szOutput, "ERROR (line    0) - Invalid Keyword.\n");
}

// The same name means another keyword in another context.
struct ContextCase {
    const char* pszLine;
    KEYWORD_ID ePrevious;
    // Holds a file-kind constant; it is written to geFileKind before the lookup.
    int eFileKind;
    bool bInSubmodel;
    KEYWORD_ID eExpected;
};

using KeywordContext = Fixture;

// In a .pkg file, [Manufacturer] after [Description] gives PKG_MANUFACTURER but after [Number Of
// Pins] gives MANUFACTURER; in a .ebd file, [Pin List] before it also gives MANUFACTURER. With the
// submodel flag set after [Submodel], curve and waveform names map to their SUB_ ids, while
// [Pulldown] after [Model] stays PULLDOWN.
TEST_F(KeywordContext, ManufacturerPinsAndSubmodelCurves) {
    const ContextCase kCases[] = {
        {"[Manufacturer]", KEYWORD_ID::COMPONENT, FILE_KIND_IBS, false, KEYWORD_ID::MANUFACTURER},
        {"[Manufacturer]", KEYWORD_ID::DEFINE_PACKAGE_MODEL, FILE_KIND_IBS, false,
         KEYWORD_ID::PKG_MANUFACTURER},
        {"[Manufacturer]", KEYWORD_ID::DESCRIPTION, FILE_KIND_PKG, false,
         KEYWORD_ID::PKG_MANUFACTURER},
        {"[Manufacturer]", KEYWORD_ID::NUMBER_OF_PINS, FILE_KIND_PKG, false,
         KEYWORD_ID::MANUFACTURER},
        {"[Manufacturer]", KEYWORD_ID::BEGIN_BOARD_DESCRIPTION, FILE_KIND_EBD, false,
         KEYWORD_ID::EBD_MANUFACTURER},
        {"[Manufacturer]", KEYWORD_ID::EBD_MANUFACTURER, FILE_KIND_EBD, false,
         KEYWORD_ID::EBD_MANUFACTURER},
        {"[Manufacturer]", KEYWORD_ID::PIN_LIST, FILE_KIND_EBD, false, KEYWORD_ID::MANUFACTURER},
        {"[Number Of Pins]", KEYWORD_ID::BEGIN_BOARD_DESCRIPTION, FILE_KIND_EBD, false,
         KEYWORD_ID::EBD_NUMBER_OF_PINS},
        {"[Number Of Pins]", KEYWORD_ID::DEFINE_PACKAGE_MODEL, FILE_KIND_PKG, false,
         KEYWORD_ID::NUMBER_OF_PINS},
        {"[Pulldown]", KEYWORD_ID::SUBMODEL, FILE_KIND_IBS, true, KEYWORD_ID::SUB_PULLDOWN},
        {"[Pullup]", KEYWORD_ID::SUBMODEL, FILE_KIND_IBS, true, KEYWORD_ID::SUB_PULLUP},
        {"[GND Clamp]", KEYWORD_ID::SUBMODEL, FILE_KIND_IBS, true, KEYWORD_ID::SUB_GND_CLAMP},
        {"[POWER Clamp]", KEYWORD_ID::SUBMODEL, FILE_KIND_IBS, true, KEYWORD_ID::SUB_POWER_CLAMP},
        {"[Ramp]", KEYWORD_ID::SUBMODEL, FILE_KIND_IBS, true, KEYWORD_ID::SUB_RAMP},
        {"[Rising Waveform]", KEYWORD_ID::SUBMODEL, FILE_KIND_IBS, true,
         KEYWORD_ID::SUB_RISING_WAVEFORM},
        {"[Falling Waveform]", KEYWORD_ID::SUBMODEL, FILE_KIND_IBS, true,
         KEYWORD_ID::SUB_FALLING_WAVEFORM},
        {"[Pulldown]", KEYWORD_ID::MODEL, FILE_KIND_IBS, false, KEYWORD_ID::PULLDOWN},
        {"[Submodel Spec]", KEYWORD_ID::SUBMODEL, FILE_KIND_IBS, true, KEYWORD_ID::SUBMODEL_SPEC},
    };
    for (const ContextCase& c : kCases) {
        SCOPED_TRACE(std::string(c.pszLine) + " after id " +
                     std::to_string(static_cast<int>(c.ePrevious)));
        // Set per case; the fixture's TearDown restores both values after the last case.
        geFileKind = c.eFileKind;
        PARSE_SetInSubmodel(c.bInSubmodel);
        EXPECT_EQ(Recognise(c.pszLine, c.ePrevious, 4), c.eExpected);
    }
}

// A [Series Switch Groups] group still waiting for its "/" is reported by the
// next keyword line in versions 3 and 4, whether that keyword is known or not.
TEST(Router, KeywordAfterAnOpenSwitchGroup) {
    // The open-group message spans two lines and ends with an empty line, so a following error
    // starts on a fresh line.
    const std::string szOpen =
        "ERROR (line    0) -\n"
        "    Previous keyword not terminated properly. Possibly missing a \"/\"\n\n";
    struct Case {
        void (*pfnRoute)(int, LINE_KIND, std::string_view);
        LINE_KIND eLine;
        const char* pszText;
        std::string szOutput;
        bool bStillOpen;
    };
    // In versions 3 and 4 a keyword line prints the open-group error first, then its own refusal,
    // and the group ends up closed. A version 3 data line ending in "/" prints nothing and leaves
    // the group open here. Version 2 prints only the refusal and leaves the group open.
    const Case kCases[] = {
        {PARSE_RouteV3, LINE_KEYWORD, "[Bogus]",
         szOpen + "ERROR (line    0) - Invalid Keyword: Bogus\n", false},
        {PARSE_RouteV4, LINE_KEYWORD, "[Bogus]",
         szOpen + "ERROR (line    0) - Invalid Keyword: Bogus\n", false},
        {PARSE_RouteV3, LINE_DATA, "a b /", "", true},
        {PARSE_RouteV2, LINE_KEYWORD, "[Bogus]", "ERROR (line    0) - Invalid Keyword: Bogus\n",
         true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.pszText);
        // Every case starts from the same state: inside [Series Switch Groups] with a group
        // waiting for its "/".
        PARSE_SetKeyword(KEYWORD_ID::SERIES_SWITCH_GROUPS);
        PARSE_SetGroupOpen(true);
        EXPECT_EQ(Printed([&] { c.pfnRoute(FILE_KIND_PKG, c.eLine, c.pszText); }), c.szOutput);
        EXPECT_EQ(PARSE_IsGroupOpen(), c.bStillOpen);
    }
    // Clears the shared flag and keyword so later tests do not begin inside an open switch group.
    PARSE_SetGroupOpen(false);
    PARSE_SetKeyword(KEYWORD_ID::NOT_KEY);
}

// Which file kinds refuse [Component], [Model] and [Define Package Model],
// and with which text. A version 2 file has no board descriptions, so its
// router names the '.pkg' kind whatever the kind of the file.
TEST(Router, KeywordsRefusedByFileKind) {
    struct Case {
        void (*pfnRoute)(int, LINE_KIND, std::string_view);
        int eKind;
        const char* pszLine;
        // Only the quoted kind name varies, so the table stores just that part of the message.
        const char* pszRefusal;  // nullptr: accepted
    };
    const Case kCases[] = {
        {PARSE_RouteV2, FILE_KIND_EBD, "[Component] C1", "'.pkg'"},
        {PARSE_RouteV2, FILE_KIND_EBD, "[Model] m1", "'.pkg'"},
        {PARSE_RouteV2, FILE_KIND_PKG, "[Model] m1", "'.pkg'"},
        {PARSE_RouteV2, FILE_KIND_EBD, "[Define Package Model] p1", nullptr},
        {PARSE_RouteV3, FILE_KIND_EBD, "[Component] C1", "'.ebd'"},
        {PARSE_RouteV3, FILE_KIND_PKG, "[Component] C1", "'.pkg'"},
        {PARSE_RouteV3, FILE_KIND_EBD, "[Define Package Model] p1", "'.ebd'"},
        {PARSE_RouteV4, FILE_KIND_EBD, "[Model] m1", "'.ebd'"},
        {PARSE_RouteV4, FILE_KIND_PKG, "[Define Package Model] p1", nullptr},
        {PARSE_RouteV4, FILE_KIND_IBS, "[Begin Board Description] b1", "'.ibs'"},
        {PARSE_RouteV4, FILE_KIND_PKG, "[Begin Board Description] b1", "'.pkg'"},
    };
    // An accepted [Define Package Model] starts a record in the current root.
    IBIS* pIbis = IBIS_Create();
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.pszLine) + " in kind " + std::to_string(c.eKind));
        geFileKind = c.eKind;
        // Each line is routed as if no keyword came before it, so one accepted keyword does not
        // change how the next case is read.
        PARSE_SetKeyword(KEYWORD_ID::NOT_KEY);
        // Expected text is the fixed refusal with the kind name inserted, or empty when the line
        // is accepted.
        const std::string szExpected =
            c.pszRefusal ? std::string("ERROR (line    0) - Illegal keyword for a ") +
                               c.pszRefusal + " file.\n"
                         : "";
        // The kind goes both to geFileKind and as the router's first argument, so both carry the
        // same value.
        EXPECT_EQ(Printed([&] { c.pfnRoute(c.eKind, LINE_KEYWORD, c.pszLine); }), szExpected);
    }
    // Resets the parser's modules, as at the start of a new file, before destroying the root that
    // holds the accepted [Define Package Model] records.
    PARSE_ResetModules();
    IBIS_Destroy(pIbis);
    geFileKind = FILE_KIND_IBS;
    PARSE_SetKeyword(KEYWORD_ID::NOT_KEY);
}

}  // namespace
