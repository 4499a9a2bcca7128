// The services that take raw text, line by line: item splitting, the number
// reader (against the C library's conversion), bounded texts, typ/min/max
// values and table rows. Every line of the input goes through all of them.
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <string_view>

#include "cmn/rng.h"
#include "cmn/string.h"
#include "fuzz_input.h"
#include "main/msg.h"

namespace {

void Require(bool bHolds, const char* pszWhat) {
    if (bHolds) return;
    std::fprintf(stderr, "text service broke its contract: %s\n", pszWhat);
    std::abort();
}

// Space plus the five characters from tab to carriage return (tab, line feed, vertical tab, form
// feed, carriage return), as isspace has them in the C locale.
bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Items by the format's rule, one at a time: white space separates them, the
// delimiter is an item of its own.
void CheckSplit(std::string_view text, unsigned uiMax, char cDelimiter) {
    ITEMS items;
    Require(CMN_SplitItems(text, uiMax, items, cDelimiter) == 1, "the split succeeds");
    // A split keeps at most uiMax items and never more than the array holds, but every item found
    // is still counted in uiFound.
    const unsigned uiKeep = uiMax < CMN_MAX_ITEMS ? uiMax : CMN_MAX_ITEMS;
    unsigned uiFound = 0;
    size_t i = 0;
    while (true) {
        while (i < text.size() && IsBlank(text[i])) ++i;
        if (i == text.size()) break;
        // A delimiter is a one-character item of its own, and any other item runs to the next
        // blank or delimiter: with '=', "a=b c" gives "a", "=", "b" and "c".
        size_t uiEnd = i + 1;
        if (cDelimiter == '\0' || text[i] != cDelimiter)
            while (uiEnd < text.size() && !IsBlank(text[uiEnd]) &&
                   (cDelimiter == '\0' || text[uiEnd] != cDelimiter))
                ++uiEnd;
        if (uiFound < uiKeep) {
            const std::string_view* pItem = items.Get(uiFound);
            // A kept item must be a view into the text itself, at the same address, not into a
            // copy.
            Require(pItem && pItem->data() == text.data() + i && pItem->size() == uiEnd - i,
                    "a kept item is the text's item");
        }
        ++uiFound;
        i = uiEnd;
    }
    Require(items.uiFound == uiFound, "every item is counted");
    Require(items.uiKept == (uiFound < uiKeep ? uiFound : uiKeep), "the items kept");
    Require(items.Get(items.uiKept) == nullptr, "no item past those kept");
}

// The number at the start of the text by the format's grammar: sign, digits
// with an optional point, an exponent only when digits follow the "e".
size_t DecimalLength(std::string_view s) {
    // The bool converts to 0 or 1, so i starts just past a leading sign.
    size_t i = !s.empty() && (s[0] == '+' || s[0] == '-');
    const size_t uiStart = i;
    while (i < s.size() && IsDigit(s[i])) ++i;
    if (i < s.size() && s[i] == '.') ++i;
    while (i < s.size() && IsDigit(s[i])) ++i;
    // No digits at all, or a lone point, is no number: "-" and "." give 0, while "5." and ".5" are
    // numbers.
    if (i - uiStart == 0 || (i - uiStart == 1 && s[uiStart] == '.')) return 0;
    // An "e" opens an exponent only when a digit follows it, after an optional sign: in "2e" or
    // "2e+x" the number is "2" and the rest is trailing text.
    if (i + 1 < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1 + (s[i + 1] == '+' || s[i + 1] == '-');
        if (j < s.size() && IsDigit(s[j])) {
            while (j < s.size() && IsDigit(s[j])) ++j;
            i = j;
        }
    }
    return i;
}

void CheckNumber(std::string_view text) {
    // The value is compared only when the reader reports a number, so this start value is never
    // checked.
    double dValue = -1.25;
    const int iResult = CMN_StringToDouble(text, dValue);
    size_t uiSkip = 0;
    while (uiSkip < text.size() && IsBlank(text[uiSkip])) ++uiSkip;
    const std::string_view number = text.substr(uiSkip);
    const size_t uiLength = DecimalLength(number);
    if (uiLength == 0) {
        Require(iResult == 0, "text without a leading number is not a number");
        return;
    }
    const std::string szNumber(number.substr(0, uiLength));
    double dExpected = std::strtod(szNumber.c_str(), nullptr);
    int iExpected = 1;
    // A scale letter right after the number multiplies it ("3k" reads 3000), any other letter is
    // allowed trailing text, and a non-letter such as "3#" makes the text no number. A digit
    // anywhere in the trailing text turns verdict 1 into 2, as in "3k5".
    if (uiLength < number.size()) {
        const char c = number[uiLength];
        const char* pszScale = std::strchr("TGMkmunpf", c);
        const double aFactors[] = {1e12, 1e9, 1e6, 1e3, 1e-3, 1e-6, 1e-9, 1e-12, 1e-15};
        // strchr finds the terminator when c is '\0', which would index one past the factor table,
        // so that case is excluded.
        if (c != '\0' && pszScale) {
            dExpected *= aFactors[pszScale - "TGMkmunpf"];
        } else if (!std::isalpha(static_cast<unsigned char>(c))) {
            iExpected = 0;
        }
        for (char d : number.substr(uiLength))
            if (iExpected == 1 && IsDigit(d)) iExpected = 2;
    }
    Require(iResult == iExpected, "the number reader's verdict");
    // signbit separates -0.0 from 0.0, which == alone treats as equal, so "-0" must read as
    // negative zero.
    if (iResult != 0)
        Require(dValue == dExpected && std::signbit(dValue) == std::signbit(dExpected),
                "the number read is the C library's");
}

void CheckUnsigned(std::string_view text) {
    unsigned long ulValue = 7;
    const int iResult = CMN_StringToUnsigned(text, ulValue);
    // Unlike a number, a count skips no blanks and takes no sign.
    if (text.empty() || !IsDigit(text[0])) {
        Require(iResult == 0, "a count begins with a digit");
        return;
    }
    size_t uiDigits = 0;
    while (uiDigits < text.size() && IsDigit(text[uiDigits])) ++uiDigits;
    // Verdict 2 when the digits are followed by anything else, as in "12ab".
    Require(iResult == (uiDigits == text.size() ? 1 : 2), "the count reader's verdict");
    const std::string szDigits(text.substr(0, uiDigits));
    // strtoul gives ULONG_MAX when the digits overflow, so the reader must saturate in the same
    // way.
    const unsigned long ulExpected = std::strtoul(szDigits.c_str(), nullptr, 10);
    Require(ulValue == ulExpected, "the count is the C library's, saturated");
}

void CheckTexts(std::string_view text) {
    for (unsigned uiLimit : {0u, 1u, 5u, 20u, 40u, 1024u}) {
        std::string szField;
        CMN_CopyText(szField, text, uiLimit, "Name");
        // Limit 0 expects an empty field, and a limit beyond the text's length expects the whole
        // text.
        Require(szField == text.substr(0, uiLimit), "a bounded text keeps its first characters");
    }
    std::string szLong;
    CMN_SetLongText(szLong, text, 40, "Long");
    Require(szLong == text.substr(0, 1024), "a long text keeps up to 1024 characters");
    // Once the field holds text a second set returns 0; if the first set left it empty, the second
    // one is accepted and returns 1.
    const int iExpected = szLong.empty() ? 1 : 0;
    Require(CMN_SetLongText(szLong, text, 40, "Long") == iExpected,
            "a second long text is refused");

    std::string_view rest = text;
    const size_t uiBracket = text.find(']');
    // The keyword counts as skipped exactly when a ']' appears anywhere in the text.
    Require(CMN_SkipKeyword(rest) == (uiBracket != std::string_view::npos ? 1 : 0),
            "a keyword ends at its bracket");
    Require(rest.size() <= text.size() && (rest.empty() || !IsBlank(rest.front())),
            "the rest of a keyword line starts at its first item");
    // Trimming must keep the view's start and only shorten it from the end.
    const std::string_view trimmed = CMN_TrimRight(text);
    Require(trimmed.data() == text.data() && (trimmed.empty() || !IsBlank(trimmed.back())),
            "trimming removes the trailing blanks only");

    static const char* const kNames[] = {"Pin", "Die"};
    // Any match other than -1 must be byte-for-byte equal to the name, so a difference in letter
    // case must give -1.
    const int iSetting = CMN_MatchSetting(text, kNames, "Setting");
    Require(iSetting == -1 || text == kNames[iSetting], "a setting is matched exactly");
}

// Each repeat of a first-column value is reported once per earlier row that
// holds it, so a long table of equal rows costs the square of its length; the
// table follows the first rows of an input only, enough to meet every case.
constexpr size_t kTableRows = 256;

struct TABLE_MODEL {
    RNGP_TABLE table;
    // std::map orders doubles with <, under which -0.0 and 0.0 are equivalent; a NaN key would
    // break that order, and the state check before it rules NaN values out.
    std::map<double, unsigned> earlier;  // -0.0 and 0.0 are one key here too
};

void CheckRows(std::string_view text, TABLE_MODEL& model) {
    // Past this many rows no more rows are appended, which bounds the quadratic cost of the repeat
    // warnings.
    if (model.table.rows.size() >= kTableRows) return;
    RNG rng;
    RNG_Parse(text, "Quantity", rng);
    RNGP row;
    Require(RNGP_Parse(text, "Table", "Voltage", row) == 1, "a row is always made");
    for (const RNG_ENTRY* pEntry : {&rng.typ, &rng.min, &rng.max, &row.first, &row.typ})
        Require(pEntry->eState >= VALUE_NONE && pEntry->eState <= VALUE_NA &&
                    !std::isnan(pEntry->dValue),
                "a value is a state and a real");

    const unsigned long ulBefore = gulWarnings;
    const unsigned uiRows = RNGP_Append(model.table, row, true);
    Require(uiRows == model.table.rows.size(), "the row count");
    // operator[] starts a new value at zero, so its first row expects no warning and its third
    // equal row expects two.
    unsigned& uiEarlier = model.earlier[row.first.dValue];
    Require(gulWarnings - ulBefore == uiEarlier, "one warning per earlier equal first column");
    ++uiEarlier;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FUZZ_Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uiSize) {
    FUZZ_ResetProcess();
    const std::string_view input(reinterpret_cast<const char*>(pData), uiSize);
    TABLE_MODEL model;
    size_t uiStart = 0;
    // The comparison is <= so that an empty input, or one ending in a line feed, still yields a
    // final empty line: "a\n" checks "a" and then "".
    while (uiStart <= input.size()) {
        size_t uiEnd = input.find('\n', uiStart);
        if (uiEnd == std::string_view::npos) uiEnd = input.size();
        const std::string_view line = input.substr(uiStart, uiEnd - uiStart);
        // After the last line uiStart passes the input's size, which ends the loop.
        uiStart = uiEnd + 1;

        // How many items a split keeps: none, few, or more than any line holds.
        const unsigned aMaxima[] = {0u, 1u, 3u, CMN_MAX_ITEMS + 1};
        for (char cDelimiter : {'\0', '='})
            CheckSplit(line, aMaxima[line.size() % std::size(aMaxima)], cDelimiter);
        ITEMS items;
        // This split keeps every item the array can hold, for the checks of each item below.
        CMN_SplitItems(line, CMN_MAX_ITEMS, items);
        for (unsigned i = 0; i < items.uiKept; ++i) {
            CheckNumber(items.aItems[i]);
            CheckUnsigned(items.aItems[i]);
            double dValue = 0.0;
            bool bNA = false;
            const int iResult = CMN_GetValueOrNA(items.aItems[i], dValue, bNA);
            // The placeholder is recognised in any letter case and must then be reported as read,
            // with result 1.
            Require(bNA == CMN_EqualNoCase(items.aItems[i], "NA") && (!bNA || iResult == 1),
                    "NA in any letter case is the placeholder");
            // NA is one of the reserved words, next to the four names.
            Require(CMN_IsReservedWord(items.aItems[i]) ==
                        (CMN_EqualNoCase(items.aItems[i], "GND") ||
                         CMN_EqualNoCase(items.aItems[i], "NC") ||
                         CMN_EqualNoCase(items.aItems[i], "POWER") ||
                         CMN_EqualNoCase(items.aItems[i], "CIRCUITCALL") || bNA),
                    "the reserved words");
        }
        CheckNumber(line);
        CheckTexts(line);
        CheckRows(line, model);
    }
    return 0;
}
