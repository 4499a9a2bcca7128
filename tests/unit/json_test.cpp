#include "main/json.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

#include "capture.h"
#include "main/msg.h"

namespace {

std::string Quoted(std::string_view bytes) {
    std::string szOut;
    JSON_AppendString(szOut, bytes);
    return szOut;
}

// True when the text is well-formed UTF-8: no overlong form, no surrogate,
// nothing past U+10FFFF, no sequence cut short.
bool IsValidUtf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        size_t uiLength = c < 0x80                 ? 1
                          : c >= 0xc2 && c <= 0xdf ? 2
                          : c >= 0xe0 && c <= 0xef ? 3
                          : c >= 0xf0 && c <= 0xf4 ? 4
                                                   : 0;
        if (uiLength == 0 || i + uiLength > text.size()) return false;
        unsigned long ulCode = uiLength == 1 ? c : c & (0x7f >> uiLength);
        for (size_t k = 1; k < uiLength; ++k) {
            const auto d = static_cast<unsigned char>(text[i + k]);
            if ((d & 0xc0) != 0x80) return false;
            ulCode = ulCode << 6 | (d & 0x3f);
        }
        const unsigned long ulMin[] = {0, 0, 0x80, 0x800, 0x10000};
        if (ulCode < ulMin[uiLength] || ulCode > 0x10ffff || (ulCode >= 0xd800 && ulCode <= 0xdfff))
            return false;
        i += uiLength;
    }
    return true;
}

struct EscapeCase {
    std::string_view bytes;
    std::string_view expected;
};

const EscapeCase kEscapes[] = {
    {"", R"("")"},
    {"Duplicate Pin '1'.", R"("Duplicate Pin '1'.")"},
    {"a\"b\\c/d", R"("a\"b\\c/d")"},
    {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
    {std::string_view("\0\x01\x1f\x7f", 4), R"("\u0000\u0001\u001f\u007f")"},
    // Valid UTF-8 of two, three and four bytes passes through.
    {"\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "\"\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80\""},
    // The edges of each length: U+0080, U+07FF, U+0800, U+FFFF, U+10000, U+10FFFF.
    {"\xc2\x80\xdf\xbf\xe0\xa0\x80\xef\xbf\xbf\xf0\x90\x80\x80\xf4\x8f\xbf\xbf",
     "\"\xc2\x80\xdf\xbf\xe0\xa0\x80\xef\xbf\xbf\xf0\x90\x80\x80\xf4\x8f\xbf\xbf\""},
    // Bytes that are no UTF-8 are written as the characters of their values.
    {"\xff", R"("\u00ff")"},
    {"\x80", R"("\u0080")"},
    {"\xc0\x80", R"("\u00c0\u0080")"},                      // overlong NUL
    {"\xe0\x80\xaf", R"("\u00e0\u0080\u00af")"},            // overlong slash
    {"\xed\xa0\x80", R"("\u00ed\u00a0\u0080")"},            // a surrogate
    {"\xf4\x90\x80\x80", R"("\u00f4\u0090\u0080\u0080")"},  // past U+10FFFF
    {"\xf5\xbf", R"("\u00f5\u00bf")"},
    {"\xc3", R"("\u00c3")"},                  // cut short at the end
    {"\xe2\x82x", R"("\u00e2\u0082x")"},      // cut short by a plain byte
    {"\xc3\xa9\xc3", "\"\xc3\xa9\\u00c3\""},  // valid, then cut short
};

TEST(JsonEscape, TableOfBytes) {
    for (const EscapeCase& c : kEscapes) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
        EXPECT_EQ(Quoted(c.bytes), c.expected);
    }
}

// True when the text is one JSON string: quoted, every escape well-formed, no
// bare quote and nothing below a blank inside.
bool IsJsonString(std::string_view text) {
    if (text.size() < 2 || text.front() != '"' || text.back() != '"') return false;
    for (size_t i = 1; i + 1 < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c < 0x20) return false;
        if (c != '\\') continue;
        if (++i + 1 >= text.size()) return false;
        if (text[i] == 'u') {
            if (i + 5 >= text.size()) return false;
            for (size_t k = 1; k <= 4; ++k)
                if (!std::isxdigit(static_cast<unsigned char>(text[i + k]))) return false;
            i += 4;
        } else if (std::string_view("\"\\/bfnrt").find(text[i]) == std::string_view::npos) {
            return false;
        }
    }
    return true;
}

// Every byte and every pair of bytes gives one valid JSON string in valid UTF-8.
TEST(JsonEscape, EveryPairOfBytesGivesValidJson) {
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            const char aBytes[] = {static_cast<char>(a), static_cast<char>(b)};
            const std::string szOut = Quoted(std::string_view(aBytes, 2));
            ASSERT_TRUE(IsValidUtf8(szOut)) << a << " " << b;
            ASSERT_TRUE(IsJsonString(szOut)) << a << " " << b << ": " << szOut;
        }
    }
}

struct UriCase {
    std::string_view path;
    std::string_view expected;
};

const UriCase kUris[] = {
    {"examples/bad.ibs", R"("examples/bad.ibs")"},
    {"/tmp/x.ibs", R"("file:///tmp/x.ibs")"},
    {"dir\\sub\\x.pkg", R"("dir/sub/x.pkg")"},
    {"C:\\x.ibs", R"("C%3A/x.ibs")"},
    {"a b%#?\"\xc3\xa9\x01.ibs", R"("a%20b%25%23%3F%22%C3%A9%01.ibs")"},
    {"q'&$(x);=+,@~", R"("q'&$(x);=+,@~")"},
};

TEST(JsonUri, PathsBecomeUriReferences) {
    for (const UriCase& c : kUris) {
        std::string szOut;
        JSON_AppendUri(szOut, c.path);
        EXPECT_EQ(szOut, c.expected) << c.path;
    }
}

// The ids are what users filter and suppress findings by: they must not move.
TEST(RuleId, FixedByTheFormatString) {
    EXPECT_EQ(JSON_Fnv1a(""), 0xcbf29ce484222325ull);
    EXPECT_EQ(JSON_Fnv1a("a"), 0xaf63dc4c8601ec8cull);
    EXPECT_EQ(JSON_RuleId("Duplicate Pin '%s'.", "Duplicate Pin '1'."), "BL35aa753658a1");
    // The same format in another buffer, with other arguments: the same id.
    const std::string szCopy = "Duplicate Pin '%s'.";
    EXPECT_EQ(JSON_RuleId(szCopy, "Duplicate Pin '7'."), "BL35aa753658a1");
    EXPECT_NE(JSON_RuleId("Duplicate Pin '%s'", ""), "BL35aa753658a1");
    // A bare "%s" carries a fixed text: the text names the rule.
    EXPECT_EQ(JSON_RuleId("%s", "Duplicate 'Source' keyword."),
              JSON_RuleId("Duplicate 'Source' keyword.", ""));
    EXPECT_NE(JSON_RuleId("%s", "Duplicate 'Notes' keyword."),
              JSON_RuleId("%s", "Duplicate 'Source' keyword."));
}

// The reporter hands each finding to the chosen form with its severity, file,
// line and text; with the text form chosen again it lays findings out as before.
TEST(ReporterFormat, FindingsGoToTheChosenForm) {
    const unsigned long ulErrors = gulErrors, ulWarnings = gulWarnings;
    const std::string szSavedFile = MSG_GetFile();
    const std::string szJson = Printed([] {
        MSG_SetFormat(MSG_FORMAT_JSONL);
        MSG_SetFile("dir/a.ibs");
        MSG_Error("Model '%s' not found", "m\"1");
        MSG_Warning("%s", "fixed text");
        MSG_SetFormat(MSG_FORMAT_TEXT);
    });
    EXPECT_EQ(szJson,
              "{\"kind\":\"finding\",\"severity\":\"ERROR\",\"rule\":\"" +
                  JSON_RuleId("Model '%s' not found", "") +
                  "\",\"file\":\"dir/a.ibs\",\"line\":null,\"message\":\"Model 'm\\\"1' not "
                  "found\"}\n"
                  "{\"kind\":\"finding\",\"severity\":\"WARNING\",\"rule\":\"" +
                  JSON_RuleId("fixed text", "") +
                  "\",\"file\":\"dir/a.ibs\",\"line\":null,\"message\":\"fixed text\"}\n");
    EXPECT_EQ(Printed([] { MSG_Error("Model '%s' not found", "m1"); }),
              "ERROR - Model 'm1' not found\n");
    MSG_SetFile(szSavedFile);
    gulErrors = ulErrors, gulWarnings = ulWarnings;
}

}  // namespace
