#pragma once
// The IBIS root: everything a parsed file declares, and the run of one file.
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

struct HDR;
struct CMPNT;
struct EBDMDL;
struct EXTCKT;
struct MDL;
struct MSEL;
struct PKGMDL;
struct PKGMDL_LOOKUP;
struct SUBMDL;
struct TESTDATA;
struct TESTLOAD;

// Lists keep their records in file order; walks that the checks make go
// newest first, through NewestFirst().
struct IBIS {
    IBIS();
    ~IBIS();
    IBIS(const IBIS&) = delete;
    IBIS& operator=(const IBIS&) = delete;

    std::vector<std::unique_ptr<HDR>> pHeaders;
    std::vector<std::unique_ptr<CMPNT>> pComponents;
    std::vector<std::unique_ptr<MDL>> pModels;
    std::vector<std::unique_ptr<EXTCKT>> pExternalCircuits;
    std::vector<std::unique_ptr<SUBMDL>> pSubmodels;
    std::vector<std::unique_ptr<MSEL>> pModelSelectors;
    std::vector<std::unique_ptr<PKGMDL>> pPackageModels;
    std::vector<std::unique_ptr<TESTDATA>> pTestData;
    std::vector<std::unique_ptr<TESTLOAD>> pTestLoads;
    std::vector<std::unique_ptr<EBDMDL>> pBoards;
    // Package models by name and the .pkg files searched, kept by the package
    // model reader.
    std::unique_ptr<PKGMDL_LOOKUP> pPackageModelLookup;
};

// A plain pair of reverse iterators: clang 14 cannot use the standard
// library's range views.
template <typename It>
struct REVERSED_RANGE {
    It itBegin, itEnd;
    It begin() const { return itBegin; }
    It end() const { return itEnd; }
};

// A range over a list from its last record to its first.
template <typename T>
auto NewestFirst(const std::vector<std::unique_ptr<T>>& list) {
    return REVERSED_RANGE<decltype(list.rbegin())>{list.rbegin(), list.rend()};
}

// Each record against every record after it in the newest-first walk: report
// is called once for each later record of the same name (exact case), so each
// equal pair is reported once. The names are counted, not compared pairwise.
template <typename T, typename F>
void IBIS_ForEachNamesake(const std::vector<std::unique_ptr<T>>& list, F report) {
    std::unordered_map<std::string_view, unsigned> remaining;
    for (const auto& pRecord : list) ++remaining[pRecord->szName];
    for (const auto& pRecord : NewestFirst(list)) {
        unsigned& uiLater = remaining[pRecord->szName];
        --uiLater;
        for (unsigned i = 0; i < uiLater; ++i) report(*pRecord);
    }
}

// Creates a root and makes it current (the one below waits on the stack).
IBIS* IBIS_Create();
// The current root, or nullptr when none is open.
IBIS* IBIS_Get();
// Releases a root and every record it holds; the root below becomes current.
void IBIS_Destroy(IBIS* pIbis);

void IBIS_AddHeader(IBIS& ibis, std::unique_ptr<HDR> pHdr);
void IBIS_AddComponent(IBIS& ibis, std::unique_ptr<CMPNT> pCmpnt);
void IBIS_AddModel(IBIS& ibis, std::unique_ptr<MDL> pMdl);
void IBIS_AddExternalCircuit(IBIS& ibis, std::unique_ptr<EXTCKT> pExtCkt);
void IBIS_AddModelSelector(IBIS& ibis, std::unique_ptr<MSEL> pMsel);
void IBIS_AddPackageModel(IBIS& ibis, std::unique_ptr<PKGMDL> pPkgMdl);
void IBIS_AddSubmodel(IBIS& ibis, std::unique_ptr<SUBMDL> pSubmdl);
void IBIS_AddTestData(IBIS& ibis, std::unique_ptr<TESTDATA> pTestData);
void IBIS_AddTestLoad(IBIS& ibis, std::unique_ptr<TESTLOAD> pTestLoad);
void IBIS_AddBoard(IBIS& ibis, std::unique_ptr<EBDMDL> pBoard);

// The main run of one file: parse, post-parse checks, summary.
void MAIN_CheckFile(std::string_view szPath, int eKind);
void MAIN_PostParseChecks(int eKind, int bNested);
void MAIN_CheckIbsFile();
void MAIN_CheckEbdFile(int bNested);
void MAIN_FinishFile();
// A file that a board refers to, read and checked with its own root on top of
// the stack: the root stays current until MAIN_EndNestedFile destroys it and
// prints the summary. bRead tells whether the file was read and checked;
// nullptr when no root could be created.
IBIS* MAIN_BeginNestedFile(std::string_view szPath, int eKind, bool& bRead);
void MAIN_EndNestedFile(IBIS* pNested);
