#pragma once
// The machine-readable forms of a run's output: JSON Lines (one object per
// finding, then a summary object) and one SARIF 2.1.0 log. Both are written
// as the run goes, so a run with millions of findings streams.
#include <string_view>

enum SINK_FORMAT {
    SINK_JSONL = 1,
    SINK_SARIF = 2,
};

// One finding as the text output would show it, without prefix and layout.
struct SINK_FINDING {
    const char* pszSeverity;    // "PROGRAM BUG", "ERROR", "WARNING", "CAUTION", "NOTE"
    std::string_view szFormat;  // the message's format string: its rule
    std::string_view szText;    // the formatted text
    std::string_view szFile;    // the file being read, empty when none
    bool bLine;                 // the message carries a line number
    unsigned long ulLine;
};

// Starts the output in this format; nothing else of the sink works before it.
void SINK_Start(SINK_FORMAT eFormat);
void SINK_Tool(std::string_view szName, std::string_view szVersion);
void SINK_Finding(const SINK_FINDING& finding);
// A file whose check has begun, opened under this path, checked against this
// version of the standard ("IBIS 4.2").
void SINK_FileChecked(std::string_view szPath, std::string_view szStandard);
void SINK_UsageText(std::string_view szText);
// The verdict of the last summary the run printed.
void SINK_Verdict(bool bFailed);
// Closes the output: the usage text if any, then the summary (JSON Lines) or
// the rules, files and invocation (SARIF).
void SINK_Finish(int iExitStatus);
