/*
 * Carries findings from the checkers to standard output. Emit formats the text into one shared
 * growing buffer, raises the counter of its kind, and then either prints it in the text layout or
 * hands it through Deliver to the sink for JSONL or SARIF. gOutput holds the shared state: the
 * format set once by MSG_SetFormat, and the file and standard that MSG_Checking and then
 * MSG_FileOpened pass to the sink. MSG_InitOutput must run before anything is written, and
 * MSG_Exit flushes and finishes the sink.
 */
#include "main/msg.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "main/sink.h"
#include "parse/parse.h"

unsigned long gulBugs = 0;
unsigned long gulErrors = 0;
unsigned long gulWarnings = 0;
unsigned long gulCautions = 0;
int gbSuppressCautions = 1;

namespace {

// kLayouts is indexed by the MSG_KIND value, so its entries must follow that enum's ten values in
// order.
struct Layout {
    const char* pszSeverity;
    bool bLineNumber;
    unsigned long ulTwoLineFrom;  // 0: never two lines
    // Null for notes, which are never counted.
    unsigned long* pulCounter;
};

// The two-line form is used when the one-line form (with a four-digit line
// number) would reach 80 columns while the text, indented by four blanks,
// still fits in 79; longer texts stay on one line anyway.
const Layout kLayouts[] = {
    {"PROGRAM BUG", false, 0, &gulBugs},  {"PROGRAM BUG", true, 0, &gulBugs},
    {"ERROR", false, 72, &gulErrors},     {"ERROR", true, 60, &gulErrors},
    {"WARNING", false, 70, &gulWarnings}, {"WARNING", true, 58, &gulWarnings},
    {"CAUTION", false, 70, &gulCautions}, {"CAUTION", true, 58, &gulCautions},
    {"NOTE", false, 73, nullptr},         {"NOTE", true, 61, nullptr},
};
constexpr unsigned long kTwoLineUpTo = 75;

// The output form and the file being read, for the machine-readable forms.
struct OutputState {
    MSG_FORMAT eFormat = MSG_FORMAT_TEXT;
    std::string szFile;
    std::string szStandard;  // of the file whose check has begun
};
OutputState gOutput;

// The machine-readable forms take a finding as it was made; the text form
// lays it out.
void Deliver(MSG_KIND eKind, unsigned long ulLine, std::string_view szFormat,
             std::string_view szText) {
    const Layout& layout = kLayouts[eKind];
    // Nothing is counted here, so MSG_Exiting, MSG_Found and MSG_AssertFailed, which call Deliver
    // directly, leave the totals unchanged.
    SINK_FINDING finding{layout.pszSeverity, szFormat,           szText,
                         gOutput.szFile,     layout.bLineNumber, ulLine};
    SINK_Finding(finding);
}

// Formatted texts grow with the input (names, whole lines); the buffer grows
// with them, so nothing is ever cut.
std::string& FormatBuffer() {
    static std::string s;
    return s;
}

// Formats into the buffer, which grows to hold the whole text; returns the
// text's length. The buffer keeps its size, so only a longer text reallocates.
int FormatInto(std::string& szText, const char* pszFormat, va_list args) {
    // The first attempt consumes a copy, so args is still intact for the second vsnprintf when the
    // text did not fit.
    va_list copy;
    va_copy(copy, args);
    int iLength = std::vsnprintf(szText.data(), szText.size() + 1, pszFormat, copy);
    va_end(copy);
    // A formatting failure is taken as an empty text.
    if (iLength < 0) iLength = 0;
    // size() is only the room for text. After a long message a short one leaves it larger, so the
    // returned length, not size(), tells where the text ends.
    if (static_cast<size_t>(iLength) > szText.size()) {
        szText.resize(static_cast<size_t>(iLength));
        std::vsnprintf(szText.data(), szText.size() + 1, pszFormat, args);
    }
    return iLength;
}

void Emit(MSG_KIND eKind, const char* pszFormat, va_list args) {
    std::string& szText = FormatBuffer();
    const int iLength = FormatInto(szText, pszFormat, args);
    const char* pszText = szText.c_str();

    const Layout& layout = kLayouts[eKind];
    // Counting happens before the output form is chosen, so the totals, and with them the verdict,
    // are the same in every form.
    if (layout.pulCounter) ++*layout.pulCounter;
    if (gOutput.eFormat != MSG_FORMAT_TEXT) {
        // The line number is the parser's at the moment of the report; the caller passes none.
        Deliver(eKind, PARSE_GetLineNumber(), pszFormat,
                std::string_view(pszText, static_cast<size_t>(iLength)));
        return;
    }
    const bool bTwoLines = MSG_UsesTwoLines(eKind, static_cast<unsigned long>(iLength));
    if (layout.bLineNumber) {
        std::printf(bTwoLines ? "%s (line %*lu) -\n    %s\n" : "%s (line %*lu) - %s\n",
                    layout.pszSeverity, 4, PARSE_GetLineNumber(), pszText);
    } else {
        std::printf(bTwoLines ? "%s -\n    %s\n" : "%s - %s\n", layout.pszSeverity, pszText);
    }
}

}  // namespace

bool MSG_UsesTwoLines(MSG_KIND eKind, unsigned long ulLength) {
    // For example, WARNING_LINE starts at 58, so lengths 58 to 75 take two lines and 76 or more
    // stay on one. A threshold of zero, as for bugs, always gives one line.
    const Layout& layout = kLayouts[eKind];
    return layout.ulTwoLineFrom != 0 && ulLength >= layout.ulTwoLineFrom &&
           ulLength <= kTwoLineUpTo;
}

void MSG_Report(MSG_KIND eKind, const char* pszFormat, ...) {
    // Only this entry and MSG_Caution check the caution switch; the macro entries below cover no
    // caution kind.
    if ((eKind == MSG_CAUTION || eKind == MSG_CAUTION_LINE) && gbSuppressCautions) return;
    va_list args;
    va_start(args, pszFormat);
    Emit(eKind, pszFormat, args);
    va_end(args);
}

#define MSG_DEFINE_ENTRY(name, kind)        \
    void name(const char* pszFormat, ...) { \
        va_list args;                       \
        va_start(args, pszFormat);          \
        Emit(kind, pszFormat, args);        \
        va_end(args);                       \
    }

MSG_DEFINE_ENTRY(MSG_Bug, MSG_BUG)
MSG_DEFINE_ENTRY(MSG_BugLine, MSG_BUG_LINE)
MSG_DEFINE_ENTRY(MSG_Error, MSG_ERROR)
MSG_DEFINE_ENTRY(MSG_ErrorLine, MSG_ERROR_LINE)
MSG_DEFINE_ENTRY(MSG_Warning, MSG_WARNING)
MSG_DEFINE_ENTRY(MSG_WarningLine, MSG_WARNING_LINE)
MSG_DEFINE_ENTRY(MSG_Note, MSG_NOTE)
MSG_DEFINE_ENTRY(MSG_NoteLine, MSG_NOTE_LINE)

void MSG_Caution(const char* pszFormat, ...) {
    if (gbSuppressCautions) return;
    va_list args;
    va_start(args, pszFormat);
    Emit(MSG_CAUTION, pszFormat, args);
    va_end(args);
}

void MSG_PrintSummary() {
    if (!MSG_IsText()) {
        // Only bugs and errors fail a file; warnings and cautions never do.
        MSG_Verdict(gulBugs || gulErrors);
        return;
    }
    // The blank line appears only when something other than cautions was counted.
    if (gulBugs || gulErrors || gulWarnings) std::printf("\n");
    if (gulBugs) std::printf("Bugs    : %ld\n", static_cast<long>(gulBugs));
    std::printf("Errors  : %ld\n", static_cast<long>(gulErrors));
    if (gulWarnings) std::printf("Warnings: %ld\n", static_cast<long>(gulWarnings));
    if (gulCautions) std::printf("Cautions: %ld\n", static_cast<long>(gulCautions));
    std::printf("\nFile %s\n", (gulBugs || gulErrors) ? "Failed" : "Passed");
}

void MSG_Print(const char* pszFormat, ...) {
    va_list args;
    va_start(args, pszFormat);
    std::vprintf(pszFormat, args);
    va_end(args);
}

void MSG_InitOutput() {
    // setvbuf must come before the first write to stdout; the static buffer stays alive for all
    // later output.
    static char buffer[1 << 16];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
}

void MSG_SetFormat(MSG_FORMAT eFormat) {
    gOutput.eFormat = eFormat;
    if (eFormat != MSG_FORMAT_TEXT)
        SINK_Start(eFormat == MSG_FORMAT_SARIF ? SINK_SARIF : SINK_JSONL);
}

bool MSG_IsText() { return gOutput.eFormat == MSG_FORMAT_TEXT; }

void MSG_SetFile(std::string_view szPath) { gOutput.szFile = szPath; }
const std::string& MSG_GetFile() { return gOutput.szFile; }

void MSG_Banner(const char* pszName, const char* pszVersion) {
    if (MSG_IsText())
        std::printf("%s %s\n", pszName, pszVersion);
    else
        SINK_Tool(pszName, pszVersion);
}

// The standard is remembered with the file until the file is opened.
void MSG_Checking(std::string_view szPath, const char* pszStandard) {
    if (MSG_IsText()) {
        std::printf("\nChecking %.*s for %s Compatibility...\n\n", static_cast<int>(szPath.size()),
                    szPath.data(), pszStandard);
        return;
    }
    // Nothing is sent yet; MSG_FileOpened later sends this standard with the path the file was
    // opened under.
    gOutput.szFile = szPath;
    gOutput.szStandard = pszStandard;
}

void MSG_FileOpened(std::string_view szPath) {
    if (MSG_IsText()) return;
    gOutput.szFile = szPath;
    SINK_FileChecked(szPath, gOutput.szStandard);
}

void MSG_Usage(const char* pszFormat, ...) {
    va_list args;
    va_start(args, pszFormat);
    if (MSG_IsText()) {
        std::vprintf(pszFormat, args);
    } else {
        std::string& szText = FormatBuffer();
        const int iLength = FormatInto(szText, pszFormat, args);
        SINK_UsageText(std::string_view(szText.data(), static_cast<size_t>(iLength)));
    }
    va_end(args);
}

// Counted in no total, since neither branch touches a counter; in the machine-readable forms the
// text also serves as its own format.
void MSG_Exiting(unsigned long ulLine, const char* pszText) {
    if (MSG_IsText())
        std::printf("ERROR (line %*lu) - %s\n", 4, ulLine, pszText);
    else
        Deliver(MSG_ERROR_LINE, ulLine, pszText, pszText);
}

void MSG_Found(MSG_KIND eKind, unsigned long ulLine, std::string_view szFormat,
               std::string_view szText) {
    if (!MSG_IsText()) Deliver(eKind, ulLine, szFormat, szText);
}

void MSG_Verdict(bool bFailed) {
    if (!MSG_IsText()) SINK_Verdict(bFailed);
}

// The sink is finished before the flush, so the machine-readable output is complete when std::exit
// ends the process.
void MSG_Exit(int iStatus) {
    if (!MSG_IsText()) SINK_Finish(iStatus);
    std::fflush(stdout);
    std::exit(iStatus);
}

void MSG_AssertFailed(const char* pszModule, int iLine) {
    if (MSG_IsText()) {
        std::printf("%s:%d:assertion failed.\n", pszModule, iLine);
    } else {
        // A module name too long for 256 bytes only shortens the text.
        char aText[256];
        std::snprintf(aText, sizeof aText, "%s:%d:assertion failed.", pszModule, iLine);
        Deliver(MSG_BUG, 0, "%s:%d:assertion failed.", aText);
    }
    MSG_Exit(3);
}
