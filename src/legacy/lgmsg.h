#pragma once
// The IBIS 1.x checker's numbered messages, its own counters and its summary.
#include <initializer_list>
#include <string>
#include <string_view>

// Reports message iNumber of the checker's table; every placeholder of its
// text takes the next argument, so input never acts as a format.
void LGMSG_Report(int iNumber, std::initializer_list<std::string_view> args);

template <typename... Args>
void LGMSG(int iNumber, const Args&... args) {
    LGMSG_Report(iNumber, {std::string_view(args)...});
}

// A label such as "C_comp Typical", built in a text that the next call reuses.
const std::string& LGMSG_Label(std::string_view szFirst, std::string_view szSecond);

// A count as the text the messages show.
std::string LGMSG_Count(long lCount);

// The counts and the verdict, with the path the check was given.
void LGMSG_PrintSummary(std::string_view szPath);

// Clears the counters; the checker starts from zero.
void LGMSG_Reset();
