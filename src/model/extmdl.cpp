/*
 * Parses the subparameter lines of an [External Model] or [External Circuit] body into an EXTMDL
 * and runs its end-of-body checks. EXTMDL_AddLine splits each line and dispatches on its first
 * word to readers that fill the body and its per-corner EXTCORNER records, reporting errors line
 * by line. Language has to come before Corner and converter lines, Ports before converter lines
 * that name them, and a Typ corner before any converter line. At the body's end, EXTMDL_End
 * (models) or EXTMDL_CheckCircuit (circuits) compares Min and Max converter lines with Typ, looks
 * for tied D2A drivers, and, for models, checks reserved ports against the model type.
 */
#include "model/extmdl.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "cmn/cmn.h"
#include "cmn/string.h"
#include "main/msg.h"
#include "model/mdl.h"

namespace {

const char* const kReservedAnalogPorts[] = {"A_puref",  "A_pcref",      "A_pdref",     "A_gcref",
                                            "A_signal", "A_extref",     "A_gnd",       "A_pos",
                                            "A_neg",    "A_signal_pos", "A_signal_neg"};
// DigitalBit turns the index in this table into a bit, so the order fixes D_drive 1, D_enable 2,
// D_receive 4, D_switch 8. kSwitchBit and kOtherDigitalBits depend on it.
const char* const kReservedDigitalPorts[] = {"D_drive", "D_enable", "D_receive", "D_switch"};

// A body line keeps at most this many items; later ones are only counted.
constexpr unsigned kMaxItems = 30;

// The values are indices into kSubparameters, because EXTMDL_AddLine switches on the index
// CMN_FindName returns.
enum SUBPARAMETER {
    SUB_LANGUAGE,
    SUB_CORNER,
    SUB_PORTS,
    SUB_D_TO_A,
    SUB_A_TO_D,
    SUB_PARAMETERS,
    SUB_PORT_TYPE
};
const char* const kSubparameters[] = {"Language", "Corner",     "Ports",    "D_to_A",
                                      "A_to_D",   "Parameters", "Port_type"};

const char* const kLanguageNames[] = {"SPICE", "VHDL-AMS", "VHDL-A(MS)", "Verilog-AMS",
                                      "Verilog-A(MS)"};
// This array runs parallel to kLanguageNames. VHDL-A(MS) and Verilog-A(MS) get the same
// analog-only code as SPICE, so they follow SPICE's port and converter rules.
const int kLanguageCodes[] = {EXT_LANGUAGE_ANALOG, EXT_LANGUAGE_VHDL_AMS, EXT_LANGUAGE_ANALOG,
                              EXT_LANGUAGE_VERILOG_AMS, EXT_LANGUAGE_ANALOG};

// The index found here (0, 1, 2) is what CornerSlot maps to pMin, pTyp, pMax.
const char* const kCornerNames[] = {"Min", "Typ", "Max"};

struct PORT_TYPE_WORD {
    const char* pszWord;
    unsigned uiFlags;
};
// Matching is exact. A type word found in no entry leaves the PORTTYPE default flags.
const PORT_TYPE_WORD kPortTypeWords[] = {
    {"DIGITAL_BI", PORT_DIGITAL_DRIVER | PORT_DIGITAL_RECEIVER},
    {"DIGITAL_DRIVER", PORT_DIGITAL_DRIVER},
    {"DIGITAL_RECEIVER", PORT_DIGITAL_RECEIVER},
    {"ANALOG_DRIVER", PORT_ANALOG_DRIVER},
    {"ANALOG_BI", PORT_ANALOG_DRIVER | PORT_ANALOG_RECEIVER},
    {"ANALOG_RECEIVER", PORT_ANALOG_RECEIVER},
};

// Bits of the reserved digital names a port list holds, for the rule that
// D_switch does not mix with the other digital ports.
unsigned DigitalBit(std::string_view szPort) {
    const int i = CMN_FindName(szPort, kReservedDigitalPorts);
    return i < 0 ? 0u : 1u << i;
}
constexpr unsigned kSwitchBit = 1u << 3;
constexpr unsigned kOtherDigitalBits = 0x7u;

bool IsSwitchMate(std::string_view szPort) {
    return szPort == "D_drive" || szPort == "D_receive" || szPort == "D_enable";
}

// Adds a port name to the head of a port list: Ports (bConverter false) or
// the digital ports of the converter lines (bConverter true).
void AddPort(EXTMDL& body, std::string_view szPort, bool bConverter) {
    // A port breaking a rule is still added after the report. Only the Ports list feeds
    // index.ports, which IsListedPort and the converter checks rely on.
    std::vector<std::string>& list = bConverter ? body.pConverterPorts : body.pPorts;
    unsigned& uiBits = bConverter ? body.index.uiConverterDigital : body.index.uiPortsDigital;
    const unsigned uiBit = DigitalBit(szPort);
    if (!bConverter && EXTMDL_IsAnalogOnly(body.eLanguage) && uiBit) {
        // An analog-only netlist has no digital side.
        MSG_ErrorLine("Illegal Digital Port <%.*s> (not allowed in SPICE Ports section)",
                      SV_ARG(szPort));
    } else if (uiBit == kSwitchBit && (uiBits & kOtherDigitalBits)) {
        MSG_ErrorLine(
            "D_switch not allowed with (D_drive, D_receive, or D_enable) in Ports/A2D/D2A "
            "Section");
    } else if (IsSwitchMate(szPort) && (uiBits & kSwitchBit)) {
        MSG_ErrorLine("%.*s not allowed with D_switch in Ports/A2D/D2A Section", SV_ARG(szPort));
    }
    // The bit is recorded even after an error, so later ports of the same list are checked against
    // it.
    uiBits |= uiBit;
    list.emplace_back(szPort);
    if (!bConverter) body.index.ports.emplace(szPort);
}

bool IsListedPort(const EXTMDL& body, std::string_view szPort) {
    return body.index.ports.find(szPort) != body.index.ports.end();
}

void ReadLanguage(EXTMDL& body, const ITEMS& items) {
    // The first Language line wins; later ones are reported and ignored.
    if (body.eLanguage != EXT_LANGUAGE_NONE) {
        MSG_ErrorLine("Duplicate External Language Line");
        return;
    }
    const std::string_view word = items.uiKept > 1 ? items.aItems[1] : std::string_view();
    const int i = CMN_FindName(word, kLanguageNames);
    if (i < 0) {
        MSG_ErrorLine("Invalid %s (\"%.*s\") (try \"%s\")", "Language", SV_ARG(word),
                      "SPICE, VHDL-AMS, VHDL-A(MS), Verilog-AMS, Verilog-A(MS)");
        return;
    }
    body.eLanguage = kLanguageCodes[i];
}

std::unique_ptr<EXTCORNER>& CornerSlot(EXTMDL& body, int iCorner) {
    return iCorner == 0 ? body.pMin : iCorner == 1 ? body.pTyp : body.pMax;
}

void ReadCorner(EXTMDL& body, const ITEMS& items) {
    // This counts the items after the word, capped at 3. For example, "Corner Typ a.sp" has 3
    // items, so uiMatched is 2 and the line is rejected; extra items past the circuit name pass
    // unreported.
    const unsigned uiMatched = std::min(items.uiFound - 1, 3u);
    if (uiMatched < 3) {
        MSG_ErrorLine("Incorrect Number of Line Items (%d) For %s: Expecting %d",
                      static_cast<int>(uiMatched), "Corner", 3);
        return;
    }
    // A missing Language is only reported; the corner is still recorded.
    if (body.eLanguage == EXT_LANGUAGE_NONE)
        MSG_ErrorLine("Missing Language sub-parameter. Language must be defined");
    const std::string_view word = items.aItems[1];
    const int iCorner = CMN_FindName(word, kCornerNames);
    if (iCorner < 0) {
        MSG_ErrorLine("Invalid %s (\"%.*s\") (try \"%s\")", "Corner", SV_ARG(word), "Typ,Min,Max");
        return;
    }
    std::unique_ptr<EXTCORNER>& slot = CornerSlot(body, iCorner);
    // The first Corner line of each name wins.
    if (slot) {
        static const char* const kDuplicate[] = {"Duplicate Min Corner", "Duplicate Typ Corner",
                                                 "Duplicate Max Corner"};
        MSG_ErrorLine("%s", kDuplicate[iCorner]);
        return;
    }
    slot = std::make_unique<EXTCORNER>();
    slot->pszFile.assign(items.aItems[2]);
    slot->pszCircuit.assign(items.aItems[3]);
}

void ReadPortType(EXTMDL& body, const ITEMS& items) {
    if (!gbEtcFlag) {
        MSG_ErrorLine("Port_type not allowed without -etc flag");
        return;
    }
    // Exactly the word, a port name and a type word.
    if (items.uiFound != 3) {
        MSG_ErrorLine("Wrong number of args in PORT_TYPE");
        return;
    }
    PORTTYPE entry;
    entry.pszName.assign(items.aItems[1]);
    for (const PORT_TYPE_WORD& word : kPortTypeWords)
        if (items.aItems[2] == word.pszWord) entry.uiFlags = word.uiFlags;
    body.pPortTypes.push_back(std::move(entry));
}

// The two kinds of converter line, told apart where their rules differ.
struct CONVERTER_KIND {
    const char* pszWord;         // "D_to_A", "A_to_D"
    const char* pszSection;      // "D2A", "A2D"
    // This counts the leading word and the optional corner word. D_to_A is word, digital, port 1,
    // port 2, vlow, vhigh, trise, tfall, corner = 9; A_to_D drops trise and tfall for 7.
    unsigned uiItems;            // items with the corner word
    const char* pszNoLanguage;   // before any Language line
    const char* pszMixedSignal;  // in a mixed-signal language
    const char* pszNoTyp;        // a corner that cannot exist without Typ
};
const CONVERTER_KIND kD2A = {"D_to_A",
                             "D2A",
                             9,
                             "Language must be defined before D2A",
                             "D2A only allowed for language = SPICE",
                             "No Typ Corner Defined... required"};
const CONVERTER_KIND kA2D = {"A_to_D",
                             "A2D",
                             7,
                             "Language must be defined before A2D",
                             "A2D only allowed for language = SPICE",
                             "NO Typ Corner defined for A2D"};

// The corner a converter line belongs to, made from the Typ corner for Min
// and Max when missing; nullptr after reporting when there is none.
EXTCORNER* ConverterCorner(EXTMDL& body, const ITEMS& items, const CONVERTER_KIND& kind) {
    if (body.eLanguage == EXT_LANGUAGE_NONE) {
        MSG_ErrorLine("%s", kind.pszNoLanguage);
        return nullptr;
    }
    if (!EXTMDL_IsAnalogOnly(body.eLanguage)) {
        MSG_ErrorLine("%s", kind.pszMixedSignal);
        return nullptr;
    }
    // With one item fewer, the corner word is absent and the line goes to Typ. For example, an
    // 8-item D_to_A line lands in pTyp.
    if (items.uiFound != kind.uiItems && items.uiFound != kind.uiItems - 1) {
        MSG_ErrorLine("Incorrect Number of Line Items (%d) For %s: Expecting %d",
                      static_cast<int>(items.uiFound), kind.pszWord,
                      static_cast<int>(kind.uiItems));
        return nullptr;
    }
    const std::string_view word =
        items.uiFound == kind.uiItems ? items.aItems[kind.uiItems - 1] : std::string_view("Typ");
    const int iCorner = CMN_FindName(word, kCornerNames);
    if (iCorner < 0) {
        MSG_ErrorLine("Invalid %s Value (\"%.*s\")", "Corner", SV_ARG(word));
        return nullptr;
    }
    std::unique_ptr<EXTCORNER>& slot = CornerSlot(body, iCorner);
    // Only Min and Max are ever made here. A Typ line with no Typ Corner line finds pTyp empty and
    // gets the pszNoTyp report.
    if (!slot) {
        // Min and Max take the Typ corner's file and circuit; without a Typ
        // corner there is nothing to take them from.
        if (!body.pTyp) {
            MSG_ErrorLine("%s", kind.pszNoTyp);
            return nullptr;
        }
        slot = std::make_unique<EXTCORNER>();
        slot->pszFile = body.pTyp->pszFile;
        slot->pszCircuit = body.pTyp->pszCircuit;
    }
    return slot.get();
}

// Port 1 and port 2 must be ports of the body (or the reserved ground).
bool AnalogPortsListed(const EXTMDL& body, std::string_view szPort1, std::string_view szPort2) {
    // A_gnd needs no listing; any other analog end must already be in Ports, so Ports lines must
    // come before converter lines.
    for (std::string_view szPort : {szPort1, szPort2}) {
        if (szPort != "A_gnd" && !IsListedPort(body, szPort)) {
            MSG_ErrorLine("Illegal Analog Port %.*s, not in port list", SV_ARG(szPort));
            return false;
        }
    }
    return true;
}

// A port used as an analog end of a converter line.
void CheckAnalogUse(const EXTMDL& body, std::string_view szPort, const char* pszSection,
                    bool bCircuit) {
    // For a model, an unlisted non-reserved port is reported. For a circuit, only misused reserved
    // digital names are reported. Setting bAcceptable after that report keeps one port from
    // getting two messages.
    bool bAcceptable = IsListedPort(body, szPort) || EXTMDL_IsReservedAnalogPort(szPort);
    if (EXTMDL_IsReservedDigitalPort(szPort)) {
        MSG_ErrorLine("Reserved Digital Port <%.*s> used as analog port", SV_ARG(szPort));
        bAcceptable = true;
    }
    if (!bCircuit && !bAcceptable)
        MSG_ErrorLine("Illegal (not specified and not reserved) port name <%.*s> in <%s>",
                      SV_ARG(szPort), pszSection);
}

// The reserved-name rules of a circuit's converter ports.
void CheckCircuitConverterPorts(std::string_view szDigital, std::string_view szPort1,
                                std::string_view szPort2) {
    if (EXTMDL_IsReservedAnalogPort(szDigital))
        MSG_ErrorLine("Reserved Analog Port <%.*s> used as digital port", SV_ARG(szDigital));
    for (std::string_view szPort : {szPort1, szPort2})
        if (EXTMDL_IsReservedDigitalPort(szPort))
            MSG_ErrorLine("Reserved Digital Port <%.*s> used as analog port", SV_ARG(szPort));
}

// A converter value; an unreadable one is reported and counts as 0.
double ReadConverterValue(std::string_view text, const char* pszLabel) {
    // The 0 returned then fails ReadD2A's checks too. For example, an unreadable trise gives both
    // its invalid-value message and the trise message.
    double dValue = 0;
    if (!CMN_GetValue(text, dValue)) {
        MSG_ErrorLine("Invalid %s Value (\"%.*s\")", pszLabel, SV_ARG(text));
        return 0;
    }
    return dValue;
}

// The start both converter lines share: their corner, their analog ports and
// the record's names. nullptr when the line is dropped.
template <typename LINE>
EXTCORNER* BeginConverter(EXTMDL& body, const ITEMS& items, const CONVERTER_KIND& kind,
                          LINE& record) {
    EXTCORNER* pCorner = ConverterCorner(body, items, kind);
    // A line dropped here is not recorded, and its digital port is not added to any list.
    if (!pCorner || !AnalogPortsListed(body, items.aItems[2], items.aItems[3])) return nullptr;
    record.pszDigitalPort.assign(items.aItems[1]);
    record.pszPort1.assign(items.aItems[2]);
    record.pszPort2.assign(items.aItems[3]);
    // This is kept for the line numbers in the end-of-body reports.
    record.uiLine = static_cast<unsigned>(PARSE_GetLineNumber());
    return pCorner;
}

void ReadD2A(EXTMDL& body, const ITEMS& items, bool bCircuit) {
    D2A record;
    EXTCORNER* pCorner = BeginConverter(body, items, kD2A, record);
    if (!pCorner) return;
    const std::string_view szDigital = items.aItems[1], szPort1 = items.aItems[2],
                           szPort2 = items.aItems[3];
    // In a model, the digital end must be D_drive, D_enable or D_switch. In a circuit, anything
    // but D_receive goes: reserved names go through AddPort and its D_switch mixing rules, and
    // user names are appended unchecked.
    if (!bCircuit) {
        if (szDigital != "D_drive" && szDigital != "D_enable" && szDigital != "D_switch")
            MSG_ErrorLine("Illegal Digital Port <%.*s> in D2A ", SV_ARG(szDigital));
    } else {
        if (szDigital == "D_receive")
            MSG_ErrorLine("Illegal Digital Port <%.*s> in D2A ", SV_ARG(szDigital));
        CheckCircuitConverterPorts(szDigital, szPort1, szPort2);
        if (EXTMDL_IsReservedAnalogPort(szDigital) || EXTMDL_IsReservedDigitalPort(szDigital))
            AddPort(body, szDigital, true);
        else
            body.pConverterPorts.emplace_back(szDigital);
    }
    record.dVlow = ReadConverterValue(items.aItems[4], "vlow");
    record.dVhigh = ReadConverterValue(items.aItems[5], "vhigh");
    record.dTrise = ReadConverterValue(items.aItems[6], "trise");
    record.dTfall = ReadConverterValue(items.aItems[7], "tfall");
    // The test is not-greater-than, so zero is reported as well.
    if (!(record.dTrise > 0)) MSG_ErrorLine("trise < 0, [%.*s]", SV_ARG(items.aItems[6]));
    if (!(record.dTfall > 0)) MSG_ErrorLine("tfall < 0, [%.*s]", SV_ARG(items.aItems[7]));
    // Equal values are reported here, unlike in A2D.
    if (!(record.dVhigh > record.dVlow))
        MSG_ErrorLine("Vlow >= Vhigh [%.*s >= %.*s]", SV_ARG(items.aItems[4]),
                      SV_ARG(items.aItems[5]));
    CheckAnalogUse(body, szPort1, "D2A", bCircuit);
    CheckAnalogUse(body, szPort2, "D2A", bCircuit);
    // A D2A line is kept even after these reports.
    pCorner->pD2A.push_back(std::move(record));
}

void ReadA2D(EXTMDL& body, const ITEMS& items, bool bCircuit) {
    A2D record;
    EXTCORNER* pCorner = BeginConverter(body, items, kA2D, record);
    if (!pCorner) return;
    const std::string_view szDigital = items.aItems[1], szPort1 = items.aItems[2],
                           szPort2 = items.aItems[3];
    if (!bCircuit) {
        if (szDigital != "D_receive")
            MSG_ErrorLine("Illegal Digital Port <%.*s> in A2D (must use D_receive)",
                          SV_ARG(szDigital));
    } else {
        CheckCircuitConverterPorts(szDigital, szPort1, szPort2);
        // A reserved analog name used as the digital end is reported by CheckCircuitConverterPorts
        // and added to no list.
        if (EXTMDL_IsReservedDigitalPort(szDigital)) {
            AddPort(body, szDigital, true);
            if (szDigital != "D_receive")
                MSG_ErrorLine(
                    "Illegal Digital Port <%.*s> in A2D (use D_receive or a User Defined)",
                    SV_ARG(szDigital));
        } else if (!EXTMDL_IsReservedAnalogPort(szDigital)) {
            body.pConverterPorts.emplace_back(szDigital);
        }
    }
    bool bRead = true;
    // Both values are read before giving up, so each unreadable one gets its own report.
    for (auto [i, pszLabel, pdValue] :
         {std::tuple{4, "vlow", &record.dVlow}, std::tuple{5, "vhigh", &record.dVhigh}}) {
        if (!CMN_GetValue(items.aItems[i], *pdValue)) {
            MSG_ErrorLine("Invalid %s Value (\"%.*s\")", pszLabel, SV_ARG(items.aItems[i]));
            bRead = false;
        }
    }
    // Unlike D2A, an unreadable value drops the line. Only Vhigh below Vlow is rejected, so vlow
    // 0.8 with vhigh 0.8 is kept here.
    if (!bRead) return;
    if (record.dVhigh < record.dVlow) {
        MSG_ErrorLine("Vlow > Vhigh [%.*s >= %.*s]", SV_ARG(items.aItems[4]),
                      SV_ARG(items.aItems[5]));
        return;
    }
    CheckAnalogUse(body, szPort1, "A2D", bCircuit);
    CheckAnalogUse(body, szPort2, "A2D", bCircuit);
    // A repeated digital port in one corner is reported, but the line is still kept.
    if (!pCorner->a2dDigitalPorts.insert(record.pszDigitalPort).second)
        MSG_ErrorLine("Digital Port <%s> already used in previous A2D for this corner",
                      record.pszDigitalPort.c_str());
    pCorner->pA2D.push_back(std::move(record));
}

// Each converter line of corner C must repeat one of the Typ corner's, port
// for port.
void CheckCornerMatch(const EXTCORNER& typ, const EXTCORNER& corner, const char* pszCorner,
                      std::string_view szOwner) {
    std::unordered_set<std::string> typLines;
    // The key is the kind letter, the digital port and both analog ports joined by newlines, so
    // values are ignored. For example, a Min A2D D_receive A_signal A_gnd needs a Typ A2D with the
    // same three names.
    auto key = [](char cKind, const auto& line) {
        std::string szKey(1, cKind);
        szKey += line.pszDigitalPort;
        for (const std::string* p : {&line.pszPort1, &line.pszPort2}) {
            szKey += '\n';
            szKey += *p;
        }
        return szKey;
    };
    for (const A2D& line : typ.pA2D) typLines.insert(key('A', line));
    for (const D2A& line : typ.pD2A) typLines.insert(key('D', line));
    // Walking newest first reports mismatches in reverse file order.
    for (auto it = corner.pA2D.rbegin(); it != corner.pA2D.rend(); ++it)
        if (!typLines.count(key('A', *it)))
            MSG_Error(
                "MODEL <%.*s> Corner <%s> line: %d has A2D not matching TYP A2D: <%s> <%s> "
                "<%s>",
                SV_ARG(szOwner), pszCorner, static_cast<int>(it->uiLine),
                it->pszDigitalPort.c_str(), it->pszPort1.c_str(), it->pszPort2.c_str());
    for (auto it = corner.pD2A.rbegin(); it != corner.pD2A.rend(); ++it)
        if (!typLines.count(key('D', *it)))
            MSG_Error(
                "MODEL <%.*s> Corner <%s> line: %d has D2A not matching TYP D2A: <%s> <%s> "
                "<%s>",
                SV_ARG(szOwner), pszCorner, static_cast<int>(it->uiLine),
                it->pszDigitalPort.c_str(), it->pszPort1.c_str(), it->pszPort2.c_str());
}

void CheckCornerMatches(const EXTMDL& body, std::string_view szOwner) {
    // With no Typ there is nothing to compare; the missing Typ is reported by the callers.
    if (!body.pTyp) return;
    if (body.pMin && (!body.pMin->pA2D.empty() || !body.pMin->pD2A.empty()))
        CheckCornerMatch(*body.pTyp, *body.pMin, "Min", szOwner);
    if (body.pMax && (!body.pMax->pA2D.empty() || !body.pMax->pD2A.empty()))
        CheckCornerMatch(*body.pTyp, *body.pMax, "Max", szOwner);
}

// Two D_to_A lines that both drive the same pair of analog ports tie two
// drivers together.
void CheckD2AConnections(const EXTCORNER* pCorner) {
    if (!pCorner) return;
    // This counts how often each analog port appears over all D2A lines of the corner, the line
    // itself included. A line is reported when both of its ports count more than once. Two lines
    // on A_signal and A_gnd give counts of 2 and 2, so both are reported.
    std::unordered_map<std::string_view, unsigned> uses;
    for (const D2A& line : pCorner->pD2A) {
        ++uses[line.pszPort1];
        ++uses[line.pszPort2];
    }
    for (auto it = pCorner->pD2A.rbegin(); it != pCorner->pD2A.rend(); ++it)
        if (uses[it->pszPort1] > 1 && uses[it->pszPort2] > 1)
            MSG_Error(
                "External Model D2A Line <%d> Illegal connection, 2 analog "
                "reference/driver ports <%s> <%s>",
                static_cast<int>(it->uiLine), it->pszPort1.c_str(), it->pszPort2.c_str());
}

// The reserved ports each model type requires, in the order missing ones are
// reported.
struct REQUIRED_PORTS {
    int eModelType;
    // Entries shorter than five are padded with nullptr, which ends the walk in
    // CheckReservedPorts.
    const char* apszPorts[5];
};
const REQUIRED_PORTS kRequiredPorts[] = {
    {MODEL_TYPE_INPUT, {"A_signal", "D_receive"}},
    {MODEL_TYPE_INPUT_ECL, {"A_signal", "D_receive"}},
    {MODEL_TYPE_OUTPUT, {"A_signal", "D_drive"}},
    {MODEL_TYPE_OPEN_DRAIN, {"A_signal", "D_drive"}},
    {MODEL_TYPE_OPEN_SINK, {"A_signal", "D_drive"}},
    {MODEL_TYPE_OPEN_SOURCE, {"A_signal", "D_drive"}},
    {MODEL_TYPE_OUTPUT_ECL, {"A_signal", "D_drive"}},
    {MODEL_TYPE_3_STATE, {"A_signal", "D_enable", "D_drive"}},
    {MODEL_TYPE_3_STATE_ECL, {"A_signal", "D_enable", "D_drive"}},
    {MODEL_TYPE_TERMINATOR, {"A_signal"}},
    {MODEL_TYPE_SERIES, {"A_neg", "A_pos"}},
    {MODEL_TYPE_SERIES_SWITCH, {"A_neg", "A_pos", "D_switch"}},
    {MODEL_TYPE_IO_DIFF, {"A_signal_neg", "A_signal_pos", "D_receive", "D_enable", "D_drive"}},
    {MODEL_TYPE_OUTPUT_DIFF, {"A_signal_neg", "A_signal_pos", "D_drive"}},
    {MODEL_TYPE_3_STATE_DIFF, {"A_signal_neg", "A_signal_pos", "D_enable", "D_drive"}},
    {MODEL_TYPE_INPUT_DIFF, {"A_signal_neg", "A_signal_pos", "D_receive"}},
    {MODEL_TYPE_IO, {"A_signal", "D_receive", "D_enable", "D_drive"}},
    {MODEL_TYPE_IO_OPEN_DRAIN, {"A_signal", "D_receive", "D_enable", "D_drive"}},
    {MODEL_TYPE_IO_OPEN_SINK, {"A_signal", "D_receive", "D_enable", "D_drive"}},
    {MODEL_TYPE_IO_OPEN_SOURCE, {"A_signal", "D_receive", "D_enable", "D_drive"}},
    {MODEL_TYPE_IO_ECL, {"A_signal", "D_receive", "D_enable", "D_drive"}},
};
// These are allowed for every model type and never required.
const char* const kAlwaysAllowedPorts[] = {"A_gnd",   "A_puref", "A_pcref",
                                           "A_pdref", "A_gcref", "A_extref"};

// The reserved ports a model's body uses against those its type demands.
// The port set is given in the order of first occurrence.
void CheckReservedPorts(std::string_view szModel, int eModelType,
                        const std::vector<std::string_view>& ports, const char* pszLabel) {
    const char* pszType = MDL_TypeName(eModelType);
    if (!pszType) pszType = "Unknown";
    const REQUIRED_PORTS* pRequired = nullptr;
    // A type with no entry requires nothing, so every reserved port outside kAlwaysAllowedPorts is
    // reported as illegal.
    for (const REQUIRED_PORTS& entry : kRequiredPorts)
        if (entry.eModelType == eModelType) pRequired = &entry;
    const std::unordered_set<std::string_view> present(ports.begin(), ports.end());
    std::unordered_set<std::string_view> allowed(std::begin(kAlwaysAllowedPorts),
                                                 std::end(kAlwaysAllowedPorts));
    if (pRequired) {
        for (const char* pszPort : pRequired->apszPorts) {
            if (!pszPort) break;
            allowed.insert(pszPort);
            if (!present.count(pszPort))
                MSG_Error(
                    "[External Model] <%.*s> corner <%s> type <%s> does not contain "
                    "reserved port <%s> REQUIRED",
                    SV_ARG(szModel), pszLabel, pszType, pszPort);
        }
    }
    // Each illegal port is reported once, at its first occurrence in the given order.
    std::unordered_set<std::string_view> reported;
    for (std::string_view szPort : ports) {
        if (!EXTMDL_IsReservedAnalogPort(szPort) && !EXTMDL_IsReservedDigitalPort(szPort)) continue;
        if (allowed.count(szPort) || !reported.insert(szPort).second) continue;
        MSG_Error(
            "[External Model] <%.*s> corner <%s> type <%s> contains reserved port <%.*s> "
            "ILLEGAL",
            SV_ARG(szModel), pszLabel, pszType, SV_ARG(szPort));
    }
}

void CheckModelReservedPorts(const EXTMDL& body, std::string_view szModel, int eModelType) {
    std::vector<std::string_view> ports;
    const char* pszLabel = "ALL";
    // Analog-only bodies also count the Typ converter lines' ports, A2D then D2A, newest first,
    // before Ports, and are labelled TYP. Such a body without Typ skips this check. Other
    // languages check Ports alone, labelled ALL.
    if (EXTMDL_IsAnalogOnly(body.eLanguage)) {
        if (!body.pTyp) return;
        pszLabel = "TYP";
        for (auto it = body.pTyp->pA2D.rbegin(); it != body.pTyp->pA2D.rend(); ++it)
            ports.insert(ports.end(), {it->pszDigitalPort, it->pszPort1, it->pszPort2});
        for (auto it = body.pTyp->pD2A.rbegin(); it != body.pTyp->pD2A.rend(); ++it)
            ports.insert(ports.end(), {it->pszDigitalPort, it->pszPort1, it->pszPort2});
    }
    for (auto it = body.pPorts.rbegin(); it != body.pPorts.rend(); ++it) ports.push_back(*it);
    CheckReservedPorts(szModel, eModelType, ports, pszLabel);
}

}  // namespace

bool EXTMDL_IsReservedAnalogPort(std::string_view szPort) {
    return CMN_FindName(szPort, kReservedAnalogPorts) >= 0;
}
bool EXTMDL_IsReservedDigitalPort(std::string_view szPort) {
    return CMN_FindName(szPort, kReservedDigitalPorts) >= 0;
}

std::unique_ptr<EXTMDL> EXTMDL_Create() { return std::make_unique<EXTMDL>(); }

// Up to kMaxItems items are kept and the rest only counted. A Ports or Parameters line thus yields
// at most 29 names, and Parameters names are stored unchecked.
void EXTMDL_AddLine(std::string_view text, EXTMDL& body, bool bCircuit) {
    ITEMS items;
    CMN_SplitItems(text, kMaxItems, items);
    // Blank lines are skipped.
    if (items.uiKept == 0) return;
    const std::string_view word = items.aItems[0];
    switch (CMN_FindName(word, kSubparameters)) {
        case SUB_LANGUAGE: ReadLanguage(body, items); break;
        case SUB_CORNER: ReadCorner(body, items); break;
        case SUB_PORTS:
            for (unsigned i = 1; i < items.uiKept; ++i) AddPort(body, items.aItems[i], false);
            break;
        case SUB_PARAMETERS:
            for (unsigned i = 1; i < items.uiKept; ++i)
                body.pParameters.emplace_back(items.aItems[i]);
            break;
        case SUB_PORT_TYPE: ReadPortType(body, items); break;
        case SUB_D_TO_A: ReadD2A(body, items, bCircuit); break;
        case SUB_A_TO_D: ReadA2D(body, items, bCircuit); break;
        default:
            MSG_ErrorLine("Invalid %s (\"%.*s\")", "[External Model] subparameter", SV_ARG(word));
            break;
    }
}

int EXTMDL_End(KEYWORD_ID eNext, const EXTMDL& body, std::string_view szModel, int eModelType) {
    // 1 means the body is still open, and none of the checks ran.
    if (eNext != KEYWORD_ID::END_EXTERNAL_MODEL) return 1;
    if (!body.pTyp) MSG_ErrorLine("No Typ Corner Defined for [External Model](required)");
    CheckCornerMatches(body, szModel);
    if (body.pPorts.size() < 2)
        MSG_Warning("External Model for <%.*s> has suspiciously few PORTS (%d)", SV_ARG(szModel),
                    static_cast<int>(body.pPorts.size()));
    // Unlike circuits, a model checks tied D2A drivers in all three corners and in any language.
    CheckD2AConnections(body.pTyp.get());
    CheckD2AConnections(body.pMax.get());
    CheckD2AConnections(body.pMin.get());
    // Without a model type, the reserved-port rules are skipped.
    if (eModelType != MODEL_TYPE_NONE) CheckModelReservedPorts(body, szModel, eModelType);
    return 0;
}

// Unlike EXTMDL_End, there is no reserved-port check. The D2A and digital/analog checks run only
// for analog-only languages, and only Typ is checked for tied drivers.
void EXTMDL_CheckCircuit(const EXTMDL& body, std::string_view szCircuit) {
    if (!body.pTyp) MSG_ErrorLine("No Typ Corner Defined for [External Model](required)");
    CheckCornerMatches(body, szCircuit);
    if (body.pPorts.size() < 2)
        MSG_Warning("[External Circuit] <%.*s> has suspiciously few PORTS (%d)", SV_ARG(szCircuit),
                    static_cast<int>(body.pPorts.size()));
    if (!EXTMDL_IsAnalogOnly(body.eLanguage)) return;
    CheckD2AConnections(body.pTyp.get());
    // A port that a converter line reads or drives digitally cannot also be
    // an analog end of a converter line of the same corner.
    const std::pair<const char*, const EXTCORNER*> corners[] = {
        {"Typ", body.pTyp.get()}, {"Min", body.pMin.get()}, {"Max", body.pMax.get()}};
    for (const auto& entry : corners) {
        const char* pszCorner = entry.first;
        const EXTCORNER* pCorner = entry.second;
        if (!pCorner) continue;
        std::unordered_set<std::string_view> analog;
        // These are the analog ends of both converter kinds in this corner only, so a port used
        // digitally in Min and analogly in Typ passes.
        for (const A2D& line : pCorner->pA2D) analog.insert({line.pszPort1, line.pszPort2});
        for (const D2A& line : pCorner->pD2A) analog.insert({line.pszPort1, line.pszPort2});
        auto report = [&](const std::string& szPort) {
            if (analog.count(szPort))
                MSG_Error(
                    "[EXTERNAL CIRCUIT] <%.*s>: corner <%s> Port <%s>: used as digital and "
                    "analog ",
                    SV_ARG(szCircuit), pszCorner, szPort.c_str());
        };
        for (auto it = pCorner->pA2D.rbegin(); it != pCorner->pA2D.rend(); ++it)
            report(it->pszDigitalPort);
        for (auto it = pCorner->pD2A.rbegin(); it != pCorner->pD2A.rend(); ++it)
            report(it->pszDigitalPort);
    }
}
