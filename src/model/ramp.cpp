/*
 * Parses the lines under a [Ramp] keyword into a RAMP record. RAMP_Begin creates the record and
 * remembers the keyword's line. RAMP_AddLine sends each data line, by its leading name, to the
 * dV/dt reader or the R_load reader. RAMP_End reports any edge rate still absent and cites the
 * remembered line. That line number is the only shared state, and RAMP_Reset clears it for each
 * file, so Begin must come before AddLine and End.
 */
#include "model/ramp.h"

#include "cmn/string.h"
#include "main/msg.h"
#include "parse/parse.h"

namespace {

const char* const kModule = "ramp";
enum POSITION {
    POS_SKIP_KEYWORD = 1,
};

const char* const kCornerWords[3] = {"Typical", "Minimum", "Maximum"};
const char* const kMissingWords[3] = {"typical", "minimum", "maximum"};

// Everything the ramp reader remembers between lines, in one place.
struct ParseState {
    // Set by RAMP_Begin and read only by RAMP_End for its messages, so a second Begin before End
    // overwrites it.
    unsigned long uiRampLine = 0;  // the [Ramp] keyword line
};
ParseState gState;

// Reads "dV/dT" (or NA) into one corner. A ratio is three items when split
// at the slash; blanks around the slash have already split it into several
// line items, so such a corner never reads.
void ReadRatio(std::string_view item, const char* pszName, int iCorner, RAMPRATIO::CORNER& corner) {
    ITEMS parts;
    // With the slash as a separator, "2.0/1n" becomes the three items "2.0", "/" and "1n", while a
    // lone word such as NA stays one item.
    CMN_SplitItems(item, 3, parts, '/');
    // NA is matched case-insensitively against the whole item and sets status 2 with no numbers.
    if (parts.uiFound == 1 && CMN_EqualNoCase(item, "NA")) {
        corner.eStatus = 2;
        return;
    }
    double dDv = 0.0, dDt = 0.0;
    int iDv = 0, iDt = 0;
    // Both results stay 0 unless the item has exactly the value-slash-value shape, so any other
    // shape lands in the error below and leaves the corner at status 0.
    if (parts.uiFound == 3 && parts.aItems[1] == "/") {
        iDv = CMN_GetValue(parts.aItems[0], dDv);
        iDt = CMN_GetValue(parts.aItems[2], dDt);
    }
    if (iDv == 0 || iDt == 0) {
        MSG_ErrorLine("Invalid %s %s Value (\"%.*s\")", pszName, kCornerWords[iCorner],
                      SV_ARG(item));
        return;
    }
    // A result of 2 still stores the number, only with a warning.
    if (iDv == 2)
        MSG_WarningLine("Suspicious %s %s Value (\"%.*s\"); Numeric in Scale",
                        kCornerWords[iCorner], pszName, SV_ARG(parts.aItems[0]));
    if (iDt == 2)
        MSG_WarningLine("Suspicious %s %s Value (\"%.*s\"); Numeric in Scale",
                        kCornerWords[iCorner], pszName, SV_ARG(parts.aItems[2]));
    corner.dDv = dDv;
    corner.dDt = dDt;
    corner.eStatus = 1;
}

// An edge rate is a rise or fall of the voltage over a positive time, so both
// steps must be positive.
void CheckRatioSigns(const RAMPRATIO::CORNER& corner) {
    // Corners that are absent, unreadable or NA carry no numbers to check.
    if (corner.eStatus != 1) return;
    if (!(corner.dDv > 0)) MSG_ErrorLine("%s must be greater than 0 in a Ramp specification", "dV");
    if (!(corner.dDt > 0)) MSG_ErrorLine("%s must be greater than 0 in a Ramp specification", "dT");
}

// Reads one dV/dt_r or dV/dt_f line into a new RAMPRATIO in the slot; a second line for the same
// edge is refused and leaves the first untouched.
void ReadDvDt(std::string_view values, const char* pszName, std::unique_ptr<RAMPRATIO>& slot,
              const char* pszOwnerName) {
    if (slot) {
        MSG_ErrorLine("%s Already Defined For Model '%s'", pszName, pszOwnerName);
        return;
    }
    // The record exists from here on, so RAMP_End counts the edge as given even when every corner
    // below fails to read.
    RAMPRATIO& ratio = *(slot = std::make_unique<RAMPRATIO>());
    ITEMS items;
    CMN_SplitItems(values, 3, items);
    // One or two values report each missing corner by name, so two values report only the maximum;
    // zero values, or more than three, report the count instead.
    if (items.uiFound >= 1 && items.uiFound < 3) {
        for (unsigned i = items.uiFound; i < 3; ++i)
            MSG_ErrorLine("No %s Value Was Provided for %s", kMissingWords[i], pszName);
    } else if (items.uiFound != 3) {
        MSG_ErrorLine("Incorrect Number of Line Items (%d) For %s: Expecting %d",
                      static_cast<int>(items.uiFound), pszName, 3);
    }
    // The kept items fill typical, minimum and maximum in order, and corners past them stay at
    // status 0.
    for (unsigned i = 0; i < items.uiKept; ++i)
        ReadRatio(items.aItems[i], pszName, static_cast<int>(i), ratio.aCorners[i]);

    // The typical corner must hold numbers, while NA is accepted for minimum and maximum; each
    // corner's signs are checked only when it was read as numbers.
    const RAMPRATIO::CORNER& typ = ratio.aCorners[0];
    if (typ.eStatus == 2)
        MSG_ErrorLine("'NA' not allowed for %s Typical value", pszName);
    else
        CheckRatioSigns(typ);
    CheckRatioSigns(ratio.aCorners[1]);
    CheckRatioSigns(ratio.aCorners[2]);
}

void ReadRLoad(std::string_view text, RAMP& ramp, const char* pszOwnerName) {
    // A second R_load line is refused, and the first value is kept.
    if (ramp.bRLoadGiven) {
        MSG_ErrorLine("%s Already Defined For Model '%s'", "R_load", pszOwnerName);
        return;
    }
    ITEMS items;
    // The whole line is passed, so the name is matched again together with its value; null means
    // the line could not be read that way.
    const std::string_view* pValue = CMN_SplitNameValue(text, items, "R_load");
    if (!pValue) {
        MSG_ErrorLine("Invalid Ramp %s Line", "R_load");
        return;
    }
    const std::string_view value = *pValue;
    double dValue = 0.0;
    const int iResult = CMN_GetValue(value, dValue);
    if (iResult == 0) {
        MSG_ErrorLine("Invalid %s Value (\"%.*s\")", "R_load", SV_ARG(value));
        return;
    }
    if (iResult == 2)
        MSG_WarningLine("Suspicious %s %s Value (\"%.*s\"); Numeric in Scale", "Ramp", "R_load",
                        SV_ARG(value));
    ramp.dRLoad = dValue;
    // Set only after a value was stored, so after a refused line a later R_load line can still be
    // read.
    ramp.bRLoadGiven = 1;
}

}  // namespace

void RAMP_Reset() { gState = ParseState{}; }

void RAMP_Begin(std::string_view text, std::unique_ptr<RAMP>& slot) {
    // The earlier ramp is reported and then discarded in favour of a fresh one.
    if (slot) MSG_ErrorLine("Ramp Already Defined");
    slot = std::make_unique<RAMP>();
    CMN_CheckKeywordAlone(text, "Ramp", kModule, POS_SKIP_KEYWORD);
    gState.uiRampLine = PARSE_GetLineNumber();
}

void RAMP_AddLine(std::string_view text, RAMP& ramp, const char* pszOwnerName) {
    // The name ends at a blank or at '='.
    ITEMS name;
    CMN_SplitItems(text, 1, name, '=');
    // Without a name item the name is empty and matches nothing, so the line is reported as
    // unknown.
    const std::string_view item = name.uiKept ? name.aItems[0] : std::string_view{};
    // The values start right after the name item, which is a view into text; for "dV/dt_r 1/1n
    // 1/2n 1/0.5n" they are everything after "dV/dt_r".
    const std::string_view values =
        text.substr(item.empty() ? 0 : item.data() + item.size() - text.data());
    // Names are compared case-sensitively; R_load gets the whole line rather than the values.
    if (item == "dV/dt_r")
        ReadDvDt(values, "dV/dt_r", ramp.pDvDtR, pszOwnerName);
    else if (item == "dV/dt_f")
        ReadDvDt(values, "dV/dt_f", ramp.pDvDtF, pszOwnerName);
    else if (item == "R_load")
        ReadRLoad(text, ramp, pszOwnerName);
    else
        MSG_ErrorLine("Unknown Line Among Ramp Data");
}

void RAMP_End(const RAMP& ramp) {
    const int iLine = static_cast<int>(gState.uiRampLine);
    // Each edge is checked only for a record, so an edge whose line was given but failed to read
    // still passes.
    if (!ramp.pDvDtR) MSG_Error("%s Not Defined For Ramp Beginning on Line %d", "dV/dt_r", iLine);
    if (!ramp.pDvDtF) MSG_Error("%s Not Defined For Ramp Beginning on Line %d", "dV/dt_f", iLine);
}
