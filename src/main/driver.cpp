#include "main/driver.h"

#include <cstring>
#include <string_view>

#include "cmn/cmn.h"
#include "legacy/legacy.h"
#include "main/msg.h"
#include "root/ibis.h"

namespace {

constexpr const char* BUFLINT = "BUFLINT";
constexpr const char* kVersion = "V4.2.2";

bool IsOption(const char* pszArg, const char* pszLower, const char* pszUpper) {
    return std::strcmp(pszArg, pszLower) == 0 || std::strcmp(pszArg, pszUpper) == 0;
}

// Removes every argument that is the option, wherever it stands, and tells
// whether there was one; the later arguments move down.
int TakeOption(int argc, char** argv, const char* pszLower, const char* pszUpper, bool& bGiven) {
    int iKept = 0;
    for (int i = 0; i < argc; ++i) {
        if (IsOption(argv[i], pszLower, pszUpper)) {
            bGiven = true;
            continue;
        }
        argv[iKept++] = argv[i];
    }
    argv[iKept] = nullptr;
    return iKept;
}

// Takes every "--format=" argument out of the list, wherever it stands, so that
// the others keep their places and count; the last one decides. Returns the
// new count; pszUnknown is set to any value that names no format.
int TakeFormatOption(int argc, char** argv, MSG_FORMAT& eFormat, const char*& pszUnknown) {
    constexpr std::string_view kPrefix = "--format=";
    int iKept = 0;
    for (int i = 0; i < argc; ++i) {
        const std::string_view szArg = argv[i];
        if (!szArg.starts_with(kPrefix)) {
            argv[iKept++] = argv[i];
            continue;
        }
        const std::string_view szValue = szArg.substr(kPrefix.size());
        if (szValue == "text")
            eFormat = MSG_FORMAT_TEXT;
        else if (szValue == "jsonl")
            eFormat = MSG_FORMAT_JSONL;
        else if (szValue == "sarif")
            eFormat = MSG_FORMAT_SARIF;
        else
            pszUnknown = argv[i] + kPrefix.size();
    }
    argv[iKept] = nullptr;
    return iKept;
}

}  // namespace

char* CMN_BaseName(char* pszPath) {
    char* pszName = pszPath;
    for (char* p = pszPath; *p; ++p)
        if (*p == '\\' || *p == '/') pszName = p + 1;
    if (char* pszDot = std::strrchr(pszName, '.')) *pszDot = '\0';
    return pszName;
}

// The program's name is reduced in place before each line that shows it, so a
// name with several periods loses one more extension on every line.
void MAIN_PrintUsage(char* pszProgram) {
    MSG_Usage("\nIBISfile validation:\n");
    MSG_Usage("This program has been provided free to the electrical\n");
    MSG_Usage("engineering community. The\n");
    MSG_Usage("purpose of this program is to validate that the contents\n");
    MSG_Usage("of ASCII device data in a file specified conform to the \n");
    MSG_Usage("IBIS specification.\n");
    MSG_Usage("Usage: %s       <IBS filename>\n", CMN_BaseName(pszProgram));
    MSG_Usage("     : %s  -ebd <EBD filename>\n", CMN_BaseName(pszProgram));
    MSG_Usage("     : %s  -pkg <PKG filename>\n", CMN_BaseName(pszProgram));
    MSG_Usage("Usage: %s  -caution      <IBS filename>\n", CMN_BaseName(pszProgram));
    MSG_Usage("     : %s  -caution -ebd <EBD filename>\n", CMN_BaseName(pszProgram));
    MSG_Usage("     : %s  -caution -pkg <PKG filename>\n", CMN_BaseName(pszProgram));
}

int MAIN_Run(int argc, char** argv) {
    MSG_FORMAT eFormat = MSG_FORMAT_TEXT;
    const char* pszUnknownFormat = nullptr;
    argc = TakeFormatOption(argc, argv, eFormat, pszUnknownFormat);
    if (!pszUnknownFormat) MSG_SetFormat(eFormat);
    MSG_Banner(BUFLINT, kVersion);
    if (pszUnknownFormat) {
        MSG_Print(
            "Unknown output format '%s': use --format=text, --format=jsonl or --format=sarif.\n",
            pszUnknownFormat);
        return 1;
    }
    // Both options are gone before the arguments are counted, so every other
    // form keeps its meaning; the IBIS 1.x checker sees the list without them.
    bool bCaution = false, bAcceptNewer = false;
    argc = TakeOption(argc, argv, "-caution", "-CAUTION", bCaution);
    argc = TakeOption(argc, argv, "--accept-newer", "--accept-newer", bAcceptNewer);
    if (bCaution) gbSuppressCautions = 0;
    if (bAcceptNewer) gbAcceptNewer = 1;
    // The usage names whatever stands first once the caution option is gone;
    // a program called "-caution" has given its place to the next argument.
    static char szUnknown[] = "buflint";
    char* pszProgram = argc > 0 ? argv[0] : szUnknown;

    int eKind = FILE_KIND_IBS;
    const char* pszFile = nullptr;
    if (argc == 2) {
        pszFile = argv[1];
    } else if (argc == 3) {
        if (IsOption(argv[1], "-etc", "-ETC")) {
            pszFile = argv[2];
            gbEtcFlag = 1;
        } else if (IsOption(argv[1], "-ebd", "-EBD")) {
            eKind = FILE_KIND_EBD, pszFile = argv[2];
        } else if (IsOption(argv[2], "-ebd", "-EBD")) {
            eKind = FILE_KIND_EBD, pszFile = argv[1];
        } else if (IsOption(argv[1], "-pkg", "-PKG")) {
            eKind = FILE_KIND_PKG, pszFile = argv[2];
        } else if (IsOption(argv[2], "-pkg", "-PKG")) {
            eKind = FILE_KIND_PKG, pszFile = argv[1];
        }
    }
    if (!pszFile) {
        MAIN_PrintUsage(pszProgram);
        return 1;
    }

    MSG_SetFile(pszFile);
    unsigned long ulLines = 0;
    const int iClass = CMN_GetIbisVersion(pszFile, ulLines, eKind);
    if ((iClass == 1 || iClass == 2) && eKind == FILE_KIND_EBD) {
        MSG_Exiting(ulLines, "Version not valid for .ebd files.  Exiting.");
        return 3;
    }
    switch (iClass) {
        case 1: return LEGACY_Run(argc, argv);
        case 2:
        case 3:
        case 4:
        case 5:  // classes 5 to 7 only with --accept-newer
        case 6:
        case 7: MAIN_CheckFile(pszFile, eKind); return 0;
        default:
            if (ulLines == 0) return 2;
            MSG_Exiting(ulLines, "IBIS Version Cannot Be Determined.  Exiting.");
            return 3;
    }
}
