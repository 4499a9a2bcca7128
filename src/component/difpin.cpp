/*
 * Turns [Diff Pin] header and data lines into a component's list of pin pairs, then checks and
 * indexes that list after parsing. DIFPIN_HandleHeader validates the column headers and records
 * the header's column count. DIFPIN_HandleLine then reads each line, using the kValueColumns table
 * of member pointers to fill a DIFPIN, replacing NA with defaults and appending the pair to
 * pDiffPins. Its six-column check relies on the count the header recorded. After parsing,
 * DIFPIN_Check and DIFPIN_CheckExternalModels report undeclared, reused or missing pairings, and
 * DIFPIN_PairedPins and DIFPIN_IndexModels turn the pairs into pin-record and model-name lookups.
 */
#include "component/difpin.h"

#include <algorithm>

#include "component/cmpnt.h"
#include "main/msg.h"
#include "model/mdl.h"
#include "selector/msel.h"

namespace {

// Positions printed in the internal-inconsistency reports of this module.
constexpr const char* kModule = "difpin";
// Printed together with kModule, so a bug report names both the module and the position.
enum BUG_POSITION {
    BUG_VALUE_RESULT = 101,
};

// The value columns after the two pin names, in line order.
struct ValueColumn {
    const char* pszName;
    // Member pointer to the column's number in a DIFPIN, so one loop can fill any of the four
    // values.
    double DIFPIN::*pValue;
    // Member pointer to the matching state field, which ReadValue sets to VALUE_NA or
    // VALUE_NUMBER.
    int DIFPIN::*pState;
};
// The order matters in three places: the header check compares item 1+i with entry i, the line
// reader takes item 2+i, and tdelay_typ must come before tdelay_max so its NA is already replaced
// when ReplaceNA copies it.
const ValueColumn kValueColumns[] = {
    {"vdiff", &DIFPIN::dVdiff, &DIFPIN::eVdiff},
    {"tdelay_typ", &DIFPIN::dTdelayTyp, &DIFPIN::eTdelayTyp},
    {"tdelay_min", &DIFPIN::dTdelayMin, &DIFPIN::eTdelayMin},
    {"tdelay_max", &DIFPIN::dTdelayMax, &DIFPIN::eTdelayMax},
};
// Indexes into kValueColumns; the line reader uses it only to decide which missing columns are
// errors.
enum VALUE_COLUMN {
    COLUMN_VDIFF = 0,
    COLUMN_TDELAY_TYP = 1,
    COLUMN_TDELAY_MIN = 2,
    COLUMN_TDELAY_MAX = 3
};

// CMN_GetValueOrNA returns 0 for a bad value, 1 for a good number or NA, and 2 for a suspicious
// number. A bad value leaves both the state and the number untouched, so they stay VALUE_NONE and
// 0.0.
void ReadValue(std::string_view item, const ValueColumn& column, DIFPIN& pair) {
    double dValue = 0.0;
    bool bNA = false;
    int& eState = pair.*column.pState;
    switch (CMN_GetValueOrNA(item, dValue, bNA)) {
        case 0: MSG_ErrorLine("Bad value for %s column.", column.pszName); return;
        case 1: eState = bNA ? VALUE_NA : VALUE_NUMBER; break;
        case 2:
            MSG_WarningLine("Suspicious value for %s column.", column.pszName);
            eState = VALUE_NUMBER;
            break;
        default:
            MSG_BugLine("Unknown value returned by CMN_GetValueOrNA(). %s %d", kModule,
                        BUG_VALUE_RESULT);
            return;
    }
    // Only reached on results 1 and 2; for NA the number stored here is overwritten by ReplaceNA
    // right after.
    pair.*column.pValue = dValue;
}

// NA stands for no threshold and no delay, and a maximum delay of NA for the
// typical one.
void ReplaceNA(const ValueColumn& column, DIFPIN& pair) {
    int& eState = pair.*column.pState;
    if (eState != VALUE_NA) return;
    // With tdelay_typ 1e-9 and tdelay_max NA, dTdelayMax becomes 1e-9. An NA vdiff or tdelay_min
    // becomes 0.0.
    pair.*column.pValue = column.pValue == &DIFPIN::dTdelayMax ? pair.dTdelayTyp : 0.0;
    eState = VALUE_NUMBER;
}

bool IsDiffModelType(int eModelType) {
    return eModelType == MODEL_TYPE_IO_DIFF || eModelType == MODEL_TYPE_OUTPUT_DIFF ||
           eModelType == MODEL_TYPE_3_STATE_DIFF || eModelType == MODEL_TYPE_INPUT_DIFF;
}

// Each pair against every later pair: a name may appear once as a pin and
// once as an inv_pin of the whole list. Only later pairs that share a name
// with a pair can report anything, so each pair visits just those, found
// through the positions of its two names.
void CheckPairsUnique(const CMPNT& cmpnt) {
    const std::vector<DIFPIN>& pairs = cmpnt.pDiffPins;
    // Maps each name to the ascending indices of the pairs that use it. A pair whose two names are
    // equal is listed once, so no vector holds an index twice, as upper_bound and set_union need.
    std::unordered_map<std::string_view, std::vector<size_t>> positions;
    for (size_t i = 0; i < pairs.size(); ++i) {
        positions[pairs[i].szPin].push_back(i);
        if (pairs[i].szInvPin != pairs[i].szPin) positions[pairs[i].szInvPin].push_back(i);
    }

    const char* pszCmpnt = cmpnt.szName.c_str();
    std::vector<size_t> later;
    for (size_t a = 0; a < pairs.size(); ++a) {
        const DIFPIN& pairA = pairs[a];
        // Every name was inserted above, so operator[] here only looks up. The keys are views into
        // the pairs' strings.
        const std::vector<size_t>& byPin = positions[pairA.szPin];
        const std::vector<size_t>& byInvPin = positions[pairA.szInvPin];
        later.clear();
        // upper_bound drops indices up to a, and set_union merges the two sorted lists without
        // duplicates, so a later pair sharing both names is visited once. For pairs 0 (A,B), 1
        // (B,C), 2 (A,D) and a = 0, later is [1, 2].
        std::set_union(std::upper_bound(byPin.begin(), byPin.end(), a), byPin.end(),
                       std::upper_bound(byInvPin.begin(), byInvPin.end(), a), byInvPin.end(),
                       std::back_inserter(later));
        for (size_t b : later) {
            const DIFPIN& pairB = pairs[b];
            // The four tests are independent, so one later pair can raise several messages; in the
            // example, pair 1 gives the Diff_pin error for B and pair 2 the not-unique warning for
            // A.
            if (pairA.szPin == pairB.szPin)
                MSG_Warning("Component '%s': Diff_Pin '%s' is not unique.", pszCmpnt,
                            pairB.szPin.c_str());
            if (pairA.szPin == pairB.szInvPin)
                MSG_Error("Component '%s': Inv_pin '%s' already in use as a Diff_pin.", pszCmpnt,
                          pairB.szInvPin.c_str());
            if (pairA.szInvPin == pairB.szPin)
                MSG_Error("Component '%s': Diff_pin '%s' already in use as an inv_pin.", pszCmpnt,
                          pairB.szPin.c_str());
            if (pairA.szInvPin == pairB.szInvPin)
                MSG_Warning("Component '%s': inv_pin '%s' is not unique.", pszCmpnt,
                            pairB.szInvPin.c_str());
        }
    }
}

}  // namespace

// PIN_SplitColumnHeaders refuses a repeated keyword or an empty argument. It sets uiDiffPinColumns
// to the keyword's own column plus up to 6 header items.
void DIFPIN_HandleHeader(CMPNT& cmpnt, std::string_view arg) {
    ITEMS items;
    if (!PIN_SplitColumnHeaders(arg, "Diff_Pin", "Diff_Pins", 6, cmpnt.uiDiffPinColumns, items))
        return;
    // inv_pin, vdiff and tdelay_typ give 1 + 3 = 4 columns; adding tdelay_min and tdelay_max gives
    // 6.
    if (cmpnt.uiDiffPinColumns != 4 && cmpnt.uiDiffPinColumns != 6)
        MSG_ErrorLine("%s keyword column count must be %d or %d, found %d columns.", "Diff_Pins", 4,
                      6, static_cast<int>(cmpnt.uiDiffPinColumns));

    const std::string_view* pInvPin = items.Get(0);
    if (!pInvPin || !CMN_EqualNoCase(*pInvPin, "inv_pin"))
        MSG_ErrorLine("'%s' column header not found or out of order.", "inv_pin");
    // Headers are matched by position only. A header missing at the end is not reported here; a
    // short list shows up in the column count instead.
    for (unsigned i = 0; i < std::size(kValueColumns); ++i) {
        const std::string_view* pItem = items.Get(1 + i);
        if (pItem && !CMN_EqualNoCase(*pItem, kValueColumns[i].pszName))
            MSG_ErrorLine("'%s' column header not found or out of order.",
                          kValueColumns[i].pszName);
    }
}

void DIFPIN_HandleLine(CMPNT& cmpnt, std::string_view text) {
    ITEMS items;
    // Up to 6 items are kept. uiFound still counts any beyond that, which is what the next test
    // reads.
    CMN_SplitItems(text, 6, items);
    if (items.uiFound > 6) MSG_ErrorLine("Too many Diff Pin data columns.");
    DIFPIN pair;
    pair.uiColumns = items.uiKept;

    const std::string_view* pPin = items.Get(0);
    if (pPin) CMN_CopyText(pair.szPin, *pPin, "Diff_Pin column");
    const std::string_view* pInvPin = items.Get(1);
    if (pInvPin)
        CMN_CopyText(pair.szInvPin, *pInvPin, "inv_pin column");
    else
        MSG_ErrorLine("No inv_pin column entry.");
    // Compares the stored names, so it applies only when both columns were present.
    if (pPin && pInvPin && pair.szPin == pair.szInvPin)
        MSG_ErrorLine("Diff_Pin column pin same as inv_pin column pin.");

    // Only vdiff and tdelay_typ are required. Missing tdelay_min and tdelay_max are allowed, as on
    // a 4-column line.
    for (unsigned i = 0; i < std::size(kValueColumns); ++i) {
        const std::string_view* pItem = items.Get(2 + i);
        if (pItem) {
            ReadValue(*pItem, kValueColumns[i], pair);
            // Runs after each read, so by the time tdelay_max is read, dTdelayTyp already holds
            // its final value.
            ReplaceNA(kValueColumns[i], pair);
        } else if (i == COLUMN_VDIFF) {
            MSG_ErrorLine("No vdiff column entry.");
        } else if (i == COLUMN_TDELAY_TYP) {
            MSG_ErrorLine("No tdelay_typ column entry.");
        }
    }

    // A minimum above the maximum is accepted while the typical delay lies
    // between them.
    if (pair.eTdelayTyp == VALUE_NUMBER && pair.eTdelayMin == VALUE_NUMBER &&
        pair.eTdelayMax == VALUE_NUMBER) {
        const double dTyp = pair.dTdelayTyp;
        // With min 2 ns, typ 1 ns and max 3 ns, typ is below both, so the warning is given. With
        // min 3, typ 2 and max 1 it is not.
        if ((dTyp < pair.dTdelayMin && dTyp < pair.dTdelayMax) ||
            (dTyp > pair.dTdelayMin && dTyp > pair.dTdelayMax))
            MSG_WarningLine("Typ value is not in between Min and Max ");
    }
    // uiColumns counts the items kept, so a line with 5 items is reported.
    if (pair.uiColumns != 4 && pair.uiColumns != 6)
        MSG_ErrorLine("Diff_Pin data line column count must be 4 or 6.");
    // A header with only 4 columns has no place for the two extra values a 6-column line carries.
    if (pair.uiColumns == 6 && cmpnt.uiDiffPinColumns == 4)
        MSG_ErrorLine("When using 6 columns, the tdelay_min and tdelay_max headers must be used.");
    // The pair is kept even after errors, so the later checks still see it.
    cmpnt.pDiffPins.push_back(std::move(pair));
}

void DIFPIN_Check(const CMPNT& cmpnt, const PIN_INDEX& pins) {
    const char* pszCmpnt = cmpnt.szName.c_str();
    // Names are checked against the pin index only when the component has pins. The uniqueness
    // check below runs either way.
    if (!cmpnt.pPins.empty()) {
        for (const DIFPIN& pair : cmpnt.pDiffPins) {
            if (!PIN_IsPresent(pins, pair.szPin))
                MSG_Error("Component '%s': Diff_Pin '%s' not previously declared in Pin section.",
                          pszCmpnt, pair.szPin.c_str());
            if (!PIN_IsPresent(pins, pair.szInvPin))
                MSG_Error("Component '%s': inv_pin '%s' not previously declared in Pin section.",
                          pszCmpnt, pair.szInvPin.c_str());
        }
    }
    CheckPairsUnique(cmpnt);
}

void DIFPIN_CheckExternalModels(const CMPNT& cmpnt, const MDL_INDEX& models) {
    // Without any models, no pin can resolve to a differential type.
    if (models.byName.empty()) return;
    // Views into the pairs' names, which outlive this function.
    std::unordered_set<std::string_view> pairedNames;
    pairedNames.reserve(2 * cmpnt.pDiffPins.size());
    for (const DIFPIN& pair : cmpnt.pDiffPins) {
        pairedNames.insert(pair.szPin);
        pairedNames.insert(pair.szInvPin);
    }
    for (const PIN& pin : cmpnt.pPins) {
        const MDL* pMdl = MDL_Find(models, pin.szModel);
        if (!pMdl || !IsDiffModelType(pMdl->eModelType)) continue;
        // Reported for each pin that uses such a model.
        if (!pMdl->pExternalModel)
            MSG_Error("TBD: Put this in model check, *_DIFF without external model");
        // A pin counts as paired when its name appears as pin or inv_pin in any pair.
        if (!pairedNames.contains(pin.szName))
            MSG_Error(
                "Component <%s> pin <%s> model <%s> type <%s> using [External Model] without "
                "corresponding [Diff_Pin]",
                cmpnt.szName.c_str(), pin.szName.c_str(), pin.szModel.c_str(),
                MDL_TypeName(pMdl->eModelType));
    }
}

std::unordered_set<const PIN*> DIFPIN_PairedPins(const std::vector<DIFPIN>& pairs,
                                                 const PIN_INDEX& pins) {
    std::unordered_set<const PIN*> paired;
    for (const DIFPIN& pair : pairs) {
        // Names the index does not know are skipped. A name shared by several pins resolves to the
        // first of them.
        for (const PIN_NAME* pName : {&pair.szPin, &pair.szInvPin})
            if (const PIN* pPin = PIN_Find(pins, *pName)) paired.insert(pPin);
    }
    return paired;
}

DIFPIN_MODELS DIFPIN_IndexModels(const std::vector<DIFPIN>& pairs, const PIN_INDEX& pins,
                                 const MSEL_INDEX& selectors) {
    DIFPIN_MODELS byModel;
    // A selector's models go in with the first pin that names the selector;
    // later pins naming it would add nothing.
    std::unordered_set<const MSEL*> listed;
    for (const DIFPIN& pair : pairs) {
        for (const PIN_NAME* pName : {&pair.szPin, &pair.szInvPin}) {
            const PIN* pPin = PIN_Find(pins, *pName);
            if (!pPin) continue;
            // try_emplace keeps the first pin for a model. The pin's own model name goes in even
            // when it names a selector.
            byModel.try_emplace(pPin->szModel, pPin);
            const MSEL* pMsel = MSEL_Find(selectors, pPin->szModel);
            // insert returns false for a selector already listed. For pins 1 and 2 both naming
            // selector SEL that lists M1 and M2, the map ends as SEL, M1 and M2, all mapping to
            // pin 1.
            if (!pMsel || !listed.insert(pMsel).second) continue;
            for (const MSELMDL& entry : pMsel->pModels) byModel.try_emplace(entry.szModel, pPin);
        }
    }
    return byModel;
}
