#pragma once
// What a piece of code prints on standard output, where the reporter writes.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "parse/parse.h"

template <typename F>
std::string Printed(F fn) {
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    fn();
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

// The expected output with "(line #)" standing for the parser's line number,
// which is whatever the last file read left.
inline std::string AtLine(std::string szText) {
    char aNumber[32];
    std::snprintf(aNumber, sizeof aNumber, "(line %*lu)", 4, PARSE_GetLineNumber());
    for (size_t i = szText.find("(line #)"); i != std::string::npos; i = szText.find("(line #)"))
        szText.replace(i, 8, aNumber);
    return szText;
}
