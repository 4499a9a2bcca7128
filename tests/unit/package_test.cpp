#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "capture.h"
#include "routed.h"
#include "cmn/cmn.h"
#include "package/pkgmdl.h"
#include "parse/parse.h"
#include "parse/route.h"
#include "root/ibis.h"

namespace {

namespace fs = std::filesystem;

// A fresh directory under the system's temporary one, removed afterwards.
class TempDir {
   public:
    TempDir() {
        std::string szTemplate = (fs::temp_directory_path() / "buflint_pkg_XXXXXX").string();
        if (mkdtemp(szTemplate.data())) path = szTemplate;
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path path;
};

void WriteFile(const fs::path& path, const std::string& szText) {
    std::FILE* pFile = std::fopen(path.c_str(), "wb");
    ASSERT_NE(pFile, nullptr);
    std::fwrite(szText.data(), 1, szText.size(), pFile);
    std::fclose(pFile);
}

class PackageTest : public RoutedFileTest {
   protected:
    // Routes lines of a .pkg file of version 4.
    std::string Route(const std::vector<std::string>& lines) {
        return RouteLines(lines, 4, FILE_KIND_PKG);
    }
};

// Only regular files (links followed) ending in .pkg in any letter case are
// listed; hidden files, directories, broken links and names with a backslash
// are not. Names sort with a-z read as A-Z, ties by their exact bytes.
TEST_F(PackageTest, ListingOfADirectory) {
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    for (const char* pszName :
         {"b.pkg", "A.PKG", "a_b.pkg", "ab.pkg", "AB.pkg", "c.Pkg", ".hidden.pkg", "x.txt", "pkg",
          "x.pkgs", "back\\slash.pkg", "target.dat"})
        WriteFile(dir.path / pszName, "");
    fs::create_directory(dir.path / "dir.pkg");
    fs::create_symlink("target.dat", dir.path / "link.pkg");
    fs::create_symlink("nowhere.dat", dir.path / "broken.pkg");

    const std::vector<std::string> expected = {"A.PKG", "AB.pkg", "ab.pkg",  "a_b.pkg",
                                               "b.pkg", "c.Pkg",  "link.pkg"};
    EXPECT_EQ(PKGMDL_ListDirectory(dir.path.string() + "/"), expected);

    // No prefix: the current directory.
    const fs::path cwd = fs::current_path();
    fs::current_path(dir.path);
    EXPECT_EQ(PKGMDL_ListDirectory(""), expected);
    fs::current_path(cwd);

    // A directory that cannot be read answers with no files, silently.
    EXPECT_EQ(Printed([&] {
                  EXPECT_TRUE(PKGMDL_ListDirectory((dir.path / "none/").string()).empty());
                  EXPECT_TRUE(PKGMDL_ListDirectory((dir.path / "b.pkg/").string()).empty());
              }),
              "");
}

// After a file read in the middle of the checks, messages carry the line
// number and name of the checked file again, and the file kind is its own;
// the version class is the one the other file declared.
TEST_F(PackageTest, NestedReadRestoresTheCheckedFile) {
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    const fs::path ibs = dir.path / "x.ibs";
    const fs::path pkg = dir.path / "p.pkg";
    WriteFile(ibs, "[IBIS Ver] 3.2\n|\n|\n|\n[End]\n");
    WriteFile(pkg, "[IBIS Ver] 4.1\n[End]\n");
    Printed([&] { PARSE_ReadFile(ibs.string(), FILE_KIND_IBS); });
    ASSERT_EQ(PARSE_GetLineNumber(), 5u);
    ASSERT_EQ(giVersionClass, 3);

    const std::string szOutput =
        Printed([&] { EXPECT_EQ(PARSE_ReadNestedFile(pkg.string(), FILE_KIND_PKG), 1); });
    EXPECT_NE(szOutput.find("Checking " + pkg.string() + " for IBIS 4.2"), std::string::npos);
    EXPECT_EQ(PARSE_GetLineNumber(), 5u);
    EXPECT_EQ(PARSE_GetFileName(), "x.ibs");
    EXPECT_EQ(geFileKind, FILE_KIND_IBS);
    EXPECT_EQ(giVersionClass, 4);
}

// The directory is listed and each file scanned once per root; only a file
// that cannot be opened is tried, and reported, at every search. A file is
// parsed into the root at most once.
TEST_F(PackageTest, SearchListsScansAndParsesOnce) {
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    // A directory deep enough that a long file name no longer fits a path.
    fs::path deep = dir.path;
    for (int i = 0; i < 4; ++i) deep /= std::string(200, 'd');
    ASSERT_TRUE(fs::create_directories(deep));
    WriteFile(deep / (std::string(196, 'x') + ".pkg"), "[IBIS Ver] 4.1\n");
    WriteFile(deep / "a.pkg", "[IBIS Ver] 4.1\n[Define Package Model] QFP\n[End]\n");
    gszDirPrefix = deep.string() + "/";
    const std::string szRefused = "ERROR - Unable to assemble filename.\n";

    int iFound = -1;
    EXPECT_EQ(Printed([&] { iFound = PKGMDL_SearchDirectory("NONE"); }), szRefused);
    EXPECT_EQ(iFound, 0);
    EXPECT_EQ(Printed([&] { iFound = PKGMDL_SearchDirectory("NONE"); }), szRefused);
    EXPECT_EQ(iFound, 0);

    // What a file defines was read when it was first scanned.
    WriteFile(deep / "a.pkg", "[IBIS Ver] 4.1\n[Define Package Model] LATE\n[End]\n");
    EXPECT_EQ(Printed([&] { iFound = PKGMDL_SearchDirectory("LATE"); }), szRefused);
    EXPECT_EQ(iFound, 0);
    WriteFile(deep / "a.pkg", "[IBIS Ver] 4.1\n[Define Package Model] QFP\n[End]\n");

    const std::string szParsed = Printed([&] { iFound = PKGMDL_SearchDirectory("QFP"); });
    EXPECT_EQ(iFound, 1);
    EXPECT_EQ(szParsed.rfind("\nChecking a.pkg for IBIS 4.2 Compatibility...\n", 0), 0u);
    EXPECT_TRUE(szParsed.ends_with(szRefused)) << szParsed;
    EXPECT_NE(PKGMDL_Find(*pIbis, "QFP"), nullptr);
    EXPECT_EQ(Printed([&] { iFound = PKGMDL_SearchDirectory("QFP"); }), szRefused);
    EXPECT_EQ(iFound, 0);
}

// Nothing is sized from a pin count or a bandwidth: a model that declares
// four thousand million pins, or a bandwidth at the 32-bit limit, is read
// with memory that follows its lines. Counts past 32 bits are taken in 64.
TEST_F(PackageTest, HugeCountsAreNotAllocated) {
    EXPECT_EQ(
        Route({"[Define Package Model] big",
               "[Manufacturer] Acme",
               "[OEM] Acme",
               "[Description] Large counts",
               "[Number Of Pins] 4000000000",
               "[Pin Numbers]",
               "1",
               "2",
               "3",
               "[Model Data]",
               "[Resistance Matrix] Full_matrix",
               "[Row] 1",
               "1 2",
               "[Inductance Matrix] Banded_matrix",
               "[Bandwidth] 4294967295",
               "[Row] 1",
               "1 2 3",
               "[Capacitance Matrix] Sparse_matrix",
               "[Row] 1",
               "1 1",
               "3 1",
               "[End Model Data]",
               "[End Package Model]",
               "[End]"}),
        AtLine("ERROR (line #) -\n"
               "    Expected 4000000000 Rows, found 1 for Matrix ending previous to this line.\n"
               "ERROR (line #) - Expected 4000000000 columns of Row data for [Row] 1 in Matrix "
               "ending previous to this line, found 2 columns.\n"
               "ERROR (line #) -\n"
               "    Bandwidth <4294967295> must be less than Number_of_Pins <4000000000>.\n"
               "ERROR (line #) -\n"
               "    Expected 4000000000 Rows, found 1 for Matrix ending previous to this line.\n"
               "ERROR (line #) - Expected 4000000000 columns of Row data for [Row] 1 in Matrix "
               "ending previous to this line, found 3 columns.\n"
               "ERROR (line #) -\n"
               "    Expected 4000000000 Rows, found 1 for Matrix ending previous to this line.\n"
               "ERROR - Number of Pins <4000000000> not the same as count of Pin Numbers names "
               "found <3> for Package Model 'big'.\n"));

    // A banded matrix turned round by a short row: its later rows have one
    // slot more than 32 bits can count.
    EXPECT_EQ(
        Route({"[Define Package Model] wide",
               "[Manufacturer] Acme",
               "[OEM] Acme",
               "[Description] Widest band",
               "[Number Of Pins] 3",
               "[Pin Numbers]",
               "1",
               "2",
               "3",
               "[Model Data]",
               "[Inductance Matrix] Banded_matrix",
               "[Bandwidth] 99999999999",
               "[Row] 1",
               "1 2 3 4",
               "[Row] 2",
               "5",
               "[Capacitance Matrix] Full_matrix",
               "[End Model Data]",
               "[End Package Model]",
               "[End]"}),
        AtLine("ERROR (line #) -\n"
               "    Bandwidth <4294967295> must be less than Number_of_Pins <3>.\n"
               "ERROR (line #) -\n"
               "    Bandwidth for this Banded, circle-back matrix exceeds the limit of 1.\n"
               "ERROR (line #) -\n"
               "    Expected 3 Rows, found 2 for Matrix ending previous to this line.\n"
               "ERROR (line #) - Expected 4294967296 columns of Row data for [Row] 2 in Matrix "
               "ending previous to this line, found 1 column.\n"
               "ERROR (line #) -\n"
               "    Expected 3 Rows, found 0 for Matrix ending previous to this line.\n"));
}

// The lines of a package model of the section form: its header, then lines.
std::vector<std::string> SectionModel(const char* pszName, const char* pszPins,
                                      const char* pszSections,
                                      const std::vector<std::string>& pinLines) {
    std::vector<std::string> lines = {std::string("[Define Package Model] ") + pszName,
                                      "[Manufacturer] Acme",
                                      "[OEM] Acme",
                                      "[Description] Sections",
                                      std::string("[Number Of Sections] ") + pszSections,
                                      std::string("[Number Of Pins] ") + pszPins,
                                      "[Pin Numbers]"};
    lines.insert(lines.end(), pinLines.begin(), pinLines.end());
    lines.push_back("[End Package Model]");
    lines.push_back("[End]");
    return lines;
}

// A small tree written out: sections by their R value, forks with their
// branch in brackets.
std::string DescribeChain(const PKGMDL& pkg, size_t uiNode) {
    std::string szText;
    for (; uiNode != SECTNODE_NONE; uiNode = pkg.sectionNodes[uiNode].uiNext) {
        const SECTNODE& node = pkg.sectionNodes[uiNode];
        if (!szText.empty()) szText += ' ';
        if (node.eKind == SECTNODE_FORK) {
            szText += "F(";
            szText += DescribeChain(pkg, node.uiBranch);
            szText += ')';
        } else {
            szText += 'R';
            szText += std::to_string(static_cast<int>(node.sect.pdR.value_or(-1)));
        }
    }
    return szText;
}

// A fork hangs in its pin's chain, its first node in the branch; the chain
// goes on after its Endfork. A nested fork opens in the branch of the outer
// one and needs its own Endfork. Every section counts, wherever it hangs.
TEST_F(PackageTest, SectionTreesFollowForks) {
    EXPECT_EQ(Route(SectionModel("tree", "3", "9",
                                 {"1 Len=0 R=1/", "Fork", "Len=0 R=2/ Len=0 R=3/", "Endfork",
                                  "Len=0 R=4/", "2", "Fork", "Fork", "Len=0 R=5/", "Endfork",
                                  "Len=0 R=6/", "Endfork", "Len=0 R=7/", "3 Len=0 R=8/"})),
              AtLine("ERROR (line #) - No Sections were defined for this pin even though [Number "
                     "of Sections] was defined.\n"
                     "ERROR (line #) - Cannot Nest Forks\n"));
    const PKGMDL* pPkg = PKGMDL_Find(*pIbis, "tree");
    ASSERT_NE(pPkg, nullptr);
    ASSERT_EQ(pPkg->ppSectionTrees.size(), 3u);
    EXPECT_EQ(DescribeChain(*pPkg, pPkg->ppSectionTrees[0].uiFirst), "R1 F(R2 R3) R4");
    EXPECT_EQ(DescribeChain(*pPkg, pPkg->ppSectionTrees[1].uiFirst), "F(F(R5) R6) R7");
    EXPECT_EQ(DescribeChain(*pPkg, pPkg->ppSectionTrees[2].uiFirst), "R8");
    EXPECT_EQ(pPkg->ppSectionTrees[0].ulSectionCount, 4u);
    EXPECT_EQ(pPkg->ppSectionTrees[1].ulSectionCount, 3u);
    EXPECT_EQ(pPkg->ppSectionTrees[2].ulSectionCount, 1u);
}

// A file drives fork nesting and chain length as far as it likes: trees are
// built, counted, checked and freed without recursion.
TEST_F(PackageTest, DeepForksAndLongChains) {
    constexpr int kDepth = 200000;
    std::vector<std::string> pinLines = {"1 Len=0 R=1/"};
    for (int i = 0; i < kDepth; ++i) {
        pinLines.push_back("Fork");
        pinLines.push_back("Len=0 R=1/");
    }
    pinLines.insert(pinLines.end(), kDepth, "Endfork");
    pinLines.push_back("Len=0 R=1/");
    pinLines.push_back("2 Len=0 R=1/");
    pinLines.insert(pinLines.end(), kDepth, "Fork");

    std::string szOutput = Route(SectionModel("deep", "2", "1", pinLines));
    const std::string szNest = AtLine("ERROR (line #) - Cannot Nest Forks\n");
    size_t uiNests = 0;
    for (size_t i = szOutput.find("Cannot Nest"); i != std::string::npos;
         i = szOutput.find("Cannot Nest", i + 1))
        ++uiNests;
    EXPECT_EQ(uiNests, 2u * (kDepth - 1));
    EXPECT_TRUE(szOutput.ends_with(
        "ERROR - Some Fork sub parameters were not terminated with Endfork\n"
        "ERROR - Pin '1' has 200002 sections. This is greater than the Number of Sections 1 "
        "specified\n"))
        << szOutput.substr(szOutput.size() - 300);

    std::vector<std::string> chain = {"1 Len=0 R=1/"};
    chain.insert(chain.end(), 100000, "Len=0 R=1/ ");
    EXPECT_EQ(Route(SectionModel("long", "1", "3", chain)),
              "ERROR - Pin '1' has 100001 sections. This is greater than the Number of Sections 3 "
              "specified\n");
}

// Pin list and trees grow with the lines, whatever count the model declares.
TEST_F(PackageTest, SectionPinsOfAHugeModel) {
    EXPECT_EQ(Route(SectionModel(
                  "big", "4000000000", "99999999999",
                  {"1 Len=0 R=1/ Len=0 R=1/", "Fork", "Len=0 R=1/", "Endfork", "2 Len=0 R=1/"})),
              "ERROR - Number of Pins <4000000000> not the same as count of Pin Numbers names "
              "found <2> for Package Model 'big'.\n");
    const PKGMDL* pPkg = PKGMDL_Find(*pIbis, "big");
    ASSERT_NE(pPkg, nullptr);
    EXPECT_EQ(pPkg->uiNumberOfSections, 4294967295u);
    EXPECT_EQ(pPkg->ppSectionTrees.size(), 2u);
    EXPECT_EQ(pPkg->ppSectionTrees[0].ulSectionCount, 3u);
    EXPECT_EQ(pPkg->sectionNodes.size(), 5u);
}

}  // namespace
