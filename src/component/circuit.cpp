#include "component/circuit.h"

#include <cstdarg>
#include <cstdio>
#include <unordered_set>

#include "cmn/cmn.h"
#include "cmn/string.h"
#include "component/cmpnt.h"
#include "main/msg.h"
#include "model/extckt.h"
#include "parse/parse.h"
#include "root/ibis.h"

namespace {

constexpr unsigned kSignalPinLimit = 5;

// Everything the call reader remembers between lines, in one place.
struct ParseState {
    // The ports that the newest call's Port_map lines have named.
    CMN_NAME_SET ports;
};
ParseState gState;

void AddSignalPin(CCALL& call, std::string_view pin, const char* pszWord) {
    std::string* pField = call.szSignalPin1.empty()   ? &call.szSignalPin1
                          : call.szSignalPin2.empty() ? &call.szSignalPin2
                                                      : nullptr;
    if (!pField) {
        MSG_ErrorLine("Too Many Signal Pins (only two allowed) <%.*s>", SV_ARG(pin));
        return;
    }
    CMN_CopyText(*pField, pin, kSignalPinLimit, pszWord);
}

// Signal_pin names one pin, Diff_signal_pins and Series_pins two; the line
// ends after them.
void ReadSignalPins(CCALL& call, const ITEMS& items, const char* pszWord, unsigned uiPins) {
    for (unsigned i = 1; i <= uiPins; ++i) {
        if (i >= items.uiKept) {
            MSG_ErrorLine("Not Enough arguments to %s", pszWord);
            return;
        }
        AddSignalPin(call, items.aItems[i], pszWord);
    }
    if (items.uiKept > uiPins + 1)
        MSG_ErrorLine("Extra Charaters on PIN line <%.*s>", SV_ARG(items.aItems[uiPins + 1]));
}

void ReadPortMap(CCALL& call, const ITEMS& items) {
    if (items.uiKept < 3) {
        MSG_ErrorLine("Missing port or pad name in Port_map");
        return;
    }
    const std::string_view port = items.aItems[1];
    if (gState.ports.find(port) != gState.ports.end()) {
        MSG_ErrorLine("Redundant use of port <%.*s>", SV_ARG(port));
        return;
    }
    gState.ports.emplace(port);
    call.pPortMap.push_back(PORTMAP{std::string(port), std::string(items.aItems[2])});
}

}  // namespace

void CIRCUIT_Reset() { gState = ParseState{}; }

void CIRCUIT_HandleKeyword(CMPNT& cmpnt, std::string_view arg) {
    CCALL& call = cmpnt.pCircuitCalls.emplace_back();
    call.iLine = PARSE_GetLineNumber();
    CMN_CopyText(call.szName, arg, 40, "Circuit Call");
    gState.ports.clear();
}

void CIRCUIT_HandleLine(CMPNT& cmpnt, std::string_view text) {
    // Lines reach here only after a [Circuit Call] keyword, which made a call.
    if (cmpnt.pCircuitCalls.empty()) return;
    CCALL& call = cmpnt.pCircuitCalls.back();
    ITEMS items;
    // The sub-parameter, at most three values, and one item to tell that
    // more follow.
    CMN_SplitItems(text, 4, items);
    const std::string_view word = items.uiKept ? items.aItems[0] : std::string_view{};
    if (word == "Signal_pin")
        ReadSignalPins(call, items, "Signal_pin", 1);
    else if (word == "Diff_signal_pins")
        ReadSignalPins(call, items, "Diff_signal_pins", 2);
    else if (word == "Series_pins")
        ReadSignalPins(call, items, "Series_pins", 2);
    else if (word == "Port_map")
        ReadPortMap(call, items);
    else
        MSG_ErrorLine("Illegal parameter <%.*s>", SV_ARG(word));
}

// ---- The connectivity of a component's circuit calls.
//
// The component's pins and declared nodes are the nets (component nodes);
// each call instantiates its circuit, whose ports are the instance's internal
// nodes; Port_map lines connect ports to component nodes. The converter lines
// of the circuit's Typ corner make ports drivers or receivers, and every
// port, converter port use and node carries the type flags that tell analog
// from digital, drivers from receivers.

namespace {

constexpr unsigned kDigitalKinds = PORT_DIGITAL | PORT_DIGITAL_DRIVER | PORT_DIGITAL_RECEIVER;
constexpr unsigned kAnalogKinds = PORT_ANALOG_RESERVE | PORT_ANALOG_REFERENCE | PORT_ANALOG |
                                  PORT_ANALOG_PIN | PORT_ANALOG_DRIVER | PORT_ANALOG_RECEIVER;
// A component pin drives and receives in analog.
constexpr unsigned kPinFlags = PORT_ANALOG_PIN | PORT_ANALOG_DRIVER | PORT_ANALOG_RECEIVER;
constexpr unsigned kAllFlags = 0x1FFF;

// The three ports of a converter line.
enum USE_SLOT { SLOT_DIGITAL = 0, SLOT_ANALOG1 = 1, SLOT_ANALOG2 = 2 };

// What a port use or a converter port does on its net.
enum ROLE { ROLE_DIGITAL_DRIVER, ROLE_ANALOG_USE, ROLE_DIGITAL_RECEIVER, ROLE_ANALOG_DRIVER };
using ROLE_COUNTS = unsigned[4];

// One port of one converter line of one instance.
struct PortUse {
    std::string_view szPort;
    unsigned uiConverterLine = 0;
    unsigned long ulCallLine = 0;
    unsigned uiFlags = 0;
    int iNode = -1;  // the component node it is connected to; -1 while none
};

struct Converter {
    bool bD2A = false;  // a D_to_A line, else an A_to_D line
    unsigned uiLine = 0;
    PortUse aUses[3];  // by USE_SLOT
};

// A port of the called circuit inside one instance.
struct InternalNode {
    std::string_view szPort;
    int iCount = 1;
    unsigned uiFlags = 0;
    ROLE_COUNTS aRoles = {};
    bool bLinked = false;  // a converter use of the port reached a component node
};

struct UseRef {
    unsigned uiConverter;
    USE_SLOT eSlot;
};

// One Port_map line that reached a port of its circuit.
struct Connection {
    std::string_view szPort;
    unsigned long ulCallLine = 0;
    unsigned uiFlags = 0;  // the port's type and the flags of the uses it carries
    int iCount = 0;
    ROLE_COUNTS aRoles = {};
    std::vector<const PortUse*> uses;  // the converter uses it reached; walks go newest first
};

// A pin or declared node of the component that the calls use.
struct ComponentNode {
    std::string_view szName;
    int iCount = 0;
    unsigned uiFlags = 0;
    std::vector<Connection> connections;  // as made; walks go newest first
};

// A port type by the rules for ports that a Ports line lists and no
// Port_type line types.
unsigned ListedPortType(std::string_view szPort, bool bAnalogOnly) {
    if (bAnalogOnly) return PORT_ANALOG;
    if (szPort == "D_drive" || szPort == "D_switch" || szPort == "D_enable")
        return PORT_DIGITAL | PORT_DIGITAL_RECEIVER | PORT_DIGITAL_RESERVE;
    if (szPort == "D_receive") return PORT_DIGITAL | PORT_DIGITAL_DRIVER | PORT_DIGITAL_RESERVE;
    return PORT_AMS_UNKNOWN;
}

// The flags a converter line gives each of its port uses.
unsigned ConverterUseFlags(bool bD2A, USE_SLOT eSlot, std::string_view szPort) {
    if (eSlot == SLOT_DIGITAL)
        return PORT_DIGITAL | (bD2A ? PORT_DIGITAL_RECEIVER : PORT_DIGITAL_DRIVER);
    if (szPort != "A_gnd") return bD2A ? PORT_ANALOG_DRIVER : PORT_ANALOG_RECEIVER;
    return bD2A ? PORT_ANALOG_DRIVER | PORT_ANALOG_RESERVE | PORT_ANALOG_REFERENCE | PORT_ANALOG
                : PORT_ANALOG_RECEIVER | PORT_ANALOG_DRIVER | PORT_ANALOG_RESERVE |
                      PORT_ANALOG_REFERENCE;
}

Converter MakeConverter(bool bD2A, unsigned uiLine, std::string_view szDigital,
                        std::string_view szPort1, std::string_view szPort2) {
    Converter conv;
    conv.bD2A = bD2A;
    conv.uiLine = uiLine;
    const std::string_view aPorts[3] = {szDigital, szPort1, szPort2};
    for (int s = SLOT_DIGITAL; s <= SLOT_ANALOG2; ++s) {
        PortUse& use = conv.aUses[s];
        use.szPort = aPorts[s];
        use.uiConverterLine = uiLine;
        use.uiFlags = ConverterUseFlags(bD2A, static_cast<USE_SLOT>(s), aPorts[s]);
    }
    return conv;
}

MSG_PRINTF(2, 3) void Append(std::string& szOut, const char* pszFormat, ...) {
    va_list args;
    va_start(args, pszFormat);
    va_list copy;
    va_copy(copy, args);
    const int iLength = std::vsnprintf(nullptr, 0, pszFormat, copy);
    va_end(copy);
    if (iLength > 0) {
        const size_t uiStart = szOut.size();
        szOut.resize(uiStart + static_cast<size_t>(iLength));
        std::vsnprintf(szOut.data() + uiStart, static_cast<size_t>(iLength) + 1, pszFormat, args);
    }
    va_end(args);
}

}  // namespace

std::string CIRCUIT_TypeText(unsigned uiFlags) {
    static const struct {
        unsigned uiBit;
        const char* pszName;
    } kNames[] = {
        {PORT_AMS_UNKNOWN, "AMS_UNKNOWN "},
        {PORT_DIGITAL, "DIGITAL "},
        {PORT_DIGITAL_DRIVER, "DIGITAL_DRIVER "},
        {PORT_DIGITAL_RECEIVER, "DIGITAL_RECEIVER "},
        {PORT_ANALOG_RESERVE, "ANALOG_RESERVE "},
        {PORT_ANALOG_REFERENCE, "ANALOG_REFERENCE "},
        {PORT_ANALOG, "ANALOG "},
        {PORT_ANALOG_PIN, "ANALOG_PIN "},
        {PORT_ANALOG_DRIVER, "ANALOG_DRIVER "},
        {PORT_ANALOG_RECEIVER, "ANALOG_RECEIVER"},
    };
    std::string szText;
    for (const auto& name : kNames)
        if (uiFlags & name.uiBit) szText += name.pszName;
    if (szText.empty()) {
        if (uiFlags & PORT_NC) szText += "NC ";
        if (uiFlags & PORT_UNKNOWN) szText += "UNKNOWN ";
    }
    return szText;
}

namespace {

// The converters, ascending, whose first analog port has one name, and those
// whose second analog port has it.
struct ANALOG_GROUP {
    std::vector<unsigned> first, second;
};

std::vector<ANALOG_GROUP> GroupAnalogPorts(
    const std::vector<std::pair<std::string_view, std::string_view>>& ports) {
    std::unordered_map<std::string_view, ANALOG_GROUP> byName;
    for (unsigned c = 0; c < ports.size(); ++c) {
        byName[ports[c].first].first.push_back(c);
        byName[ports[c].second].second.push_back(c);
    }
    std::vector<ANALOG_GROUP> groups;
    for (auto& [szPort, group] : byName)
        if (!group.first.empty() && !group.second.empty()) groups.push_back(std::move(group));
    return groups;
}

// Two uses of one port name meet: both take the union of their flags, and of
// two analog drivers the earlier becomes a reference.
void Meet(unsigned& uiFirst, unsigned& uiLater) {
    const bool bTwoDrivers = (uiFirst & PORT_ANALOG_DRIVER) && (uiLater & PORT_ANALOG_DRIVER);
    uiFirst |= uiLater;
    uiLater = uiFirst;
    if (bTwoDrivers) uiFirst |= PORT_ANALOG_REFERENCE;
}

// The flags of the uses of one side of a group that are still to come, in
// converter order, as runs of equal flags. A use meets the later uses one by
// one, gathering their flags as it goes, so after its pass the later uses'
// flags only grow along the list: no more runs than distinct flag sets
// along a chain are left, and a pass costs that many steps, not one per use.
class LATER_USES {
   public:
    explicit LATER_USES(std::vector<unsigned> flags) {
        for (unsigned uiFlags : flags) runs.push_back({uiFlags, 1});
    }
    // The flags of the next use, which leaves the list.
    unsigned TakeNext() {
        RUN& run = runs[uiNext];
        const unsigned uiFlags = run.uiFlags;
        if (--run.uiCount == 0) ++uiNext;
        return uiFlags;
    }
    // A use of the other side meets every use of the list in order; its
    // flags after the meetings are returned.
    unsigned MeetAll(unsigned uiFirst) {
        scratch.clear();
        for (size_t r = uiNext; r < runs.size(); ++r) {
            // The first use of the run meets uiFirst as it comes; the second
            // then holds what uiFirst gathered, and the rest what it holds
            // after meeting the second.
            unsigned uiLater = runs[r].uiFlags;
            const size_t uiCount = runs[r].uiCount;
            Meet(uiFirst, uiLater);
            Append(uiLater, 1);
            if (uiCount >= 2) {
                uiLater = runs[r].uiFlags;
                Meet(uiFirst, uiLater);
                Append(uiLater, 1);
            }
            if (uiCount >= 3) {
                uiLater = runs[r].uiFlags;
                Meet(uiFirst, uiLater);
                Append(uiLater, uiCount - 2);
            }
        }
        runs.swap(scratch);
        uiNext = 0;
        return uiFirst;
    }

   private:
    struct RUN {
        unsigned uiFlags;
        size_t uiCount;
    };
    void Append(unsigned uiFlags, size_t uiCount) {
        if (!scratch.empty() && scratch.back().uiFlags == uiFlags)
            scratch.back().uiCount += uiCount;
        else
            scratch.push_back({uiFlags, uiCount});
    }
    std::vector<RUN> runs, scratch;
    size_t uiNext = 0;
};

// Converter c's first analog use meets the second analog uses of every later
// converter, its second analog use their first ones; only uses of one name
// share anything. flags1(c) and flags2(c) give the flags of converter c's uses.
template <typename Flags1, typename Flags2>
void MeetAnalogGroup(const ANALOG_GROUP& group, Flags1 flags1, Flags2 flags2) {
    std::vector<unsigned> initial;
    for (unsigned c : group.first) initial.push_back(flags1(c));
    LATER_USES firsts(std::move(initial));
    initial.clear();
    for (unsigned c : group.second) initial.push_back(flags2(c));
    LATER_USES seconds(std::move(initial));
    // Converters in order; each meets only later ones, so a converter's uses
    // leave the lists before they meet anything as the earlier use.
    auto itFirst = group.first.begin();
    auto itSecond = group.second.begin();
    while (itFirst != group.first.end() || itSecond != group.second.end()) {
        const unsigned c = itSecond == group.second.end() ||
                                   (itFirst != group.first.end() && *itFirst <= *itSecond)
                               ? *itFirst
                               : *itSecond;
        const bool bFirst = itFirst != group.first.end() && *itFirst == c;
        const bool bSecond = itSecond != group.second.end() && *itSecond == c;
        unsigned uiFlags1 = bFirst ? firsts.TakeNext() : 0;
        unsigned uiFlags2 = bSecond ? seconds.TakeNext() : 0;
        if (bFirst) {
            flags1(c) = seconds.MeetAll(uiFlags1);
            ++itFirst;
        }
        if (bSecond) {
            flags2(c) = firsts.MeetAll(uiFlags2);
            ++itSecond;
        }
    }
}

}  // namespace

void CIRCUIT_MeetAnalogUses(std::vector<CIRCUIT_ANALOG_USES>& lines) {
    std::vector<std::pair<std::string_view, std::string_view>> ports;
    for (const CIRCUIT_ANALOG_USES& line : lines) ports.emplace_back(line.szPort1, line.szPort2);
    for (const ANALOG_GROUP& group : GroupAnalogPorts(ports))
        MeetAnalogGroup(
            group, [&](unsigned c) -> unsigned& { return lines[c].uiFlags1; },
            [&](unsigned c) -> unsigned& { return lines[c].uiFlags2; });
}

// What every instance of one circuit starts from, and how its ports are
// found; derived once per circuit.
struct CIRCUIT_INFO {
    const EXTCKT* pCkt = nullptr;
    // The type of each port a Port_map line may name; a name not here is no
    // port of the circuit.
    std::unordered_map<std::string_view, unsigned> portTypes;
    // A fresh instance's internal nodes, listed ports first, then the
    // converter ports the list lacks, and its converter records: the D_to_A
    // lines of the Typ corner, then its A_to_D lines, each newest first.
    std::vector<InternalNode> nodes;
    std::unordered_map<std::string_view, unsigned> nodeIndex;
    std::vector<Converter> converters;
    // The converter uses of each port in the order a Port_map line reaches
    // them: A_to_D lines before D_to_A lines, each newest first, and in a
    // line its digital port before its analog ones.
    std::unordered_map<std::string_view, std::vector<UseRef>> usesByPort;
    // The converters, ascending, whose digital ports share a name (two or
    // more), and the analog port names that are first in some converters and
    // second in others.
    std::vector<std::vector<unsigned>> digitalGroups;
    std::vector<ANALOG_GROUP> analogGroups;
};

namespace {

const EXTMDL kEmptyBody;

void AddInternalUses(CIRCUIT_INFO& info) {
    for (const Converter& conv : info.converters) {
        for (int s = SLOT_DIGITAL; s <= SLOT_ANALOG2; ++s) {
            const PortUse& use = conv.aUses[s];
            const auto [it, bNew] = info.nodeIndex.try_emplace(use.szPort, info.nodes.size());
            // A converter port that the Ports list lacks has no type of its own.
            if (bNew) info.nodes.push_back(InternalNode{use.szPort, 1, PORT_UNKNOWN, {}, false});
            InternalNode& node = info.nodes[it->second];
            ++node.iCount;
            unsigned uiGain = use.uiFlags | (conv.bD2A && s != SLOT_DIGITAL ? PORT_ANALOG : 0u);
            if (uiGain & PORT_DIGITAL_DRIVER) {
                ++node.aRoles[ROLE_DIGITAL_DRIVER];
            } else if (uiGain & PORT_DIGITAL_RECEIVER) {
                ++node.aRoles[ROLE_DIGITAL_RECEIVER];
            } else if (uiGain & PORT_ANALOG_DRIVER) {
                // A second analog driver on the port makes it a reference.
                if (node.aRoles[ROLE_ANALOG_DRIVER]++ > 0) uiGain |= PORT_ANALOG_REFERENCE;
            } else if (uiGain & PORT_ANALOG) {
                ++node.aRoles[ROLE_ANALOG_USE];
            }
            node.uiFlags |= uiGain;
        }
    }
}

std::unique_ptr<CIRCUIT_INFO> BuildInfo(const EXTCKT& ckt) {
    auto pInfo = std::make_unique<CIRCUIT_INFO>();
    CIRCUIT_INFO& info = *pInfo;
    info.pCkt = &ckt;
    const EXTMDL& body = ckt.pBody ? *ckt.pBody : kEmptyBody;
    const bool bAnalogOnly = EXTMDL_IsAnalogOnly(body.eLanguage);

    // The newest Port_type line of a port decides, unless it leaves the port
    // of unknown kind.
    std::unordered_map<std::string_view, unsigned> declared;
    for (const PORTTYPE& type : body.pPortTypes) declared[type.pszName] = type.uiFlags;
    for (const auto& [szPort, uiFlags] : declared)
        if (uiFlags != PORT_AMS_UNKNOWN) info.portTypes.emplace(szPort, uiFlags);
    for (const std::string& szPort : body.pPorts)
        info.portTypes.try_emplace(szPort, ListedPortType(szPort, bAnalogOnly));
    for (const std::string& szPort : body.pConverterPorts)
        info.portTypes.try_emplace(szPort, PORT_DIGITAL);

    for (auto it = body.pPorts.rbegin(); it != body.pPorts.rend(); ++it) {
        const std::string_view szPort = *it;
        if (!info.nodeIndex.try_emplace(szPort, info.nodes.size()).second) continue;
        unsigned uiFlags;
        const auto itDeclared = declared.find(szPort);
        if (szPort == "A_gnd")
            uiFlags = PORT_UNKNOWN | PORT_ANALOG_RESERVE | PORT_ANALOG;
        else if (itDeclared != declared.end() && itDeclared->second != PORT_AMS_UNKNOWN)
            uiFlags = itDeclared->second;
        else
            uiFlags = ListedPortType(szPort, bAnalogOnly);
        info.nodes.push_back(InternalNode{szPort, 1, uiFlags, {}, false});
    }

    // Without a Typ corner the circuit has no converters.
    if (body.pTyp) {
        const EXTCORNER& typ = *body.pTyp;
        for (auto it = typ.pD2A.rbegin(); it != typ.pD2A.rend(); ++it)
            info.converters.push_back(
                MakeConverter(true, it->uiLine, it->pszDigitalPort, it->pszPort1, it->pszPort2));
        for (auto it = typ.pA2D.rbegin(); it != typ.pA2D.rend(); ++it)
            info.converters.push_back(
                MakeConverter(false, it->uiLine, it->pszDigitalPort, it->pszPort1, it->pszPort2));
    }
    AddInternalUses(info);

    const unsigned uiConverters = static_cast<unsigned>(info.converters.size());
    const unsigned uiD2A = body.pTyp ? static_cast<unsigned>(body.pTyp->pD2A.size()) : 0;
    for (unsigned k = 0; k < uiConverters; ++k) {
        // A_to_D records first: they follow the D_to_A ones in the list.
        const unsigned c = (k + uiD2A) % uiConverters;
        for (int s = SLOT_DIGITAL; s <= SLOT_ANALOG2; ++s)
            info.usesByPort[info.converters[c].aUses[s].szPort].push_back(
                UseRef{c, static_cast<USE_SLOT>(s)});
    }

    std::unordered_map<std::string_view, std::vector<unsigned>> byDigital;
    std::vector<std::pair<std::string_view, std::string_view>> analogPorts;
    for (unsigned c = 0; c < uiConverters; ++c) {
        const Converter& conv = info.converters[c];
        byDigital[conv.aUses[SLOT_DIGITAL].szPort].push_back(c);
        analogPorts.emplace_back(conv.aUses[SLOT_ANALOG1].szPort, conv.aUses[SLOT_ANALOG2].szPort);
    }
    for (auto& [szPort, group] : byDigital)
        if (group.size() > 1) info.digitalGroups.push_back(std::move(group));
    info.analogGroups = GroupAnalogPorts(analogPorts);
    return pInfo;
}

}  // namespace

CIRCUIT_INDEX::CIRCUIT_INDEX(const IBIS& ibis) {
    // File order: a later circuit of a name replaces an earlier one.
    for (const auto& pCkt : ibis.pExternalCircuits) byName[pCkt->szName] = pCkt.get();
}

CIRCUIT_INDEX::~CIRCUIT_INDEX() = default;

const EXTCKT* CIRCUIT_INDEX::Find(std::string_view szName) const {
    const auto it = byName.find(szName);
    return it == byName.end() ? nullptr : it->second;
}

const CIRCUIT_INFO& CIRCUIT_INDEX::Info(const EXTCKT& ckt) {
    std::unique_ptr<CIRCUIT_INFO>& pInfo = infos[&ckt];
    if (!pInfo) pInfo = BuildInfo(ckt);
    return *pInfo;
}

namespace {

// One called circuit inside the component.
struct Instance {
    unsigned long ulCallLine = 0;
    unsigned uiCircuitLine = 0;
    const CIRCUIT_INFO* pInfo = nullptr;
    std::vector<InternalNode> nodes;    // as CIRCUIT_INFO lists them
    std::vector<Converter> converters;  // as CIRCUIT_INFO lists them
};

// One end of a digital or analog link, and the messages for a net that
// lacks the other end: for certain, or unless a port of unknown kind is it.
// Each format takes the component, the node and the details.
struct LINK_CHECK {
    unsigned uiEnd;
    unsigned uiOtherEnd;
    const char* pszMissing;
    const char* pszMaybe;
};

const LINK_CHECK kDigitalLinks[2] = {
    {PORT_DIGITAL_RECEIVER, PORT_DIGITAL_DRIVER,
     "Component <%s> Node: <%.*s> has a digital receiver but no digital driver%s",
     "Component <%s> Node: <%.*s> has a digital receiver but no obvious digital driver\n        "
     "This indicates connection to a AMS port that 'may' be digital %s"},
    {PORT_DIGITAL_DRIVER, PORT_DIGITAL_RECEIVER,
     "Component <%s> Node: <%.*s> has a digital driver but no digital receiver%s",
     "Component <%s> Node: <%.*s> has a digital driver but no obvious digital receiver\n        "
     "This indicates connection to a AMS port that 'may' be digital %s"},
};

const LINK_CHECK kAnalogLinks[2] = {
    {PORT_ANALOG_RECEIVER, PORT_ANALOG_DRIVER,
     "Component <%s> Node: <%.*s> has a analog receiver but no analog driver%s",
     "Component <%s> Node: <%.*s> has a analog receiver but no obvious analog driver\n        "
     "This indicates connection to a AMS port that 'may' be analog %s"},
    {PORT_ANALOG_DRIVER, PORT_ANALOG_RECEIVER,
     "Component <%s> Node: <%.*s> has a analog driver but no analog receiver%s",
     "Component <%s> Node: <%.*s> has a analog driver but no obvious analog receiver\n        "
     "This indicates connection to a AMS port that 'may' be analog %s"},
};

// The working records of one component's analysis.
class Analysis {
   public:
    Analysis(const CMPNT& cmpnt, CIRCUIT_INDEX& circuits)
        : cmpnt(cmpnt), circuits(circuits), pins(PIN_BuildIndex(cmpnt.pPins)) {
        if (cmpnt.pNodeList)
            for (const std::string& szNode : *cmpnt.pNodeList) declared.insert(szNode);
        instances.reserve(cmpnt.pCircuitCalls.size());
    }

    void Run() {
        for (auto it = cmpnt.pCircuitCalls.rbegin(); it != cmpnt.pCircuitCalls.rend(); ++it)
            ReadCall(*it);
        for (Instance& inst : instances) CheckConverters(inst);
        for (const Instance& inst : instances) CheckInternalNodes(inst);
        for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) CheckNode(*it);
        for (const Instance& inst : instances) CheckDriverPairs(inst);
    }

   private:
    const char* Name() const { return cmpnt.szName.c_str(); }

    // A node enters the table with no connections counted; a node already
    // there counts the amount.
    int EnterNode(std::string_view szName, unsigned uiFlags, int iAmount) {
        const auto [it, bNew] = nodeIndex.try_emplace(szName, static_cast<int>(nodes.size()));
        if (bNew) {
            ComponentNode& node = nodes.emplace_back();
            node.szName = szName;
            node.uiFlags = PORT_NC | uiFlags;
        } else {
            ComponentNode& node = nodes[static_cast<size_t>(it->second)];
            node.iCount += iAmount;
            node.uiFlags |= uiFlags;
        }
        return it->second;
    }

    // A signal pin stands for the call at the component's boundary: it must
    // be a pin declared CIRCUITCALL.
    void ReadSignalPin(const CCALL& call, const std::string& szPin, bool bFirst) {
        const PIN* pPin = PIN_Find(pins, szPin);
        if (!pPin)
            MSG_Error("CMPT <%s>, [Circuit Call] at (line %lu) refererences illegal pin: <%s>",
                      Name(), call.iLine, szPin.c_str());
        else if (pPin->szModel == "CIRCUITCALL")
            EnterNode(szPin, kPinFlags, 0);
        else if (bFirst)
            MSG_Error(
                "[Circuit Call] at (line %lu) first reference pin <%s> is not declared "
                "CIRCUITCALL in [Pin] section",
                call.iLine, szPin.c_str());
        else
            MSG_Error(
                "[Circuit Call] at (line %lu) second reference pin <%s> is not declared "
                "CIRCUITCALL in [Pin] section",
                call.iLine, szPin.c_str());
    }

    void ReadCall(const CCALL& call) {
        const EXTCKT* pCkt = circuits.Find(call.szName);
        if (!pCkt) {
            MSG_Error("(line %lu) No [External Circuit] for [Circuit Call] %s in Component %s",
                      call.iLine, call.szName.c_str(), Name());
            return;
        }
        if (!call.szSignalPin1.empty()) ReadSignalPin(call, call.szSignalPin1, true);
        if (!call.szSignalPin2.empty()) ReadSignalPin(call, call.szSignalPin2, false);
        if (!call.szSignalPin2.empty() && call.szSignalPin1 == call.szSignalPin2)
            MSG_Error("CMPT <%s>, [CIRCUIT CALL] at (line %lu) references same pin twice: <%s>",
                      Name(), call.iLine, call.szSignalPin1.c_str());

        const CIRCUIT_INFO& info = circuits.Info(*pCkt);
        Instance& inst = instances.emplace_back();
        inst.ulCallLine = call.iLine;
        inst.uiCircuitLine = pCkt->uiLine;
        inst.pInfo = &info;
        inst.nodes = info.nodes;
        inst.converters = info.converters;
        for (Converter& conv : inst.converters)
            for (PortUse& use : conv.aUses) use.ulCallLine = call.iLine;

        for (auto it = call.pPortMap.rbegin(); it != call.pPortMap.rend(); ++it) {
            const PORTMAP& map = *it;
            unsigned uiClass;
            if (PIN_IsPresent(pins, map.szNode)) {
                uiClass = kPinFlags;
            } else if (declared.contains(map.szNode)) {
                uiClass = PORT_UNKNOWN;
            } else {
                MSG_Error("[Circuit Call] at (line %lu), no node/pin <%s> in Component %s",
                          call.iLine, map.szNode.c_str(), Name());
                continue;
            }
            const int iNode = EnterNode(map.szNode, uiClass, 1);
            const auto itType = info.portTypes.find(map.szPort);
            if (itType == info.portTypes.end() || itType->second == 0) {
                MSG_Error("[Circuit Call] at (line %lu), no port <%s> in [External Circuit] %s",
                          call.iLine, map.szPort.c_str(), pCkt->szName.c_str());
                continue;
            }
            Connect(inst, iNode, map.szPort, itType->second);
        }
    }

    // A use that comes to drive and receive in analog at once is traced.
    static void Gain(PortUse& use, unsigned uiFlags) {
        use.uiFlags |= uiFlags;
        constexpr unsigned kBoth = PORT_ANALOG_DRIVER | PORT_ANALOG_RECEIVER;
        // Not a finding: the machine-readable forms carry findings only.
        if ((use.uiFlags & kBoth) == kBoth && MSG_IsText())
            MSG_Print("DEBUG: A & D at %lu %u\n", use.ulCallLine, use.uiConverterLine);
    }

    void Connect(Instance& inst, int iNode, std::string_view szPort, unsigned uiType) {
        const CIRCUIT_INFO& info = *inst.pInfo;
        ComponentNode& node = nodes[static_cast<size_t>(iNode)];
        InternalNode* pInternal = nullptr;
        if (const auto it = info.nodeIndex.find(szPort); it != info.nodeIndex.end()) {
            pInternal = &inst.nodes[it->second];
            ++pInternal->iCount;
            ++node.iCount;
        }
        Connection& conn = node.connections.emplace_back();
        conn.szPort = szPort;
        conn.ulCallLine = inst.ulCallLine;
        conn.uiFlags = uiType;
        node.uiFlags |= uiType;

        const auto itUses = info.usesByPort.find(szPort);
        if (itUses == info.usesByPort.end()) return;
        for (const UseRef& ref : itUses->second) {
            const Converter& conv = inst.converters[ref.uiConverter];
            PortUse& use = inst.converters[ref.uiConverter].aUses[ref.eSlot];
            const bool bDigital = ref.eSlot == SLOT_DIGITAL;
            use.iNode = iNode;
            ROLE eRole;
            if (!conv.bD2A) {
                eRole = bDigital ? ROLE_DIGITAL_DRIVER : ROLE_ANALOG_USE;
                Gain(use, bDigital ? PORT_DIGITAL_DRIVER : PORT_ANALOG_RECEIVER);
            } else {
                eRole = bDigital ? ROLE_DIGITAL_RECEIVER : ROLE_ANALOG_DRIVER;
                Gain(use, bDigital ? PORT_DIGITAL_RECEIVER : PORT_ANALOG_DRIVER | PORT_ANALOG);
            }
            // Every converter port is an internal node of the instance.
            if (pInternal) {
                pInternal->uiFlags |= use.uiFlags;
                pInternal->bLinked = true;
            }
            conn.uiFlags |= use.uiFlags;
            // A second analog driver through one connection makes both references.
            if (eRole == ROLE_ANALOG_DRIVER && conn.aRoles[ROLE_ANALOG_DRIVER] > 0) {
                conn.uiFlags |= PORT_ANALOG_REFERENCE;
                Gain(use, PORT_ANALOG_REFERENCE);
            }
            conn.uses.push_back(&use);
            ++conn.aRoles[eRole];
            ++conn.iCount;
            ++node.iCount;
        }
    }

    // The converters of an instance meet each later one: digital port with
    // digital port, first analog port with the later second, second with the
    // later first; only ports of one name share anything. Digital uses never
    // drive in analog, so a group of one digital name simply ends with the
    // union of its flags. What the uses gather reaches their component nodes
    // when the nodes are checked.
    void CheckConverters(Instance& inst) {
        const CIRCUIT_INFO& info = *inst.pInfo;
        std::vector<Converter>& convs = inst.converters;
        for (const std::vector<unsigned>& group : info.digitalGroups) {
            unsigned uiUnion = 0;
            for (unsigned c : group) uiUnion |= convs[c].aUses[SLOT_DIGITAL].uiFlags;
            for (unsigned c : group) convs[c].aUses[SLOT_DIGITAL].uiFlags = uiUnion;
        }
        for (const ANALOG_GROUP& group : info.analogGroups)
            MeetAnalogGroup(
                group,
                [&](unsigned c) -> unsigned& { return convs[c].aUses[SLOT_ANALOG1].uiFlags; },
                [&](unsigned c) -> unsigned& { return convs[c].aUses[SLOT_ANALOG2].uiFlags; });
        for (const Converter& conv : convs) {
            const PortUse& use1 = conv.aUses[SLOT_ANALOG1];
            const PortUse& use2 = conv.aUses[SLOT_ANALOG2];
            if (!conv.bD2A && (use1.uiFlags & PORT_ANALOG_REFERENCE) &&
                (use2.uiFlags & PORT_ANALOG_REFERENCE))
                MSG_Error(
                    "CCALL Line <%lu> A2D Line <%u> Illegal connection, 2 analog "
                    "reference/driver ports <%.*s>=<%.*s> <%.*s>=<%.*s>",
                    inst.ulCallLine, conv.uiLine, SV_ARG(use1.szPort), SV_ARG(NodeName(use1)),
                    SV_ARG(use2.szPort), SV_ARG(NodeName(use2)));
        }
    }

    std::string_view NodeName(const PortUse& use) const {
        return use.iNode < 0 ? std::string_view{} : nodes[static_cast<size_t>(use.iNode)].szName;
    }

    void CheckInternalNodes(const Instance& inst) {
        for (const InternalNode& node : inst.nodes) {
            if (node.bLinked) continue;
            if (node.iCount < 2 && !(node.uiFlags & (PORT_ANALOG_RESERVE | PORT_DIGITAL_RESERVE)))
                MSG_Error(
                    "Circuit Call Line %lu instantiates  External Circuit at %u with Floating "
                    "Internal Node <%.*s> type %s",
                    inst.ulCallLine, inst.uiCircuitLine, SV_ARG(node.szPort),
                    CIRCUIT_TypeText(node.uiFlags).c_str());
            if ((node.uiFlags & PORT_DIGITAL) && (node.uiFlags & PORT_ANALOG))
                MSG_Error("Internal Node <%.*s>, External Circuit at %u: is analog and digital",
                          SV_ARG(node.szPort), inst.uiCircuitLine);
        }
    }

    // The connections of a node whose ports or converter uses have any of
    // the bits of uiMask, one line each with the bits they have, newest
    // first; every connection is listed, however many calls share the net.
    static std::string Details(const ComponentNode& node, unsigned uiMask) {
        std::string szText;
        for (auto itConn = node.connections.rbegin(); itConn != node.connections.rend(); ++itConn) {
            const Connection& conn = *itConn;
            for (auto itUse = conn.uses.rbegin(); itUse != conn.uses.rend(); ++itUse) {
                const PortUse& use = **itUse;
                const unsigned uiShared = use.uiFlags & uiMask;
                if (!uiShared) continue;
                Append(szText,
                       "\n        [CCALL] Line %lu Node <%.*s>, Conflicting port = Line <%u> "
                       "Port <%.*s> = %s",
                       use.ulCallLine, SV_ARG(node.szName), use.uiConverterLine, SV_ARG(use.szPort),
                       CIRCUIT_TypeText(uiShared).c_str());
            }
            const unsigned uiShared = conn.uiFlags & uiMask;
            if (!conn.uses.empty() || !uiShared) continue;
            Append(szText,
                   "\n        [CCALL] Line %lu Node <%.*s>, Conflicting port = Port <%.*s> = %s",
                   conn.ulCallLine, SV_ARG(node.szName), SV_ARG(conn.szPort),
                   CIRCUIT_TypeText(uiShared).c_str());
        }
        return szText;
    }

    void CheckNode(ComponentNode& node) {
        const char* pszCmpnt = Name();
        const int iName = static_cast<int>(node.szName.size());
        const char* pszName = node.szName.data();
        const bool bPin = node.uiFlags & PORT_ANALOG_PIN;
        if (node.iCount == 1 && !bPin)
            MSG_Error("Component <%s> Floating Node <%.*s> (1 connection)%s", pszCmpnt, iName,
                      pszName, Details(node, PORT_UNKNOWN | PORT_DIGITAL | PORT_ANALOG).c_str());
        if (node.iCount == 0 && !bPin)
            MSG_Warning("Component <%s> Unused Node <%.*s> (0 connection)%s", pszCmpnt, iName,
                        pszName, "");
        if (node.iCount < 1 && bPin)
            MSG_Error(
                "Component <%s> Floating Pin <%.*s> (no connections but used in CIRCIUT CALL)",
                pszCmpnt, iName, pszName);

        unsigned uiAnalogDrivers = 0;
        for (const Connection& conn : node.connections) {
            for (const PortUse* pUse : conn.uses) node.uiFlags |= pUse->uiFlags;
            uiAnalogDrivers += conn.aRoles[ROLE_ANALOG_DRIVER];
        }
        if (uiAnalogDrivers > 1) node.uiFlags |= PORT_ANALOG_REFERENCE;

        const unsigned f = node.uiFlags;
        const auto has = [f](unsigned uiBits) { return (f & uiBits) != 0; };
        if (has(kDigitalKinds) && has(kAnalogKinds))
            MSG_Error("Component %s Node <%.*s>: is analog and digital%s", pszCmpnt, iName, pszName,
                      Details(node, kDigitalKinds | kAnalogKinds).c_str());
        CheckLinks(node, kDigitalLinks);
        if (gbEtcFlag) CheckAnalogDrivers(node);
        if (has(PORT_ANALOG_PIN) && has(kDigitalKinds))
            MSG_Error(
                "Component <%s> Pin <%.*s> Used as Digital in CIRCUIT CALL(s)(pins are analog)%s",
                pszCmpnt, iName, pszName, Details(node, kDigitalKinds | PORT_ANALOG_PIN).c_str());
    }

    // Analog drivers and receivers are checked only on request: without
    // Port_type lines most ports of a mixed-signal circuit are of unknown kind.
    void CheckAnalogDrivers(const ComponentNode& node) {
        if ((node.uiFlags & PORT_AMS_UNKNOWN) &&
            !(node.uiFlags & (PORT_DIGITAL_DRIVER | PORT_ANALOG_DRIVER))) {
            MSG_Error("Component <%s> Node: <%.*s> has no defined drivers%s", Name(),
                      static_cast<int>(node.szName.size()), node.szName.data(),
                      Details(node, kAllFlags).c_str());
            return;
        }
        CheckLinks(node, kAnalogLinks);
    }

    // A net with one end of a link needs the other end; a port of unknown
    // kind on the net may be it, which is only warned about.
    void CheckLinks(const ComponentNode& node, const LINK_CHECK (&checks)[2]) {
        const unsigned f = node.uiFlags;
        const auto has = [f](unsigned uiBits) { return (f & uiBits) != 0; };
        for (const LINK_CHECK& check : checks) {
            if (!has(check.uiEnd)) continue;
            if (!has(check.uiOtherEnd | PORT_AMS_UNKNOWN))
                MSG_Error(check.pszMissing, Name(), static_cast<int>(node.szName.size()),
                          node.szName.data(), Details(node, kAllFlags).c_str());
            else if (has(PORT_AMS_UNKNOWN) && !has(check.uiOtherEnd))
                MSG_Warning(check.pszMaybe, Name(), static_cast<int>(node.szName.size()),
                            node.szName.data(), Details(node, kAllFlags).c_str());
        }
    }

    // A node's details for the D_to_A check, made once: every line of the
    // instances that reaches the node repeats them.
    const std::string& DriverDetails(int iNode, unsigned uiMask) {
        std::unique_ptr<std::string>& pText = driverDetails[static_cast<size_t>(iNode)];
        if (!pText)
            pText =
                std::make_unique<std::string>(Details(nodes[static_cast<size_t>(iNode)], uiMask));
        return *pText;
    }

    // Two analog drivers of one D_to_A line on two nets that are references.
    void CheckDriverPairs(const Instance& inst) {
        driverDetails.resize(nodes.size());
        for (const Converter& conv : inst.converters) {
            if (!conv.bD2A) continue;
            const PortUse& use1 = conv.aUses[SLOT_ANALOG1];
            const PortUse& use2 = conv.aUses[SLOT_ANALOG2];
            if (use1.iNode < 0 || use2.iNode < 0) continue;
            const ComponentNode& node1 = nodes[static_cast<size_t>(use1.iNode)];
            const ComponentNode& node2 = nodes[static_cast<size_t>(use2.iNode)];
            if (!(node1.uiFlags & PORT_ANALOG_REFERENCE) ||
                !(node2.uiFlags & PORT_ANALOG_REFERENCE))
                continue;
            constexpr unsigned kMask =
                PORT_ANALOG_RESERVE | PORT_ANALOG_REFERENCE | PORT_ANALOG_DRIVER;
            MSG_Error(
                "CCALL Line <%lu> A2D Line <%u> Illegal connection,\n        2 analog "
                "reference/driver ports <%.*s>=<%.*s> <%.*s>=<%.*s>%s%s",
                inst.ulCallLine, conv.uiLine, SV_ARG(use1.szPort), SV_ARG(node1.szName),
                SV_ARG(use2.szPort), SV_ARG(node2.szName), DriverDetails(use1.iNode, kMask).c_str(),
                DriverDetails(use2.iNode, kMask).c_str());
        }
    }

    const CMPNT& cmpnt;
    CIRCUIT_INDEX& circuits;
    const PIN_INDEX pins;
    std::unordered_set<std::string_view> declared;
    std::vector<ComponentNode> nodes;  // as entered; walks go newest first
    std::unordered_map<std::string_view, int> nodeIndex;
    std::vector<Instance> instances;                          // in the order of the calls' walk
    std::vector<std::unique_ptr<std::string>> driverDetails;  // by node, once made
};

}  // namespace

void CIRCUIT_CheckCalls(const CMPNT& cmpnt, CIRCUIT_INDEX& circuits) {
    if (cmpnt.pCircuitCalls.empty()) return;
    Analysis(cmpnt, circuits).Run();
}
