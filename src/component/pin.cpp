/*
 * Reads the [Pin] header and data lines into a component's pin list and checks those pins after
 * parsing. The reader's per-component memory lives in gState: the header records where R_pin,
 * L_pin and C_pin sit, and each line uses that order and adds to the per-name counts. PIN_Reset
 * clears gState; without it, the column order and duplicate counts carry over to the next
 * component. PIN_Check gathers [Diff Pin] and [Pin Mapping] facts once, then checks each pin's
 * model, its mapping and the package model's pin list. PIN_BuildIndex gives the name lookups that
 * the other checks share.
 */
#include "component/pin.h"

#include <unordered_set>

#include "component/cmpnt.h"
#include "main/msg.h"
#include "model/mdl.h"
#include "package/pkgmdl.h"
#include "root/ibis.h"
#include "selector/msel.h"

namespace {

// The optional pin columns: R_pin, L_pin and C_pin, in this order.
enum PIN_VALUE { VALUE_R = 0, VALUE_L = 1, VALUE_C = 2 };
// Indexed by PIN_VALUE, so the order must match that enum.
const char* const kValueHeaders[] = {"R_pin", "L_pin", "C_pin"};

// What the pin reader remembers while one component is read.
struct ParseState {
    // For R_pin, L_pin and C_pin: which of the optional columns 4, 5, 6 (as
    // 0, 1, 2) holds the value. The [Pin] header may list them in any order.
    unsigned gPinColumnOrder[3] = {0, 1, 2};
    // How many pins of each (truncated) name the component has so far.
    std::unordered_map<std::string, unsigned> pinNameCounts;
};
// File-level, so it persists across calls until PIN_Reset replaces it.
ParseState gState;

// Versions below class 4 allow 20 characters, later ones 40. The limit applies to signal names and
// model names.
unsigned NameLimit() { return giVersionClass < 4 ? 20 : 40; }

// Compared without case. Pins using these names skip the model-reference check but not the mapping
// check.
bool IsReservedPinModel(std::string_view szModel) {
    return CMN_EqualNoCase(szModel, "POWER") || CMN_EqualNoCase(szModel, "GND") ||
           CMN_EqualNoCase(szModel, "CIRCUITCALL") || CMN_EqualNoCase(szModel, "NC");
}

// What the pin check asks of the component's [Pin Mapping] and [Diff Pin]
// tables, gathered once per component.
struct PinTables {
    std::unordered_set<const PIN*> paired;        // pin records that a pair names
    std::unordered_set<std::string_view> mapped;  // pin names that a mapping line gives
};

bool IsInDiffPinPair(const PinTables& tables, const PIN& pin) {
    return tables.paired.contains(&pin);
}
bool IsInPinMappings(const CMPNT& cmpnt, const PinTables& tables, const PIN& pin) {
    // A component without any mapping lines counts every pin as mapped, so no pin is reported for
    // missing from the mappings.
    return cmpnt.pPinMappings.empty() || tables.mapped.contains(pin.szName);
}
// Every pin of the component's package model must be a pin of the component.
// The model is found once and its pins are looked up in the component's index.
void CheckPackageModelPins(const CMPNT& cmpnt) {
    // Nothing to compare without a package model.
    if (cmpnt.szPackageModel.empty()) return;
    const IBIS* pIbis = IBIS_Get();
    if (!pIbis) {
        MSG_Bug("%s:%d:Unable to get IBIS?", "pin", 501);
        return;
    }
    const PKGMDL* pPkg = PKGMDL_Find(*pIbis, cmpnt.szPackageModel);
    // An unknown model, or one with no Pin_Numbers, is not reported here.
    if (!pPkg || pPkg->ppszPinNumbers.empty()) return;
    // The index is built once, so each of the model's pin numbers is a single lookup.
    const PIN_INDEX pins = PIN_BuildIndex(cmpnt.pPins);
    for (const std::string& szPin : pPkg->ppszPinNumbers)
        if (!PIN_IsPresent(pins, szPin))
            MSG_Error(
                "Pin '%s' found in Package_Model '%s' Pin_Numbers list not found in Component '%s' "
                "Pin list.",
                szPin.c_str(), pPkg->szName.c_str(), cmpnt.szName.c_str());
}

void CheckModelReference(const CMPNT& cmpnt, const PIN& pin, const MDL_INDEX& models,
                         const MSEL_INDEX& selectors, const PinTables& tables) {
    const char* pszCmpnt = cmpnt.szName.c_str();
    // Below version class 3 only existence is checked, and a selector name does not count as a
    // model.
    if (giVersionClass < 3) {
        if (!MDL_FindAndMark(models, pin.szModel))
            MSG_Error("Component '%s': Model '%s' for Pin '%s' not defined.", pszCmpnt,
                      pin.szModel.c_str(), pin.szName.c_str());
        return;
    }
    // Tried first; a selector is consulted only when no model has this name.
    if (const MDL* pMdl = MDL_FindAndMark(models, pin.szModel)) {
        const MDL& mdl = *pMdl;
        if (mdl.eModelType == MODEL_TYPE_SERIES || mdl.eModelType == MODEL_TYPE_SERIES_SWITCH)
            MSG_Error(
                "Component '%s':  Pin '%s': Model '%s': model type for a Pin cannot be Series or "
                "Series_switch.",
                pszCmpnt, pin.szName.c_str(), mdl.szName.c_str());
        // The caution comes when the model's eDiffMark is 0 and this pin record is in no pair.
        if (mdl.eDiffMark == 0 && !IsInDiffPinPair(tables, pin))
            MSG_Caution(
                "Pin %s is not defined as a Diff Pin though the associated Model %s was "
                "determined to be Differential",
                pin.szName.c_str(), mdl.szName.c_str());
        return;
    }
    if (const MSEL* pMsel = MSEL_Find(selectors, pin.szModel)) {
        if (pMsel->eDiffMark == 0 && !IsInDiffPinPair(tables, pin))
            MSG_Caution(
                "Pin %s is not defined as a Diff Pin though the associated Model Selector %s was "
                "determined to be Differential",
                pin.szName.c_str(), pin.szModel.c_str());
        return;
    }
    // Reached only when the name is neither a model nor a selector.
    MSG_Error("Component '%s': Model '%s' for Pin '%s' not defined.", pszCmpnt, pin.szModel.c_str(),
              pin.szName.c_str());
}

}  // namespace

// Restores the default column order {0, 1, 2} and empties the name counts.
void PIN_Reset() { gState = ParseState{}; }

bool PIN_SplitColumnHeaders(std::string_view arg, const char* pszKeyword,
                            const char* pszHeaderLabel, unsigned uiMaxItems, unsigned& uiColumns,
                            ITEMS& items) {
    // A nonzero count means this keyword was already seen for the component.
    if (uiColumns != 0) {
        MSG_ErrorLine("Duplicate %s keyword found.", pszKeyword);
        return false;
    }
    // Set before the empty-argument test, so a later repeat of the keyword is still caught as a
    // duplicate.
    uiColumns = 1;  // the keyword's own column
    if (arg.empty()) {
        MSG_ErrorLine("Unable to find column headers after %s keyword.", pszHeaderLabel);
        return false;
    }
    CMN_SplitItems(arg, uiMaxItems, items);
    // For "signal_name model_name R_pin L_pin C_pin", 5 items are kept, giving 6 columns.
    uiColumns += items.uiKept;
    return true;
}

void PIN_HandleHeader(CMPNT& cmpnt, std::string_view arg) {
    ITEMS items;
    if (!PIN_SplitColumnHeaders(arg, "Pin", "Pin", 6, cmpnt.uiPinColumns, items)) return;
    if (cmpnt.uiPinColumns != 3 && cmpnt.uiPinColumns != 6)
        MSG_ErrorLine("%s keyword column count must be %d or %d, found %d columns.", "Pin", 3, 6,
                      static_cast<int>(cmpnt.uiPinColumns));

    const char* const kRequired[] = {"signal_name", "model_name"};
    for (unsigned i = 0; i < 2; ++i) {
        const std::string_view* pItem = items.Get(i);
        // The first two headers are checked by position, not searched for.
        if (!pItem || !CMN_EqualNoCase(*pItem, kRequired[i]))
            MSG_ErrorLine("'%s' column header not found or out of order.", kRequired[i]);
    }

    bool aListed[3] = {false, false, false};
    for (unsigned uiColumn = 0; uiColumn < 3; ++uiColumn) {
        const std::string_view* pItem = items.Get(2 + uiColumn);
        // Stops at the first missing header. Values not listed keep their earlier column
        // positions.
        if (!pItem) break;
        bool bKnown = false;
        for (unsigned v = VALUE_R; v <= VALUE_C; ++v) {
            if (!CMN_EqualNoCase(*pItem, kValueHeaders[v])) continue;
            bKnown = true;
            if (aListed[v]) {
                MSG_ErrorLine("Duplicate column header '%s' .", kValueHeaders[v]);
            } else {
                aListed[v] = true;
                // For the header "C_pin R_pin L_pin", this gives R = 1, L = 2 and C = 0. A
                // repeated header keeps its first position.
                gState.gPinColumnOrder[v] = uiColumn;
            }
            break;
        }
        if (!bKnown) MSG_ErrorLine("Unknown column header '%.*s' or out of order.", SV_ARG(*pItem));
    }
}

namespace {
bool IsSupplyModel(std::string_view szModel) {
    return CMN_EqualNoCase(szModel, "POWER") || CMN_EqualNoCase(szModel, "GND");
}
}  // namespace

void PIN_HandleLine(CMPNT& cmpnt, std::string_view text) {
    ITEMS items;
    CMN_SplitItems(text, 6, items);
    PIN pin;
    // uiColumns counts only the items found, so an empty line ends with 0.
    if (const std::string_view* pName = items.Get(0)) {
        CMN_CopyText(pin.szName, *pName, "Pin");
        ++pin.uiColumns;
    }
    const std::string_view* pSignal = items.Get(1);
    if (pSignal) {
        // Only its length is checked; the pin keeps no signal name, apart from the supply case
        // below.
        CMN_ReportLength(*pSignal, NameLimit(), "Signal name");
        ++pin.uiColumns;
    } else {
        MSG_ErrorLine("Signal name not found.");
    }
    if (const std::string_view* pModel = items.Get(2)) {
        CMN_CopyText(pin.szModel, *pModel, NameLimit(), "Model name");
        ++pin.uiColumns;
    } else {
        MSG_ErrorLine("Model name not found.");
    }

    double* aValues[] = {&pin.dRpin, &pin.dLpin, &pin.dCpin};
    signed char* aStates[] = {&pin.eRpin, &pin.eLpin, &pin.eCpin};
    for (unsigned v = VALUE_R; v <= VALUE_C; ++v) {
        // Optional values start at item 3. With the order above, R_pin is read from item 4.
        const std::string_view* pItem = items.Get(3 + gState.gPinColumnOrder[v]);
        if (!pItem) continue;
        ++pin.uiColumns;
        int eState = VALUE_NONE;
        // CMN_ParseValue fills the number and a state code. The state is narrowed to fit the pin's
        // signed char field.
        CMN_ParseValue(pItem, "Pin", kValueHeaders[v], *aValues[v], eState);
        *aStates[v] = static_cast<signed char>(eState);
    }

    if (pin.uiColumns != 3 && pin.uiColumns != 6)
        MSG_ErrorLine("Each line of Pin data must contain either 3 or 6 columns.");
    if (pin.uiColumns == 6 && cmpnt.uiPinColumns == 3)
        MSG_ErrorLine("When using 6 columns, the headers R_pin, L_pin, and C_pin must be listed.");

    // Every earlier pin of the same name is reported once more.
    const unsigned uiEarlier = gState.pinNameCounts[std::string(pin.szName)]++;
    for (unsigned i = 0; i < uiEarlier; ++i)
        MSG_ErrorLine("Duplicate Pin '%s'.", pin.szName.c_str());
    // Keyed by the index the pin is about to get. The signal name is cut to the version's name
    // limit.
    if (giNewerClass >= 7 && pSignal && IsSupplyModel(pin.szModel))
        cmpnt.supplySignals.emplace(cmpnt.pPins.size(), pSignal->substr(0, NameLimit()));
    cmpnt.pPins.push_back(std::move(pin));
}

void PIN_Check(const CMPNT& cmpnt, const MDL_INDEX& models, const MSEL_INDEX& selectors) {
    // Built once per component. The temporary index only serves the lookup; the pointers it yields
    // point into cmpnt.pPins.
    const PinTables tables = {DIFPIN_PairedPins(cmpnt.pDiffPins, PIN_BuildIndex(cmpnt.pPins)),
                              PINMPG_PinNames(cmpnt.pPinMappings)};
    for (size_t i = 0; i < cmpnt.pPins.size(); ++i) {
        const PIN& pin = cmpnt.pPins[i];
        if (!IsReservedPinModel(pin.szModel))
            CheckModelReference(cmpnt, pin, models, selectors, tables);
        // Mapped pins, and every pin when there are no mapping lines, need no more checks.
        if (IsInPinMappings(cmpnt, tables, pin)) continue;
        // From IBIS 7.0 on, a POWER or GND pin that [Pin Mapping] leaves out
        // names its bus by its signal name.
        if (const auto it = cmpnt.supplySignals.find(i); it != cmpnt.supplySignals.end())
            MSG_Note("Component '%s': Pin '%s' not in Pin Mappings; its bus label is '%s'",
                     cmpnt.szName.c_str(), pin.szName.c_str(), it->second.c_str());
        else
            MSG_Error("Component '%s': Pin '%s' not referenced in Pin Mappings.",
                      cmpnt.szName.c_str(), pin.szName.c_str());
    }
    // Runs once per component, after all of its pins have been seen.
    CheckPackageModelPins(cmpnt);
}

PIN_INDEX PIN_BuildIndex(const std::vector<PIN>& pins) {
    PIN_INDEX index;
    index.byName.reserve(pins.size());
    // try_emplace keeps the first pin of each name. The keys are views into the pin names, so they
    // last only while the vector is unchanged.
    for (const PIN& pin : pins) index.byName.try_emplace(pin.szName, &pin);
    return index;
}

bool PIN_IsPresent(const PIN_INDEX& index, std::string_view szName) {
    return index.byName.contains(szName);
}

const PIN* PIN_Find(const PIN_INDEX& index, std::string_view szName) {
    const auto it = index.byName.find(szName);
    return it == index.byName.end() ? nullptr : it->second;
}

bool PIN_IsPower(const PIN_INDEX& index, std::string_view szName) {
    const PIN* pPin = PIN_Find(index, szName);
    // False for an unknown name. The model is compared without case.
    return pPin && CMN_EqualNoCase(pPin->szModel, "POWER");
}

bool PIN_IsGnd(const PIN_INDEX& index, std::string_view szName) {
    const PIN* pPin = PIN_Find(index, szName);
    return pPin && CMN_EqualNoCase(pPin->szModel, "GND");
}

// Looks the name up twice, once for each model.
bool PIN_IsPowerOrGnd(const PIN_INDEX& index, std::string_view szName) {
    return PIN_IsPower(index, szName) || PIN_IsGnd(index, szName);
}
