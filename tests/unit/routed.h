#pragma once
// A fixture for tests that route the lines of a file as the parser would.
// It leaves the parser, the modules, the directory prefix, the version class
// and the file kind as it found them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "capture.h"
#include "cmn/cmn.h"
#include "parse/parse.h"
#include "parse/route.h"
#include "root/ibis.h"

class RoutedFileTest : public testing::Test {
   protected:
    void SetUp() override {
        iVersionClass = giVersionClass;
        szDirPrefix = gszDirPrefix;
        PARSE_ResetModules();
        pIbis = IBIS_Create();
    }
    void TearDown() override {
        PARSE_ResetModules();
        IBIS_Destroy(pIbis);
        giVersionClass = iVersionClass;
        gszDirPrefix = szDirPrefix;
        geFileKind = FILE_KIND_IBS;
        PARSE_SetKeyword(KEYWORD_ID::NOT_KEY);
    }
    // Routes the lines of a file of this kind and version class (3 or 4);
    // what they print is returned.
    std::string RouteLines(const std::vector<std::string>& lines, int iVersion, int eKind) {
        giVersionClass = iVersion;
        geFileKind = eKind;
        return Printed([&] {
            for (const std::string& szLine : lines) {
                const LINE_KIND eLine = szLine[0] == '[' ? LINE_KEYWORD : LINE_DATA;
                if (iVersion == 3)
                    PARSE_RouteV3(eKind, eLine, szLine);
                else
                    PARSE_RouteV4(eKind, eLine, szLine);
            }
        });
    }

    int iVersionClass = 0;
    std::string szDirPrefix;
    IBIS* pIbis = nullptr;
};
