/*
 * Checks the header keywords of an IBIS 1.x file during the first pass and records them in one
 * LGHDR, which the run reads back through LGHDR_Get. Each keyword may be given once; a repeat is
 * reported and the first value kept. A missing version, or one other than 1.0 or 1.1, makes
 * LGHDR_Version return false, and reading of the file stops. [File Name] is checked against the
 * opened file's name and against the DOS rules for names.
 */
#include "legacy/lghdr.h"

#include "cmn/string.h"
#include "legacy/lgmsg.h"
#include "legacy/lgread.h"

namespace {

constexpr size_t kDateWidth = 40;
// DOS names: at most eight characters before the period.
constexpr size_t kBaseNameWidth = 8;

struct HeaderState {
    LGHDR hdr;
    LGITEMS items;
};
HeaderState gHdr;

// The name part of a DOS file name may hold lower-case letters, digits and
// these characters.
bool IsFileNameChar(char c) {
    // Upper-case letters are not in the set, so a base name such as "aB" fails at 'B'.
    static constexpr std::string_view kOthers = "_^$~!#%&-{}()@'`";
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           kOthers.find(c) != std::string_view::npos;
}

// The one item of [File Name] or [File Rev], or nullptr when the keyword is
// repeated or empty (both reported). A repeat keeps the first value.
const std::string_view* TakeItem(const LGLINE& line, bool& bSeen, const char* pszLabel,
                                 const char* pszMissing) {
    // The earlier value stays, and nothing more is read from the repeat.
    if (bSeen) {
        LGMSG(21, pszLabel);
        return nullptr;
    }
    bSeen = true;
    LGREAD_SplitItems(line.rest, gHdr.items);
    const size_t uiFound = gHdr.items.Count();
    if (uiFound == 0) {
        LGMSG(20, pszLabel, pszMissing);
        return nullptr;
    }
    // Extra items are reported, but only the first one is used.
    if (uiFound > 1) LGREAD_KeywordItemCount(line.eKeyword, uiFound, 1);
    return gHdr.items.Get(0);
}

}  // namespace

void LGHDR_Reset() { gHdr.hdr = {}; }

const LGHDR& LGHDR_Get() { return gHdr.hdr; }

bool LGHDR_Version(const LGLINE& line) {
    LGHDR& hdr = gHdr.hdr;
    // Returning true keeps reading: a second version line neither replaces nor refuses the first.
    if (hdr.bVersionSeen) {
        LGMSG(21, "IBIS Ver");
        return true;
    }
    hdr.bVersionSeen = true;
    if (LGREAD_GetKeywordLines() != 1) LGMSG(40);
    LGREAD_SplitItems(line.rest, gHdr.items);
    const size_t uiFound = gHdr.items.Count();
    if (uiFound != 1) LGREAD_KeywordItemCount(LGK_IBIS_VER, uiFound, 1);
    // An empty version counts as refused, so the rest of the file is not read.
    if (uiFound == 0) {
        LGMSG(41);
        hdr.bVersionRefused = true;
        return false;
    }
    const std::string_view version = gHdr.items.items[0];
    // The version is compared as text, so "1.10" or "1" is refused.
    if (version != "1.0" && version != "1.1") {
        LGMSG(42, version);
        hdr.bVersionRefused = true;
        return false;
    }
    hdr.szVersion = version;
    return true;
}

void LGHDR_FileName(const LGLINE& line, std::string_view szOpenedName) {
    LGHDR& hdr = gHdr.hdr;
    const std::string_view* pName = TakeItem(line, hdr.bFileNameSeen, "File Name", "filename");
    if (!pName) return;
    const std::string_view name = *pName;
    hdr.szFileName = name;
    // Case is ignored here, but the extension test below requires lower-case "ibs".
    if (!CMN_EqualNoCase(name, szOpenedName)) LGMSG(37, szOpenedName, name);
    const size_t uiDot = name.rfind('.');
    // Without a period there is no base name to check, so only the extension is reported.
    if (uiDot == std::string_view::npos) {
        LGMSG(38);
        return;
    }
    const std::string_view base = name.substr(0, uiDot);
    if (base.size() > kBaseNameWidth) LGMSG(36);
    if (name.substr(uiDot + 1) != "ibs") LGMSG(38);
    // Each bad character is reported together with the rest of the base from that point. For
    // example, base "aBC" reports "BC" and then "C".
    for (size_t i = 0; i < base.size(); ++i)
        if (!IsFileNameChar(base[i])) LGMSG(39, base.substr(i));
}

void LGHDR_FileRev(const LGLINE& line) {
    LGHDR& hdr = gHdr.hdr;
    if (const std::string_view* pRev = TakeItem(line, hdr.bFileRevSeen, "File Rev", "revision"))
        hdr.szFileRev = *pRev;
}

void LGHDR_Date(const LGLINE& line) {
    LGHDR& hdr = gHdr.hdr;
    if (hdr.bDateSeen) {
        LGMSG(21, "Date");
        return;
    }
    hdr.bDateSeen = true;
    const std::string_view date = LGREAD_Text(line.rest);
    // Unlike component names, an over-long date is not cut; it is reported and not stored.
    if (date.size() > kDateWidth)
        LGMSG(34, "Date", "40");
    else
        hdr.szDate = date;
}

void LGHDR_Text(const LGLINE& line) {
    LGHDR& hdr = gHdr.hdr;
    const bool bSource = line.eKeyword == LGK_SOURCE;
    bool& bSeen = bSource ? hdr.bSourceSeen : hdr.bNotesSeen;
    // The text itself is not read. A repeat is reported, and the flag simply stays set.
    if (bSeen) LGMSG(21, bSource ? "Source" : "Notes");
    bSeen = true;
}
