#include "root/hdr.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "capture.h"
#include "parse/parse.h"
#include "parse/route.h"
#include "root/ibis.h"

namespace {

std::string Numbered(const char* pszText) {
    char aLine[200];
    std::snprintf(aLine, sizeof aLine, "ERROR (line %*lu) - %s\n", 4, PARSE_GetLineNumber(),
                  pszText);
    return aLine;
}

// A header left open when its file ended (an unknown keyword followed it, so
// nothing closed it) goes with its root: once the next file starts, header
// keywords before its own [IBIS Ver] are orphans, and nothing closes the old
// header.
TEST(Header, OpenHeaderDoesNotOutliveItsRoot) {
    const int iVersionClass = giVersionClass;
    IBIS* pFirst = IBIS_Create();
    ASSERT_NE(pFirst, nullptr);
    EXPECT_EQ(Printed([] {
                  HDR_Init();
                  HDR_HandleLine(LINE_KEYWORD, KEYWORD_ID::IBIS_VER, "[IBIS Ver] 4.1");
              }),
              "");
    IBIS_Destroy(pFirst);

    PARSE_ResetModules();  // what the parser does when the next file starts
    IBIS* pSecond = IBIS_Create();
    ASSERT_NE(pSecond, nullptr);
    EXPECT_EQ(Printed([] {
                  HDR_EndKeyword(KEYWORD_ID::FILE_REV);
                  HDR_HandleLine(LINE_KEYWORD, KEYWORD_ID::FILE_REV, "[File Rev] 1.0");
                  HDR_HandleLine(LINE_DATA, KEYWORD_ID::FILE_REV, "more");
                  HDR_EndKeyword(KEYWORD_ID::COMPONENT);
              }),
              Numbered("Orphan File Header keyword.") + Numbered("Orphan Data Line."));
    EXPECT_TRUE(pSecond->pHeaders.empty());
    IBIS_Destroy(pSecond);
    giVersionClass = iVersionClass;
}

}  // namespace
