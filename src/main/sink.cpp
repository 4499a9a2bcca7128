#include "main/sink.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "main/json.h"

using namespace std::string_view_literals;

namespace {

constexpr const char* kSarifSchema =
    "https://docs.oasis-open.org/sarif/sarif/v2.1.0/errata01/os/schemas/sarif-schema-2.1.0.json";

struct RULE {
    std::string szId;
    std::string szTemplate;
};

struct RULE_REF {
    std::string szId;
    std::string szSarifHead;  // a SARIF result up to its level: id and index in the rules
};

struct CHECKED_FILE {
    std::string szPath;
    std::string szStandard;
};

// Everything the machine-readable output keeps between findings: the counts
// for the summary, and for SARIF the rules met so far, which are written after
// the results so that results never wait.
struct SinkState {
    SINK_FORMAT eFormat = SINK_JSONL;
    std::string szTool = "BUFLINT";
    std::string szVersion;
    unsigned long ulBugs = 0, ulErrors = 0, ulWarnings = 0, ulCautions = 0, ulNotes = 0;
    int iVerdict = -1;  // -1 no summary printed, 0 passed, 1 failed
    std::string szUsage;
    std::vector<CHECKED_FILE> files;
    std::unordered_set<std::string> filePaths;
    std::vector<RULE> rules;
    std::unordered_map<std::string, size_t> ruleIndex;
    bool bFirstResult = true;
    std::string szOut;  // the object being written; reused
    // The rule of each format met so far, by the format's address, since a
    // message is made from the same literal every time; the text is compared
    // too, so a format held in a reused buffer still gets its own rule.
    std::unordered_map<const char*, std::pair<std::string, RULE_REF>> formats;
    RULE_REF textRule;           // of the last bare "%s"
    std::string szFile;          // the file of the last finding, and its written forms
    std::string szFileJson;      // quoted
    std::string szFileLocation;  // a SARIF location up to the region
};
SinkState gSink;

void Write(const std::string& szOut) { std::fwrite(szOut.data(), 1, szOut.size(), stdout); }

// The severities differ in their first letter.
void Count(const char* pszSeverity) {
    SinkState& s = gSink;
    switch (pszSeverity[0]) {
        case 'P': ++s.ulBugs; break;
        case 'E': ++s.ulErrors; break;
        case 'W': ++s.ulWarnings; break;
        case 'C': ++s.ulCautions; break;
        default: ++s.ulNotes; break;
    }
}

// Program bugs and errors fail a file; warnings and cautions are worth a look;
// notes only inform.
const char* SarifLevel(const char* pszSeverity) {
    switch (pszSeverity[0]) {
        case 'P':
        case 'E': return "error";
        case 'W':
        case 'C': return "warning";
        default: return "note";
    }
}

// The rule of a finding, added to the log's rules when it is new.
RULE_REF MakeRule(const SINK_FINDING& f) {
    SinkState& s = gSink;
    std::string szId = JSON_RuleId(f.szFormat, f.szText);
    const auto [it, bNew] = s.ruleIndex.try_emplace(szId, s.rules.size());
    if (bNew) s.rules.push_back({szId, std::string(f.szFormat == "%s" ? f.szText : f.szFormat)});
    std::string szHead = "{\"ruleId\":\"" + szId + "\",\"ruleIndex\":";
    JSON_AppendNumber(szHead, it->second);
    szHead += ",\"level\":\"";
    return {std::move(szId), std::move(szHead)};
}

const RULE_REF& RuleOf(const SINK_FINDING& f) {
    SinkState& s = gSink;
    // A bare "%s" takes its rule from the text, which differs between calls.
    if (f.szFormat == "%s") return s.textRule = MakeRule(f);
    auto& [szFormat, rule] = s.formats[f.szFormat.data()];
    if (szFormat != f.szFormat || rule.szId.empty()) {
        szFormat = f.szFormat;
        rule = MakeRule(f);
    }
    return rule;
}

// The file's written forms are kept while findings keep naming it.
void SetFile(std::string_view szFile) {
    SinkState& s = gSink;
    if (szFile == s.szFile && !s.szFileJson.empty()) return;
    s.szFile = szFile;
    s.szFileJson.clear();
    JSON_AppendString(s.szFileJson, szFile);
    s.szFileLocation = ",\"locations\":[{\"physicalLocation\":{\"artifactLocation\":{\"uri\":";
    JSON_AppendUri(s.szFileLocation, szFile);
    s.szFileLocation += '}';
}

void AppendKey(std::string& szOut, const char* pszKey) {
    szOut += '"';
    szOut += pszKey;
    szOut += "\":";
}

void AppendCounts(std::string& szOut) {
    const SinkState& s = gSink;
    const std::pair<const char*, unsigned long> counts[] = {
        {"bugs", s.ulBugs},         {"errors", s.ulErrors}, {"warnings", s.ulWarnings},
        {"cautions", s.ulCautions}, {"notes", s.ulNotes},
    };
    for (const auto& [pszKey, ulCount] : counts) {
        AppendKey(szOut, pszKey);
        JSON_AppendNumber(szOut, ulCount);
        szOut += ',';
    }
    AppendKey(szOut, "verdict");
    szOut += s.iVerdict < 0 ? "null" : (s.iVerdict ? "\"Failed\"" : "\"Passed\"");
}

// The items of a JSON array, separated.
template <typename T, typename F>
void AppendEach(std::string& szOut, const std::vector<T>& items, const char* pszSeparator,
                F appendItem) {
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) szOut += pszSeparator;
        appendItem(items[i]);
    }
}

void WriteJsonlFinding(const SINK_FINDING& f, const RULE_REF& rule) {
    std::string& szOut = gSink.szOut;
    szOut.assign("{\"kind\":\"finding\",\"severity\":\""sv);
    szOut += f.pszSeverity;
    szOut += "\",\"rule\":\"";
    szOut += rule.szId;
    szOut += "\",\"file\":";
    szOut += f.szFile.empty() ? std::string_view("null") : gSink.szFileJson;
    szOut += ",\"line\":";
    if (f.bLine)
        JSON_AppendNumber(szOut, f.ulLine);
    else
        szOut += "null";
    szOut += ",\"message\":";
    JSON_AppendString(szOut, f.szText);
    szOut += "}\n";
    Write(szOut);
}

void WriteSarifResult(const SINK_FINDING& f, const RULE_REF& rule) {
    SinkState& s = gSink;
    std::string& szOut = s.szOut;
    szOut.assign(s.bFirstResult ? "\n"sv : ",\n"sv);
    s.bFirstResult = false;
    szOut += rule.szSarifHead;
    szOut += SarifLevel(f.pszSeverity);
    szOut += "\",\"message\":{\"text\":"sv;
    JSON_AppendString(szOut, f.szText);
    szOut += '}';
    if (!f.szFile.empty()) {
        szOut += s.szFileLocation;
        // A line number of 0 is a message made before any line was read.
        if (f.bLine && f.ulLine > 0) {
            szOut += ",\"region\":{\"startLine\":"sv;
            JSON_AppendNumber(szOut, f.ulLine);
            szOut += '}';
        }
        szOut += "}}]"sv;
    }
    szOut += ",\"properties\":{\"severity\":\""sv;
    szOut += f.pszSeverity;
    szOut += "\"}}"sv;
    Write(szOut);
}

void FinishJsonl(int iExitStatus) {
    const SinkState& s = gSink;
    std::string szOut;
    if (!s.szUsage.empty()) {
        szOut = "{\"kind\":\"usage\",\"text\":";
        JSON_AppendString(szOut, s.szUsage);
        szOut += "}\n";
    }
    szOut += "{\"kind\":\"summary\",\"tool\":";
    JSON_AppendString(szOut, s.szTool);
    szOut += ",\"version\":";
    JSON_AppendString(szOut, s.szVersion);
    szOut += ',';
    AppendCounts(szOut);
    szOut += ",\"exitStatus\":";
    JSON_AppendNumber(szOut, static_cast<unsigned long>(iExitStatus));
    szOut += ",\"files\":[";
    AppendEach(szOut, s.files, ",", [&](const CHECKED_FILE& file) {
        szOut += "{\"file\":";
        JSON_AppendString(szOut, file.szPath);
        szOut += ",\"checkedAs\":";
        JSON_AppendString(szOut, file.szStandard);
        szOut += '}';
    });
    szOut += "]}\n";
    Write(szOut);
}

void FinishSarif(int iExitStatus) {
    const SinkState& s = gSink;
    std::string szOut = "\n],\n\"tool\":{\"driver\":{\"name\":";
    JSON_AppendString(szOut, s.szTool);
    szOut += ",\"version\":";
    JSON_AppendString(szOut, s.szVersion);
    szOut += ",\"rules\":[";
    AppendEach(szOut, s.rules, ",", [&](const RULE& rule) {
        szOut += "\n{\"id\":\"" + rule.szId + "\",\"shortDescription\":{\"text\":";
        JSON_AppendString(szOut, rule.szTemplate);
        szOut += "}}";
    });
    szOut += "]}},\n\"artifacts\":[";
    AppendEach(szOut, s.files, ",", [&](const CHECKED_FILE& file) {
        szOut += "\n{\"location\":{\"uri\":";
        JSON_AppendUri(szOut, file.szPath);
        szOut += "},\"properties\":{\"checkedAs\":";
        JSON_AppendString(szOut, file.szStandard);
        szOut += "}}";
    });
    szOut += "],\n\"invocations\":[{\"executionSuccessful\":";
    szOut += iExitStatus == 0 ? "true" : "false";
    szOut += ",\"exitCode\":";
    JSON_AppendNumber(szOut, static_cast<unsigned long>(iExitStatus));
    if (!s.szUsage.empty()) {
        szOut += ",\"toolExecutionNotifications\":[{\"level\":\"error\",\"message\":{\"text\":";
        JSON_AppendString(szOut, s.szUsage);
        szOut += "}}]";
    }
    szOut += "}],\n\"properties\":{";
    AppendCounts(szOut);
    szOut += "}}]}\n";
    Write(szOut);
}

}  // namespace

void SINK_Start(SINK_FORMAT eFormat) {
    gSink = SinkState{};
    gSink.eFormat = eFormat;
    if (eFormat != SINK_SARIF) return;
    std::string szOut = "{\"$schema\":\"";
    szOut += kSarifSchema;
    szOut += "\",\"version\":\"2.1.0\",\"runs\":[{\"results\":[";
    Write(szOut);
}

void SINK_Tool(std::string_view szName, std::string_view szVersion) {
    gSink.szTool = szName;
    gSink.szVersion = szVersion;
}

void SINK_Finding(const SINK_FINDING& finding) {
    Count(finding.pszSeverity);
    SetFile(finding.szFile);
    const RULE_REF& rule = RuleOf(finding);
    if (gSink.eFormat == SINK_SARIF)
        WriteSarifResult(finding, rule);
    else
        WriteJsonlFinding(finding, rule);
}

void SINK_FileChecked(std::string_view szPath, std::string_view szStandard) {
    SinkState& s = gSink;
    if (!s.filePaths.emplace(szPath).second) return;
    s.files.push_back({std::string(szPath), std::string(szStandard)});
}

void SINK_UsageText(std::string_view szText) { gSink.szUsage += szText; }

void SINK_Verdict(bool bFailed) { gSink.iVerdict = bFailed ? 1 : 0; }

void SINK_Finish(int iExitStatus) {
    if (gSink.eFormat == SINK_SARIF)
        FinishSarif(iExitStatus);
    else
        FinishJsonl(iExitStatus);
}
