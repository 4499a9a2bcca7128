#include "legacy/legacy.h"

#include <cctype>
#include <cstdio>
#include <string>
#include <string_view>

#include "legacy/lgcmpnt.h"
#include "legacy/lghdr.h"
#include "legacy/lgmdl.h"
#include "legacy/lgmsg.h"
#include "legacy/lgread.h"
#include "main/msg.h"

namespace {

const char* const kUsage[] = {
    "IBIS 1.1 file validation:\n",
    "This program has been provided free to the electrical engineering",
    "community. The purpose of this program is to",
    "validate that the contents of ASCII device data in a file specified",
    "conform to the IBIS specification.\n",
    "BUF_LINT Version 1.1.a\n",
    "Usage: buf_lint <IBIS filename>\n",
};

// How the first pass ended.
enum FIRST_PASS {
    FIRST_PASS_END,      // at [End]: the components are read next
    FIRST_PASS_NO_END,   // the file ended without [End]
    FIRST_PASS_REFUSED,  // the version was refused: nothing more is read
};

// Everything one run remembers, in one place.
struct RunState {
    std::string szPath;    // as given, with ".ibs" appended when it had no extension
    std::string szName;    // its name part
    std::string szOpened;  // the path the file opened under
    bool bEndSeen = false;
    long lComponents = 0;
};
RunState gRun;

std::string WithCase(std::string_view szName, int (*pfnConvert)(int)) {
    std::string szOut(szName);
    for (char& c : szOut) c = static_cast<char>(pfnConvert(static_cast<unsigned char>(c)));
    return szOut;
}

// Opens the file under the IBIS 1.x name rules; reports and returns false
// when it cannot.
bool OpenFile(const char* pszPath) {
    RunState& run = gRun;
    run.szPath = pszPath;
    const size_t uiSep = run.szPath.find_last_of("/\\");
    const size_t uiNameStart = uiSep == std::string::npos ? 0 : uiSep + 1;
    run.szName = run.szPath.substr(uiNameStart);
    const size_t uiDot = run.szName.rfind('.');
    if (uiDot == std::string::npos) {
        run.szPath += ".ibs";
        run.szName += ".ibs";
    } else if (run.szName.compare(uiDot, std::string::npos, ".ibs") != 0 &&
               run.szName.compare(uiDot, std::string::npos, ".IBS") != 0) {
        LGMSG(5);
        return false;
    }
    // Directories are named with either separator; names written on a
    // case-insensitive system are retried in lower and then upper case.
    std::string szDir = run.szPath.substr(0, uiNameStart);
    for (char& c : szDir)
        if (c == '\\') c = '/';
    std::string& szTried = run.szOpened;
    szTried = szDir + run.szName;
    if (LGREAD_Open(szTried)) return true;
    szTried = szDir + WithCase(run.szName, ::tolower);
    if (LGREAD_Open(szTried)) return true;
    szTried = szDir + WithCase(run.szName, ::toupper);
    if (LGREAD_Open(szTried)) return true;
    LGMSG(7, szTried);
    return false;
}

// The header and every model; components are passed over, since their pins
// may name models defined after them.
FIRST_PASS RunFirstPass() {
    LGLINE line;
    LGREAD_Next(line);
    while (line.eKind != LGLINE_EOF) {
        if (line.eKind == LGLINE_DATA) {
            LGREAD_RejectData(line);
            continue;
        }
        const LEGACY_KEYWORD eKeyword = line.eKeyword;
        switch (eKeyword) {
            case LGK_IBIS_VER:
                if (!LGHDR_Version(line)) return FIRST_PASS_REFUSED;
                LGREAD_Next(line);
                break;
            case LGK_FILE_NAME:
                LGHDR_FileName(line, gRun.szName);
                LGREAD_Next(line);
                break;
            case LGK_FILE_REV:
                LGHDR_FileRev(line);
                LGREAD_Next(line);
                break;
            case LGK_DATE:
                LGHDR_Date(line);
                LGREAD_Next(line);
                break;
            case LGK_SOURCE:
            case LGK_NOTES:
                LGHDR_Text(line);
                LGREAD_PassOver(line, {});
                break;
            case LGK_DISCLAIMER: LGREAD_PassOver(line, {}); break;
            case LGK_COMPONENT:
                LGREAD_PassOver(line, {LGK_MANUFACTURER, LGK_PACKAGE, LGK_PIN});
                break;
            case LGK_MANUFACTURER:
            case LGK_PACKAGE:
            case LGK_PIN:
                LGMSG(25, LEGACY_KEYWORDS[eKeyword], "Component");
                LGREAD_Next(line);
                break;
            case LGK_MODEL: LGMDL_Read(line); break;
            case LGK_END: return FIRST_PASS_END;
            default:
                LGMSG(25, LEGACY_KEYWORDS[eKeyword], "Model");
                LGREAD_Next(line);
                break;
        }
    }
    return FIRST_PASS_NO_END;
}

// Every component, then the lines after [End].
void RunSecondPass() {
    LGLINE line;
    LGREAD_Next(line);
    while (line.eKind != LGLINE_EOF) {
        if (line.eKind == LGLINE_KEYWORD && line.eKeyword == LGK_COMPONENT) {
            LGCMPNT_Read(line);
            ++gRun.lComponents;
            continue;
        }
        if (line.eKind == LGLINE_KEYWORD && line.eKeyword == LGK_END) {
            LGITEMS items;
            LGREAD_SplitItems(line.rest, items);
            if (items.Count() > 0) LGREAD_KeywordItemCount(LGK_END, items.Count(), 0);
            LGREAD_CheckAfterEnd();
            return;
        }
        LGREAD_Next(line);
    }
}

// The keywords every file must have.
void CheckRequired() {
    const LGHDR& hdr = LGHDR_Get();
    if (!hdr.bVersionSeen) LGMSG(6, LEGACY_KEYWORDS[LGK_IBIS_VER]);
    // A refused version says nothing about the rest of the file.
    if (hdr.bVersionSeen && hdr.bVersionRefused) return;
    if (!hdr.bFileNameSeen) LGMSG(6, LEGACY_KEYWORDS[LGK_FILE_NAME]);
    if (!hdr.bFileRevSeen) LGMSG(6, LEGACY_KEYWORDS[LGK_FILE_REV]);
    if (!gRun.bEndSeen)
        LGMSG(6, LEGACY_KEYWORDS[LGK_END]);
    else if (gRun.lComponents == 0)
        LGMSG(6, LEGACY_KEYWORDS[LGK_COMPONENT]);
}

}  // namespace

int LEGACY_Run(int argc, char** argv) {
    if (argc != 2) {
        for (const char* pszEntry : kUsage) MSG_Usage("%s\n", pszEntry);
        return 1;
    }
    gRun = {};
    LGMSG_Reset();
    LGHDR_Reset();
    LGMDL_Reset();

    if (OpenFile(argv[1])) {
        MSG_Checking(gRun.szPath, "IBIS 1.1");
        MSG_FileOpened(gRun.szOpened);
        if (RunFirstPass() == FIRST_PASS_END) {
            gRun.bEndSeen = true;
            if (LGREAD_StartSecondPass())
                RunSecondPass();
            else
                LGMSG(8);
        }
        CheckRequired();
    }
    LGMSG_PrintSummary(gRun.szPath);
    LGREAD_Close();
    return 0;
}
