/*
 * Reads the file header keywords of one file into an HDR record and checks them. HDR_Init creates
 * the record, hands it to the current root and clears the parse state; HDR_HandleLine then sends
 * each keyword line to KeywordLine and each data line to DataLine, which appends it to the text
 * keyword named last. The [IBIS Ver] argument sets giVersionClass and giNewerClass, and later
 * rules such as the File_name length limit read the class already set. HDR_EndKeyword closes the
 * header at the first keyword outside the header group, checking the three required keywords,
 * after which every header line is an orphan.
 */
#include "root/hdr.h"

#include <cstring>
#include <memory>

#include "cmn/cmn.h"
#include "cmn/string.h"
#include "main/msg.h"
#include "root/ibis.h"

namespace {

// What the header reader remembers between lines, cleared by each [IBIS Ver].
struct ParseState {
    // Non-owning: the root given the record by HDR_Init owns it. Null before HDR_Init and after
    // HDR_EndKeyword closes the header, which turns every header line into an orphan.
    HDR* gpHdr = nullptr;
    // The last header keyword read; DataLine appends continuation lines to the text keyword named
    // here and reports an orphan for any other.
    KEYWORD_ID geHdrKeyword = KEYWORD_ID::NOT_KEY;
    bool bIbisVersionSeen = false;
    bool bFileNameSeen = false;
    bool bFileRevSeen = false;
    bool bDateSeen = false;
    bool bSourceSeen = false;
    bool bNotesSeen = false;
    bool bDisclaimerSeen = false;
    bool bCopyrightSeen = false;
};
ParseState gState;

// Versions whose first digit becomes the version class, e.g. "3.1" gives class 3.
const char* const kLegalVersions[] = {"2.0", "2.1", "3.0", "3.1", "3.2", "4.0", "4.1", "4.2"};
// Accepted only through HDR_AcceptsNewerVersion, which also needs gbAcceptNewer.
const char* const kNewerVersions[] = {"5.0", "5.1", "6.0", "6.1", "7.0", "7.1", "7.2"};

// The first piece is stored as it is, even when empty; later pieces follow a line feed.
void AppendText(std::string& szText, bool& bGiven, std::string_view piece) {
    // Example: pieces "" then "a" give "\na", since bGiven, not emptiness, decides the separator.
    if (bGiven) szText += '\n';
    szText.append(piece);
    bGiven = true;
}

// The text and the seen flag are set even for an empty or illegal version; the classes change only
// for a recognised one, so an illegal version leaves the previous class in force.
void VersionRule(std::string_view arg) {
    HDR& hdr = *gState.gpHdr;
    gState.bIbisVersionSeen = true;
    CMN_SetText(hdr.szIbisVersion, arg, 70, "IBIS_Version");
    if (arg.empty()) return;
    for (const char* pszVersion : kLegalVersions) {
        if (arg == pszVersion) {
            // For "4.1" the class is 4; giNewerClass 0 marks a version read by its own rules.
            giVersionClass = arg.front() - '0';
            giNewerClass = 0;
            return;
        }
    }
    if (HDR_AcceptsNewerVersion(arg)) {
        // A newer version such as "6.1" is read as class 4 with giNewerClass 6.
        giVersionClass = 4;
        giNewerClass = arg.front() - '0';
        return;
    }
    MSG_ErrorLine("Illegal IBIS_Version '%.*s'.", SV_ARG(arg));
}

// Letters, digits and the punctuation that DOS allows in a file name.
bool IsDosCharacter(char c) {
    // The '\0' test is needed because strchr finds the string's terminator, which would otherwise
    // count a null byte as legal.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           (c != '\0' && std::strchr("!#$%&'()-.@^_{}~`", c));
}

void FileNameRule(std::string_view arg) {
    HDR& hdr = *gState.gpHdr;
    // A repeat is reported and dropped; the first name stays.
    if (gState.bFileNameSeen) {
        MSG_ErrorLine("Duplicate File_name keyword.");
        return;
    }
    gState.bFileNameSeen = true;
    // The limit depends on the class set by an earlier [IBIS Ver]: 12 characters for class 2 or
    // below, 24 for class 3, 44 from class 4.
    if (giVersionClass <= 2)
        CMN_SetText(hdr.szFileName, arg, 12, "File_name");
    else
        CMN_SetLongText(hdr.szFileName, arg, giVersionClass == 3 ? 24 : 44, "File_name");

    // Checks run on the stored, possibly shortened, name; an empty one skips them all.
    const std::string& szName = hdr.szFileName;
    if (szName.empty()) return;
    bool bPeriodSeen = false;
    for (char c : szName) {
        // An upper-case letter is reported only as upper case, not also as a DOS error, and each
        // offending character gets its own message.
        if (c >= 'A' && c <= 'Z')
            MSG_ErrorLine("File_name '%s' contains an upper case character '%c'.", szName.c_str(),
                          c);
        else if (!IsDosCharacter(c))
            MSG_ErrorLine("File_name '%s' contains a character '%c' that is illegal for DOS.",
                          szName.c_str(), c);
        if (c == '.') {
            // Each period after the first is reported, so "a.b.c.d" gives two errors.
            if (bPeriodSeen)
                MSG_ErrorLine("File_name '%s' contains more than one period.", szName.c_str());
            bPeriodSeen = true;
        }
    }
    if (!bPeriodSeen) MSG_ErrorLine("File_name '%s' must contain one period.", szName.c_str());
    const std::string& szOpened = PARSE_GetFileName();
    // The name of the file being read must match, ignoring case.
    if (!CMN_EqualNoCase(szOpened, szName))
        MSG_ErrorLine("File name opened '%s' not the same as File_name '%s'.", szOpened.c_str(),
                      szName.c_str());
    CMN_CheckReservedWord(szName);
}

// A text keyword: a repeat is reported (except [Disclaimer]) and its argument
// dropped, while its data lines are still appended.
void TextKeyword(bool& bSeen, const char* pszDuplicate, std::string& szText, bool& bGiven,
                 std::string_view arg) {
    if (bSeen && pszDuplicate) {
        MSG_ErrorLine("%s", pszDuplicate);
        return;
    }
    bSeen = true;
    AppendText(szText, bGiven, arg);
}

void KeywordLine(KEYWORD_ID eKeyword, std::string_view text) {
    HDR& hdr = *gState.gpHdr;
    // Recorded before the handler runs, even for a repeated keyword, so the data lines that follow
    // still go to that keyword.
    gState.geHdrKeyword = eKeyword;
    CMN_SkipKeyword(text);
    switch (eKeyword) {
        case KEYWORD_ID::IBIS_VER: VersionRule(text); break;
        case KEYWORD_ID::FILE_NAME: FileNameRule(text); break;
        case KEYWORD_ID::FILE_REV:
            // A repeated File_Rev is reported and the first value kept; Date below works the same
            // way.
            if (gState.bFileRevSeen) {
                MSG_ErrorLine("Duplicate File_Rev keyword.");
                break;
            }
            gState.bFileRevSeen = true;
            CMN_SetText(hdr.szFileRev, text, 70, "File_Rev");
            CMN_CheckReservedWord(hdr.szFileRev);
            break;
        case KEYWORD_ID::DATE:
            if (gState.bDateSeen) {
                MSG_ErrorLine("Duplicate Date keyword.");
                break;
            }
            gState.bDateSeen = true;
            CMN_SetText(hdr.szDate, text, 40, "Date");
            CMN_CheckReservedWord(hdr.szDate);
            break;
        case KEYWORD_ID::SOURCE:
            TextKeyword(gState.bSourceSeen, "Duplicate Source keyword.", hdr.pszSource,
                        hdr.bSourceGiven, text);
            break;
        case KEYWORD_ID::NOTES:
            TextKeyword(gState.bNotesSeen, "Duplicate Notes keyword.", hdr.pszNotes,
                        hdr.bNotesGiven, text);
            break;
        case KEYWORD_ID::DISCLAIMER:
            TextKeyword(gState.bDisclaimerSeen, nullptr, hdr.pszDisclaimer, hdr.bDisclaimerGiven,
                        text);
            break;
        case KEYWORD_ID::COPYRIGHT:
            TextKeyword(gState.bCopyrightSeen, "Duplicate Copyright keyword.", hdr.pszCopyright,
                        hdr.bCopyrightGiven, text);
            break;
        default: MSG_BugLine("Bad keyword type passed to hdr."); break;
    }
}

void DataLine(std::string_view text) {
    HDR& hdr = *gState.gpHdr;
    switch (gState.geHdrKeyword) {
        case KEYWORD_ID::SOURCE: AppendText(hdr.pszSource, hdr.bSourceGiven, text); break;
        case KEYWORD_ID::NOTES: AppendText(hdr.pszNotes, hdr.bNotesGiven, text); break;
        case KEYWORD_ID::DISCLAIMER:
            AppendText(hdr.pszDisclaimer, hdr.bDisclaimerGiven, text);
            break;
        case KEYWORD_ID::COPYRIGHT: AppendText(hdr.pszCopyright, hdr.bCopyrightGiven, text); break;
        // Data after [IBIS Ver], [File Name], [File Rev] or [Date] lands here, since only the four
        // text keywords take continuation lines.
        default: MSG_ErrorLine("Orphan Data Line."); break;
    }
}

}  // namespace

bool HDR_AcceptsNewerVersion(std::string_view szVersion) {
    // Without gbAcceptNewer no newer version is accepted; with it, only an exact match from
    // kNewerVersions is.
    if (!gbAcceptNewer) return false;
    for (const char* pszVersion : kNewerVersions)
        if (szVersion == pszVersion) return true;
    return false;
}

// Also nulls gpHdr, so header lines before the next HDR_Init are orphans.
void HDR_Reset() { gState = ParseState{}; }

void HDR_Init() {
    IBIS* pIbis = IBIS_Get();
    // Without a root the state is left as it was.
    if (!pIbis) {
        MSG_Bug("Unable to get ptr to IBIS struct?");
        return;
    }
    auto pHdr = std::make_unique<HDR>();
    // A fresh state per header, so seen flags from an earlier header raise no duplicate errors.
    gState = ParseState{};
    gState.gpHdr = pHdr.get();
    IBIS_AddHeader(*pIbis, std::move(pHdr));
}

void HDR_HandleLine(LINE_KIND eLine, KEYWORD_ID eKeyword, std::string_view text) {
    if (eLine == LINE_KEYWORD) {
        if (!gState.gpHdr) {
            MSG_ErrorLine("Orphan File Header keyword.");
            return;
        }
        KeywordLine(eKeyword, text);
    } else if (eLine == LINE_DATA) {
        if (!gState.gpHdr) {
            MSG_ErrorLine("Orphan Data Line.");
            return;
        }
        DataLine(text);
    } else {
        MSG_BugLine("Bad line type passed to hdr.");
    }
}

void HDR_EndKeyword(KEYWORD_ID eNext) {
    if (!gState.gpHdr) return;
    // A second [IBIS Ver] while the header is open is reported, and the header stays open.
    if (eNext == KEYWORD_ID::IBIS_VER) {
        MSG_ErrorLine("Duplicate IBIS_Ver keyword");
        return;
    }
    if (eNext >= KEYWORD_ID::FILE_NAME && eNext <= KEYWORD_ID::COPYRIGHT) return;
    // Any other keyword closes the header: only IBIS_Version, File_name and File_Rev are required,
    // and nulling gpHdr makes later header lines orphans.
    CMN_RequireKeyword("IBIS_Version", gState.bIbisVersionSeen);
    CMN_RequireKeyword("File_name", gState.bFileNameSeen);
    CMN_RequireKeyword("File_Rev", gState.bFileRevSeen);
    gState.gpHdr = nullptr;
}

int HDR_GetFileName(const HDR& hdr, std::string& szName) {
    // An empty name leaves szName untouched.
    if (hdr.szFileName.empty()) return 0;
    szName = hdr.szFileName;
    return 1;
}
