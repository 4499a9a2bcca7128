#pragma once
// The message reporter: every finding leaves the program through these calls.
#include <string>
#include <string_view>

enum MSG_KIND {
    MSG_BUG = 0,
    MSG_BUG_LINE = 1,
    MSG_ERROR = 2,
    MSG_ERROR_LINE = 3,
    MSG_WARNING = 4,
    MSG_WARNING_LINE = 5,
    MSG_CAUTION = 6,
    MSG_CAUTION_LINE = 7,
    MSG_NOTE = 8,
    MSG_NOTE_LINE = 9,
};

// Running totals of the whole process; never reset between files.
extern unsigned long gulBugs;
extern unsigned long gulErrors;
extern unsigned long gulWarnings;
extern unsigned long gulCautions;

// Cautions print only when the user asked for them; set by the driver.
extern int gbSuppressCautions;

#define MSG_PRINTF(fmt, args) [[gnu::format(printf, fmt, args)]]

MSG_PRINTF(2, 3) void MSG_Report(MSG_KIND eKind, const char* pszFormat, ...);
MSG_PRINTF(1, 2) void MSG_Bug(const char* pszFormat, ...);
MSG_PRINTF(1, 2) void MSG_BugLine(const char* pszFormat, ...);
MSG_PRINTF(1, 2) void MSG_Error(const char* pszFormat, ...);
MSG_PRINTF(1, 2) void MSG_ErrorLine(const char* pszFormat, ...);
MSG_PRINTF(1, 2) void MSG_Warning(const char* pszFormat, ...);
MSG_PRINTF(1, 2) void MSG_WarningLine(const char* pszFormat, ...);
MSG_PRINTF(1, 2) void MSG_Caution(const char* pszFormat, ...);
MSG_PRINTF(1, 2) void MSG_Note(const char* pszFormat, ...);
MSG_PRINTF(1, 2) void MSG_NoteLine(const char* pszFormat, ...);

// The counts and the verdict "Passed" or "Failed".
void MSG_PrintSummary();

// Which layout a text of this length gets: true for the two-line form.
bool MSG_UsesTwoLines(MSG_KIND eKind, unsigned long ulLength);

// Where the findings go: the text layout, or one of the machine-readable forms.
enum MSG_FORMAT {
    MSG_FORMAT_TEXT = 0,
    MSG_FORMAT_JSONL = 1,
    MSG_FORMAT_SARIF = 2,
};
// Chosen once, before anything is printed.
void MSG_SetFormat(MSG_FORMAT eFormat);
bool MSG_IsText();

// The file being read, which machine-readable findings name. The checker of a
// file sets it when it opens the file; a nested read gives it back after.
void MSG_SetFile(std::string_view szPath);
const std::string& MSG_GetFile();

// The first line of every run: the program's name and version.
void MSG_Banner(const char* pszName, const char* pszVersion);
// The line that starts the check of a file against a version of the standard
// ("IBIS 4.2"); in the machine-readable forms the file becomes the one being read.
void MSG_Checking(std::string_view szPath, const char* pszStandard);
// The file, under the path it was opened with, is being read and checked.
void MSG_FileOpened(std::string_view szPath);
// One line of a usage text.
MSG_PRINTF(1, 2) void MSG_Usage(const char* pszFormat, ...);
// An error that ends the run before any check: not counted, no summary follows.
void MSG_Exiting(unsigned long ulLine, const char* pszText);
// A finding formatted elsewhere (the IBIS 1.x checker's own messages), for the
// machine-readable forms only: the caller prints and counts its text output.
void MSG_Found(MSG_KIND eKind, unsigned long ulLine, std::string_view szFormat,
               std::string_view szText);
// The verdict of a summary printed elsewhere, for the machine-readable forms.
void MSG_Verdict(bool bFailed);

// Standard output is fully buffered; everything that ends the process goes
// through here so that nothing written is lost.
MSG_PRINTF(1, 2) void MSG_Print(const char* pszFormat, ...);
void MSG_InitOutput();
[[noreturn]] void MSG_Exit(int iStatus);

// A broken internal precondition: print where, flush, and end with status 3.
[[noreturn]] void MSG_AssertFailed(const char* pszModule, int iLine);
#define CMN_ASSERT(cond, module)                         \
    do {                                                 \
        if (!(cond)) MSG_AssertFailed(module, __LINE__); \
    } while (0)
