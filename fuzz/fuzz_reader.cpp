// The line reader and the version pre-scan, against a byte-by-byte model of
// what they must deliver: the block reader moves runs of text eight bytes at
// a time and refills its 64 KB buffer mid-line, and neither may change what a
// line reads as. The first byte picks the line buffer's size; the rest is the
// file.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cmn/cmn.h"
#include "fuzz_input.h"
#include "main/msg.h"

namespace {

// The buffer sizes the readers use (121 for the pre-scan, 1024 for the
// parser) and small ones that cut nearly every line.
const size_t kBufferSizes[] = {2, 3, 9, 121, 1024};

struct EXPECTED_LINE {
    std::string szText;
    unsigned long ulIllegal = 0;  // bytes reported as illegal
};

// One byte at a time, as the format defines a line: a line feed ends it (and
// is kept while there is room); a carriage return before a line feed and a
// Ctrl-Z as the last byte of the file vanish; tab and 32..127 are kept; every
// other byte is reported and becomes a blank while there is room.
std::vector<EXPECTED_LINE> ModelLines(const uint8_t* p, size_t n, size_t uiRoom) {
    std::vector<EXPECTED_LINE> lines;
    size_t i = 0;
    while (i < n) {
        EXPECTED_LINE line;
        bool bEmpty = true;  // no byte of this line stored or reported yet
        for (; i < n; ++i) {
            const uint8_t c = p[i];
            const bool bLast = i + 1 == n;
            if (c == '\n') {
                if (line.szText.size() < uiRoom) line.szText += '\n';
                ++i;
                break;
            }
            if (c == '\r' && !bLast && p[i + 1] == '\n') continue;
            if (c == 26 && bLast) continue;
            bEmpty = false;
            const bool bText = c == '\t' || (c >= 32 && c <= 127);
            if (!bText) ++line.ulIllegal;
            if (line.szText.size() < uiRoom) line.szText += bText ? static_cast<char>(c) : ' ';
        }
        // A file whose last line is a lone Ctrl-Z ends before that line.
        if (bEmpty && line.szText.empty() && i == n && p[n - 1] == 26) break;
        lines.push_back(line);
    }
    return lines;
}

// The pre-scan's verdict on the modelled 120-character lines, and the number
// of lines it reads to reach it.
int ModelVersion(const std::vector<EXPECTED_LINE>& lines, unsigned long& ulRead) {
    ulRead = 0;
    for (const EXPECTED_LINE& line : lines) {
        ++ulRead;
        size_t i = line.szText.find_first_not_of(" \t\n");
        if (i == std::string::npos || line.szText[i] != '[') continue;
        std::string szKeyword = line.szText.substr(i, 10);
        for (char& c : szKeyword)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (szKeyword != "[ibis ver]" && szKeyword != "[ibis_ver]") return 0;
        i = line.szText.find_first_not_of(" \t\n", i + 10);
        if (i == std::string::npos) return 0;
        const char c = line.szText[i];
        return c >= '1' && c <= '4' ? c - '0' : 0;
    }
    return 0;
}

void Require(bool bHolds, const char* pszWhat) {
    if (bHolds) return;
    std::fprintf(stderr, "reader differs from its model: %s\n", pszWhat);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FUZZ_Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uiSize) {
    if (uiSize == 0) return 0;
    const size_t uiBuffer = kBufferSizes[pData[0] % std::size(kBufferSizes)];
    const uint8_t* pFile = pData + 1;
    const size_t uiFile = uiSize - 1;
    const std::string& szPath = FUZZ_WriteInput(pFile, uiFile, ".ibs");
    FUZZ_ResetProcess();

    const std::vector<EXPECTED_LINE> expected = ModelLines(pFile, uiFile, uiBuffer - 1);
    CMN_File file;
    Require(file.Open(szPath), "the file opens");
    std::vector<char> buffer(uiBuffer);
    for (const EXPECTED_LINE& line : expected) {
        const unsigned long ulErrorsBefore = gulErrors;
        const long lLength = CMN_ReadLine(buffer.data(), buffer.size(), file);
        Require(lLength >= 0, "a line is read where the model has one");
        Require(static_cast<size_t>(lLength) == line.szText.size(), "the line's length");
        Require(std::memcmp(buffer.data(), line.szText.data(), line.szText.size()) == 0 &&
                    buffer[static_cast<size_t>(lLength)] == '\0',
                "the line's text");
        Require(gulErrors - ulErrorsBefore == line.ulIllegal, "the illegal bytes reported");
    }
    Require(CMN_ReadLine(buffer.data(), buffer.size(), file) == -1, "the end of the file");
    file.Close();

    unsigned long ulLines = 0;
    const int iClass = CMN_GetIbisVersion(szPath, ulLines, FILE_KIND_IBS);
    const std::vector<EXPECTED_LINE> scanned = ModelLines(pFile, uiFile, 120);
    unsigned long ulExpectedLines = 0;
    Require(iClass == ModelVersion(scanned, ulExpectedLines), "the version class");
    Require(ulLines == ulExpectedLines, "the pre-scan's line count");
    return 0;
}
