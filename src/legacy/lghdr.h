#pragma once
// The header keywords of an IBIS 1.x file.
#include <string>
#include <string_view>

struct LGLINE;

struct LGHDR {
    std::string szVersion;
    std::string szFileName;
    std::string szFileRev;
    std::string szDate;
    bool bVersionSeen = false;
    bool bVersionRefused = false;  // no version given, or not one of 1.x
    bool bFileNameSeen = false;
    bool bFileRevSeen = false;
    bool bDateSeen = false;
    bool bSourceSeen = false;
    bool bNotesSeen = false;
};

void LGHDR_Reset();
const LGHDR& LGHDR_Get();

// [IBIS Ver]; false when the version is refused and the file is read no further.
bool LGHDR_Version(const LGLINE& line);
// [File Name], compared with the name of the file being checked.
void LGHDR_FileName(const LGLINE& line, std::string_view szOpenedName);
void LGHDR_FileRev(const LGLINE& line);
void LGHDR_Date(const LGLINE& line);
// [Source] and [Notes]: their text is not checked, only given once.
void LGHDR_Text(const LGLINE& line);
