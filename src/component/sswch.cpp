/*
 * Reads the [Series Switch Groups] definitions of a component and checks them once the file has
 * been read. The keyword line only opens the section. Each following line either starts a new
 * definition with On or Off, or continues the one gState.pFilling points at when the parser's
 * group flag is set. A "/" ends a definition, and a line without one sets the flag so that the
 * next line continues it. SSWCH_Reset clears the pointer, so no definition carries over into a new
 * component or file.
 */
#include "component/sswch.h"

#include <unordered_map>
#include <unordered_set>

#include "cmn/string.h"
#include "component/cmpnt.h"
#include "main/msg.h"
#include "parse/parse.h"

namespace {

// Longer names are reported and cut to this length.
constexpr size_t kNameLimit = 20;

// Everything the group reader remembers between lines, in one place. Whether
// a definition still waits for its "/" is the parser's flag, since any
// keyword that arrives meanwhile is reported there.
struct ParseState {
    SSWCH* pFilling = nullptr;  // the definition being filled
    // How many names of each spelling the definition being filled holds.
    std::unordered_map<std::string, unsigned> nameCounts;
};
ParseState gState;

void AddName(std::string_view item, SSWCH& sswch) {
    if (item.size() > kNameLimit)
        MSG_ErrorLine("Series switch Group name '%.*s' over %d characters long", SV_ARG(item),
                      static_cast<int>(kNameLimit));
    std::string& szName = sswch.ppszGroups.emplace_back(item.substr(0, kNameLimit));
    if (szName == "On" || szName == "Off")
        MSG_ErrorLine("Series switch Group name cannot be 'On' or 'Off'");
    // Counts belong to one definition and are cleared when the next one starts, so one name in two
    // definitions is not a duplicate. The value before the increment is how many times this name
    // came earlier in the definition.
    const unsigned uiEarlier = gState.nameCounts[szName]++;
    for (unsigned i = 0; i < uiEarlier; ++i)
        MSG_ErrorLine("Duplicate Series switch Group name '%s'", szName.c_str());
    CMN_CheckReservedWord(szName);
}

}  // namespace

void SSWCH_Reset() { gState = ParseState{}; }

void SSWCH_HandleKeyword(CMPNT& cmpnt, std::string_view arg) {
    if (!cmpnt.pSeriesSwitchGroups.empty())
        MSG_ErrorLine("Duplicate [Series_Switch_Groups] keyword found.");
    ITEMS items;
    CMN_SplitItems(arg, 0, items);
    if (items.uiFound > 0)
        MSG_ErrorLine("Incorrect Number of Line Items (%d) For %s: Expecting %d",
                      static_cast<int>(items.uiFound + 1), "Series_Switch_Groups", 1);
}

void SSWCH_HandleLine(CMPNT& cmpnt, std::string_view text) {
    ITEMS items;
    CMN_SplitItems(text, CMN_MAX_ITEMS, items);
    unsigned uiFirstName = 0;
    // A line is a continuation only when the flag is set and a definition is being filled. After a
    // reset the flag alone is not enough, and the line must begin with On or Off.
    if (PARSE_IsGroupOpen() && gState.pFilling) {
        PARSE_SetGroupOpen(false);
    } else {
        const std::string_view state = items.uiKept ? items.aItems[0] : std::string_view{};
        if (state != "On" && state != "Off") {
            MSG_ErrorLine("Unknown sub parameter '%.*s'", SV_ARG(state));
            MSG_ErrorLine("Unable to add data for %s keyword.", "Series_Switch_Group");
            return;
        }
        // The new definition is appended to the component's list and then filled in place through
        // this pointer until its "/".
        gState.pFilling = &cmpnt.pSeriesSwitchGroups.emplace_back();
        gState.pFilling->szState.assign(state);
        gState.nameCounts.clear();
        // Item 0 was the state word, so the names start at item 1.
        uiFirstName = 1;
        if (items.uiKept == 1) MSG_ErrorLine("No Group names specified on this line");
    }
    SSWCH& sswch = *gState.pFilling;
    for (unsigned i = uiFirstName; i < items.uiKept; ++i) {
        // Any items after "/" on the same line are not read.
        if (items.aItems[i] == "/") return;
        AddName(items.aItems[i], sswch);
    }
    // No "/" yet: the definition goes on on the next line.
    PARSE_SetGroupOpen(true);
}

void SSWCH_Check(const CMPNT& cmpnt) {
    std::unordered_set<std::string_view> used;
    // Gathers the function group of every series pin mapping line. Any switch group name that is
    // not among them draws a warning.
    for (const SPINMPG& line : cmpnt.pSeriesPinMappings) used.insert(line.szFunctionGroup);
    for (const SSWCH& sswch : cmpnt.pSeriesSwitchGroups)
        for (const std::string& szGroup : sswch.ppszGroups)
            if (!used.contains(szGroup))
                MSG_Warning("Component: %s Series Switch Function '%s' is used but not defined",
                            cmpnt.szName.c_str(), szGroup.c_str());
}
