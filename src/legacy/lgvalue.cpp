#include "legacy/lgvalue.h"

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

int LGVALUE_Read(std::string_view text, std::string_view szLabel, bool bNAAllowed, LGVALUE& value) {
    value = {};
    if (CMN_EqualNoCase(text, "NA")) {
        if (!bNAAllowed) {
            LGMSG(26, szLabel, text);
            return 0;
        }
        value.cMark = LGMARK_NA;
        return 1;
    }
    // The word after the number must be a scale letter or a unit.
    const int iResult = StartsNumber(text) ? CMN_StringToDouble(text, value.dValue) : 0;
    if (iResult == 0) {
        value.dValue = 0.0;
        LGMSG(26, szLabel, text);
        return 0;
    }
    if (iResult == 2) LGMSG(64, szLabel, text);
    value.cMark = MarkOf(text);
    return 1;
}

int LGVALUE_ReadRatio(std::string_view text, std::string_view szLabel, bool bNAAllowed,
                      LGVALUE& rise, LGVALUE& time) {
    rise = time = {};
    if (bNAAllowed && CMN_EqualNoCase(text, "NA")) {
        rise.cMark = time.cMark = LGMARK_NA;
        return 1;
    }
    const size_t uiSlash = text.find('/');
    if (uiSlash == std::string_view::npos) {
        LGMSG(26, szLabel, text);
        return 0;
    }
    const int iRise = LGVALUE_Read(text.substr(0, uiSlash), szLabel, false, rise);
    const int iTime = LGVALUE_Read(text.substr(uiSlash + 1), szLabel, false, time);
    return iRise && iTime;
}
