// Throughput of the whole check of one file: read, parse, post-parse checks.
// Findings and summaries go to /dev/null; the timings are printed on stderr.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "cmn/cmn.h"
#include "cmn/string.h"
#include "root/ibis.h"

namespace {

// A large, plausible component file: many pins, many models with tables.
std::string WriteLargeFile(int iModels, int iPinsPerModel, int iRows) {
    const std::string szPath = "/tmp/buflint_bench.ibs";
    std::ofstream out(szPath);
    out << "[IBIS Ver] 4.1\n[File Name] buflint_bench.ibs\n[File Rev] 1.0\n";
    out << "[Component] BENCH\n[Manufacturer] Bench\n[Package]\n";
    out << "R_pkg 250m 200m 300m\nL_pkg 5n 4n 6n\nC_pkg 1p 0.8p 1.2p\n";
    out << "[Pin] signal_name model_name R_pin L_pin C_pin\n";
    for (int m = 0; m < iModels; ++m)
        for (int p = 0; p < iPinsPerModel; ++p)
            out << "P" << (m * iPinsPerModel + p) << " SIG" << p << " model" << m
                << " 200m 4n 0.9p\n";
    for (int m = 0; m < iModels; ++m) {
        out << "[Model] model" << m << "\nModel_type I/O\nPolarity Non-Inverting\n"
            << "Vinl = 0.8V\nVinh = 2.0V\nVmeas = 1.5V\nC_comp 3p 2.5p 3.5p\n"
            << "[Voltage Range] 3.3V 3.0V 3.6V\n[Pulldown]\n";
        for (int r = 0; r < iRows; ++r)
            out << (-3.3 + 0.066 * r) << "V " << r * 0.001 << "A " << r * 0.0009 << "A "
                << r * 0.0011 << "A\n";
    }
    out << "[End]\n";
    return szPath;
}

void BM_CheckLargeFile(benchmark::State& state) {
    const std::string szPath = WriteLargeFile(static_cast<int>(state.range(0)), 20, 100);
    std::ifstream in(szPath, std::ios::binary | std::ios::ate);
    const auto lBytes = static_cast<int64_t>(in.tellg());
    for (auto _ : state) MAIN_CheckFile(szPath, FILE_KIND_IBS);
    state.SetBytesProcessed(state.iterations() * lBytes);
    std::remove(szPath.c_str());
}
BENCHMARK(BM_CheckLargeFile)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);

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
    benchmark::Initialize(&argc, argv);
    std::fflush(stdout);
    if (!std::freopen("/dev/null", "w", stdout)) return 1;
    benchmark::ConsoleReporter reporter;
    reporter.SetOutputStream(&std::cerr);
    reporter.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    return 0;
}
