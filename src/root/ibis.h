#pragma once
// The IBIS root: everything a parsed file declares, and the run of one file.
#include <memory>
#include <string_view>
#include <vector>

struct HDR;
struct CMPNT;
struct MDL;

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
};

// A range over a list from its last record to its first.
template <typename T>
struct NEWEST_FIRST {
    using List = std::vector<std::unique_ptr<T>>;
    const List& list;
    typename List::const_reverse_iterator begin() const { return list.rbegin(); }
    typename List::const_reverse_iterator end() const { return list.rend(); }
};

template <typename T>
NEWEST_FIRST<T> NewestFirst(const std::vector<std::unique_ptr<T>>& list) {
    return {list};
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

// The main run of one file: parse, post-parse checks, summary.
void MAIN_CheckFile(std::string_view szPath, int eKind);
void MAIN_PostParseChecks(int eKind, int bNested);
void MAIN_CheckIbsFile();
void MAIN_CheckEbdFile(int bNested);
void MAIN_FinishFile();
