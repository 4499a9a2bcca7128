#include "legacy/lgvalue.h"

#include <algorithm>

#include "cmn/string.h"
#include "legacy/lgmsg.h"

namespace {

bool IsDigit(std::string_view text, size_t i) {
    return i < text.size() && text[i] >= '0' && text[i] <= '9';
}

bool IsSign(std::string_view text, size_t i) {
    return i < text.size() && (text[i] == '+' || text[i] == '-');
}

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A number starts with a digit, or a sign or point right before one, or a
// sign and a point before one.
bool StartsNumber(std::string_view text) {
    if (IsDigit(text, 0)) return true;
    if ((IsSign(text, 0) || (!text.empty() && text[0] == '.')) && IsDigit(text, 1)) return true;
    return IsSign(text, 0) && text.size() > 1 && text[1] == '.' && IsDigit(text, 2);
}

// The mark of a number already found to be sound: the scale letter of the
// word after it, or "present" for a unit or no word. The first letter of the
// text starts that word unless it opens the number's exponent.
char MarkOf(std::string_view text) {
    static constexpr std::string_view kScaleLetters = "Mkmunp";
    size_t i = 0;
    while (i < text.size() && !IsLetter(text[i])) ++i;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        const size_t j = IsSign(text, i + 1) ? i + 2 : i + 1;
        if (IsDigit(text, j)) {
            i = j;
            while (IsDigit(text, i)) ++i;
        }
    }
    if (i < text.size() && kScaleLetters.find(text[i]) != std::string_view::npos) return text[i];
    return LGMARK_PRESENT;
}

}  // namespace

namespace {

// Reads a number and the word after it: 0 when the text is no number or the
// word is no scale letter or unit, 2 when the word holds a digit, else 1.
int ReadNumber(std::string_view text, LGVALUE& value) {
    value = {};
    const int iResult = StartsNumber(text) ? CMN_StringToDouble(text, value.dValue) : 0;
    if (iResult == 0) {
        value.dValue = 0.0;
        return 0;
    }
    value.cMark = MarkOf(text);
    return iResult;
}

// Reports what ReadNumber found about the text.
int Report(int iResult, std::string_view text, std::string_view szLabel) {
    if (iResult == 0) LGMSG(26, szLabel, text);
    if (iResult == 2) LGMSG(64, szLabel, text);
    return iResult != 0;
}

}  // namespace

int LGVALUE_Read(std::string_view text, std::string_view szLabel, bool bNAAllowed, LGVALUE& value) {
    if (bNAAllowed && CMN_EqualNoCase(text, "NA")) {
        value = {0.0, LGMARK_NA};
        return 1;
    }
    return Report(ReadNumber(text, value), text, szLabel);
}

// Either half of a ratio may be at fault; the message shows the whole ratio.
int LGVALUE_ReadRatio(std::string_view text, std::string_view szLabel, bool bNAAllowed,
                      LGVALUE& rise, LGVALUE& time) {
    if (bNAAllowed && CMN_EqualNoCase(text, "NA")) {
        rise = time = {0.0, LGMARK_NA};
        return 1;
    }
    const size_t uiSlash = text.find('/');
    if (uiSlash == std::string_view::npos) {
        rise = time = {};
        return Report(0, text, szLabel);
    }
    const int iRise = ReadNumber(text.substr(0, uiSlash), rise);
    const int iTime = ReadNumber(text.substr(uiSlash + 1), time);
    return Report(iRise == 0 || iTime == 0 ? 0 : std::max(iRise, iTime), text, szLabel);
}
