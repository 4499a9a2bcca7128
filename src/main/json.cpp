/*
 * Builds JSON text by appending to a caller's string. JSON_AppendString escapes any bytes but lets
 * valid UTF-8 through, and JSON_AppendUri percent-encodes a path. JSON_RuleId turns a message's
 * format into a fixed-width id through JSON_Fnv1a. The helpers in the unnamed namespace classify
 * single bytes and UTF-8 sequences for the first two, and no state is kept between calls.
 */
#include "main/json.h"

#include <charconv>

namespace {

constexpr char kHex[] = "0123456789abcdef";

// Bytes written as they are inside a JSON string.
bool IsPlain(unsigned char c) { return c >= 0x20 && c < 0x7f && c != '"' && c != '\\'; }

void AppendCodeUnit(std::string& szOut, unsigned char c) {
    const char aEscape[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
    szOut.append(aEscape, sizeof aEscape);
}

bool IsContinuation(unsigned char c) { return (c & 0xc0) == 0x80; }

// Length of the valid UTF-8 sequence that starts a multi-byte character at p,
// or 0 when the bytes there are not one (overlong forms, surrogates and values
// past U+10FFFF included).
size_t Utf8Length(const unsigned char* p, size_t uiLeft) {
    const unsigned char c = p[0];
    size_t uiLength = 0;
    // Narrowing the second byte's range refuses sequences that a plain continuation check would
    // accept. With lead 0xe0, the bytes e0 9f bf give 0 while e0 a0 80 gives 3; for 0xed and 0xf4
    // the upper bound is lowered instead.
    unsigned char uiLow = 0x80, uiHigh = 0xbf;  // bounds of the second byte
    if (c >= 0xc2 && c <= 0xdf) {
        uiLength = 2;
    } else if (c >= 0xe0 && c <= 0xef) {
        uiLength = 3;
        if (c == 0xe0) uiLow = 0xa0;
        if (c == 0xed) uiHigh = 0x9f;
    } else if (c >= 0xf0 && c <= 0xf4) {
        uiLength = 4;
        if (c == 0xf0) uiLow = 0x90;
        if (c == 0xf4) uiHigh = 0x8f;
    } else {
        return 0;
    }
    // The length is checked before any byte past p[0] is read, so a sequence cut off by the end of
    // the input gives 0.
    if (uiLeft < uiLength || p[1] < uiLow || p[1] > uiHigh) return 0;
    for (size_t i = 2; i < uiLength; ++i)
        if (!IsContinuation(p[i])) return 0;
    return uiLength;
}

// Characters a URI path keeps as they are: unreserved, sub-delims, "@" and "/".
// The colon is encoded, so that a first segment such as "C:" is not taken for
// a scheme.
bool IsUriPathChar(unsigned char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    for (const char* p = "-._~!$&'()*+,;=@/"; *p; ++p)
        if (c == static_cast<unsigned char>(*p)) return true;
    return false;
}

}  // namespace

void JSON_AppendString(std::string& szOut, std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* pEnd = p + bytes.size();
    szOut += '"';
    while (p < pEnd) {
        // The run of plain bytes is copied with one append; the rest of the loop handles the
        // single byte that stopped it.
        const unsigned char* pRun = p;
        while (p < pEnd && IsPlain(*p)) ++p;
        szOut.append(reinterpret_cast<const char*>(pRun), static_cast<size_t>(p - pRun));
        if (p == pEnd) break;
        const unsigned char c = *p;
        // A lead byte that starts no valid sequence falls through to the switch and reaches
        // AppendCodeUnit. Only that one byte is consumed, so the bytes after it are judged afresh.
        if (c >= 0x80) {
            const size_t uiLength = Utf8Length(p, static_cast<size_t>(pEnd - p));
            if (uiLength) {
                szOut.append(reinterpret_cast<const char*>(p), uiLength);
                p += uiLength;
                continue;
            }
        }
        switch (c) {
            case '"': szOut += "\\\""; break;
            case '\\': szOut += "\\\\"; break;
            case '\b': szOut += "\\b"; break;
            case '\f': szOut += "\\f"; break;
            case '\n': szOut += "\\n"; break;
            case '\r': szOut += "\\r"; break;
            case '\t': szOut += "\\t"; break;
            default: AppendCodeUnit(szOut, c); break;
        }
        ++p;
    }
    szOut += '"';
}

void JSON_AppendUri(std::string& szOut, std::string_view szPath) {
    szOut += '"';
    if (!szPath.empty() && (szPath[0] == '/' || szPath[0] == '\\')) szOut += "file://";
    for (const char ch : szPath) {
        const auto c = static_cast<unsigned char>(ch == '\\' ? '/' : ch);
        if (IsUriPathChar(c)) {
            szOut += static_cast<char>(c);
        } else {
            constexpr char kUpperHex[] = "0123456789ABCDEF";
            const char aEncoded[] = {'%', kUpperHex[c >> 4], kUpperHex[c & 15]};
            szOut.append(aEncoded, sizeof aEncoded);
        }
    }
    szOut += '"';
}

void JSON_AppendNumber(std::string& szOut, unsigned long ulValue) {
    // Twenty digits hold the largest 64-bit value, so to_chars has room here.
    char aNumber[24];
    const auto result = std::to_chars(aNumber, aNumber + sizeof aNumber, ulValue);
    szOut.append(aNumber, result.ptr);
}

uint64_t JSON_Fnv1a(std::string_view bytes) {
    uint64_t uiHash = 0xcbf29ce484222325ull;
    for (const char c : bytes) {
        uiHash ^= static_cast<unsigned char>(c);
        uiHash *= 0x100000001b3ull;
    }
    return uiHash;
}

std::string JSON_RuleId(std::string_view szFormat, std::string_view szText) {
    const uint64_t uiHash = JSON_Fnv1a(szFormat == "%s" ? szText : szFormat);
    std::string szId = "BL";
    // Shifts from 44 down to 0 in steps of 4 give 12 hex digits, the hash's low 48 bits, most
    // significant first.
    for (int iShift = 44; iShift >= 0; iShift -= 4) szId += kHex[(uiHash >> iShift) & 15];
    return szId;
}
