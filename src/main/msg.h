#pragma once
// The message reporter: every finding leaves the program through these calls.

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
