#pragma once
// [Driver Schedule]: a multi-stage driver names the models of its stages and
// when each switches on and off.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/dly.h"

struct IBIS;
struct MDL_INDEX;

// One scheduled model.
struct DRVSH {
    std::string szName;            // at most 40 characters (20 before version 4)
    std::unique_ptr<DLY> pDelays;  // null when the line had no model name
};

// A model's schedule; an empty one is still a schedule.
struct DRVSH_LIST {
    std::vector<DRVSH> entries;  // file order; checks walk them newest first
};

// [Driver Schedule] starts a schedule in the model's slot, replacing one
// given before.
void DRVSH_Begin(std::string_view text, std::unique_ptr<DRVSH_LIST>& slot);
// One entry; pszModel names the enclosing model.
void DRVSH_AddLine(std::string_view text, DRVSH_LIST& list, const char* pszModel);
// An empty or one-entry schedule, when the keyword ends.
void DRVSH_End(const DRVSH_LIST& list, const char* pszModel);
// After the file: every scheduled model exists, drives, and has no schedule
// of its own; the ones found count as referenced.
void DRVSH_Check(const IBIS& ibis, const MDL_INDEX& models);
// A new file starts.
void DRVSH_Reset();
