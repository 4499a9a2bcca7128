/*
 * Formats the checker's numbered messages from a fixed table and counts them by severity. In text
 * mode it prints each one as a line; otherwise it hands each one to the general reporter.
 * LGMSG_Report finds the entry by number, fills its placeholders with the given arguments and
 * picks a prefix by severity, and LGMSG_PrintSummary later prints counts and a verdict from the
 * same counters. The formatted text, the printed line and the label share buffers in gMsg that
 * each call overwrites. LGMSG_Reset clears only the counters.
 */
#include "legacy/lgmsg.h"

#include <cstdio>

#include "legacy/lgread.h"
#include "main/msg.h"

namespace {

// Stored in each table entry; a severity also indexes kKinds and chooses the text prefix and the
// counter.
enum SEVERITY {
    SEV_BUG = 1,
    SEV_ERROR = 2,
    SEV_ERROR_LINE = 3,
    SEV_WARNING = 4,
};

struct LEGACY_MESSAGE {
    int iNumber;
    int iSeverity;
    const char* pszFormat;
};

// The checker's own message table, numbered as its users know the messages.
const LEGACY_MESSAGE LEGACY_MESSAGES[] = {
    {2, SEV_BUG, "Unhandled Keyword: %s"},
    {3, SEV_BUG, "Reached Maximum Pin Count On Component '%s'"},
    {4, SEV_BUG, "Unhandled Model Subparameter: %s"},
    {5, SEV_ERROR, "Filename Requires 'ibs' Extension.  ABORTING!!!"},
    {6, SEV_ERROR, "Missing Keyword: %s"},
    {7, SEV_ERROR, "Unable To Open File '%s'"},
    {8, SEV_ERROR, "Unable To Rewind File For Second (Component) Pass"},
    {9, SEV_ERROR, "Package '%s' Subparameter Not Defined For Component '%s'"},
    {10, SEV_ERROR, "'%s' Keyword Not Defined For Component '%s'"},
    {11, SEV_ERROR, "'%s' Subparameter Not Defined for Model '%s'"},
    {12, SEV_ERROR, "'Voltage Range' Keyword Not Defined For Model '%s'"},
    {13, SEV_ERROR, "'Ramp' Keyword Not Defined For Model '%s'"},
    {14, SEV_ERROR, "Ramp '%s' Subparameter Not Defined for Model '%s'"},
    {15, SEV_ERROR, "'%s' Keyword Missing Data For Model '%s'"},
    {16, SEV_ERROR, "Model '%s': '%s' Curve Requires More Than 1 Entry"},
    {17, SEV_ERROR, "'Pin' Keyword Missing Data For Component '%s'"},
    {18, SEV_ERROR, "Model '%s' %s Curve %s With A Typical Value of 'NA'"},
    {19, SEV_ERROR_LINE, "Keywords Must Begin In Column 1"},
    {20, SEV_ERROR_LINE, "'%s' Keyword Missing %s"},
    {21, SEV_ERROR_LINE, "'%s' Keyword Already Defined"},
    {22, SEV_ERROR_LINE, "'%s' Subparameter Missing %s"},
    {23, SEV_ERROR_LINE, "Incorrect Number of Line Items (%s) For %s: Expecting %s"},
    {24, SEV_ERROR_LINE, "Too Many Line Items For '%s'"},
    {25, SEV_ERROR_LINE, "Orphaned Keyword '%s'.  Needs a '%s'"},
    {26, SEV_ERROR_LINE, "Invalid %s Value (\"%s\")"},
    {27, SEV_ERROR_LINE, "Expecting Keyword.  Invalid Line"},
    {28, SEV_ERROR_LINE, "Exceeds 80 characters"},
    {29, SEV_ERROR_LINE, "Keyword Missing Ending Bracket (']')"},
    {30, SEV_ERROR_LINE, "Invalid Keyword"},
    {31, SEV_ERROR_LINE, "Invalid Comment Character '%1.1s'"},
    {32, SEV_ERROR_LINE, "Invalid Comment Character Definition"},
    {33, SEV_ERROR_LINE, "Non-Comment Line Exists After 'End' Keyword"},
    {34, SEV_ERROR_LINE, "%s Over %s Characters Long"},
    {35, SEV_ERROR_LINE, "Pin '%s' %s Over 20 Characters Long"},
    {36, SEV_ERROR_LINE, "File name Too Long"},
    {37, SEV_ERROR_LINE, "File name (\"%s\") Does Not Match Internal Name (\"%s\")"},
    {38, SEV_ERROR_LINE, "File name Requires 'ibs' Extension"},
    {39, SEV_ERROR_LINE, "Invalid Character (\"%1.1s\") In File name"},
    {40, SEV_ERROR_LINE, "'IBIS Ver' Keyword Not First In File"},
    {41, SEV_ERROR_LINE, "IBIS Version Cannot Be Determined.  ABORTING!!!"},
    {42, SEV_ERROR_LINE, "Invalid IBIS Version (\"%s\").  ABORTING!!!"},
    {43, SEV_ERROR_LINE, "'%s' Keyword Missing Name"},
    {44, SEV_ERROR_LINE, "'%s' Keyword Already Defined For Component '%s'"},
    {45, SEV_ERROR_LINE, "Unknown Line Among %s Data"},
    {46, SEV_ERROR_LINE, "Package Subparameter '%s' Already Defined For Component '%s'"},
    {47, SEV_ERROR_LINE, "'%s' Definition Missing '%s' Data"},
    {48, SEV_ERROR_LINE, "%s Pin Subparameter Must Be '%s'"},
    {49, SEV_ERROR_LINE, "Invalid Pin Subparameter (\"%s\")"},
    {50, SEV_ERROR_LINE, "Pin Subparameter '%s' Defined Multiple Times"},
    {51, SEV_ERROR_LINE, "Pin Subparameter '%s' Is Missing"},
    {52, SEV_ERROR_LINE, "6 Line Items Not Allowed For These Pin Definitions"},
    {53, SEV_ERROR_LINE, "Pin '%s' Already Defined"},
    {54, SEV_ERROR_LINE, "Model Name '%s' Undefined For Pin '%s'"},
    {55, SEV_ERROR_LINE, "Invalid %s Name (\"%s\"); Reserved Word."},
    {56, SEV_ERROR_LINE, "Model Name Previously Defined (\"%s\")"},
    {57, SEV_ERROR_LINE, "%s Already Defined For Model '%s'"},
    {58, SEV_ERROR_LINE, "Invalid %s Line For Model '%s'"},
    {59, SEV_ERROR_LINE, "Invalid %s (\"%s\") for Model '%s'"},
    {60, SEV_ERROR_LINE, "Invalid %s (\"%s\") for Model '%s' (try '%s')"},
    {61, SEV_ERROR_LINE, "Exceeding %s Points For %s"},
    {62, SEV_ERROR_LINE, "Maximum Item Size Exceeded"},
    {63, SEV_ERROR_LINE, "Ramp Subparameter '%s' Already Defined For Model '%s'"},
    {64, SEV_WARNING, "Suspicious %s Value (\"%s\"); Numeric In Scale."},
};
// Numbers run without gaps from here, so message n sits at index n - 2: message 57 is entry 55.
constexpr int kFirstNumber = 2;

struct MessageState {
    long lBugs = 0;
    long lErrors = 0;
    long lWarnings = 0;
    std::string szText;  // the formatted message; grows with what it shows
    std::string szOut;   // the printed form
    // Returned by reference from LGMSG_Label, so a label stays valid only until the next label is
    // built.
    std::string szLabel;
};
MessageState gMsg;

// Fills the placeholders of a table format: "%s" takes the whole argument,
// "%1.1s" its first character.
void Format(const char* pszFormat, std::initializer_list<std::string_view> args,
            std::string& szText) {
    szText.clear();
    auto pArg = args.begin();
    for (const char* p = pszFormat; *p; ++p) {
        if (*p != '%') {
            szText += *p;
            continue;
        }
        CMN_ASSERT(pArg != args.end(), "lgmsg");
        // A plain %s copies the argument and steps past the 's'; the loop's own step then passes
        // the '%'.
        if (p[1] == 's') {
            szText += *pArg;
            p += 1;
        } else {
            // Any other placeholder must be %1.1s. Four extra steps pass it, and only one
            // character is kept, so "#_char" prints as '#'.
            CMN_ASSERT(std::string_view(p).starts_with("%1.1s"), "lgmsg");
            szText += pArg->substr(0, 1);
            p += 4;
        }
        ++pArg;
    }
    // Every argument must be used, so a call with too few or too many arguments fails an
    // assertion.
    CMN_ASSERT(pArg == args.end(), "lgmsg");
}

// The reporter's kind of each severity, for the machine-readable output.
const MSG_KIND kKinds[] = {MSG_BUG, MSG_BUG, MSG_ERROR, MSG_ERROR_LINE, MSG_WARNING};

void Count(int iSeverity) {
    // Both error severities, with and without a line number, share the one error counter.
    if (iSeverity == SEV_BUG)
        ++gMsg.lBugs;
    else if (iSeverity == SEV_WARNING)
        ++gMsg.lWarnings;
    else
        ++gMsg.lErrors;
}

void Write(const std::string& szOut) { std::fwrite(szOut.data(), 1, szOut.size(), stdout); }

}  // namespace

void LGMSG_Report(int iNumber, std::initializer_list<std::string_view> args) {
    constexpr int kLast = kFirstNumber + std::size(LEGACY_MESSAGES) - 1;
    // A number outside the table, or a table out of order, fails an assertion before anything is
    // written.
    CMN_ASSERT(iNumber >= kFirstNumber && iNumber <= kLast, "lgmsg");
    const LEGACY_MESSAGE& message = LEGACY_MESSAGES[iNumber - kFirstNumber];
    CMN_ASSERT(message.iNumber == iNumber, "lgmsg");
    Format(message.pszFormat, args, gMsg.szText);

    // A text that would run past 80 columns after its prefix moves to the next
    // line, indented, where it still fits.
    const size_t uiLength = gMsg.szText.size();
    if (!MSG_IsText()) {
        // The reporter gets the table format along with the filled text and the current line
        // number.
        Count(message.iSeverity);
        MSG_Found(kKinds[message.iSeverity], static_cast<unsigned long>(LGREAD_GetLineNumber()),
                  message.pszFormat, gMsg.szText);
        return;
    }
    Count(message.iSeverity);
    std::string& szOut = gMsg.szOut;
    switch (message.iSeverity) {
        case SEV_BUG: szOut = "PROGRAM BUG - "; break;
        case SEV_ERROR: szOut = "ERROR - "; break;
        case SEV_ERROR_LINE: {
            char aPrefix[40];
            // For line numbers up to four digits the prefix is 19 characters, as in "ERROR (line
            // 12) -". A text of 60 to 72 characters then goes on the next line after six blanks; a
            // 50-character one follows a single blank.
            std::snprintf(aPrefix, sizeof aPrefix, "ERROR (line %4ld) -", LGREAD_GetLineNumber());
            szOut = aPrefix;
            szOut += (uiLength >= 60 && uiLength <= 72) ? "\n      " : " ";
            break;
        }
        default:
            // The prefix "WARNING - " is 10 characters; only texts of 70 to 73 characters move to
            // the next line.
            szOut = (uiLength >= 70 && uiLength <= 73) ? "WARNING -\n      " : "WARNING - ";
            break;
    }
    szOut += gMsg.szText;
    szOut += '\n';
    Write(szOut);
}

// ("C_comp", "Typical") gives "C_comp Typical", written into the one shared buffer.
const std::string& LGMSG_Label(std::string_view szFirst, std::string_view szSecond) {
    std::string& szLabel = gMsg.szLabel;
    szLabel.assign(szFirst);
    szLabel += ' ';
    szLabel += szSecond;
    return szLabel;
}

std::string LGMSG_Count(long lCount) { return std::to_string(lCount); }

void LGMSG_PrintSummary(std::string_view szPath) {
    if (!MSG_IsText()) {
        // Only bugs and errors fail the file; warnings are counted but leave it passed.
        MSG_Verdict(gMsg.lBugs || gMsg.lErrors);
        return;
    }
    // The Errors line always prints, even at zero. Bugs and Warnings print only when nonzero, and
    // the blank separator only when anything was counted.
    if (gMsg.lBugs || gMsg.lErrors || gMsg.lWarnings) std::printf("\n");
    if (gMsg.lBugs) std::printf("Bugs    : %ld\n", gMsg.lBugs);
    std::printf("Errors  : %ld\n", gMsg.lErrors);
    if (gMsg.lWarnings) std::printf("Warnings: %ld\n", gMsg.lWarnings);
    std::string& szOut = gMsg.szOut;
    szOut = "\nFile ";
    szOut += (gMsg.lBugs || gMsg.lErrors) ? "Failed" : "Passed";
    szOut += ": ";
    szOut += szPath;
    szOut += '\n';
    Write(szOut);
}

void LGMSG_Reset() { gMsg.lBugs = gMsg.lErrors = gMsg.lWarnings = 0; }
