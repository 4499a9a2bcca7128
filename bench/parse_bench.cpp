// Throughput of the whole check of one file: read, parse, post-parse checks.
// Findings and summaries go to /dev/null; the timings are printed on stderr.
//
// The cost of a check must grow linearly with the file: the file benchmark
// runs the same kind of content at 1, 10 and 50 MB, and the bytes per second
// should stay level across the three. The package benchmark does the same
// for a package model file of 1000, 5000 and 20000 pins, and the board
// benchmark for board descriptions of 300, 1000 and 10000 pins.
//
//   buflint_bench --write-input <path> <megabytes>
// writes the generated file and exits, for profiling the program itself.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <utility>

#include "cmn/cmn.h"
#include "cmn/string.h"
#include "generator.h"
#include "root/ibis.h"

namespace {

void BM_CheckFile(benchmark::State& state) {
    const size_t uiMegabytes = static_cast<size_t>(state.range(0));
    const std::string szPath = "/tmp/buflint_bench_" + std::to_string(uiMegabytes) + ".ibs";
    if (!bench::WriteFile(szPath, uiMegabytes)) {
        state.SkipWithError("cannot write the generated file");
        return;
    }
    std::FILE* pFile = std::fopen(szPath.c_str(), "rb");
    std::fseek(pFile, 0, SEEK_END);
    const int64_t lBytes = std::ftell(pFile);
    std::fclose(pFile);
    for (auto _ : state) MAIN_CheckFile(szPath, FILE_KIND_IBS);
    state.SetBytesProcessed(state.iterations() * lBytes);
    std::remove(szPath.c_str());
}
BENCHMARK(BM_CheckFile)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);

// A package model file the way vendors write large ones: thousands of pins,
// banded resistance and inductance matrices and a sparse capacitance matrix.
// Pin names are at most 5 characters: P and the number in base 36.
std::string PinName(unsigned uiPin) {
    std::string szName;
    do {
        szName.insert(szName.begin(), "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"[uiPin % 36]);
        uiPin /= 36;
    } while (uiPin != 0);
    return "P" + szName;
}

std::string PackageText(unsigned uiPins) {
    constexpr unsigned kBandwidth = 8;
    std::string szOut;
    char aLine[128];
    auto line = [&](const char* pszText) {
        szOut += pszText;
        szOut += "\r\n";
    };
    line("[IBIS Ver] 4.1");
    line("[File Name] bench.pkg");
    line("[File Rev] 1.0");
    line("[Define Package Model] BGA_BENCH");
    line("[Manufacturer] Bench Devices");
    line("[OEM] Bench Packaging");
    line("[Description] Generated ball grid array");
    std::snprintf(aLine, sizeof aLine, "[Number Of Pins] %u", uiPins);
    line(aLine);
    line("[Pin Numbers]");
    for (unsigned p = 0; p < uiPins; ++p) {
        line(PinName(p).c_str());
    }
    line("[Model Data]");
    for (const char* pszMatrix :
         {"[Resistance Matrix] Banded_matrix", "[Inductance Matrix] Banded_matrix"}) {
        line(pszMatrix);
        std::snprintf(aLine, sizeof aLine, "[Bandwidth] %u", kBandwidth);
        line(aLine);
        for (unsigned p = 0; p < uiPins; ++p) {
            std::snprintf(aLine, sizeof aLine, "[Row] %s", PinName(p).c_str());
            line(aLine);
            const unsigned uiValues = std::min(kBandwidth + 1, uiPins - p);
            std::string szValues;
            for (unsigned v = 0; v < uiValues; ++v) szValues += v == 0 ? "2.5n " : "0.31n ";
            line(szValues.c_str());
        }
    }
    line("[Capacitance Matrix] Sparse_matrix");
    for (unsigned p = 0; p < uiPins; ++p) {
        std::snprintf(aLine, sizeof aLine, "[Row] %s", PinName(p).c_str());
        line(aLine);
        for (unsigned c = p; c < std::min(p + 3, uiPins); ++c) {
            std::snprintf(aLine, sizeof aLine, "%s %s", PinName(c).c_str(),
                          c == p ? "1.2p" : "0.05p");
            line(aLine);
        }
    }
    line("[End Model Data]");
    line("[End Package Model]");
    line("[End]");
    return szOut;
}

// Checks a generated file of the given kind over and over.
void CheckGenerated(benchmark::State& state, const std::string& szPath, const std::string& szText,
                    int eKind) {
    std::FILE* pFile = std::fopen(szPath.c_str(), "wb");
    if (!pFile || std::fwrite(szText.data(), 1, szText.size(), pFile) != szText.size()) {
        if (pFile) std::fclose(pFile);
        state.SkipWithError("cannot write the generated file");
        return;
    }
    std::fclose(pFile);
    for (auto _ : state) MAIN_CheckFile(szPath, eKind);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(szText.size()));
    std::remove(szPath.c_str());
}

void BM_CheckPackage(benchmark::State& state) {
    const unsigned uiPins = static_cast<unsigned>(state.range(0));
    CheckGenerated(state, "/tmp/buflint_bench_" + std::to_string(uiPins) + ".pkg",
                   PackageText(uiPins), FILE_KIND_PKG);
}
BENCHMARK(BM_CheckPackage)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(20000)
    ->Arg(80000)
    ->Unit(benchmark::kMillisecond);

// A board description the way memory modules are written: every edge pin
// has a path of sections with a fork to two mounted parts, and the parts are
// boards of the same file, so each node is looked up by name. 10000 pins give
// some 10^5 segments.
std::string BoardText(unsigned uiPins) {
    constexpr unsigned kParts = 16;
    std::string szOut;
    char aLine[160];
    auto line = [&](const char* pszText) {
        szOut += pszText;
        szOut += "\r\n";
    };
    line("[IBIS Ver] 3.2");
    line("[File Name] bench.ebd");
    line("[File Rev] 1.0");
    line("[Begin Board Description] MODULE_BENCH");
    line("[Manufacturer] Bench Boards");
    std::snprintf(aLine, sizeof aLine, "[Number Of Pins] %u", uiPins);
    line(aLine);
    line("[Pin List] signal_name");
    for (unsigned p = 0; p < uiPins; ++p) {
        std::snprintf(aLine, sizeof aLine, "%s DQ%u", PinName(p).c_str(), p);
        line(aLine);
    }
    for (unsigned p = 0; p < uiPins; ++p) {
        std::snprintf(aLine, sizeof aLine, "[Path Description] PATH%u", p);
        line(aLine);
        std::snprintf(aLine, sizeof aLine, "Pin %s Len=0 R=0.1/ Len=1.2 L=3.1n C=1.1p/ Fork",
                      PinName(p).c_str());
        line(aLine);
        std::snprintf(aLine, sizeof aLine, "Len=0.5 L=1n C=0.4p/ Node u%u.%u Endfork", p % kParts,
                      p % 8);
        line(aLine);
        std::snprintf(aLine, sizeof aLine, "Len=0.8 L=2n C=0.7p/ Len=0 R=22/ Node u%u.%u",
                      (p + 1) % kParts, (p + 3) % 8);
        line(aLine);
    }
    line("[Reference Designator Map]");
    for (unsigned u = 0; u < kParts; ++u) {
        std::snprintf(aLine, sizeof aLine, "u%u bench.ebd PART", u);
        line(aLine);
    }
    line("[End Board Description]");
    line("[Begin Board Description] PART");
    line("[Manufacturer] Bench Boards");
    line("[Number Of Pins] 8");
    line("[Pin List] signal_name");
    for (unsigned p = 0; p < 8; ++p) {
        std::snprintf(aLine, sizeof aLine, "%u GND", p);
        line(aLine);
    }
    line("[Path Description] GROUND");
    line("Pin 0 NC");
    line("[End Board Description]");
    line("[End]");
    return szOut;
}

void BM_CheckBoard(benchmark::State& state) {
    const unsigned uiPins = static_cast<unsigned>(state.range(0));
    CheckGenerated(state, "/tmp/buflint_bench_" + std::to_string(uiPins) + ".ebd",
                   BoardText(uiPins), FILE_KIND_EBD);
}
BENCHMARK(BM_CheckBoard)->Arg(300)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_NumberReader(benchmark::State& state) {
    const char* const aTexts[] = {"2.5n", "-3.30V", "1.5e-3", "NA", "250mOhm", "0.9p"};
    double dValue = 0;
    for (auto _ : state)
        for (const char* pszText : aTexts)
            benchmark::DoNotOptimize(CMN_StringToDouble(pszText, dValue));
}
BENCHMARK(BM_NumberReader);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--write-input") == 0)
        return bench::WriteFile(argv[2], std::strtoul(argv[3], nullptr, 10)) ? 0 : 1;
    benchmark::Initialize(&argc, argv);
    std::fflush(stdout);
    if (!std::freopen("/dev/null", "w", stdout)) return 1;
    benchmark::ConsoleReporter reporter;
    reporter.SetOutputStream(&std::cerr);
    reporter.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    return 0;
}
