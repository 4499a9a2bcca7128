#include "package/pkgmdl.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "cmn/cmn.h"
#include "cmn/string.h"
#include "main/msg.h"
#include "root/ibis.h"

namespace {

constexpr const char* kModule = "pkgmdl";
enum BUG_POSITION {
    BUG_NO_ROOT = 401,
    BUG_ILLEGAL_KEYWORD = 402,
};

constexpr size_t kPinNameLimit = 5;
constexpr size_t kNoPin = SIZE_MAX;

// Everything the package model reader remembers between lines, in one place.
struct ParseState {
    PKGMDL* gpPkgMdl = nullptr;  // the package model being read, if any
    KEYWORD_ID eKeyword = KEYWORD_ID::NOT_KEY;
    KEYWORD_ID ePreviousKeyword = KEYWORD_ID::NOT_KEY;
    // The matrix keyword most recently seen; NOT_KEY for none.
    KEYWORD_ID eMatrix = KEYWORD_ID::NOT_KEY;
    bool bPinNumbersSeen = false;
    bool bModelDataSeen = false;
    bool bEndModelDataSeen = false;
    bool bEndPackageModelSeen = false;
    bool bSectionsGiven = false;
    // The section form: the position in the pin list of the pin whose tree
    // the following lines extend (none before the first pin line and after a
    // dropped one), the node after which the next section or fork is
    // attached, and the forks not yet closed.
    size_t uiSectionPin = kNoPin;
    size_t uiCurrentNode = SECTNODE_NONE;
    FORK_STACK<size_t> forks;
};
ParseState gState;

using K = KEYWORD_ID;

bool IsBlockKeyword(KEYWORD_ID eId) {
    return eId >= K::PKG_MANUFACTURER && eId <= K::NUMBER_OF_SECTIONS;
}

PKGMDL_LOOKUP& Lookup(IBIS& ibis) {
    if (!ibis.pPackageModelLookup) ibis.pPackageModelLookup = std::make_unique<PKGMDL_LOOKUP>();
    return *ibis.pPackageModelLookup;
}

// The model's matrix of a matrix keyword id.
std::unique_ptr<MTX>* MatrixSlot(PKGMDL& pkg, KEYWORD_ID eMatrix) {
    switch (eMatrix) {
        case K::RESISTANCE_MATRIX: return &pkg.pResistance;
        case K::INDUCTANCE_MATRIX: return &pkg.pInductance;
        case K::CAPACITANCE_MATRIX: return &pkg.pCapacitance;
        default: return nullptr;
    }
}

MTX* CurrentMatrix(PKGMDL& pkg) {
    std::unique_ptr<MTX>* pSlot = MatrixSlot(pkg, gState.eMatrix);
    return pSlot ? pSlot->get() : nullptr;
}

// [Number Of Pins] and [Number Of Sections] counts. A count too large for 32
// bits is held at the largest; a bad one leaves 0.
uint32_t ReadCount(std::string_view arg, const char* pszLabel) {
    unsigned long ulValue = 0;
    const int iResult = CMN_StringToUnsigned(arg, ulValue);
    if (iResult == 0) {
        MSG_ErrorLine("Bad %s value.", pszLabel);
        return 0;
    }
    if (iResult == 2) MSG_WarningLine("Suspicious %s value.", pszLabel);
    if (ulValue == 0) MSG_ErrorLine("%s = 0.", pszLabel);
    return ulValue > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(ulValue);
}

// A count keyword is read only when it is given and not given already.
bool CountKeywordOpen(std::string_view arg, uint32_t uiCount, const char* pszLabel) {
    if (arg.empty()) {
        MSG_ErrorLine("Blank %s value.", pszLabel);
        return false;
    }
    if (uiCount != 0) {
        MSG_ErrorLine("Duplicate %s keyword.", pszLabel);
        return false;
    }
    return true;
}

void NumberOfPins(PKGMDL& pkg, std::string_view arg) {
    if (CountKeywordOpen(arg, pkg.uiNumberOfPins, "Number_of_Pins"))
        pkg.uiNumberOfPins = ReadCount(arg, "Number_of_Pins");
}

// A blank or repeated [Number Of Sections] changes nothing; any other one
// selects the section form, even with a bad count.
void NumberOfSections(PKGMDL& pkg, std::string_view arg) {
    if (!CountKeywordOpen(arg, pkg.uiNumberOfSections, "Number_of_Sections")) return;
    if (!pkg.ppszPinNumbers.empty())
        MSG_ErrorLine("Number of Sections should be specified before Pin Numbers");
    pkg.uiNumberOfSections = ReadCount(arg, "Number_of_Sections");
    gState.bSectionsGiven = true;
}

void MatrixKeyword(PKGMDL& pkg, KEYWORD_ID eMatrix, std::string_view arg) {
    gState.eMatrix = eMatrix;
    std::unique_ptr<MTX>& pSlot = *MatrixSlot(pkg, eMatrix);
    if (!pSlot)
        MTX_Begin(pSlot, arg, pkg.uiNumberOfPins);
    else if (eMatrix == K::RESISTANCE_MATRIX)
        MSG_ErrorLine("Duplicate Resistance Matrix.");
    else if (eMatrix == K::INDUCTANCE_MATRIX)
        MSG_ErrorLine("Duplicate Inductance Matrix.");
    else
        MSG_ErrorLine("Duplicate Capacitance Matrix.");
}

// [Bandwidth] belongs right after its matrix keyword.
void Bandwidth(PKGMDL& pkg, std::string_view arg) {
    const KEYWORD_ID ePrevious = gState.ePreviousKeyword;
    if (ePrevious == K::BANDWIDTH) {
        MSG_ErrorLine("Multiple Bandwidth keywords.");
        return;
    }
    std::unique_ptr<MTX>* pSlot = MatrixSlot(pkg, ePrevious);
    if (!pSlot) {
        MSG_ErrorLine("Bandwidth keyword in wrong location.");
        return;
    }
    if (*pSlot) MTX_SetBandwidth(**pSlot, arg);
}

void HandleKeyword(PKGMDL& pkg, KEYWORD_ID eKeyword, std::string_view text) {
    std::string_view arg = text;
    CMN_SkipKeyword(arg);
    gState.ePreviousKeyword = gState.eKeyword;
    gState.eKeyword = eKeyword;

    switch (eKeyword) {
        case K::DEFINE_PACKAGE_MODEL: {
            CMN_SetText(pkg.szName, arg, 40, "Define Package Model");
            CMN_CheckReservedWord(pkg.szName);
            // The name never changes once given, so it can key the lookup.
            if (IBIS* pIbis = IBIS_Get()) Lookup(*pIbis).newestByName[pkg.szName] = &pkg;
            break;
        }
        case K::PKG_MANUFACTURER: CMN_SetText(pkg.szManufacturer, arg, 40, "Manufacturer"); break;
        case K::OEM: CMN_SetText(pkg.szOem, arg, 40, "OEM"); break;
        case K::DESCRIPTION: CMN_SetText(pkg.szDescription, arg, 60, "Description"); break;
        case K::NUMBER_OF_PINS: NumberOfPins(pkg, arg); break;
        case K::PIN_NUMBERS: PKGMDL_FlagKeyword(gState.bPinNumbersSeen, arg, "Pin_Numbers"); break;
        case K::MODEL_DATA: PKGMDL_FlagKeyword(gState.bModelDataSeen, arg, "Model_Data"); break;
        case K::RESISTANCE_MATRIX:
        case K::INDUCTANCE_MATRIX:
        case K::CAPACITANCE_MATRIX: MatrixKeyword(pkg, eKeyword, arg); break;
        case K::BANDWIDTH: Bandwidth(pkg, arg); break;
        case K::ROW:
            if (MTX* pMtx = CurrentMatrix(pkg))
                MTX_AddRow(*pMtx, arg);
            else
                MSG_ErrorLine("Row keyword in wrong location.");
            break;
        case K::END_MODEL_DATA:
            gState.eMatrix = K::NOT_KEY;
            PKGMDL_FlagKeyword(gState.bEndModelDataSeen, arg, "End_Model_Data");
            break;
        case K::END_PACKAGE_MODEL:
            PKGMDL_FlagKeyword(gState.bEndPackageModelSeen, arg, "End_Package_Model");
            break;
        case K::NUMBER_OF_SECTIONS: NumberOfSections(pkg, arg); break;
        default: MSG_BugLine("%s:%d:Illegal keyword.", kModule, BUG_ILLEGAL_KEYWORD); break;
    }
}

// Stores a pin name, cut to its first 5 characters, at the end of the pin
// list; false when the line is dropped.
bool AddPinName(PKGMDL& pkg, std::string_view name) {
    if (pkg.uiNumberOfPins == 0) {
        MSG_ErrorLine("Number of Pins is zero, unable to add Pin Number.");
        return false;
    }
    if (pkg.ppszPinNumbers.size() >= pkg.uiNumberOfPins) {
        MSG_ErrorLine("More Pin Numbers names than Number of pins.");
        return false;
    }
    std::string szPin(name.substr(0, kPinNameLimit));
    const uint32_t uiPosition = static_cast<uint32_t>(pkg.ppszPinNumbers.size() + 1);
    if (!pkg.pinPositions.try_emplace(szPin, uiPosition).second)
        MSG_ErrorLine("Duplicate Pin <%s>.", szPin.c_str());
    pkg.ppszPinNumbers.push_back(std::move(szPin));
    return true;
}

void ReportLongPinName(std::string_view name) {
    if (name.size() > kPinNameLimit)
        MSG_ErrorLine("Pin Numbers name string too long. will be truncated.");
}

// The whole data text is one pin name.
void PinNameLine(PKGMDL& pkg, std::string_view text) {
    ReportLongPinName(text);
    AddPinName(pkg, text);
}

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

// A line that starts with "Len" and, after blanks, '=' carries on the
// sections of the pin line before it.
bool IsContinuationLine(std::string_view text) {
    if (!text.starts_with("Len")) return false;
    size_t i = 3;
    while (i < text.size() && IsSpace(text[i])) ++i;
    return i < text.size() && text[i] == '=';
}

// Hangs a new node into the tree of the current pin: as the first node of a
// fork whose branch is still empty (the fork on top of the stack), otherwise
// after the current node, or as the first node of the tree. The new node
// becomes the current one.
void AttachNode(PKGMDL& pkg, SECTNODE node) {
    SECTTREE& tree = pkg.ppSectionTrees[gState.uiSectionPin];
    if (node.eKind == SECTNODE_SECTION) ++tree.ulSectionCount;
    const size_t uiNew = pkg.sectionNodes.size();
    pkg.sectionNodes.push_back(node);
    const size_t uiCurrent = gState.uiCurrentNode;
    if (uiCurrent == SECTNODE_NONE)
        tree.uiFirst = uiNew;
    else if (gState.forks.IsTop(uiCurrent))
        pkg.sectionNodes[uiCurrent].uiBranch = uiNew;
    else
        pkg.sectionNodes[uiCurrent].uiNext = uiNew;
    gState.uiCurrentNode = uiNew;
}

// The sections of a pin line after its name, or of a continuation line.
void ReadSections(PKGMDL& pkg, std::string_view rest) {
    std::optional<SECT> section;
    while (SECT_Parse(rest, section, rest) == 1) {
        if (!section) {
            if (gState.uiCurrentNode == SECTNODE_NONE)
                MSG_ErrorLine(
                    "No Sections were defined for this pin even though [Number of Sections] was "
                    "defined.");
            return;
        }
        SECTNODE node;
        node.sect = *section;
        AttachNode(pkg, node);
    }
}

void ForkLine(PKGMDL& pkg) {
    if (!gState.forks.Empty()) MSG_ErrorLine("Cannot Nest Forks");
    // After a dropped pin line no pin owns the lines up to the next one.
    if (gState.uiSectionPin == kNoPin) {
        MSG_ErrorLine("Detected the start of an orphan 'Fork'");
        return;
    }
    SECTNODE fork;
    fork.eKind = SECTNODE_FORK;
    AttachNode(pkg, fork);
    gState.forks.Push(gState.uiCurrentNode);
}

// The sections after Endfork continue the chain after the fork.
void EndforkLine(const PKGMDL& pkg) {
    if (pkg.ppszPinNumbers.empty()) {
        MSG_ErrorLine("Detected the start of an orphan 'Endfork'");
        return;
    }
    size_t uiFork = SECTNODE_NONE;
    if (!gState.forks.Pop(uiFork)) {
        MSG_ErrorLine("Endfork found without enclosing Fork");
        return;
    }
    gState.uiCurrentNode = uiFork;
    if (pkg.sectionNodes[uiFork].uiBranch == SECTNODE_NONE)
        MSG_ErrorLine("Empty Fork/Endfork found");
}

// A line under [Pin Numbers] when the model is described by sections: a
// continuation of the sections, Fork, Endfork, or a pin name followed by its
// sections.
void SectionPinLine(PKGMDL& pkg, std::string_view text) {
    if (IsContinuationLine(text)) {
        if (gState.uiSectionPin == kNoPin || gState.uiCurrentNode == SECTNODE_NONE)
            MSG_ErrorLine("Detected the start of an orphan R/L/C section");
        else
            ReadSections(pkg, text);
        return;
    }
    if (text == "Fork") {
        ForkLine(pkg);
        return;
    }
    if (text == "Endfork") {
        EndforkLine(pkg);
        return;
    }

    size_t uiNameLength = 0;
    while (uiNameLength < text.size() && !IsSpace(text[uiNameLength])) ++uiNameLength;
    const std::string_view name = text.substr(0, uiNameLength);
    gState.uiCurrentNode = SECTNODE_NONE;
    gState.uiSectionPin = kNoPin;
    if (!gState.forks.Empty()) {
        MSG_ErrorLine(
            "A new Pin %.*s has been defined before terminating a previous Fork with the "
            "corresponding Endfork",
            SV_ARG(name));
        gState.forks.Clear();
    }
    ReportLongPinName(name);
    SECT_CheckPinName(name);
    if (!AddPinName(pkg, name)) return;
    gState.uiSectionPin = pkg.ppszPinNumbers.size() - 1;
    pkg.ppSectionTrees.resize(pkg.ppszPinNumbers.size());
    ReadSections(pkg, text.substr(name.size()));
}

// When the model ends: forks left open, and pins with more sections than
// [Number Of Sections] allows.
void CheckSections(PKGMDL& pkg) {
    if (pkg.uiNumberOfPins == 0 || pkg.ppszPinNumbers.empty()) return;
    if (!gState.forks.Empty()) {
        MSG_Error("Some Fork sub parameters were not terminated with Endfork");
        gState.forks.Clear();
    }
    for (size_t i = 0; i < pkg.ppSectionTrees.size(); ++i) {
        const uint64_t ulCount = pkg.ppSectionTrees[i].ulSectionCount;
        if (ulCount > pkg.uiNumberOfSections)
            MSG_Error(
                "Pin '%s' has %llu sections. This is greater than the Number of Sections %u "
                "specified",
                pkg.ppszPinNumbers[i].c_str(), static_cast<unsigned long long>(ulCount),
                pkg.uiNumberOfSections);
    }
}

void HandleData(PKGMDL& pkg, std::string_view text) {
    switch (gState.eKeyword) {
        case K::PIN_NUMBERS:
            if (giVersionClass >= 3 && gState.bSectionsGiven)
                SectionPinLine(pkg, text);
            else
                PinNameLine(pkg, text);
            break;
        case K::ROW:
            if (MTX* pMtx = CurrentMatrix(pkg)) {
                MTX_AddRowData(*pMtx, text);
                break;
            }
            [[fallthrough]];
        default: MSG_ErrorLine("Orphan Data line."); break;
    }
}

// The checks when a package model ends, in their order.
void CheckModel(PKGMDL& pkg) {
    MTX_End();
    const char* pszName = pkg.szName.c_str();
    if (pkg.szName.empty())
        MSG_Error("Package Model keyword 'Define_Package_Model' not found or blank.");
    if (pkg.szManufacturer.empty())
        MSG_Error("Keyword '%s' not found or blank for Package Model '%s'.", "Manufacturer",
                  pszName);
    if (pkg.szOem.empty()) MSG_Error("OEM keyword not found for Package Model '%s'.", pszName);
    if (pkg.szDescription.empty())
        MSG_Error("Description keyword not found for Package Model '%s'.", pszName);
    if (pkg.uiNumberOfPins == 0)
        MSG_Error("Number_of_Pins keyword not found or value bad for Package Model '%s'.", pszName);
    if (!gState.bPinNumbersSeen) {
        MSG_Error("Required keyword Pin_Numbers not found for Package Model '%s'.", pszName);
    } else if (pkg.uiNumberOfPins != 0) {
        if (pkg.ppszPinNumbers.empty())
            MSG_Error("No Pin Numbers names found for Package Model '%s'.", pszName);
        else if (pkg.ppszPinNumbers.size() != pkg.uiNumberOfPins)
            MSG_Error(
                "Number of Pins <%u> not the same as count of Pin Numbers names found <%u> for "
                "Package Model '%s'.",
                pkg.uiNumberOfPins, static_cast<unsigned>(pkg.ppszPinNumbers.size()), pszName);
    }

    // The section form replaces the matrices.
    const bool bSections = gState.bSectionsGiven;
    if (bSections) CheckSections(pkg);
    if (gState.bModelDataSeen && bSections)
        MSG_Error(
            "Model_Data cannot be specified when Number_Of_Sections is specified for package %s.",
            pszName);
    if (!gState.bModelDataSeen && !bSections)
        MSG_Error("Required Model_Data keyword not found for package %s.", pszName);

    // The resistance matrix is optional; the other two are required.
    const struct {
        const MTX* pMtx;
        const char* pszLabel;
        bool bRequired;
    } kMatrices[] = {
        {pkg.pResistance.get(), "Resistance", false},
        {pkg.pInductance.get(), "Inductance", true},
        {pkg.pCapacitance.get(), "Capacitance", true},
    };
    for (const auto& matrix : kMatrices) {
        if (matrix.pMtx && bSections)
            MSG_Error(
                "%s_Matrix cannot be specified when Number_Of_Sections is specified for Package "
                "Model %s.",
                matrix.pszLabel, pszName);
        else if (matrix.pMtx)
            MTX_RequireBandwidth(matrix.pszLabel, *matrix.pMtx);
        else if (matrix.bRequired && !bSections)
            MSG_Error("%s matrix not found for Package Model '%s'.", matrix.pszLabel, pszName);
    }

    if (gState.bEndModelDataSeen && bSections)
        MSG_Error(
            "End_Model_Data cannot be specified when Number_Of_Sections is specified for package "
            "%s.",
            pszName);
    if (!gState.bEndModelDataSeen && !bSections)
        MSG_Error("Required End_Model_Data keyword not found for package %s.", pszName);
    if (!gState.bEndPackageModelSeen) MSG_Error("Required End_Package_Model keyword not found.");
}

// Bytes compared with a-z read as A-Z, so listings sort alike whatever the
// letter case of their names; equal names so read go by their exact bytes.
bool NameLessNoCase(const std::string& a, const std::string& b) {
    auto upper = [](char c) {
        const unsigned char u = static_cast<unsigned char>(c);
        return u >= 'a' && u <= 'z' ? static_cast<unsigned char>(u - 'a' + 'A') : u;
    };
    const size_t uiCommon = std::min(a.size(), b.size());
    for (size_t i = 0; i < uiCommon; ++i)
        if (upper(a[i]) != upper(b[i])) return upper(a[i]) < upper(b[i]);
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
}

bool IsPackageFileName(const std::string& szName) {
    return szName.size() > 4 && szName.front() != '.' && szName.find('\\') == std::string::npos &&
           CMN_EqualNoCase(std::string_view(szName).substr(szName.size() - 4), ".pkg");
}

// Reads what follows each [Define Package Model] line of a .pkg file, the way
// the version pre-scan reads: lines cut at 120 characters, bytes not reported.
// False when the file cannot be opened (the opener has reported why).
bool ScanDefines(PKGFILE& pkgFile) {
    CMN_File file;
    std::string szOpened;
    if (!CMN_OpenFile(pkgFile.szName, FILE_KIND_PKG, file, szOpened)) return false;
    file.SetReporting(false);
    char aLine[121];
    long lLength = 0;
    while ((lLength = CMN_ReadLine(aLine, sizeof aLine, file)) >= 0) {
        std::string_view line =
            CMN_SkipBlanks(std::string_view(aLine, static_cast<size_t>(lLength)));
        if (line.empty() || line.front() != '[') continue;
        if (!CMN_EqualNoCaseN(line, "[DEFINE PACKAGE MODEL]", 22) &&
            !CMN_EqualNoCaseN(line, "[DEFINE PACKAGE_MODEL]", 22) &&
            !CMN_EqualNoCaseN(line, "[DEFINE_PACKAGE MODEL]", 22) &&
            !CMN_EqualNoCaseN(line, "[DEFINE_PACKAGE_MODEL]", 22))
            continue;
        CMN_SkipKeyword(line);
        if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
        pkgFile.defines.emplace_back(line);
    }
    std::sort(pkgFile.defines.begin(), pkgFile.defines.end());
    pkgFile.bScanned = true;
    return true;
}

// Whether a define line of the file begins with the wanted name: the names
// that begin with it stand together in the sorted list.
bool FileDefines(const PKGFILE& pkgFile, std::string_view szName) {
    const auto it = std::lower_bound(pkgFile.defines.begin(), pkgFile.defines.end(), szName);
    return it != pkgFile.defines.end() && std::string_view(*it).starts_with(szName);
}

}  // namespace

void PKGMDL_Reset() {
    gState = ParseState{};
    MTX_Reset();
}

void PKGMDL_Init() {
    IBIS* pIbis = IBIS_Get();
    if (!pIbis) {
        MSG_BugLine("%s:%d:PKGMDL_Init unable to get IBIS?", kModule, BUG_NO_ROOT);
        return;
    }
    auto pPkg = std::make_unique<PKGMDL>();
    PKGMDL* pCurrent = pPkg.get();
    IBIS_AddPackageModel(*pIbis, std::move(pPkg));
    const KEYWORD_ID eKeyword = gState.eKeyword;
    const KEYWORD_ID ePrevious = gState.ePreviousKeyword;
    gState = ParseState{};
    gState.gpPkgMdl = pCurrent;
    gState.eKeyword = eKeyword;  // the keyword history runs on across models
    gState.ePreviousKeyword = ePrevious;
}

void PKGMDL_HandleLine(LINE_KIND eLine, KEYWORD_ID eKeyword, std::string_view text) {
    PKGMDL* pPkg = gState.gpPkgMdl;
    if (eLine == LINE_KEYWORD) {
        if (!pPkg) {
            MSG_ErrorLine("Orphan Package Model keyword.");
            return;
        }
        HandleKeyword(*pPkg, eKeyword, text);
    } else {
        if (!pPkg) {
            MSG_ErrorLine("Orphan Data Line.");
            return;
        }
        HandleData(*pPkg, text);
    }
}

void PKGMDL_EndKeyword(KEYWORD_ID eNext) {
    if (eNext == K::END_MODEL_DATA || eNext == K::END_PACKAGE_MODEL) {
        MTX_End();
        return;
    }
    // After [End Package Model] the model stays current until a keyword from
    // outside the block arrives, so a repeated block keyword is still its own.
    if (IsBlockKeyword(eNext) || !gState.gpPkgMdl) return;
    CheckModel(*gState.gpPkgMdl);
    gState.gpPkgMdl = nullptr;
}

void PKGMDL_FlagKeyword(bool& bSeen, std::string_view arg, const char* pszLabel) {
    if (bSeen)
        MSG_ErrorLine("Duplicate '%s' keyword found.", pszLabel);
    else if (!arg.empty())
        MSG_ErrorLine("Extraneous data on '%s' line.", pszLabel);
    bSeen = true;
}

void PKGMDL_CheckDuplicates(const IBIS& ibis) {
    IBIS_ForEachNamesake(ibis.pPackageModels, [](const PKGMDL& pkg) {
        MSG_Error("Define_Package_Model '%s' is duplicated within the .ibs file.",
                  pkg.szName.c_str());
    });
}

const PKGMDL* PKGMDL_Find(const IBIS& ibis, std::string_view szName) {
    if (!ibis.pPackageModelLookup) return nullptr;
    const auto& byName = ibis.pPackageModelLookup->newestByName;
    const auto it = byName.find(szName);
    return it == byName.end() ? nullptr : it->second;
}

std::vector<std::string> PKGMDL_ListDirectory(const std::string& szDirectory) {
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(szDirectory.empty() ? fs::path(".") : fs::path(szDirectory), ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::string szName = it->path().filename().string();
        std::error_code ecType;
        if (IsPackageFileName(szName) && it->is_regular_file(ecType))
            names.push_back(std::move(szName));
    }
    std::sort(names.begin(), names.end(), NameLessNoCase);
    return names;
}

int PKGMDL_SearchDirectory(std::string_view szName) {
    IBIS* pIbis = IBIS_Get();
    if (!pIbis) return 0;
    PKGMDL_LOOKUP& lookup = Lookup(*pIbis);
    if (!lookup.bListed) {
        lookup.bListed = true;
        for (std::string& szFile : PKGMDL_ListDirectory(gszDirPrefix))
            lookup.files.push_back(PKGFILE{std::move(szFile), false, false, {}});
    }
    int iParsed = 0;
    for (PKGFILE& pkgFile : lookup.files) {
        if (!pkgFile.bScanned && !ScanDefines(pkgFile)) continue;
        if (pkgFile.bParsed || !FileDefines(pkgFile, szName)) continue;
        pkgFile.bParsed = true;
        // Each file is opened by its own name in the checked file's directory.
        PARSE_ReadNestedFile(pkgFile.szName, FILE_KIND_PKG);
        iParsed = 1;
    }
    return iParsed;
}

uint32_t PKGMDL_PinIndex(std::string_view szPinName) {
    const PKGMDL* pPkg = gState.gpPkgMdl;
    // Stored names are at most 5 characters: a longer one matches none.
    if (!pPkg || szPinName.size() > kPinNameLimit) return 0;
    const auto it = pPkg->pinPositions.find(std::string(szPinName));
    return it == pPkg->pinPositions.end() ? 0 : it->second;
}
