/*
 * Reads [Model Selector] keywords into MSEL records and checks them after parsing. MSEL_Init
 * creates a selector, gives it to the current root and makes it current; MSEL_HandleLine reads the
 * name from the keyword line and one model entry from each data line, and MSEL_EndKeyword judges
 * how many entries it got. Selector names are remembered across the whole file until MSEL_Reset,
 * while entry counts start afresh with each selector. After parsing, MSEL_Check resolves each
 * entry against the model index and marks each selector differential or single-ended, and
 * MSEL_BuildIndex gives name lookup to later checks.
 */
#include "selector/msel.h"

#include <memory>
#include <unordered_set>

#include "cmn/string.h"
#include "main/msg.h"
#include "model/mdl.h"
#include "root/ibis.h"

namespace {

const char* const kModule = "msel";
// Tags for bug messages, printed as module:number to show where the bug was found.
enum POSITION {
    POS_NO_ROOT = 1,
    POS_ILLEGAL_KEYWORD = 2,
    POS_ILLEGAL_LINE = 3,
};

// Everything the selector reader remembers between lines, in one place.
struct ParseState {
    MSEL* gpCurrentMsel = nullptr;  // the selector of the last [Model Selector]
    KEYWORD_ID eKeyword = KEYWORD_ID::NOT_KEY;
    KEYWORD_ID ePreviousKeyword = KEYWORD_ID::NOT_KEY;
    // Keyed by the stored, shortened name with exact case.
    std::unordered_set<std::string> names;  // stored names of this file's selectors
    // How many entries of each model name the current selector lists.
    std::unordered_map<std::string, unsigned> entryCounts;
};
ParseState gState;

// Names may hold 40 characters from version class 4, 20 before.
size_t NameLimit() { return giVersionClass >= 4 ? 40 : 20; }

void ReadName(std::string_view text, MSEL& msel) {
    ITEMS items;
    CMN_SplitItems(text, 1, items);
    // With no name the selector keeps an empty name and is not entered in names.
    if (items.uiFound == 0) {
        MSG_ErrorLine("'Model Selector' Keyword Missing name");
        return;
    }
    if (items.uiFound > 1)
        MSG_ErrorLine("Incorrect Number of Line Items (%d) For Keyword %s: Expecting %d",
                      static_cast<int>(items.uiFound), "Model Selector", 1);
    const std::string_view name = items.aItems[0];
    const size_t uiLimit = NameLimit();
    if (name.size() > uiLimit)
        MSG_ErrorLine("Model Selector Name Over %d Characters Long", static_cast<int>(uiLimit));
    // Shortened after the report; the reserved-word and duplicate checks see the shortened name,
    // so two names equal in their first 20 characters collide under class 3.
    msel.szName.assign(name.substr(0, uiLimit));
    if (CMN_IsReservedWord(msel.szName))
        MSG_ErrorLine("Invalid Model SelectorName (\"%s\"); Reserved Word.", msel.szName.c_str());
    if (!gState.names.insert(msel.szName).second)
        MSG_ErrorLine("Model Selector Name Previously Defined (\"%s\")", msel.szName.c_str());
}

void ReadModelLine(std::string_view text, MSEL& msel) {
    ITEMS items;
    CMN_SplitItems(text, 2, items);
    // A line without items adds no entry.
    if (items.uiFound == 0) return;
    // A model without a description is reported but still stored, with an empty description.
    if (items.uiFound == 1)
        MSG_ErrorLine("Incorrect Number of Line Items (%d) For Keyword %s: Expecting %d", 1,
                      "Model Selector", 2);
    MSELMDL entry;
    const std::string_view model = items.aItems[0];
    const size_t uiLimit = NameLimit();
    if (model.size() > uiLimit)
        MSG_ErrorLine("Model Name Over %d Characters Long", static_cast<int>(uiLimit));
    entry.szModel.assign(model.substr(0, uiLimit));
    // "NA" is refused in any case, though the entry is still stored.
    if (CMN_EqualNoCase(entry.szModel, "NA")) MSG_ErrorLine("Invalid Model Name (\"NA\")");

    // The description is the rest of the line after the name.
    const std::string_view description =
        CMN_SkipBlanks(text.substr(model.data() + model.size() - text.data()));
    // The offset arithmetic above needs the first item to point into text. The limit shrinks with
    // the stored name: a 12-character model leaves 68, and since the name holds at most 40 the
    // limit never falls below 40.
    const size_t uiDescriptionLimit = 80 - entry.szModel.size();
    if (description.size() > uiDescriptionLimit)
        MSG_ErrorLine("Model Descriptor string '%.*s' is too long, truncating to %u characters.",
                      SV_ARG(description), static_cast<unsigned>(uiDescriptionLimit));
    entry.szDescription.assign(description.substr(0, uiDescriptionLimit));

    // Every earlier entry of the same name is reported once more.
    const unsigned uiEarlier = gState.entryCounts[entry.szModel]++;
    // The first occurrence reports nothing, the second once, the third twice, so a name listed n
    // times gives n(n-1)/2 errors, one per equal pair.
    for (unsigned i = 0; i < uiEarlier; ++i)
        MSG_ErrorLine("Model '%s'. already used in this Model Selector", entry.szModel.c_str());
    msel.pModels.push_back(std::move(entry));
}

// Values match MSEL's eDiffMark meanings, 0 differential and 1 single-ended, so a class can be
// stored there directly.
enum ENTRY_CLASS { DIFFERENTIAL = 0, SINGLE_ENDED = 1 };

}  // namespace

// Also forgets this file's selector names, so a name may be reused in the next file.
void MSEL_Reset() { gState = ParseState{}; }

void MSEL_Init() {
    IBIS* pIbis = IBIS_Get();
    if (!pIbis) {
        // Without a root the previous selector stays current.
        MSG_BugLine("%s:%d:MSEL_Init unable to get IBIS?", kModule, POS_NO_ROOT);
        return;
    }
    auto pMsel = std::make_unique<MSEL>();
    gState.gpCurrentMsel = pMsel.get();
    // Counts are per selector, so one model may appear in several selectors without error.
    gState.entryCounts.clear();
    IBIS_AddModelSelector(*pIbis, std::move(pMsel));
}

void MSEL_HandleLine(LINE_KIND eLine, KEYWORD_ID eKeyword, std::string_view text) {
    // Null only after MSEL_Reset and before the next successful MSEL_Init.
    MSEL* pMsel = gState.gpCurrentMsel;
    if (!pMsel) {
        MSG_ErrorLine(eLine == LINE_KEYWORD ? "Orphan Model Selector keyword."
                                            : "Orphan Data Line.");
        return;
    }
    if (eLine == LINE_KEYWORD) {
        CMN_SkipKeyword(text);
        gState.ePreviousKeyword = gState.eKeyword;
        gState.eKeyword = eKeyword;
        // Only [Model Selector] belongs here; any other keyword routed to this module is a bug.
        if (eKeyword == KEYWORD_ID::MODEL_SELECTOR)
            ReadName(text, *pMsel);
        else
            MSG_BugLine("%s:%d:Illegal keyword.", kModule, POS_ILLEGAL_KEYWORD);
    } else if (eLine == LINE_DATA) {
        ReadModelLine(text, *pMsel);
    } else {
        MSG_BugLine("%s:%d:Illegal line type received.", kModule, POS_ILLEGAL_LINE);
    }
}

void MSEL_EndKeyword(KEYWORD_ID) {
    const MSEL* pMsel = gState.gpCurrentMsel;
    if (!pMsel) return;
    // An empty selector is an error, a selector with one model only a warning.
    if (pMsel->pModels.empty())
        MSG_Error("Model Selector: '%s' has no models defined", pMsel->szName.c_str());
    else if (pMsel->pModels.size() == 1)
        MSG_Warning("Model Selector: '%s' has only one model defined", pMsel->szName.c_str());
}

void MSEL_Check(IBIS& ibis, const MDL_INDEX& models) {
    const bool bHasModels = !ibis.pModels.empty();
    std::vector<ENTRY_CLASS> classes;
    // Newest first, so messages for the selector defined last come first.
    for (const auto& pMsel : NewestFirst(ibis.pModelSelectors)) {
        MSEL& msel = *pMsel;
        const char* pszName = msel.szName.c_str();
        if (bHasModels && MDL_FindAndMark(models, msel.szName))
            MSG_Error("'%s' is the name of a Model and a Model Selector", pszName);

        // Every entry is classified, with its errors, before the mix is judged.
        classes.clear();
        for (const MSELMDL& entry : msel.pModels) {
            // Reserved-word entries are not looked up and, when the file has models, are never
            // reported as undefined; they count as single-ended.
            const bool bReserved = CMN_IsReservedWord(entry.szModel);
            const MDL* pMdl =
                bHasModels && !bReserved ? MDL_FindAndMark(models, entry.szModel) : nullptr;
            // With no models at all every entry is reported undefined, reserved words included.
            if (!bHasModels || (!bReserved && !pMdl))
                MSG_Error("Model '%s' in Model Selector '%s' is not defined in the file",
                          entry.szModel.c_str(), pszName);
            // Only a found model whose own eDiffMark is 0 counts as differential; a missing model
            // counts as single-ended.
            classes.push_back(pMdl && pMdl->eDiffMark == 0 ? DIFFERENTIAL : SINGLE_ENDED);
        }
        // Each entry is compared with the first and only differing ones are warned about, named by
        // their own class: single, diff, diff warns for entries 1 and 2, while diff, single, diff
        // warns only for entry 1.
        for (size_t i = 1; i < classes.size(); ++i) {
            if (classes[i] == classes[0]) continue;
            if (classes[i] == DIFFERENTIAL)
                MSG_Warning(
                    "Model %s in Model Selector %s is Differential, but this Model Selector "
                    "contains Single Ended models too ",
                    msel.pModels[i].szModel.c_str(), pszName);
            else
                MSG_Warning(
                    "Model %s in Model Selector %s is Single Ended, but this Model Selector "
                    "contains Differential models too ",
                    msel.pModels[i].szModel.c_str(), pszName);
        }
        // A selector without models lists nothing differential.
        msel.eDiffMark = classes.empty() ? SINGLE_ENDED : classes[0];
    }
}

MSEL_INDEX MSEL_BuildIndex(const IBIS& ibis) {
    MSEL_INDEX index;
    // try_emplace keeps the first key met, so a duplicated name maps to the selector defined last
    // in the file. Keys view the selectors' own names, so the index holds only while those
    // selectors live unchanged.
    for (const auto& pMsel : NewestFirst(ibis.pModelSelectors))
        index.byName.try_emplace(pMsel->szName, pMsel.get());
    return index;
}

MSEL* MSEL_Find(const MSEL_INDEX& index, std::string_view szName) {
    // Exact-case lookup; nullptr when the name is absent.
    const auto it = index.byName.find(szName);
    return it == index.byName.end() ? nullptr : it->second;
}
