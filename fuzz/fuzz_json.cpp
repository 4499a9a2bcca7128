// libFuzzer target for the JSON string escaper: whatever bytes a file, a path
// or a message holds, the escaper must write one well-formed JSON string in
// valid UTF-8, and a text that was valid UTF-8 must read back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "main/json.h"

namespace {

void Require(bool bHolds, const char* pszWhat) {
    if (bHolds) return;
    std::fprintf(stderr, "JSON escaper broke its contract: %s\n", pszWhat);
    std::abort();
}

// Length of the well-formed UTF-8 character at i (shortest form, no surrogate,
// at most U+10FFFF), or 0.
size_t CharLength(std::string_view text, size_t i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) return 1;
    const size_t uiLength = c >= 0xf8 ? 0 : c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : c >= 0xc0 ? 2 : 0;
    if (uiLength == 0 || i + uiLength > text.size()) return 0;
    unsigned long ulCode = c & (0x7fu >> uiLength);
    for (size_t k = 1; k < uiLength; ++k) {
        const auto d = static_cast<unsigned char>(text[i + k]);
        if ((d & 0xc0) != 0x80) return 0;
        ulCode = ulCode << 6 | (d & 0x3fu);
    }
    const unsigned long ulShortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (ulCode < ulShortest[uiLength] || ulCode > 0x10ffff) return 0;
    if (ulCode >= 0xd800 && ulCode <= 0xdfff) return 0;
    return uiLength;
}

bool IsValidUtf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const size_t uiLength = CharLength(text, i);
        if (uiLength == 0) return false;
        i += uiLength;
    }
    return true;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Reads the JSON string back as a JSON reader would, aborting on anything it
// would refuse. The escaper's \u escapes only stand for characters below U+0100.
std::string Decode(std::string_view text) {
    Require(text.size() >= 2 && text.front() == '"' && text.back() == '"', "one quoted string");
    const std::string_view body = text.substr(1, text.size() - 2);
    std::string szOut;
    for (size_t i = 0; i < body.size(); ++i) {
        const auto c = static_cast<unsigned char>(body[i]);
        Require(c != '"' && c >= 0x20, "no bare quote or control character");
        if (c != '\\') {
            szOut += static_cast<char>(c);
            continue;
        }
        Require(++i < body.size(), "an escape is complete");
        const size_t uiSimple = std::string_view("\"\\/bfnrt").find(body[i]);
        if (uiSimple != std::string_view::npos) {
            szOut += "\"\\/\b\f\n\r\t"[uiSimple];
            continue;
        }
        Require(body[i] == 'u' && i + 4 < body.size(), "a known escape");
        unsigned long ulCode = 0;
        for (size_t k = 1; k <= 4; ++k) {
            const int iDigit = HexValue(body[i + k]);
            Require(iDigit >= 0, "four hex digits");
            ulCode = ulCode * 16 + static_cast<unsigned long>(iDigit);
        }
        Require(ulCode < 0x100, "escapes stand for single bytes");
        if (ulCode < 0x80) {
            szOut += static_cast<char>(ulCode);
        } else {
            szOut += static_cast<char>(0xc0 | (ulCode >> 6));
            szOut += static_cast<char>(0x80 | (ulCode & 0x3f));
        }
        i += 4;
    }
    return szOut;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uiSize) {
    const std::string_view bytes(reinterpret_cast<const char*>(pData), uiSize);
    std::string szQuoted;
    JSON_AppendString(szQuoted, bytes);
    Require(IsValidUtf8(szQuoted), "the output is valid UTF-8");
    const std::string szDecoded = Decode(szQuoted);
    Require(IsValidUtf8(szDecoded), "the string reads back as valid UTF-8");
    if (IsValidUtf8(bytes)) Require(szDecoded == bytes, "valid UTF-8 reads back unchanged");
    return 0;
}
