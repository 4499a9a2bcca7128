/*
 * Keeps each fuzz input in a private temporary folder that is removed at exit, and puts the
 * process-wide counters and flags back before each run. FUZZ_Init must run first, because
 * FUZZ_WriteInput builds its path from the folder FUZZ_Init creates. Every input of one extension
 * goes to the same file name, and the returned reference stays valid only until the next write
 * replaces gszPath.
 */
#include "fuzz_input.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "cmn/cmn.h"
#include "main/driver.h"
#include "main/msg.h"
#include "parse/parse.h"

namespace {

std::string gszFolder;
std::string gszPath;

void RemoveFolder() {
    std::error_code error;
    std::filesystem::remove_all(gszFolder, error);
}

}  // namespace

void FUZZ_Init() {
    std::string szTemplate = (std::filesystem::temp_directory_path() / "buflint-fuzz-XXXXXX");
    // mkdtemp replaces the trailing X characters in place, so it needs the string's writable
    // buffer rather than a copy.
    if (!mkdtemp(szTemplate.data())) {
        std::perror("buflint fuzz: cannot create a private folder");
        std::abort();
    }
    gszFolder = szTemplate;
    std::atexit(RemoveFolder);
    if (!std::getenv("BUFLINT_FUZZ_OUTPUT") && !std::freopen("/dev/null", "w", stdout)) {
        std::perror("buflint fuzz: cannot discard standard output");
        std::abort();
    }
    MSG_InitOutput();
}

const std::string& FUZZ_WriteInput(const uint8_t* pData, size_t uiSize, const char* pszExtension) {
    gszPath = gszFolder + "/fuzz" + pszExtension;
    std::FILE* pFile = std::fopen(gszPath.c_str(), "wb");
    if (!pFile || std::fwrite(pData, 1, uiSize, pFile) != uiSize || std::fclose(pFile) != 0) {
        std::perror("buflint fuzz: cannot write the input file");
        std::abort();
    }
    return gszPath;
}

void FUZZ_ResetProcess() {
    std::fflush(stdout);
    gulBugs = gulErrors = gulWarnings = gulCautions = 0;
    gbSuppressCautions = 1;
    gbEtcFlag = 0;
    gbAcceptNewer = 0;
    giVersionClass = 0;
    giNewerClass = 0;
    geFileKind = FILE_KIND_IBS;
    gszDirPrefix.clear();
}
