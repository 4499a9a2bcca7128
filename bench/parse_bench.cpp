// Throughput of the whole check of one file: read, parse, post-parse checks.
// Findings and summaries go to /dev/null; the timings are printed on stderr.
//
// The cost of a check must grow linearly with the file: the file benchmark
// runs the same kind of content at 1, 10 and 50 MB, and the bytes per second
// should stay level across the three. The package benchmark does the same
// for a package model file of 1000, 5000 and 20000 pins.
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

void BM_CheckPackage(benchmark::State& state) {
    const unsigned uiPins = static_cast<unsigned>(state.range(0));
    const std::string szPath = "/tmp/buflint_bench_" + std::to_string(uiPins) + ".pkg";
    const std::string szText = PackageText(uiPins);
    std::FILE* pFile = std::fopen(szPath.c_str(), "wb");
    if (!pFile || std::fwrite(szText.data(), 1, szText.size(), pFile) != szText.size()) {
        if (pFile) std::fclose(pFile);
        state.SkipWithError("cannot write the generated file");
        return;
    }
    std::fclose(pFile);
    for (auto _ : state) MAIN_CheckFile(szPath, FILE_KIND_PKG);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(szText.size()));
    std::remove(szPath.c_str());
}
BENCHMARK(BM_CheckPackage)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(20000)
    ->Arg(80000)
    ->Unit(benchmark::kMillisecond);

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
