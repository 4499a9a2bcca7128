/*
 * Reads [Driver Schedule] blocks: Begin opens a fresh list in the model's slot, AddLine reads one
 * entry's model name and hands the rest of its line to DLY_Parse, and End reports an empty or
 * one-entry list. The set of names in gState is shared between Begin and AddLine, so Begin must
 * run before a schedule's lines, and DRVSH_Reset clears it when a new file starts. Check runs
 * after the whole file and looks up each entry in the model index.
 */
#include "model/drvsh.h"

#include <unordered_set>

#include "cmn/string.h"
#include "main/msg.h"
#include "model/mdl.h"
#include "parse/parse.h"
#include "root/ibis.h"

namespace {

const char* const kModule = "drvsh";
enum POSITION {
    POS_SKIP_KEYWORD = 1,
};

// Everything the schedule reader remembers, in one place.
struct ParseState {
    // Holds names after truncation, so two names that differ only past the limit count as
    // duplicates.
    std::unordered_set<std::string> names;  // stored names of the schedule being read
};
ParseState gState;

// Only models that drive a pin can be stages of a driver.
bool IsDrivingType(int eType) {
    return eType != MODEL_TYPE_INPUT && eType != MODEL_TYPE_INPUT_ECL &&
           eType != MODEL_TYPE_TERMINATOR && eType != MODEL_TYPE_SERIES &&
           eType != MODEL_TYPE_SERIES_SWITCH;
}

}  // namespace

void DRVSH_Reset() { gState = ParseState{}; }

void DRVSH_Begin(std::string_view text, std::unique_ptr<DRVSH_LIST>& slot) {
    if (slot) MSG_ErrorLine("Driver Schedule: Already Defined for this model");
    slot = std::make_unique<DRVSH_LIST>();
    gState.names.clear();
    CMN_CheckKeywordAlone(text, "Driver Schedule", kModule, POS_SKIP_KEYWORD);
}

void DRVSH_AddLine(std::string_view text, DRVSH_LIST& list, const char* pszModel) {
    DRVSH entry;
    ITEMS items;
    CMN_SplitItems(text, 1, items);
    if (items.uiFound == 0) {
        MSG_ErrorLine("'Driver Schedule' Missing model Name");
        // The line still becomes an entry, with an empty name and no delays, so End counts it.
        list.entries.push_back(std::move(entry));
        return;
    }
    const std::string_view name = items.aItems[0];
    // Under a version class below 4, a 25-character name is reported and kept as its first 20
    // characters.
    const size_t uiLimit = giVersionClass >= 4 ? 40 : 20;
    if (name.size() > uiLimit)
        MSG_ErrorLine("Model Name Over %d Characters Long", static_cast<int>(uiLimit));
    entry.szName.assign(name.substr(0, uiLimit));
    if (entry.szName == pszModel)
        MSG_ErrorLine("Model Name in Driver Schedule is the same as enclosing Model (\"%s\")",
                      entry.szName.c_str());
    else if (CMN_IsReservedWord(entry.szName))
        MSG_ErrorLine("Invalid Model Name in Driver Schedule (\"%s\"); Reserved Word.",
                      entry.szName.c_str());
    // A repeated name is reported but its entry is still read and appended.
    if (!gState.names.insert(entry.szName).second)
        MSG_ErrorLine("Model Name (\"%s\") previously used in this Driver Schedule",
                      entry.szName.c_str());

    entry.pDelays = std::make_unique<DLY>();
    // The offset from the start of text to the end of the name picks out the rest of the line, so
    // the delays are read without the name.
    DLY_Parse(text.substr(name.data() + name.size() - text.data()), entry.szName.c_str(),
              *entry.pDelays);
    list.entries.push_back(std::move(entry));
}

void DRVSH_End(const DRVSH_LIST& list, const char* pszModel) {
    if (list.entries.empty())
        MSG_Error("Model '%s': The [Driver_Schedule] has no models defined", pszModel);
    else if (list.entries.size() == 1)
        MSG_Warning("Model '%s': The [Driver_Schedule] has only one model defined", pszModel);
}

void DRVSH_Check(const IBIS& ibis, const MDL_INDEX& models) {
    for (const auto& pMdl : NewestFirst(ibis.pModels)) {
        if (!pMdl->pDriverSchedule) continue;
        const char* pszModel = pMdl->szName.c_str();
        const std::vector<DRVSH>& entries = pMdl->pDriverSchedule->entries;
        // One level deep: a scheduled model's own schedule is only reported.
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
            const char* pszEntry = it->szName.c_str();
            const MDL* pFound = MDL_FindAndMark(models, it->szName);
            if (!pFound) {
                MSG_Error("Model %s used in the Driver Schedule of Model %s is not defined",
                          pszEntry, pszModel);
                continue;
            }
            if (pFound->pDriverSchedule)
                MSG_Error(
                    "Model %s used in the Driver Schedule of Model %s cannot itself have a Driver "
                    "Schedule",
                    pszEntry, pszModel);
            int eType = MODEL_TYPE_NONE;
            // A model whose type cannot be looked up by name is not judged as driving or not.
            if (MDL_GetTypeByName(models, it->szName, eType) && !IsDrivingType(eType))
                MSG_Error(
                    "Model %s used in the Driver Schedule of Model %s should be an output model",
                    pszEntry, pszModel);
        }
    }
}
