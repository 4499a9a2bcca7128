/*
 * Turns line text into items, numbers and checked strings for the readers. CMN_StringToDouble
 * scans a strict decimal prefix, converts it and applies a one-letter scale; CMN_GetValueOrNA adds
 * "NA", and CMN_ParseValue adds the messages and a value state. CMN_SplitItems cuts a line into
 * items, keeping at most uiMax while counting every one, and the name-value, keyword-alone and
 * count checks build on it. Text fields pass length and duplicate checks before they are stored.
 */
#include "cmn/string.h"

#include <cctype>
#include <charconv>
#include <climits>
#include <limits>

#include "main/msg.h"
#include "parse/parse.h"

namespace {

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

struct Scale {
    char cSuffix;
    double dFactor;
};
// Compared with exact case: "M" is mega and "m" milli; "K" is not a suffix.
const Scale SCALE_TABLE[] = {{'T', 1e12}, {'G', 1e9},  {'M', 1e6},   {'k', 1e3},  {'m', 1e-3},
                             {'u', 1e-6}, {'n', 1e-9}, {'p', 1e-12}, {'f', 1e-15}};

// CMN_IsReservedWordExact matches these in exact case, CMN_IsReservedWord in any case.
const char* const RESERVED_WORDS[] = {"GND", "NC", "POWER", "CIRCUITCALL", "NA"};

// Length of the decimal number at the start of text (sign, digits with an
// optional point, optional exponent), or 0 when there is none. Only decimal
// text counts: no "inf", "nan" or hexadecimal, whatever the C library takes.
size_t ScanDecimal(std::string_view text) {
    // Digits before and after the point count together, so ".5" and "5." are numbers while "." or
    // "-" give 0. An exponent is taken only when a digit follows: "-2.5e-3V" gives 7, while "1eV"
    // gives 1 and leaves the 'e' to the scale check.
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    size_t uiDigits = 0;
    while (i < text.size() && IsDigit(text[i])) ++i, ++uiDigits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) ++i, ++uiDigits;
    }
    if (uiDigits == 0) return 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < text.size() && IsDigit(text[j])) {
            while (j < text.size() && IsDigit(text[j])) ++j;
            i = j;
        }
    }
    return i;
}

// A decimal number too large or too small for a double becomes infinity or
// zero, as the usual conversion of decimal text does. Which one follows from
// the power of ten of its leading significant digit.
double OutOfRange(std::string_view number) {
    // Reached only when conversion fails, so number is a whole ScanDecimal match. lMagnitude ends
    // as the power of ten of the first nonzero digit ("123" gives 2, "0.001" gives -3), and the
    // exponent adds to it: "1e400" becomes infinity and "0.001e-400" zero.
    const bool bNegative = number.front() == '-';
    size_t i = (number.front() == '+' || bNegative) ? 1 : 0;
    long lMagnitude = 0;
    bool bSignificant = false;
    for (; i < number.size() && IsDigit(number[i]); ++i) {
        if (bSignificant) ++lMagnitude;
        if (number[i] != '0') bSignificant = true;
    }
    if (i < number.size() && number[i] == '.') {
        for (++i; i < number.size() && IsDigit(number[i]); ++i) {
            if (bSignificant) break;
            --lMagnitude;
            if (number[i] != '0') bSignificant = true;
        }
        while (i < number.size() && IsDigit(number[i])) ++i;
    }
    long lExponent = 0;
    if (i < number.size()) {  // the exponent: 'e', an optional sign, digits
        ++i;
        const bool bNegativeExponent = number[i] == '-';
        if (number[i] == '+' || number[i] == '-') ++i;
        for (; i < number.size(); ++i)
            if (lExponent < 100000) lExponent = lExponent * 10 + (number[i] - '0');
        if (bNegativeExponent) lExponent = -lExponent;
    }
    const double dResult =
        lMagnitude + lExponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    return bNegative ? -dResult : dResult;
}

double ConvertDecimal(std::string_view number) {
    std::string_view digits = number;
    // std::from_chars does not take a leading '+'; OutOfRange still gets the full text and reads
    // the sign itself.
    if (digits.front() == '+') digits.remove_prefix(1);
    double dValue = 0.0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), dValue);
    return result.ec == std::errc() ? dValue : OutOfRange(number);
}

}  // namespace

bool CMN_EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

bool CMN_EqualNoCaseN(std::string_view a, std::string_view b, size_t n) {
    // When either text is shorter than n, the whole texts have to match: ("[IBIS", "[IBIS Ver]",
    // 10) is false, not a prefix match.
    if (a.size() < n || b.size() < n) return CMN_EqualNoCase(a, b);
    return CMN_EqualNoCase(a.substr(0, n), b.substr(0, n));
}

// A blank in the keyword matches only '_' in the table name, in any case: "Gnd Clamp" equals
// "GND_Clamp", but a blank in the table name never matches.
bool CMN_KeywordEquals(std::string_view szTableName, std::string_view szKeyword) {
    if (szTableName.size() != szKeyword.size()) return false;
    for (size_t i = 0; i < szKeyword.size(); ++i) {
        const char c = szKeyword[i] == ' ' ? '_' : szKeyword[i];
        if (Lower(c) != Lower(szTableName[i])) return false;
    }
    return true;
}

const char* CMN_SkipBlanks(const char* p) {
    while (*p && CMN_IsBlank(*p)) ++p;
    return p;
}

const char* CMN_SkipToken(const char* p) {
    while (*p && !CMN_IsBlank(*p)) ++p;
    return p;
}

std::string_view CMN_SkipBlanks(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && CMN_IsBlank(text[i])) ++i;
    return text.substr(i);
}

std::string_view CMN_SkipToken(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && !CMN_IsBlank(text[i])) ++i;
    return text.substr(i);
}

// With no ']', text is left empty and 0 returned; otherwise text begins at the first non-blank
// after the first ']'.
int CMN_SkipKeyword(std::string_view& text) {
    const size_t uiBracket = text.find(']');
    if (uiBracket == std::string_view::npos) {
        text = text.substr(text.size());
        return 0;
    }
    text = CMN_SkipBlanks(text.substr(uiBracket + 1));
    return 1;
}

std::string_view CMN_TrimRight(std::string_view text) {
    size_t n = text.size();
    while (n > 0 && CMN_IsBlank(text[n - 1])) --n;
    return text.substr(0, n);
}

// With a delimiter, the delimiter is an item of its own and also ends a word: "Vinl=0.8" gives
// "Vinl", "=", "0.8". Slots from uiKept up to uiMax are cleared, so items from an earlier line
// never show through.
int CMN_SplitItems(std::string_view text, unsigned uiMax, ITEMS& items, char cDelimiter) {
    if (uiMax > CMN_MAX_ITEMS) uiMax = CMN_MAX_ITEMS;
    items.uiMax = uiMax;
    items.uiKept = 0;
    items.uiFound = 0;
    size_t i = 0;
    const size_t n = text.size();
    while (true) {
        while (i < n && CMN_IsBlank(text[i])) ++i;
        if (i >= n) break;
        const size_t uiStart = i;
        if (cDelimiter == '\0') {
            while (i < n && !CMN_IsBlank(text[i])) ++i;
        } else if (text[i] == cDelimiter) {
            ++i;
        } else {
            while (i < n && !CMN_IsBlank(text[i]) && text[i] != cDelimiter) ++i;
        }
        if (items.uiKept < uiMax)
            items.aItems.Set(items.uiKept++, text.substr(uiStart, i - uiStart));
        ++items.uiFound;
    }
    for (unsigned k = items.uiKept; k < uiMax; ++k) items.aItems.Set(k, {});
    return 1;
}

// The pointer is into items and lives only as long as it does. More than three items are reported
// but the third is still returned: "Vinl = 0.8 V" yields "0.8".
const std::string_view* CMN_SplitNameValue(std::string_view text, ITEMS& items,
                                           const char* pszName) {
    CMN_SplitItems(text, 3, items, '=');
    if (items.uiFound < 3) return nullptr;
    if (items.uiFound > 3)
        MSG_ErrorLine("Incorrect Number of Line Items (%d) For %s: Expecting %d",
                      static_cast<int>(items.uiFound), pszName, 3);
    if (items.aItems[1] != "=") return nullptr;
    return &items.aItems[2];
}

// Returns 0 for no number, 1 for a number, 2 for a number whose scale text holds a digit. A first
// suffix letter in the table scales, and any other letter is a unit: "10pF" gives 1e-11, "5V" and
// "3K" keep their numbers, "1/2" gives 0, and "2nH3" gives 2e-9 with 2.
int CMN_StringToDouble(std::string_view text, double& dValue) {
    text = CMN_SkipBlanks(text);
    const size_t uiLength = ScanDecimal(text);
    if (uiLength == 0) return 0;
    const double dNumber = ConvertDecimal(text.substr(0, uiLength));
    if (uiLength == text.size()) {
        dValue = dNumber;
        return 1;
    }
    const std::string_view suffix = text.substr(uiLength);
    double dFactor = 1.0;
    bool bScale = false;
    for (const Scale& scale : SCALE_TABLE) {
        if (scale.cSuffix == suffix.front()) {
            dFactor = scale.dFactor;
            bScale = true;
            break;
        }
    }
    if (!bScale && !IsLetter(suffix.front())) return 0;
    dValue = dNumber * dFactor;
    for (char c : suffix)
        if (IsDigit(c)) return 2;
    return 1;
}

int CMN_GetValueOrNA(std::string_view text, double& dValue, bool& bNA) {
    if (CMN_EqualNoCase(text, "NA")) {
        dValue = 0.0;
        bNA = true;
        return 1;
    }
    bNA = false;
    return CMN_StringToDouble(text, dValue);
}

int CMN_GetValue(std::string_view text, double& dValue) { return CMN_StringToDouble(text, dValue); }

// An unreadable value reports and returns 0 with the state still VALUE_NONE; a digit in the scale
// only warns, and the value is kept.
int CMN_ParseValue(const std::string_view* pText, const char* pszQuantity, const char* pszLabel,
                   double& dValue, int& eState) {
    eState = VALUE_NONE;
    if (!pText) return 1;
    bool bNA = false;
    const int iResult = CMN_GetValueOrNA(*pText, dValue, bNA);
    if (iResult == 0) {
        MSG_ErrorLine("Invalid %s Value (\"%.*s\")", pszLabel, SV_ARG(*pText));
        return 0;
    }
    if (iResult == 2)
        MSG_WarningLine("Suspicious %s %s Value (\"%.*s\"); Numeric in Scale", pszLabel,
                        pszQuantity, SV_ARG(*pText));
    eState = bNA ? VALUE_NA : VALUE_NUMBER;
    return 1;
}

// Returns 0 with no leading digit and 2 when other characters follow the digits (the value is
// still set: "12ab" gives 12).
int CMN_StringToUnsigned(std::string_view text, unsigned long& ulValue) {
    if (text.empty() || !IsDigit(text.front())) return 0;
    size_t i = 0;
    unsigned long ulResult = 0;
    // A count too large to hold stays at the largest value rather than wrapping
    // round to a small one.
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        const unsigned long ulDigit = static_cast<unsigned long>(text[i] - '0');
        ulResult = ulResult > (ULONG_MAX - ulDigit) / 10 ? ULONG_MAX : ulResult * 10 + ulDigit;
    }
    ulValue = ulResult;
    return i == text.size() ? 1 : 2;
}

// A word that matches only in a different letter case still fails, with the right spelling as a
// hint.
int CMN_MatchSetting(std::string_view word, std::span<const char* const> names,
                     const char* pszLabel) {
    for (size_t i = 0; i < names.size(); ++i)
        if (word == names[i]) return static_cast<int>(i);
    for (const char* pszName : names) {
        if (CMN_EqualNoCase(word, pszName)) {
            MSG_ErrorLine("Invalid %s (\"%.*s\") (try \"%s\")", pszLabel, SV_ARG(word), pszName);
            return -1;
        }
    }
    MSG_ErrorLine("Invalid %s (\"%.*s\")", pszLabel, SV_ARG(word));
    return -1;
}

void CMN_ReportLength(std::string_view text, unsigned uiLimit, const char* pszLabel) {
    if (text.size() > uiLimit)
        MSG_ErrorLine("%s string '%.*s' is too long, truncating to %u characters.", pszLabel,
                      SV_ARG(text), uiLimit);
    if (text.empty()) MSG_ErrorLine("Zero length value for keyword '%s'.", pszLabel);
}

// Text past uiLimit is reported and dropped; the call always returns 1.
int CMN_CopyText(std::string& szField, std::string_view text, unsigned uiLimit,
                 const char* pszLabel) {
    CMN_ReportLength(text, uiLimit, pszLabel);
    szField.assign(text.substr(0, uiLimit));
    return 1;
}

// Only a non-empty field counts as set; a second keyword is refused and the first value kept.
int CMN_SetText(std::string& szField, std::string_view text, unsigned uiLimit,
                const char* pszLabel) {
    if (!szField.empty()) {
        MSG_ErrorLine("Duplicate '%s' keyword.", pszLabel);
        return 0;
    }
    return CMN_CopyText(szField, text, uiLimit, pszLabel);
}

int CMN_SetLongText(std::string& szField, std::string_view text, unsigned uiLimit,
                    const char* pszLabel) {
    if (!szField.empty()) {
        MSG_ErrorLine("Duplicate '%s' keyword.", pszLabel);
        return 0;
    }
    // The message names uiLimit, while the stored text is cut at 1024 characters whatever uiLimit
    // is.
    if (text.size() > uiLimit)
        MSG_ErrorLine("%s string '%.*s' is too long, maximum length %u allowed.", pszLabel,
                      SV_ARG(text), uiLimit);
    if (text.empty()) MSG_ErrorLine("Zero length value for keyword '%s'.", pszLabel);
    szField.assign(text.substr(0, 1024));
    return 1;
}

void CMN_CheckKeywordAlone(std::string_view text, const char* pszName, const char* pszModule,
                           int iPosition) {
    if (!CMN_SkipKeyword(text)) MSG_BugLine("Should Not Be Here: %s, %d", pszModule, iPosition);
    ITEMS items;
    // With uiMax 0 nothing is kept, only counted; the count reported adds 1 for the keyword, so
    // "[End] x" reports 2 where 1 is expected.
    CMN_SplitItems(text, 0, items);
    if (items.uiFound > 0)
        MSG_ErrorLine("Incorrect Number of Line Items (%d) For %s: Expecting %d",
                      static_cast<int>(items.uiFound + 1), pszName, 1);
}

int CMN_FindName(std::string_view word, std::span<const char* const> names) {
    for (size_t i = 0; i < names.size(); ++i)
        if (word == names[i]) return static_cast<int>(i);
    return -1;
}

bool CMN_IsReservedWordExact(std::string_view text) {
    return CMN_FindName(text, RESERVED_WORDS) >= 0;
}

bool CMN_IsReservedWord(std::string_view text) {
    for (const char* pszWord : RESERVED_WORDS)
        if (CMN_EqualNoCase(text, pszWord)) return true;
    return false;
}

// The test ignores case, so "gnd" and "Na" are reported as well.
void CMN_CheckReservedWord(std::string_view text) {
    if (CMN_IsReservedWord(text))
        MSG_ErrorLine("Illegal use of Reserved Word '%.*s'.", SV_ARG(text));
}

void CMN_RequireKeyword(const char* pszLabel, bool bSeen) {
    if (!bSeen)
        MSG_Error("Required keyword '%s' not found in file '%s'.", pszLabel,
                  PARSE_GetFileName().c_str());
}
