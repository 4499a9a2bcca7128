#pragma once
// What a piece of code prints on standard output, where the reporter writes.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

template <typename F>
std::string Printed(F fn) {
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    fn();
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}
