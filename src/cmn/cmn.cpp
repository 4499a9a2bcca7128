#include "cmn/cmn.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>

#include "cmn/string.h"
#include "main/msg.h"

std::string gszDirPrefix;
int gbEtcFlag = 0;
int gbAcceptNewer = 0;

namespace {

const char* const kExtensions[] = {"", ".ibs", ".pkg", ".ebd"};

// Changes the letter case of the name part only: directories keep the case
// in which they were written.
std::string WithNameCase(const std::string& szName, int (*pfnConvert)(int)) {
    std::string szOut = szName;
    for (char& c : szOut) c = static_cast<char>(pfnConvert(static_cast<unsigned char>(c)));
    return szOut;
}

bool IsText(unsigned char c) { return c == '\t' || (c >= 32 && c <= 127); }

// The end of the run of plain text that starts at p. Eight bytes are tested at
// once: a word passes when no byte has its top bit set and none is below a
// blank; a word that fails (a tab, a line end, anything else) is walked byte
// by byte.
const char* ScanText(const char* p, const char* pEnd) {
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    constexpr uint64_t kTops = 0x8080808080808080ull;
    while (pEnd - p >= 8) {
        uint64_t uiWord;
        std::memcpy(&uiWord, p, sizeof uiWord);
        const uint64_t uiBelowBlank = (uiWord - kOnes * ' ') & ~uiWord & kTops;
        if ((uiBelowBlank | (uiWord & kTops)) != 0) break;
        p += 8;
    }
    while (p < pEnd && IsText(static_cast<unsigned char>(*p))) ++p;
    return p;
}

}  // namespace

size_t CMN_File::TakeText(char* pOut, size_t uiRoom) {
    size_t uiStored = 0;
    while (uiPos < uiEnd || Fill()) {
        const char* pStart = aBuffer + uiPos;
        const size_t uiRun = static_cast<size_t>(ScanText(pStart, aBuffer + uiEnd) - pStart);
        const size_t uiCopy = std::min(uiRun, uiRoom - uiStored);
        std::memcpy(pOut + uiStored, pStart, uiCopy);
        uiStored += uiCopy;
        uiPos += uiRun;
        if (uiPos < uiEnd) break;
    }
    return uiStored;
}

bool CMN_File::Open(const std::string& szFullName) {
    Close();
    std::FILE* pOpened = std::fopen(szFullName.c_str(), "rb");
    if (!pOpened) return false;
    struct stat info {};
    if (fstat(fileno(pOpened), &info) != 0 || S_ISDIR(info.st_mode)) {
        std::fclose(pOpened);
        return false;
    }
    pFile = pOpened;
    szPath = szFullName;
    uiPos = uiEnd = 0;
    return true;
}

void CMN_File::Close() {
    if (pFile) std::fclose(pFile);
    pFile = nullptr;
    uiPos = uiEnd = 0;
}

bool CMN_File::Fill() {
    if (!pFile) return false;
    uiPos = 0;
    uiEnd = std::fread(aBuffer, 1, sizeof aBuffer, pFile);
    return uiEnd != 0;
}

int CMN_OpenFile(std::string_view szPath, int eKind, CMN_File& file, std::string& szName) {
    CMN_ASSERT(eKind >= FILE_KIND_IBS && eKind <= FILE_KIND_EBD, "cmn");
    const size_t uiSep = szPath.find_last_of("/\\");
    if (uiSep == std::string_view::npos) {
        szName.assign(szPath);
    } else {
        szName.assign(szPath.substr(uiSep + 1));
        gszDirPrefix.assign(szPath.substr(0, uiSep + 1));
        std::replace(gszDirPrefix.begin(), gszDirPrefix.end(), '\\', '/');
    }

    const char* pszExtension = kExtensions[eKind];
    const size_t uiDot = szName.rfind('.');
    if (uiDot != std::string::npos) {
        if (!CMN_EqualNoCase(std::string_view(szName).substr(uiDot), pszExtension)) {
            MSG_Error("File Name Requires '%s' Extension.", pszExtension);
            return 0;
        }
    } else {
        if (szName.size() + 4 > CMN_MAX_PATH) {
            MSG_Error("Unable to append filename extension.");
            return 0;
        }
        szName += pszExtension;
    }
    if (gszDirPrefix.size() + szName.size() > CMN_MAX_PATH) {
        MSG_Error("Unable to assemble filename.");
        return 0;
    }

    // Names written on a case-insensitive system are retried in lower and
    // then upper case, which is how they usually exist on this one.
    if (file.Open(gszDirPrefix + szName) ||
        file.Open(gszDirPrefix + WithNameCase(szName, ::tolower)) ||
        file.Open(gszDirPrefix + WithNameCase(szName, ::toupper)))
        return 1;
    MSG_Error("Unable To Open File '%s%s'", gszDirPrefix.c_str(), szName.c_str());
    return 0;
}

long CMN_ReadLine(char* pBuffer, size_t uiSize, CMN_File& file) {
    if (file.Peek() < 0) return -1;
    const size_t uiRoom = uiSize - 1;
    size_t uiLength = 0;
    while (true) {
        uiLength += file.TakeText(pBuffer + uiLength, uiRoom - uiLength);
        const int c = file.Get();
        if (c < 0) break;
        if (c == '\n') {
            if (uiLength < uiRoom) pBuffer[uiLength++] = '\n';
            break;
        }
        const char* pszKind = "control";
        if (c == '\r' && file.Peek() == '\n') continue;
        if (c == 26 && file.Peek() < 0) {
            // An end-of-file mark left by old editors: the file ends here.
            if (uiLength == 0) return -1;
            continue;
        }
        if (c == 0) pszKind = "NUL";
        if (c >= 128) pszKind = "non-7-bit ASCII";
        const bool bRoom = uiLength < uiRoom;
        if (file.Reporting())
            MSG_ErrorLine("Found illegal %s character (code %x).%s", pszKind,
                          static_cast<unsigned>(c), bRoom ? "  Converting to space." : "");
        if (bRoom) pBuffer[uiLength++] = ' ';
    }
    pBuffer[uiLength] = '\0';
    return static_cast<long>(uiLength);
}

int CMN_GetIbisVersion(std::string_view szPath, unsigned long& ulLines, int eKind,
                       std::string* pszVersion) {
    CMN_File file;
    std::string szName;
    if (!CMN_OpenFile(szPath.substr(0, CMN_MAX_PATH), eKind, file, szName)) return 0;
    file.SetReporting(false);  // the parse reports each illegal byte once

    char aLine[121];
    int iClass = 0;
    while (CMN_ReadLine(aLine, sizeof aLine, file) >= 0) {
        ++ulLines;
        const char* p = CMN_SkipBlanks(aLine);
        if (*p != '[') continue;
        if (CMN_EqualNoCaseN(p, "[IBIS Ver]", 10) || CMN_EqualNoCaseN(p, "[IBIS_Ver]", 10)) {
            p = CMN_SkipBlanks(p + 10);
            const char cMajor = *p;
            if ((cMajor >= '1' && cMajor <= '4') ||
                (gbAcceptNewer && cMajor >= '5' && cMajor <= '7'))
                iClass = cMajor - '0';
            // No [Comment Char] can come before the first keyword.
            if (pszVersion)
                pszVersion->assign(CMN_TrimRight(std::string_view(p, std::strcspn(p, "|"))));
        }
        break;
    }
    return iClass;
}
