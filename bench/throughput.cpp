// Whole-process throughput: buflint against `wc -l` on the same generated
// file, at a base size and at 4 and 16 times that size, in alternating runs.
// Prints the best and median wall time of each, MB/s, lines/s, the ratio to
// `wc -l`, and the peak resident memory of buflint, then the cost per MB at
// the largest size relative to the smallest.
//
//   buflint_throughput [--base MB] [--runs N] [--program path/to/buflint]
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "generator.h"
#include "process.h"

namespace {

double Best(std::vector<double> values) { return *std::min_element(values.begin(), values.end()); }
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::string DefaultProgram(const char* pszSelf) {
    // The benchmark is built in <build>/bench/, the program in <build>/.
    std::string szSelf = pszSelf;
    const size_t uiSep = szSelf.rfind('/');
    const std::string szDir = uiSep == std::string::npos ? "." : szSelf.substr(0, uiSep);
    return szDir + "/../buflint";
}

}  // namespace

int main(int argc, char** argv) {
    double dBaseMegabytes = 2.5;
    int iRuns = 7;
    std::string szProgram = DefaultProgram(argv[0]);
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--base") == 0)
            dBaseMegabytes = std::atof(argv[i + 1]);
        else if (std::strcmp(argv[i], "--runs") == 0)
            iRuns = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--program") == 0)
            szProgram = argv[i + 1];
    }

    std::printf("%6s %9s %9s | %19s | %19s | %8s %10s %13s | %8s %6s\n", "size", "MB", "lines",
                "buflint s best/med", "wc -l s best/med", "MB/s", "Mlines/s", "x wc best/med",
                "peak MB", "/file");
    double dFirstPerMegabyte = 0.0, dLastPerMegabyte = 0.0;
    for (const int iFactor : {1, 4, 16}) {
        const std::string szPath = "/tmp/buflint_throughput_" + std::to_string(iFactor) + ".ibs";
        const auto uiBytes = static_cast<size_t>(dBaseMegabytes * iFactor * (1 << 20));
        double dMegabytes = 0.0;
        long lLines = 0;
        {
            // A forked child is charged at first with the pages its parent
            // holds, so the text is let go before the runs: the peak then
            // measured is the program's own.
            const std::string szText = bench::FileWriter(uiBytes, "throughput.ibs").Build();
            std::FILE* pFile = std::fopen(szPath.c_str(), "wb");
            if (!pFile || std::fwrite(szText.data(), 1, szText.size(), pFile) != szText.size()) {
                std::fprintf(stderr, "cannot write %s\n", szPath.c_str());
                return 1;
            }
            std::fclose(pFile);
            dMegabytes = static_cast<double>(szText.size()) / (1 << 20);
            lLines = static_cast<long>(std::count(szText.begin(), szText.end(), '\n'));
        }

        std::vector<double> checks, counts;
        long lPeak = 0;
        for (int r = 0; r < iRuns; ++r) {
            const bench::RUN check = bench::Time({szProgram, szPath});
            checks.push_back(check.dSeconds);
            lPeak = std::max(lPeak, check.lPeakKilobytes);
            counts.push_back(bench::Time({"wc", szPath}).dSeconds);
        }
        std::remove(szPath.c_str());

        const double dBest = Best(checks), dMedian = Median(checks);
        const double dPeakMegabytes = static_cast<double>(lPeak) / 1024;
        std::printf(
            "%5dx %9.1f %9ld | %9.3f %9.3f | %9.3f %9.3f | %8.1f %10.2f %6.1f %6.1f | %8.1f "
            "%6.2f\n",
            iFactor, dMegabytes, lLines, dBest, dMedian, Best(counts), Median(counts),
            dMegabytes / dBest, static_cast<double>(lLines) / dBest / 1e6, dBest / Best(counts),
            dMedian / Median(counts), dPeakMegabytes, dPeakMegabytes / dMegabytes);
        if (iFactor == 1) dFirstPerMegabyte = dBest / dMegabytes;
        dLastPerMegabyte = dBest / dMegabytes;
    }
    std::printf("time per MB at 16x / at 1x: %.2f\n", dLastPerMegabyte / dFirstPerMegabyte);
    return 0;
}
