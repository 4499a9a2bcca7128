// The whole check of one file, from its bytes, on the command line's path:
// banner, options, version pre-scan, parse, post-parse checks, summary.
// Built once per file kind; FUZZ_FILE_KIND is 1 (.ibs), 2 (.pkg) or 3 (.ebd).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "main/driver.h"

namespace {

struct KIND {
    const char* pszExtension;
    const char* pszOption;  // nullptr: no option
};
const KIND kKinds[] = {{".ibs", nullptr}, {".ibs", nullptr}, {".pkg", "-pkg"}, {".ebd", "-ebd"}};
const KIND& kKind = kKinds[FUZZ_FILE_KIND];

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FUZZ_Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uiSize) {
    const std::string& szPath = FUZZ_WriteInput(pData, uiSize, kKind.pszExtension);
    FUZZ_ResetProcess();

    // The driver edits its arguments in place, as it may with a real argv.
    // Files of 5.0 to 7.2 are read too: the option changes nothing else.
    std::vector<std::string> args = {"buflint", "-caution", "--accept-newer"};
    if (kKind.pszOption) args.emplace_back(kKind.pszOption);
    args.push_back(szPath);
    std::vector<char*> argv;
    for (std::string& szArg : args) argv.push_back(szArg.data());
    argv.push_back(nullptr);
    MAIN_Run(static_cast<int>(args.size()), argv.data());
    return 0;
}
