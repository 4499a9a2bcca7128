#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cmn/cmn.h"
#include "parse/parse.h"

namespace {

// The reader fills its buffer 64 KB at a time; line ends, Ctrl-Z and runs of
// text that straddle the end of a block must read as they would anywhere else.
constexpr size_t kBlock = 1 << 16;

struct Line {
    long lLength;
    std::string szText;
};

struct Reading {
    std::vector<Line> lines;  // up to and including the end (-1)
    std::string szOutput;
};

Reading ReadAll(const std::string& szBytes, size_t uiBuffer) {
    // CTest runs each test in its own process, side by side: every process
    // and test writes a file of its own.
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("buflint_reader_" + std::to_string(getpid()) + "_" +
         testing::UnitTest::GetInstance()->current_test_info()->name() + ".ibs");
    {
        std::FILE* pFile = std::fopen(path.c_str(), "wb");
        EXPECT_NE(pFile, nullptr);
        std::fwrite(szBytes.data(), 1, szBytes.size(), pFile);
        std::fclose(pFile);
    }
    Reading reading;
    CMN_File file;
    EXPECT_TRUE(file.Open(path.string()));
    std::vector<char> buffer(uiBuffer);
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    while (true) {
        const long lLength = CMN_ReadLine(buffer.data(), buffer.size(), file);
        reading.lines.push_back({lLength, lLength < 0 ? "" : std::string(buffer.data())});
        if (lLength < 0 || reading.lines.size() > 10) break;
    }
    std::fflush(stdout);
    reading.szOutput = testing::internal::GetCapturedStdout();
    file.Close();
    std::filesystem::remove(path);
    return reading;
}

std::string Illegal(const char* pszKind, unsigned uiCode, bool bConverted) {
    char aLine[200];
    std::snprintf(aLine, sizeof aLine, "Found illegal %s character (code %x).%s", pszKind, uiCode,
                  bConverted ? "  Converting to space." : "");
    char aNumber[40];
    std::snprintf(aNumber, sizeof aNumber, "(line %*lu) -", 4, PARSE_GetLineNumber());
    const std::string szText = aLine;
    // The two-line form of a numbered error covers texts of 60 to 75 characters.
    const bool bTwoLines = szText.size() >= 60 && szText.size() <= 75;
    return std::string("ERROR ") + aNumber + (bTwoLines ? "\n    " : " ") + szText + "\n";
}

TEST(LineReader, CarriageReturnEndingABlockBeforeItsLineFeed) {
    const std::string szFirst(kBlock - 1, 'a');
    const Reading r = ReadAll(szFirst + "\r\nb\r\n", kBlock + 8);
    ASSERT_EQ(r.lines.size(), 3u);
    EXPECT_EQ(r.lines[0].szText, szFirst + "\n");
    EXPECT_EQ(r.lines[1].szText, "b\n");
    EXPECT_EQ(r.lines[2].lLength, -1);
    EXPECT_EQ(r.szOutput, "");
}

TEST(LineReader, CtrlZAsTheLastByteOfAFullBlock) {
    // Dropped from the end of a line.
    const std::string szText(kBlock - 1, 'c');
    Reading r = ReadAll(szText + "\x1a", kBlock + 8);
    ASSERT_EQ(r.lines.size(), 2u);
    EXPECT_EQ(r.lines[0].szText, szText);
    EXPECT_EQ(r.lines[1].lLength, -1);
    EXPECT_EQ(r.szOutput, "");

    // Alone on the last line, it ends the file.
    r = ReadAll(std::string(kBlock - 2, 'c') + "\n\x1a", kBlock + 8);
    ASSERT_EQ(r.lines.size(), 2u);
    EXPECT_EQ(r.lines[0].lLength, static_cast<long>(kBlock - 1));
    EXPECT_EQ(r.lines[1].lLength, -1);
    EXPECT_EQ(r.szOutput, "");
}

TEST(LineReader, CtrlZEndingABlockWithMoreToCome) {
    const std::string szText(kBlock - 1, 'd');
    const Reading r = ReadAll(szText + "\x1a" + "e\n", kBlock + 8);
    ASSERT_EQ(r.lines.size(), 2u);
    EXPECT_EQ(r.lines[0].szText, szText + " e\n");
    EXPECT_EQ(r.szOutput, Illegal("control", 0x1a, true));
}

TEST(LineReader, OverlongLineAcrossBlocksKeepsItsStartAndReportsItsBytes) {
    const std::string szText = std::string(kBlock + 100, 'f') + "\x01" + "\x80" + "\n";
    const Reading r = ReadAll(szText + "g\n", 1024);
    ASSERT_EQ(r.lines.size(), 3u);
    EXPECT_EQ(r.lines[0].szText, std::string(1023, 'f'));
    EXPECT_EQ(r.lines[1].szText, "g\n");
    EXPECT_EQ(r.szOutput, Illegal("control", 1, false) + Illegal("non-7-bit ASCII", 0x80, false));
}

TEST(LineReader, BytesInsideRunsOfText) {
    // Tab and DEL are text; the bytes around them are taken in words of eight.
    std::string szText = std::string(kBlock - 5, 'h') + "\t\x7fij\x1f" + "klmnopqrstu\x81v";
    const Reading r = ReadAll(szText + "\n", kBlock + 64);
    ASSERT_EQ(r.lines.size(), 2u);
    szText[kBlock - 1] = ' ';
    szText[szText.size() - 2] = ' ';
    EXPECT_EQ(r.lines[0].szText, szText + "\n");
    EXPECT_EQ(r.szOutput, Illegal("control", 0x1f, true) + Illegal("non-7-bit ASCII", 0x81, true));
}

}  // namespace
