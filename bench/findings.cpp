// The cost of the machine-readable output: a generated file on which the
// program reports 10^6 findings (one illegal byte on each of 10^6 lines), run
// with each output format, output discarded. Prints the best wall time of each
// and its ratio to the text output; exits 1 when JSON Lines or SARIF costs more
// than twice the text output.
//
//   buflint_findings [--findings N] [--runs N] [--program path/to/buflint]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "process.h"

namespace {

std::string WriteInput(long lFindings) {
    const std::string szPath = "/tmp/buflint_findings_bench.ibs";
    std::FILE* pFile = std::fopen(szPath.c_str(), "wb");
    if (!pFile) {
        std::fprintf(stderr, "cannot write %s\n", szPath.c_str());
        std::exit(1);
    }
    std::fputs("[IBIS Ver] 4.1\n[File Name] buflint_findings_bench.ibs\n[File Rev] 1.0\n", pFile);
    // A comment line whose one control byte the reader reports and blanks.
    for (long i = 0; i < lFindings; ++i) std::fputs("| \x01 x\n", pFile);
    std::fputs("[End]\n", pFile);
    std::fclose(pFile);
    return szPath;
}

std::string DefaultProgram(const char* pszSelf) {
    // The benchmark is built in <build>/bench/, the program in <build>/.
    const std::string szSelf = pszSelf;
    const size_t uiSep = szSelf.rfind('/');
    return (uiSep == std::string::npos ? std::string(".") : szSelf.substr(0, uiSep)) +
           "/../buflint";
}

}  // namespace

int main(int argc, char** argv) {
    long lFindings = 1000000;
    int iRuns = 5;
    std::string szProgram = DefaultProgram(argv[0]);
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--findings") == 0)
            lFindings = std::atol(argv[i + 1]);
        else if (std::strcmp(argv[i], "--runs") == 0)
            iRuns = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--program") == 0)
            szProgram = argv[i + 1];
    }
    const std::string szFile = WriteInput(lFindings);
    const char* const kFormats[] = {"--format=text", "--format=jsonl", "--format=sarif"};
    double aBest[3] = {1e30, 1e30, 1e30};
    // Alternating runs, so that a slow moment of the machine hits every format.
    for (int iRun = 0; iRun < iRuns; ++iRun)
        for (int f = 0; f < 3; ++f)
            aBest[f] = std::min(aBest[f], bench::Time({szProgram, kFormats[f], szFile}).dSeconds);
    std::remove(szFile.c_str());

    bool bWithinBudget = true;
    std::printf("%ld findings, best of %d runs\n", lFindings, iRuns);
    for (int f = 0; f < 3; ++f) {
        const double dRatio = aBest[f] / aBest[0];
        std::printf("%-16s %8.3f s  %5.2fx text\n", kFormats[f], aBest[f], dRatio);
        if (dRatio > 2.0) bWithinBudget = false;
    }
    if (!bWithinBudget) std::printf("a machine-readable format costs more than twice the text\n");
    return bWithinBudget ? 0 : 1;
}
