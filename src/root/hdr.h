#pragma once
// The file header: [IBIS Ver], [File Name], [File Rev], [Date] and the text keywords.
#include <string>
#include <string_view>

#include "parse/parse.h"

struct HDR {
    std::string szIbisVersion;  // at most 70 characters
    std::string szFileName;     // at most 1024 characters
    std::string szFileRev;      // at most 70 characters
    std::string szDate;         // at most 40 characters
    // The text keywords, their lines joined with line feeds.
    std::string pszSource;
    std::string pszNotes;
    std::string pszDisclaimer;
    std::string pszCopyright;
    bool bSourceGiven = false;
    bool bNotesGiven = false;
    bool bDisclaimerGiven = false;
    bool bCopyrightGiven = false;
};

// Forgets the header of the previous file.
void HDR_Reset();
void HDR_Init();
void HDR_HandleLine(LINE_KIND eLine, KEYWORD_ID eKeyword, std::string_view text);
void HDR_EndKeyword(KEYWORD_ID eNext);
// True for a version of IBIS 5.0 to 7.2 while --accept-newer is given: such a
// file is read with the rules of 4.2 and the newer keywords.
bool HDR_AcceptsNewerVersion(std::string_view szVersion);
// 1 and the declared file name when the header has one, else 0.
int HDR_GetFileName(const HDR& hdr, std::string& szName);
