#pragma once
// [Test Load]: a named fixture for [Test Data]: lumped elements and a line at
// the near and far end, pull resistors to termination voltages and the
// receiver at the far end.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "cmn/rng.h"
#include "parse/parse.h"

struct IBIS;
struct MDL;
struct MDL_INDEX;

// A single value is present once its line was seen; it holds a number only
// when the line was read.
using TESTLOAD_VALUE = RNG_ENTRY;

// Test_data_type and Test_load_type codes.
enum TEST_TYPE {
    TEST_TYPE_NONE = 0,     // no line
    TEST_TYPE_INVALID = 1,  // a line without a valid setting
    TEST_TYPE_SINGLE_ENDED = 2,
    TEST_TYPE_DIFFERENTIAL = 3,
};

struct TESTLOAD {
    std::string szName;  // at most 109 characters; empty when the keyword had none
    int eTestLoadType = TEST_TYPE_NONE;
    std::optional<TESTLOAD_VALUE> pC1Near, pRsNear, pLsNear, pC2Near, pRp1Near, pRp2Near, pTd, pZo,
        pRp1Far, pRp2Far, pC2Far, pLsFar, pRsFar, pC1Far;
    std::unique_ptr<RNG> pVTerm1, pVTerm2;
    std::optional<TESTLOAD_VALUE> pRDiffNear, pRDiffFar;
    // Given once a setting was stored.
    std::optional<std::string> szReceiverModel;     // at most 20 characters (40 from version 4)
    std::optional<std::string> szReceiverModelInv;  // the same limit
};

// A new file starts: no test load is current and no name is known.
void TESTLOAD_Reset();
void TESTLOAD_Init();
void TESTLOAD_HandleLine(LINE_KIND eLine, KEYWORD_ID eKeyword, std::string_view text);
void TESTLOAD_EndKeyword(KEYWORD_ID eNext);
// After the file: each test load against its receiver models and the
// differential pairs.
void TESTLOAD_Check(IBIS& ibis, const MDL_INDEX& models);

// Test loads by exact name, built once after parsing. A name defined twice
// maps to the test load a newest-first walk meets first.
struct TESTLOAD_INDEX {
    std::unordered_map<std::string_view, const TESTLOAD*> byName;
};
TESTLOAD_INDEX TESTLOAD_BuildIndex(const IBIS& ibis);
const TESTLOAD* TESTLOAD_Find(const TESTLOAD_INDEX& index, std::string_view szName);

// The rules [Test Data] shares with [Test Load].
struct ITEMS;
// The name on a [Test Data] or [Test Load] line: pszKeyword names the keyword
// ("Test Load"), pszTag is its name in the duplicate message ("TestLoad").
// names holds the names stored so far in this file.
void TESTLOAD_ReadName(std::string_view text, const char* pszKeyword, const char* pszTag,
                       std::unordered_set<std::string>& names, std::string& szName);
// The setting of a "name setting" line split at blanks and '=', or nullptr
// when the line has not exactly two items (reported with pszLabel).
const std::string_view* TESTLOAD_GetSetting(const ITEMS& items, const char* pszLabel);
// A Test_data_type or Test_load_type setting: a TEST_TYPE code.
int TESTLOAD_ReadType(std::string_view setting, const char* pszLabel);
// A model or test load name setting, cut to uiLimit characters.
void TESTLOAD_StoreName(std::string_view setting, const char* pszLabel, size_t uiLimit,
                        std::optional<std::string>& szField);
// The model a test record names (exact name, not marked referenced), or
// nullptr after reporting it as not defined in the file.
MDL* TESTLOAD_FindModel(const MDL_INDEX& models, const std::string& szModel, const char* pszLabel,
                        const char* pszKeyword, const char* pszName);
