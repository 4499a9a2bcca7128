/*
 * Reads a component's [Series Pin Mapping] table and checks it after parsing. SPINMPG_HandleHeader
 * records the header's column count in the component. SPINMPG_HandleLine compares each line's own
 * count with it before appending the line. SPINMPG_Check, run on the finished component, looks up
 * both pins of each line and resolves its model directly or through a model selector. It passes
 * every model found to TestType, which requires a Series or Series_Switch model and checks the
 * line's function group against the groups defined in [Series Switch Groups].
 */
#include "component/spinmpg.h"

#include <unordered_set>

#include "cmn/string.h"
#include "component/cmpnt.h"
#include "main/msg.h"
#include "model/mdl.h"
#include "parse/parse.h"
#include "selector/msel.h"

namespace {

// Length limits passed to CMN_CopyText for pin names and function group names.
constexpr unsigned kPinLimit = 5;
constexpr unsigned kGroupLimit = 20;

// Model names may have up to 20 characters before version 4 and up to 40 from version 4 on.
unsigned ModelLimit() { return giVersionClass < 4 ? 20 : 40; }

// What one line's models are checked against.
struct CHECK_CONTEXT {
    const char* pszComponent;
    const MDL_INDEX& models;
    // Views into the group strings of the component's series switch groups, valid only while those
    // strings are left unchanged.
    const std::unordered_set<std::string_view>& definedGroups;
};

// A series pin pair needs a series element: a Series model, or a
// Series_switch model with a function group that [Series Switch Groups]
// defines. pszSelector is null when the line names the model itself.
void TestType(const CHECK_CONTEXT& context, const SPINMPG& line, const char* pszSelector,
              const std::string& szModel) {
    const char* pszCmpnt = context.pszComponent;
    const char* pszModel = szModel.c_str();
    const char* pszGroup = line.szFunctionGroup.c_str();
    const bool bGroup = !line.szFunctionGroup.empty();
    int eType = MODEL_TYPE_NONE;
    // eType has meaning only when the lookup succeeds. A model of unknown type gets no further
    // checks.
    if (!MDL_GetTypeByName(context.models, szModel, eType)) {
        if (pszSelector)
            MSG_Error(
                "Component '%s': [Series Pin Mapping] Model Selector '%s' Model '%s' is of unknown "
                "type.",
                pszCmpnt, pszSelector, pszModel);
        else
            MSG_Error("Component '%s': [Series Pin Mapping] Model '%s' is of unknown type.",
                      pszCmpnt, pszModel);
        return;
    }
    // Any other type is refused. The message names the type the line implies: Series_Switch when
    // it gives a function group, Series otherwise.
    if (eType != MODEL_TYPE_SERIES && eType != MODEL_TYPE_SERIES_SWITCH) {
        if (bGroup && pszSelector)
            MSG_Error(
                "Component '%s': [Series Pin Mapping] Model Selector '%s' Model '%s' is not of "
                "type "
                "Series_Switch.",
                pszCmpnt, pszSelector, pszModel);
        else if (bGroup)
            MSG_Error(
                "Component '%s': [Series Pin Mapping] Model '%s' is not of type Series_Switch.",
                pszCmpnt, pszModel);
        else if (pszSelector)
            MSG_Error(
                "Component '%s': [Series Pin Mapping] Model Selector '%s' Model '%s' is not of "
                "type "
                "Series.",
                pszCmpnt, pszSelector, pszModel);
        else
            MSG_Error("Component '%s': [Series Pin Mapping] Model '%s' is not of type Series.",
                      pszCmpnt, pszModel);
        return;
    }
    // A Series model takes no group, so a line that gives one only draws a warning.
    if (eType == MODEL_TYPE_SERIES) {
        if (!bGroup) return;
        if (pszSelector)
            MSG_Warning(
                "Component '%s': [Series Pin Mapping] Model Selector '%s' Model '%s' is of type "
                "Series so function_table_group '%s' is ignored.",
                pszCmpnt, pszSelector, pszModel, pszGroup);
        else
            MSG_Warning(
                "Component '%s': [Series Pin Mapping] Model '%s' is of type Series so "
                "function_table_group '%s' is ignored.",
                pszCmpnt, pszModel, pszGroup);
        return;
    }
    // From here on the model is Series_Switch, which needs a group. For example, group g1 passes
    // only if some switch group lists exactly g1.
    if (!bGroup) {
        if (pszSelector)
            MSG_Error(
                "Component '%s': [Series Pin Mapping] Model Selector '%s' Model '%s' is of type "
                "Series_Switch so function_table_group is required.",
                pszCmpnt, pszSelector, pszModel);
        else
            MSG_Error(
                "Component '%s': [Series Pin Mapping] Model '%s' is of type Series_Switch so "
                "function_table_group is required.",
                pszCmpnt, pszModel);
        return;
    }
    if (context.definedGroups.contains(line.szFunctionGroup)) return;
    if (pszSelector)
        MSG_Error(
            "Component '%s': [Series Pin Mapping] Model Selector '%s' Model '%s' uses function %s "
            "which is not defined.",
            pszCmpnt, pszSelector, pszModel, pszGroup);
    else
        MSG_Error(
            "Component '%s': [Series Pin Mapping] Model '%s' uses function %s which is not "
            "defined.",
            pszCmpnt, pszModel, pszGroup);
}

}  // namespace

void SPINMPG_HandleHeader(CMPNT& cmpnt, std::string_view arg) {
    // A second header discards the lines read under the first, so only the last header's lines
    // reach SPINMPG_Check.
    if (cmpnt.uiSeriesPinMappingColumns != 0) {
        MSG_ErrorLine("Duplicate Series_Pin_Mapping keyword found.");
        cmpnt.pSeriesPinMappings.clear();
        cmpnt.uiSeriesPinMappingColumns = 0;
    }
    // Zero means no header has been seen. Setting the count before the empty-argument check keeps
    // a header without items counted, so a later header is still reported as a duplicate.
    cmpnt.uiSeriesPinMappingColumns = 1;  // the keyword's own column
    if (CMN_SkipBlanks(arg).empty()) {
        MSG_ErrorLine("Unable to find column headers after %s keyword.", "Series_Pin_Mapping");
        return;
    }
    ITEMS items;
    CMN_SplitItems(arg, 3, items);
    // The keyword's column plus the kept headers: "pin_2 model_name" gives 3, and adding
    // function_table_group gives 4.
    cmpnt.uiSeriesPinMappingColumns += items.uiKept;
    if (items.uiFound > 3) MSG_ErrorLine("Unknown column header after 'function_table_group'");
    const unsigned uiColumns = cmpnt.uiSeriesPinMappingColumns;
    if (uiColumns != 3 && uiColumns != 4)
        MSG_ErrorLine("%s keyword column count must be %d or %d, found %d columns.",
                      "Series_Pin_Mappings", 3, 4, static_cast<int>(uiColumns));
    const char* const kHeaders[] = {"pin_2", "model_name", "function_table_group"};
    // Checks names and order together: each position must hold its expected header, compared
    // ignoring case.
    for (unsigned i = 0; i < 3; ++i) {
        const std::string_view* pItem = items.Get(i);
        // The group column is optional; the first two are not.
        if (i == 2 && !pItem) break;
        if (!pItem || !CMN_EqualNoCase(*pItem, kHeaders[i]))
            MSG_ErrorLine("'%s' column header not found or out of order.", kHeaders[i]);
    }
}

void SPINMPG_HandleLine(CMPNT& cmpnt, std::string_view text) {
    ITEMS items;
    CMN_SplitItems(text, 4, items);
    if (items.uiFound > 4) MSG_ErrorLine("Extra data columns on this line.");
    SPINMPG line;
    // Counted from the kept items, at most 4, even when some of them fail the checks below.
    line.uiColumns = items.uiKept;
    // A missing Pin1 gets no message of its own, but the column count check below still reports
    // the short line.
    if (const std::string_view* pItem = items.Get(0))
        CMN_CopyText(line.szPin1, *pItem, kPinLimit, "Pin1");
    if (const std::string_view* pItem = items.Get(1))
        CMN_CopyText(line.szPin2, *pItem, kPinLimit, "Pin2");
    else
        MSG_ErrorLine("No Pin2 specified.");
    if (const std::string_view* pItem = items.Get(2))
        CMN_CopyText(line.szModel, *pItem, ModelLimit(), "Model");
    else
        MSG_ErrorLine("No Model specified.");
    if (const std::string_view* pItem = items.Get(3))
        CMN_CopyText(line.szFunctionGroup, *pItem, kGroupLimit, "Function group Name");
    CMN_CheckReservedWord(line.szModel);
    CMN_CheckReservedWord(line.szFunctionGroup);

    if (line.uiColumns != 3 && line.uiColumns != 4)
        MSG_ErrorLine(" [Series Pin Mapping] Data lines must contain either 3 or 4 columns.");
    // Only a 3-column header is compared here, so a header without items, with count 1, lets a
    // 4-column line pass this check.
    if (line.uiColumns == 4 && cmpnt.uiSeriesPinMappingColumns == 3)
        MSG_ErrorLine(
            "[Series Pin Mapping] When 4 columns are specified, the heading "
            "'function_table_group' must be used.");
    // Each line is kept whatever errors it drew, so SPINMPG_Check still examines it.
    cmpnt.pSeriesPinMappings.push_back(std::move(line));
}

void SPINMPG_Check(const CMPNT& cmpnt, const MDL_INDEX& models, const MSEL_INDEX& selectors) {
    const char* pszCmpnt = cmpnt.szName.c_str();
    // Without pins no line can be matched, so no line is checked.
    if (cmpnt.pPins.empty()) {
        MSG_Error("Component '%s': [Series Pin Mapping] defined but [Pins] not defined.", pszCmpnt);
        return;
    }
    // The index and the group set hold views into the component's strings, which stay unchanged
    // during the check.
    const PIN_INDEX pins = PIN_BuildIndex(cmpnt.pPins);
    std::unordered_set<std::string_view> definedGroups;
    for (const SSWCH& sswch : cmpnt.pSeriesSwitchGroups)
        for (const std::string& szGroup : sswch.ppszGroups) definedGroups.insert(szGroup);
    const CHECK_CONTEXT context{pszCmpnt, models, definedGroups};
    // With no models at all, the model lookup is skipped and the name is tried only as a selector.
    const bool bHasModels = !models.byName.empty();

    for (const SPINMPG& line : cmpnt.pSeriesPinMappings) {
        // Both pins are checked on their own, and a missing pin does not stop the model checks.
        if (!PIN_IsPresent(pins, line.szPin1))
            MSG_Error(
                "Component '%s': [Series Pin Mapping] Pin1 '%s' not previously declared in Pin "
                "section.",
                pszCmpnt, line.szPin1.c_str());
        if (!PIN_IsPresent(pins, line.szPin2))
            MSG_Error(
                "Component '%s': [Series Pin Mapping] Pin2 '%s' not previously declared in Pin "
                "section.",
                pszCmpnt, line.szPin2.c_str());
        // A model wins over a selector of the same name. A selector has each of its models tested,
        // with every message naming the selector.
        if (bHasModels && MDL_FindAndMark(models, line.szModel)) {
            TestType(context, line, nullptr, line.szModel);
        } else if (const MSEL* pMsel = MSEL_Find(selectors, line.szModel)) {
            for (const MSELMDL& entry : pMsel->pModels)
                TestType(context, line, pMsel->szName.c_str(), entry.szModel);
        } else {
            MSG_Error("Component '%s': [Series Pin Mapping] Model '%s' is not defined.", pszCmpnt,
                      line.szModel.c_str());
        }
    }
}
