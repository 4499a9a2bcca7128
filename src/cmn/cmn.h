#pragma once
// File access shared by every reader: opening by file kind, reading lines,
// and the version pre-scan.
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

enum FILE_KIND {
    FILE_KIND_IBS = 1,
    FILE_KIND_PKG = 2,
    FILE_KIND_EBD = 3,
};

// Longest file name or directory prefix the opener assembles.
constexpr size_t CMN_MAX_PATH = 1024;

// The directory part of the last path opened that had one, '/' as separator.
// Files named without a directory open in the directory of the checked file.
extern std::string gszDirPrefix;

// Set by "-etc": enables the checks that need the extended connectivity data
// (Port_type lines, the analog driver and receiver checks of circuit calls).
extern int gbEtcFlag;

// Set by "--accept-newer": files that declare IBIS 5.0 to 7.2 are checked with
// the rules of 4.2, and the keywords those versions add are read by their shape.
extern int gbAcceptNewer;

// An input file read in large blocks; reports illegal bytes unless told not to.
class CMN_File {
   public:
    CMN_File() = default;
    CMN_File(const CMN_File&) = delete;
    CMN_File& operator=(const CMN_File&) = delete;
    ~CMN_File() { Close(); }

    bool Open(const std::string& szFullName);
    void Close();
    bool IsOpen() const { return pFile != nullptr; }
    // The full name the file was opened under.
    const std::string& Path() const { return szPath; }
    void SetReporting(bool bOn) { bReport = bOn; }

    // Next byte, or -1 at the end of the file (a read error counts as the end).
    int Get() {
        if (uiPos == uiEnd && !Fill()) return -1;
        return static_cast<unsigned char>(aBuffer[uiPos++]);
    }
    int Peek() {
        if (uiPos == uiEnd && !Fill()) return -1;
        return static_cast<unsigned char>(aBuffer[uiPos]);
    }
    bool Reporting() const { return bReport; }
    // Moves the run of plain text bytes (tab, printable ASCII, DEL) that
    // starts here into pOut, storing at most uiRoom of them and skipping the
    // rest. Stops before any other byte or at the end of the file. Returns the
    // number stored.
    size_t TakeText(char* pOut, size_t uiRoom);

   private:
    bool Fill();
    std::FILE* pFile = nullptr;
    std::string szPath;
    bool bReport = true;
    size_t uiPos = 0;
    size_t uiEnd = 0;
    char aBuffer[1 << 16];
};

// Opens a file under the extension and letter-case rules of its kind. On
// success the name part (extension included, letter case as written) is in
// szName. Reports and returns 0 on failure.
int CMN_OpenFile(std::string_view szPath, int eKind, CMN_File& file, std::string& szName);

// Reads one line (line feed kept) into pBuffer, at most uiSize - 1 characters
// stored and terminated. Returns the stored length, or -1 at the end of file.
long CMN_ReadLine(char* pBuffer, size_t uiSize, CMN_File& file);

// The version class (0 not determined, 1 to 4, and 5 to 7 with gbAcceptNewer)
// the file declares; adds the number of lines read to ulLines. pszVersion, when
// given, receives the declared version as written, without comment.
int CMN_GetIbisVersion(std::string_view szPath, unsigned long& ulLines, int eKind,
                       std::string* pszVersion = nullptr);
