#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "board/ebdmdl.h"
#include "capture.h"
#include "routed.h"
#include "cmn/cmn.h"
#include "parse/parse.h"
#include "parse/route.h"
#include "root/ibis.h"

namespace {

class BoardTest : public RoutedFileTest {
   protected:
    // Routes the lines of a .ebd file of version 3; the
    // last line, [End], closes the board.
    std::string Route(const std::vector<std::string>& lines) {
        return RouteLines(lines, 3, FILE_KIND_EBD);
    }
};

// A board of one pin whose paths are the given lines, each line with its
// keyword or data marker as routed.
std::vector<std::string> Board(const std::string& szCount, const std::vector<std::string>& body) {
    std::vector<std::string> lines = {"[Begin Board Description] b", "[Manufacturer] Acme",
                                      "[Number Of Pins] " + szCount, "[Pin List] signal_name"};
    lines.insert(lines.end(), body.begin(), body.end());
    lines.push_back("[End Board Description]");
    lines.push_back("[End]");
    return lines;
}

// The segments of a path in walk order: P pin, F fork, N node (its
// reference designator), S section, X NC.
std::string DescribeWalk(const EBDMDL& board, const EBDPATH& path) {
    std::string szWalk;
    for (const size_t uiSeg : EBDMDL_WalkPath(board, path)) {
        const EBDSEG& seg = board.segments[uiSeg];
        if (!szWalk.empty()) szWalk += ' ';
        switch (seg.eKind) {
            case EBDSEG_PIN: szWalk += "P" + seg.szPinName; break;
            case EBDSEG_FORK: szWalk += "F"; break;
            case EBDSEG_NODE: szWalk += "N" + seg.szRefDes; break;
            case EBDSEG_SECTION: szWalk += "S"; break;
            case EBDSEG_NC: szWalk += "X"; break;
        }
    }
    return szWalk;
}

// A fork's branch is walked before what follows the fork, at every depth.
TEST_F(BoardTest, WalkEntersBranchesFirst) {
    EXPECT_EQ(Route(Board(
                  "1", {"1 DQ", "[Path Description] p",
                        "Pin 1 Fork Node a.1 Fork Node b.1 Endfork Node c.1 Endfork",
                        "Len=0 R=1/ Fork Fork Endfork Node d.1 Endfork NC",
                        "[Reference Designator Map]", "a x.ibs", "b x.ibs", "c x.ibs", "d x.ibs"})),
              AtLine("ERROR (line #) - Empty Fork/Endfork found\n"
                     "ERROR (line #) - No Component name found\n"
                     "ERROR (line #) - No Component name found\n"
                     "ERROR (line #) - No Component name found\n"
                     "ERROR (line #) - No Component name found\n"));
    ASSERT_EQ(pIbis->pBoards.size(), 1u);
    const EBDMDL& board = *pIbis->pBoards.front();
    ASSERT_EQ(board.pPaths.size(), 1u);
    EXPECT_EQ(DescribeWalk(board, board.pPaths.front()), "P1 F Na F Nb Nc S F F Nd X");
}

// Forks nest as deep as a file makes them: the paths are built, walked by the
// end checks and the node collection, and freed without recursion.
TEST_F(BoardTest, DeepForks) {
    constexpr size_t kDepth = 200000;
    std::vector<std::string> body = {"1 DQ", "2 DQ", "[Path Description] deep", "Pin 1"};
    for (size_t i = 0; i < kDepth; ++i) body.push_back("Fork Node u1.1");
    body.insert(body.end(), kDepth, "Endfork");
    body.push_back("[Path Description] open");
    body.push_back("Pin 2");
    body.insert(body.end(), kDepth, "Fork Len=0 R=1/");
    body.push_back("[Reference Designator Map]");
    body.push_back("u1 self.ebd b");
    EXPECT_EQ(Route(Board("2", body)),
              AtLine("ERROR (line #) - Detected previous unterminated Forks\n"));
    ASSERT_EQ(pIbis->pBoards.size(), 1u);
    const EBDMDL& board = *pIbis->pBoards.front();
    EXPECT_EQ(board.segments.size(), 1 + 2 * kDepth + 1 + 2 * kDepth);
    EXPECT_EQ(EBDMDL_WalkPath(board, board.pPaths[0]).size(), 1 + 2 * kDepth);

    // Every node names a pin of the board itself in another file: each is
    // collected and, in a nested check, no file is opened.
    EXPECT_EQ(Printed([&] { EBDMDL_CheckAll(*pIbis, 1); }), "");
}

// [Number Of Pins] sizes nothing: the list holds the lines given, and a count
// beyond 32 bits is held at the largest.
TEST_F(BoardTest, HugePinCounts) {
    EXPECT_EQ(Route(Board("4000000000", {"1 DQ", "2 DQ", "[Path Description] p", "Pin 1",
                                         "[Path Description] q", "Pin 2"})),
              "ERROR - Number of Pins <4000000000> not the same as count of Pin Numbers names "
              "found <2>.\n");
    ASSERT_EQ(pIbis->pBoards.size(), 1u);
    EXPECT_EQ(pIbis->pBoards.front()->ppPins.size(), 2u);
    EXPECT_EQ(pIbis->pBoards.front()->uiNumberOfPins, 4000000000u);

    EXPECT_EQ(Route(Board("99999999999", {"1 DQ", "[Path Description] p", "Pin 1"})),
              "ERROR - Number of Pins <4294967295> not the same as count of Pin Numbers names "
              "found <1>.\n");
}

// The file name rules: each finding makes the name invalid.
TEST(BoardFileName, Rules) {
    const struct {
        const char* pszName;
        int iValid;
        const char* pszPrinted;
    } kCases[] = {
        {"mem.ibs", 1, ""},
        {"a-b_c~1.ebd", 1, ""},
        {".ebd", 1, ""},
        {"mem", 0, "ERROR (line #) - Invalid file name 'mem'. It has no extension\n"},
        {"mem.IBS", 0,
         "ERROR (line #) - Unknown file extension'.IBS'. Should be '.ibs' or '.ebd'\n"
         "ERROR (line #) - File_name 'mem.IBS' contains an upper case character 'I'.\n"
         "ERROR (line #) - File_name 'mem.IBS' contains an upper case character 'B'.\n"
         "ERROR (line #) - File_name 'mem.IBS' contains an upper case character 'S'.\n"},
        {"../x.ibs", 0,
         "ERROR (line #) - File_name '../x.ibs' contains more than one period.\n"
         "ERROR (line #) -\n"
         "    File_name '../x.ibs' contains a character '/' that is illegal for DOS.\n"
         "ERROR (line #) - File_name '../x.ibs' contains more than one period.\n"},
    };
    for (const auto& test : kCases) {
        int iValid = -1;
        EXPECT_EQ(Printed([&] { iValid = EBDMDL_CheckFileName(test.pszName); }),
                  AtLine(test.pszPrinted))
            << test.pszName;
        EXPECT_EQ(iValid, test.iValid) << test.pszName;
    }
}

}  // namespace
