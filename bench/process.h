#pragma once
// Whole runs of a program, timed, for the benchmarks that compare runs.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace bench {

struct RUN {
    double dSeconds = 0.0;
    long lPeakKilobytes = 0;
};

// Runs a program (args[0], found on the path) with its output discarded; ends
// the benchmark when it cannot be run.
inline RUN Time(const std::vector<std::string>& args) {
    timespec start{}, end{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    const pid_t pid = fork();
    if (pid == 0) {
        const int fdNull = open("/dev/null", O_WRONLY);
        dup2(fdNull, STDOUT_FILENO);
        dup2(fdNull, STDERR_FILENO);
        std::vector<char*> argv;
        for (const std::string& szArg : args) argv.push_back(const_cast<char*>(szArg.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int iStatus = 0;
    rusage usage{};
    wait4(pid, &iStatus, 0, &usage);
    clock_gettime(CLOCK_MONOTONIC, &end);
    RUN run;
    run.dSeconds = static_cast<double>(end.tv_sec - start.tv_sec) +
                   static_cast<double>(end.tv_nsec - start.tv_nsec) * 1e-9;
    run.lPeakKilobytes = usage.ru_maxrss;
    if (!WIFEXITED(iStatus) || WEXITSTATUS(iStatus) == 127) {
        std::fprintf(stderr, "cannot run %s\n", args[0].c_str());
        std::exit(1);
    }
    return run;
}

}  // namespace bench
