/*
 * Reads R/L/C sections from a line. CMN_GetSectionToken scans one token at a time, either a
 * sub-parameter name with its '=' and value or the closing '/'. It reports syntax errors on the
 * current line and leaves rest where scanning should resume. SECT_Parse drives it, collecting
 * sub-parameters into a pending SECT and checking their order, repeats and signs through the
 * message table of FindSubParameter, until a '/' hands the section to the caller. SECT_CheckName
 * warns about names that look like section syntax; nothing is kept between calls.
 */
#include "package/sect.h"

#include "cmn/string.h"
#include "main/msg.h"

namespace {

// Within section lines only blanks and tabs separate words.
bool IsSpace(char c) { return c == ' ' || c == '\t'; }

std::string_view SkipSpaces(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && IsSpace(text[i])) ++i;
    return text.substr(i);
}

// The word at the start of text: it ends at a blank, a tab or any of the
// characters in pszStops.
size_t WordLength(std::string_view text, const char* pszStops) {
    // WordLength("Len=0.5", "/=") is 3, so no blank is needed around '='.
    size_t i = 0;
    while (i < text.size() && !IsSpace(text[i]) &&
           std::string_view(pszStops).find(text[i]) == std::string_view::npos)
        ++i;
    return i;
}

// Names match exactly and with case, so "len" or "Len0" gives an error token.
int SubParameterKind(std::string_view name) {
    if (name == "Len") return SECT_TOKEN_LEN;
    if (name == "L") return SECT_TOKEN_L;
    if (name == "R") return SECT_TOKEN_R;
    if (name == "C") return SECT_TOKEN_C;
    return SECT_TOKEN_ERROR;
}

// How each sub-parameter of a section is named in its messages.
struct SubParameter {
    // pValue names the SECT member that the sub-parameter fills, so one code path in SECT_Parse
    // serves all four.
    std::optional<double> SECT::*pValue;
    const char* pszDuplicate;
    const char* pszNegative;
    const char* pszNeedsLen;  // nullptr for Len itself
};

// The entries are function statics, built once. Slash, end and error tokens have none.
const SubParameter* FindSubParameter(int eToken) {
    static const SubParameter kLen = {&SECT::pdLen, "Duplicate Len sub param in R/L/C section",
                                      "Len should not be less than zero", nullptr};
    static const SubParameter kR = {&SECT::pdR, "Duplicate R sub param in R/L/C section",
                                    "R should not be less than zero",
                                    "Len should be specified before R"};
    static const SubParameter kC = {&SECT::pdC, "Duplicate C sub param in R/L/C section",
                                    "C should not be less than zero",
                                    "Len should be specified before C"};
    static const SubParameter kL = {&SECT::pdL, "Duplicate L sub param in R/L/C section",
                                    "L should not be less than zero",
                                    "Len should be specified before L"};
    switch (eToken) {
        case SECT_TOKEN_LEN: return &kLen;
        case SECT_TOKEN_R: return &kR;
        case SECT_TOKEN_C: return &kC;
        case SECT_TOKEN_L: return &kL;
        default: return nullptr;
    }
}

// A section counts as given as soon as one sub-parameter holds a value, zero included.
bool AnyValue(const SECT& sect) { return sect.pdLen || sect.pdL || sect.pdR || sect.pdC; }

}  // namespace

int CMN_GetSectionToken(std::string_view text, double& dValue, std::string_view& rest) {
    text = SkipSpaces(text);
    rest = text;
    // Empty or all-blank text ends scanning, with rest empty.
    if (text.empty()) return SECT_TOKEN_END;
    if (text.front() == '/') {
        rest = SkipSpaces(text.substr(1));
        return SECT_TOKEN_SLASH;
    }
    // A stray '=' is consumed, so scanning resumes after it.
    if (text.front() == '=') {
        rest = SkipSpaces(text.substr(1));
        MSG_ErrorLine("Unexpected '=' found");
        return SECT_TOKEN_ERROR;
    }

    const std::string_view name = text.substr(0, WordLength(text, "/="));
    text.remove_prefix(name.size());
    rest = text;
    const int eKind = SubParameterKind(name);
    // rest is already past the unknown word, so "X=1 /" yields three tokens: an error for X, an
    // error for '=', an error for "1", and then the slash.
    if (eKind == SECT_TOKEN_ERROR) {
        MSG_ErrorLine("Unexpected token '%.*s' found in R/L/C section", SV_ARG(name));
        return SECT_TOKEN_ERROR;
    }

    text = SkipSpaces(text);
    rest = text;
    // A name at the end of the line, as in "L", ends the section early.
    if (text.empty()) {
        MSG_ErrorLine("Premature end of R/L/C section");
        return SECT_TOKEN_END;
    }
    if (text.front() != '=') {
        // Whatever stands here, "R/" included, the section resumes after the
        // next '/'.
        MSG_ErrorLine("Error parsing R/L/C section. Missing '='");
        const size_t uiSlash = text.find('/');
        rest =
            uiSlash == std::string_view::npos ? text.substr(text.size()) : text.substr(uiSlash + 1);
        return SECT_TOKEN_ERROR;
    }

    text = SkipSpaces(text.substr(1));
    rest = text;
    if (text.empty()) {
        MSG_ErrorLine("Premature end of R/L/C section");
        return SECT_TOKEN_END;
    }
    // The value ends at a blank, a tab or '/', so "C=0.3p/" reads "0.3p" and leaves "/" for the
    // next call.
    const std::string_view value = text.substr(0, WordLength(text, "/"));
    // An empty or unreadable value gives 0.0. A result of 2 keeps the value read but is still
    // reported as illegal. The kind is returned either way.
    dValue = 0.0;
    if (value.empty()) {
        MSG_ErrorLine("Numerical value expected");
    } else {
        double dRead = 0.0;
        const int iRead = CMN_GetValue(value, dRead);
        if (iRead != 0) dValue = dRead;
        if (iRead != 1) MSG_ErrorLine("Illegal number found '%.*s'", SV_ARG(value));
    }
    rest = SkipSpaces(text.substr(value.size()));
    return eKind;
}

int SECT_Parse(std::string_view text, std::optional<SECT>& section, std::string_view& rest) {
    // section is cleared first, so a call that ends without '/' never leaves an earlier section
    // behind.
    section.reset();
    SECT pending;
    double dValue = 0.0;
    int eToken = CMN_GetSectionToken(text, dValue, rest);
    if (eToken == SECT_TOKEN_END) return 1;
    while (true) {
        if (eToken == SECT_TOKEN_SLASH) {
            // A nonzero Len needs both L and C, while Len=0 needs neither; for example, "Len=0.5
            // L=2n /" reports the missing C. The section is handed over even when these checks
            // fail.
            if (pending.pdLen && *pending.pdLen != 0.0 && (!pending.pdC || !pending.pdL))
                MSG_ErrorLine(" L and C must be specified when Len != 0");
            if (!AnyValue(pending)) MSG_ErrorLine("Empty R/L/C section found");
            section = pending;
            return 1;
        }
        // Error tokens have no entry and are skipped; scanning goes on at their rest.
        if (const SubParameter* pParameter = FindSubParameter(eToken)) {
            std::optional<double>& value = pending.*(pParameter->pValue);
            // Order is checked only against Len: an R before Len is reported, yet still stored. A
            // repeated sub-parameter is reported and its later value replaces the earlier one; a
            // negative value is reported and kept.
            if (pParameter->pszNeedsLen && !pending.pdLen)
                MSG_ErrorLine("%s", pParameter->pszNeedsLen);
            if (value) MSG_ErrorLine("%s", pParameter->pszDuplicate);
            value = dValue;
            if (dValue < 0.0) MSG_ErrorLine("%s", pParameter->pszNegative);
        }
        eToken = CMN_GetSectionToken(rest, dValue, rest);
        if (eToken == SECT_TOKEN_END) {
            // A line ending with nothing collected, such as one holding only error tokens, yields
            // 1 and no section. Otherwise the collected values are dropped.
            if (!AnyValue(pending)) return 1;
            MSG_ErrorLine("Premature end of R/L/C section. Trailing '/' missing");
            return 0;
        }
    }
}

void SECT_CheckPinName(std::string_view szName) { SECT_CheckName(szName, "Pin Name"); }

void SECT_CheckName(std::string_view szName, const char* pszWhat) {
    if (szName.find('=') != std::string_view::npos)
        MSG_WarningLine("Found a %s '%.*s' containing '='. Possible syntax error", pszWhat,
                        SV_ARG(szName));
    if (szName.find('/') != std::string_view::npos)
        MSG_WarningLine("Found a %s '%.*s' containing '/'. Possible syntax error", pszWhat,
                        SV_ARG(szName));
    // Only whole, case-sensitive matches warn: "Len" does, but "len" and "Length" do not. A single
    // name may draw several warnings.
    for (const char* pszWord : {"Len", "Fork", "Endfork", "C", "R", "L"})
        if (szName == pszWord)
            MSG_WarningLine("Found a %s '%.*s'. Possible syntax error", pszWhat, SV_ARG(szName));
}
