#include "component/pinmpg.h"

#include <algorithm>
#include <deque>
#include <unordered_map>

#include "cmn/string.h"
#include "component/cmpnt.h"
#include "main/msg.h"
#include "parse/parse.h"

namespace {

// What the pin mapping reader remembers while one component is read.
struct ParseState {
    // How many mapping lines of each (truncated) pin name the component has so far.
    std::unordered_map<std::string, unsigned> pinNameCounts;
};
ParseState gState;

// The bus labels of the whole run, each once, by number. The same few labels
// recur in every component (and every file), so the list is kept for the run.
class LabelList {
   public:
    LabelList() { Number(""); }
    unsigned Number(std::string_view szLabel) {
        const auto it = numbers_.find(szLabel);
        if (it != numbers_.end()) return it->second;
        const auto uiNumber = static_cast<unsigned>(labels_.size());
        // A deque keeps its labels in place as it grows, so the views stay valid.
        numbers_.emplace(labels_.emplace_back(szLabel), uiNumber);
        return uiNumber;
    }
    const std::string& Label(unsigned uiNumber) const { return labels_[uiNumber]; }

   private:
    std::deque<std::string> labels_;
    std::unordered_map<std::string_view, unsigned> numbers_;
};
LabelList& Labels() {
    static LabelList list;
    return list;
}

// The headers of the bus columns, compared ignoring case, by PINMPG_BUS.
const char* const kBusColumns[PINMPG_BUSES] = {"pulldown_ref", "pullup_ref", "gnd_clamp_ref",
                                               "power_clamp_ref", "ext_ref"};

// A label names a bus unless it is missing or NC, which means no connection.
bool IsBus(std::string_view szLabel) { return !szLabel.empty() && !CMN_EqualNoCase(szLabel, "NC"); }

bool IsVersion4() { return giVersionClass >= 4; }

// From version 4 on, the supply pin warnings name the component first.
std::string ComponentPrefix(const CMPNT& cmpnt, const char* pszAfterName) {
    return IsVersion4() ? "Component " + cmpnt.szName + pszAfterName : std::string();
}

// A supply pin's line should name its own bus in one reference column only:
// pullup_ref for a POWER pin, pulldown_ref for a GND pin. ext_ref is not
// looked at.
bool UsesOnly(const PINMPG& mapping, PINMPG_BUS eOnly) {
    const PINMPG_BUS aLooked[] = {PINMPG_PULLDOWN, PINMPG_PULLUP, PINMPG_GND_CLAMP,
                                  PINMPG_POWER_CLAMP};
    if (!IsBus(mapping.Bus(eOnly))) return false;
    for (PINMPG_BUS eBus : aLooked)
        if (eBus != eOnly && IsBus(mapping.Bus(eBus))) return false;
    return true;
}

void CheckSupplyPins(const CMPNT& cmpnt) {
    // A pin is judged by the first mapping line of its name.
    std::unordered_map<std::string_view, const PINMPG*> firstByPin;
    firstByPin.reserve(cmpnt.pPinMappings.size());
    for (const PINMPG& mapping : cmpnt.pPinMappings)
        firstByPin.try_emplace(mapping.szPin.view(), &mapping);

    const std::string szPrefix = ComponentPrefix(cmpnt, " ");
    for (const PIN& pin : cmpnt.pPins) {
        const auto it = firstByPin.find(pin.szName);
        if (it == firstByPin.end()) continue;
        const PINMPG& mapping = *it->second;
        const char* pszPin = pin.szName.c_str();
        if (CMN_EqualNoCase(pin.szModel, "POWER")) {
            if (!UsesOnly(mapping, PINMPG_PULLUP))
                MSG_Warning("%sPin %s is a POWER pin. Usually only has Pullup_ref in Pin Mapping",
                            szPrefix.c_str(), pszPin);
        } else if (CMN_EqualNoCase(pin.szModel, "GND")) {
            if (!UsesOnly(mapping, PINMPG_PULLDOWN))
                MSG_Warning("%sPin %s is a GND pin. Usually only has Pulldown_ref in Pin Mapping",
                            szPrefix.c_str(), pszPin);
        } else if (CMN_EqualNoCase(pin.szModel, "NC")) {
            const bool bAnyBus =
                std::any_of(std::begin(mapping.auiBus), std::end(mapping.auiBus),
                            [](unsigned uiLabel) { return IsBus(PINMPG_Label(uiLabel)); });
            if (bAnyBus)
                MSG_Warning("%sPin %s is NC. Should not have any references in Pin Mapping",
                            szPrefix.c_str(), pszPin);
        }
    }
}

// One bus connection pass: the column a using line names a bus in, where a
// supplying line must name the same bus, and which kind of supply pin is the
// usual one.
struct BusPass {
    PINMPG_BUS eUser;
    bool bSuppliedByPulldown;  // a supplier's pulldown_ref may name the bus
    bool bSuppliedByPullup;    // a supplier's pullup_ref may name the bus
    bool bUsuallyGnd;          // the usual supplier is a GND pin, else a POWER pin
    const char* pszColumn;
};
const BusPass kBusPasses[] = {
    {PINMPG_PULLDOWN, true, false, true, "pulldown_ref"},
    {PINMPG_PULLUP, false, true, false, "pullup_ref"},
    {PINMPG_GND_CLAMP, true, false, true, "gnd_clamp_ref"},
    {PINMPG_POWER_CLAMP, false, true, false, "power_clamp_ref"},
    {PINMPG_EXT, true, true, false, "ext_ref"},
};
constexpr size_t kVersion3Passes = 4;  // ext_ref exists only from version 4 on

constexpr size_t kNoLine = static_cast<size_t>(-1);

// For each label number, the first line in list order whose pin is a POWER or
// GND pin and that names the label in the column.
using SUPPLIER_INDEX = std::unordered_map<unsigned, size_t>;

size_t FindSupplier(const SUPPLIER_INDEX& index, unsigned uiLabel) {
    const auto it = index.find(uiLabel);
    return it == index.end() ? kNoLine : it->second;
}

// Every bus a signal pin uses must be supplied by some POWER or GND pin's line
// in the matching column. A line's own pin never supplies the bus it uses
// (a supplying line is not examined as a user), so one index per column serves
// every using line; the first connected supplier in list order decides.
void CheckBusConnections(const CMPNT& cmpnt, const PIN_INDEX& pins) {
    const std::vector<PINMPG>& mappings = cmpnt.pPinMappings;
    std::vector<char> connected(mappings.size());
    SUPPLIER_INDEX pulldownSuppliers, pullupSuppliers;
    std::unordered_set<unsigned> pullupLabels;
    for (size_t i = 0; i < mappings.size(); ++i) {
        const PINMPG& mapping = mappings[i];
        pullupLabels.insert(mapping.auiBus[PINMPG_PULLUP]);
        connected[i] = PIN_IsPowerOrGnd(pins, mapping.szPin);
        if (!connected[i]) continue;
        pulldownSuppliers.try_emplace(mapping.auiBus[PINMPG_PULLDOWN], i);
        pullupSuppliers.try_emplace(mapping.auiBus[PINMPG_PULLUP], i);
    }

    const char* pszCmpnt = cmpnt.szName.c_str();
    const std::string szAlsoPrefix = ComponentPrefix(cmpnt, ": ");
    const size_t uiPasses = IsVersion4() ? std::size(kBusPasses) : kVersion3Passes;
    for (size_t uiPass = 0; uiPass < uiPasses; ++uiPass) {
        const BusPass& pass = kBusPasses[uiPass];
        for (size_t i = 0; i < mappings.size(); ++i) {
            const unsigned uiBus = mappings[i].auiBus[pass.eUser];
            const std::string& szBus = PINMPG_Label(uiBus);
            if (!IsBus(szBus)) continue;
            if (connected[i]) {
                // A supply pin's pulldown bus should not also be a pullup bus.
                if (uiPass == 0 && pullupLabels.contains(uiBus))
                    MSG_Warning("%sPulldown Reference %s is also used as a Pullup Reference",
                                szAlsoPrefix.c_str(), szBus.c_str());
                continue;
            }
            size_t uiSupplier = kNoLine;
            if (pass.bSuppliedByPulldown) uiSupplier = FindSupplier(pulldownSuppliers, uiBus);
            if (pass.bSuppliedByPullup)
                uiSupplier = std::min(uiSupplier, FindSupplier(pullupSuppliers, uiBus));
            if (uiSupplier == kNoLine) {
                MSG_Error(
                    "Component '%s': Pin Mapping %s entry '%s' is not connected to at least one "
                    "pin whose model_name is POWER or GND.",
                    pszCmpnt, pass.pszColumn, szBus.c_str());
                continue;
            }
            const std::string_view szSupplyPin = mappings[uiSupplier].szPin;
            const bool bUsual =
                pass.bUsuallyGnd ? PIN_IsGnd(pins, szSupplyPin) : PIN_IsPower(pins, szSupplyPin);
            if (!bUsual)
                MSG_Warning(
                    "Component '%s': Pin Mapping '%s': %s entry is usually connected to %s.",
                    pszCmpnt, szBus.c_str(), pass.pszColumn, pass.bUsuallyGnd ? "GND" : "POWER");
        }
    }
}

}  // namespace

unsigned PINMPG_LabelNumber(std::string_view szLabel) { return Labels().Number(szLabel); }

const std::string& PINMPG_Label(unsigned uiLabel) { return Labels().Label(uiLabel); }

void PINMPG_Reset() { gState = ParseState{}; }

void PINMPG_HandleHeader(CMPNT& cmpnt, std::string_view arg) {
    ITEMS items;
    if (!PIN_SplitColumnHeaders(arg, "Pin_Mapping", "Pin_Mapping", 5, cmpnt.uiPinMappingColumns,
                                items))
        return;
    const unsigned uiCount = cmpnt.uiPinMappingColumns;
    if (!IsVersion4() && uiCount != 3 && uiCount != 5)
        MSG_ErrorLine("%s keyword column count must be %d or %d, found %d columns.", "Pin_Mappings",
                      3, 5, static_cast<int>(uiCount));
    if (IsVersion4() && uiCount != 3 && uiCount != 5 && uiCount != 6)
        MSG_ErrorLine("%s keyword column count must be %d, %d or %d, found %d columns.",
                      "Pin_Mappings", 3, 5, 6, static_cast<int>(uiCount));

    for (unsigned i = 0; i < std::size(kBusColumns); ++i) {
        const std::string_view* pItem = items.Get(i);
        // pulldown_ref and pullup_ref are required, the others optional.
        if (!pItem && i >= 2) break;
        if (!pItem || !CMN_EqualNoCase(*pItem, kBusColumns[i]))
            MSG_ErrorLine("'%s' column header not found or out of order.", kBusColumns[i]);
    }
}

void PINMPG_HandleLine(CMPNT& cmpnt, std::string_view text) {
    ITEMS items;
    CMN_SplitItems(text, 6, items);
    if (items.uiFound > 6) MSG_ErrorLine("Extra data columns on this line.");

    PINMPG mapping;
    if (const std::string_view* pPin = items.Get(0)) {
        CMN_CopyText(mapping.szPin, *pPin, "Pin");
        ++mapping.uiColumns;
    }
    for (unsigned i = 0; i < PINMPG_BUSES; ++i) {
        const std::string_view* pItem = items.Get(1 + i);
        if (!pItem) {
            if (i == 0) MSG_ErrorLine("No pulldown_ref data.");
            if (i == 1) MSG_ErrorLine("No pullup_ref data.");
            continue;
        }
        ++mapping.uiColumns;
        if (CMN_EqualNoCase(*pItem, "NA"))
            MSG_ErrorLine("%.*s is an invalid Pin_Mapping column entry.", SV_ARG(*pItem));
        constexpr unsigned kLabelLimit = 15;
        CMN_ReportLength(*pItem, kLabelLimit, kBusColumns[i]);
        mapping.auiBus[i] = PINMPG_LabelNumber(pItem->substr(0, kLabelLimit));
    }

    const unsigned uiColumns = mapping.uiColumns;
    if (!IsVersion4() && uiColumns != 3 && uiColumns != 5)
        MSG_ErrorLine("Pin Mapping data lines must contain either 3 or 5 columns.");
    if (IsVersion4() && uiColumns != 3 && uiColumns != 5 && uiColumns != 6)
        MSG_ErrorLine("Pin Mapping data lines must contain either 3, 5 or 6 columns.");
    if (uiColumns == 5 && cmpnt.uiPinMappingColumns == 3)
        MSG_ErrorLine(
            "When 5 columns are specified, the headings gnd_clamp_ref and power_clamp_ref must "
            "be used.");
    if (IsVersion4() && uiColumns == 6 && cmpnt.uiPinMappingColumns != 6)
        MSG_ErrorLine(
            "When 6 columns are specified, the headings gnd_clamp_ref, power_clamp_ref and "
            "ext_ref must be used.");

    // Every earlier line of the same pin is reported once more.
    const unsigned uiEarlier = gState.pinNameCounts[std::string(mapping.szPin)]++;
    for (unsigned i = 0; i < uiEarlier; ++i) MSG_ErrorLine("Duplicate Pin Mapping Pin.");
    cmpnt.pPinMappings.push_back(std::move(mapping));
}

void PINMPG_Check(const CMPNT& cmpnt, const PIN_INDEX& pins) {
    if (cmpnt.pPins.empty()) return;
    CheckSupplyPins(cmpnt);
    for (const PINMPG& mapping : cmpnt.pPinMappings)
        if (!PIN_IsPresent(pins, mapping.szPin))
            MSG_Error(
                "Component '%s': Pin Mapping Pin '%s' not previously declared in Pin section.",
                cmpnt.szName.c_str(), mapping.szPin.c_str());
    CheckBusConnections(cmpnt, pins);
}

std::unordered_set<std::string_view> PINMPG_PinNames(const std::vector<PINMPG>& mappings) {
    std::unordered_set<std::string_view> names;
    names.reserve(mappings.size());
    for (const PINMPG& mapping : mappings) names.insert(mapping.szPin.view());
    return names;
}
