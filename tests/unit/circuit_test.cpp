// The connectivity analysis of circuit calls, on components and external
// circuits built directly: each test shows one step of the analysis and the
// exact messages it gives.
#include "component/circuit.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "capture.h"
#include "cmn/cmn.h"
#include "component/cmpnt.h"
#include "main/msg.h"
#include "model/extckt.h"
#include "root/ibis.h"

namespace {

// ---- The type text.

struct TypeTextCase {
    // The PORT_ bits given to CIRCUIT_TypeText; a case may mix named kinds with NC, UNKNOWN or the
    // reserved-digital bit.
    unsigned uiFlags;
    // The exact expected text, blanks included: every name but ANALOG_RECEIVER is followed by one
    // blank, so "ANALOG_DRIVER " ends in a blank while "ANALOG_RECEIVER" does not.
    const char* pszText;
};

// The last row sets the low thirteen bits, and its text fixes the order of the names, from
// AMS_UNKNOWN to ANALOG_RECEIVER; NC and UNKNOWN are absent there because named kinds are set.
const TypeTextCase kTypeTexts[] = {
    {0, ""},
    {PORT_NC, "NC "},
    {PORT_NC | PORT_UNKNOWN, "NC UNKNOWN "},
    {PORT_UNKNOWN, "UNKNOWN "},
    // Any named kind hides NC and UNKNOWN.
    {PORT_NC | PORT_UNKNOWN | PORT_DIGITAL, "DIGITAL "},
    // The reserved-digital bit has no name.
    {PORT_DIGITAL_RESERVE, ""},
    {PORT_DIGITAL_RESERVE | PORT_NC, "NC "},
    {PORT_DIGITAL | PORT_DIGITAL_RECEIVER | PORT_DIGITAL_RESERVE, "DIGITAL DIGITAL_RECEIVER "},
    // The last name has no blank after it.
    {PORT_ANALOG_RECEIVER, "ANALOG_RECEIVER"},
    {PORT_ANALOG_DRIVER | PORT_ANALOG_RECEIVER, "ANALOG_DRIVER ANALOG_RECEIVER"},
    {PORT_ANALOG_RECEIVER | PORT_AMS_UNKNOWN, "AMS_UNKNOWN ANALOG_RECEIVER"},
    {0x1FFF,
     "AMS_UNKNOWN DIGITAL DIGITAL_DRIVER DIGITAL_RECEIVER ANALOG_RESERVE ANALOG_REFERENCE ANALOG "
     "ANALOG_PIN ANALOG_DRIVER ANALOG_RECEIVER"},
};

// The flags are printed in hex with a failure, so a failing row can be found in the table.
TEST(CircuitTypeText, NamesTheSetBitsInTheirOrder) {
    for (const TypeTextCase& c : kTypeTexts)
        EXPECT_EQ(CIRCUIT_TypeText(c.uiFlags), c.pszText) << "flags 0x" << std::hex << c.uiFlags;
}

// ---- The meetings of converter uses, against the plain walk of every line
// against every later line.

void PlainMeetings(std::vector<CIRCUIT_ANALOG_USES>& lines) {
    // Both uses become the union of their flags, and the first also gains ANALOG_REFERENCE when
    // both drove. For example, DRIVER met with DRIVER|RECEIVER leaves the later use
    // DRIVER|RECEIVER and the first DRIVER|RECEIVER|REFERENCE.
    const auto meet = [](unsigned& uiFirst, unsigned& uiLater) {
        // Taken before the union: afterwards the later use would hold DRIVER whenever either had
        // it, and the two-driver case could not be told apart.
        const bool bTwoDrivers = (uiFirst & PORT_ANALOG_DRIVER) && (uiLater & PORT_ANALOG_DRIVER);
        uiFirst = uiLater = uiFirst | uiLater;
        if (bTwoDrivers) uiFirst |= PORT_ANALOG_REFERENCE;
    };
    // Each pair is visited once with i before j, and the flags change in place, so what an earlier
    // meeting adds is carried into later meetings of the same line.
    for (size_t i = 0; i < lines.size(); ++i)
        for (size_t j = i + 1; j < lines.size(); ++j) {
            // Only the first port of the earlier line meets the second port of the later line, and
            // the reverse below; first ports never meet first ports.
            if (lines[i].szPort1 == lines[j].szPort2) meet(lines[i].uiFlags1, lines[j].uiFlags2);
            if (lines[i].szPort2 == lines[j].szPort1) meet(lines[i].uiFlags2, lines[j].uiFlags1);
        }
}

// Random lines compared with the quadratic reference walk above, which CIRCUIT_MeetAnalogUses must
// match flag for flag.
TEST(CircuitConverterMeetings, AsThePlainWalkGivesThem) {
    static const char* const kNames[] = {"A_gnd", "x", "y", "z"};
    // Few bits, so that runs of equal flags form and break.
    static const unsigned kFlags[] = {PORT_ANALOG_DRIVER, PORT_ANALOG_RECEIVER, PORT_ANALOG,
                                      PORT_ANALOG_RESERVE, PORT_ANALOG_REFERENCE};
    // A fixed seed gives the same 3000 rounds on every run, so a failure can be reproduced.
    std::mt19937 random(7);
    for (int iRound = 0; iRound < 3000; ++iRound) {
        // Between 1 and 40 lines; a single line has no later line to meet, so its flags must come
        // back unchanged.
        const size_t uiLines = 1 + random() % 40;
        // With one name every port is A_gnd and every pair of lines meets; with four names
        // meetings are sparse.
        const unsigned uiNames = 1 + random() % 4;
        std::vector<CIRCUIT_ANALOG_USES> lines(uiLines);
        for (CIRCUIT_ANALOG_USES& line : lines) {
            line.szPort1 = kNames[random() % uiNames];
            line.szPort2 = kNames[random() % uiNames];
            for (unsigned uiFlag : kFlags) {
                // Each flag is set with a chance of one in three on each side, independently.
                if (random() % 3 == 0) line.uiFlags1 |= uiFlag;
                if (random() % 3 == 0) line.uiFlags2 |= uiFlag;
            }
        }
        // The copy is taken before either walk, so both start from the same flags.
        std::vector<CIRCUIT_ANALOG_USES> expected = lines;
        PlainMeetings(expected);
        CIRCUIT_MeetAnalogUses(lines);
        for (size_t i = 0; i < uiLines; ++i) {
            // ASSERT ends the test at the first mismatch; the round and line in the message point
            // to it.
            ASSERT_EQ(lines[i].uiFlags1, expected[i].uiFlags1)
                << "round " << iRound << " line " << i;
            ASSERT_EQ(lines[i].uiFlags2, expected[i].uiFlags2)
                << "round " << iRound << " line " << i;
        }
    }
}

// ---- The analysis.

constexpr int kSpice = EXT_LANGUAGE_ANALOG;
// The mixed-signal language: its ports without a type entry show as AMS_UNKNOWN in the tests
// below, where those of the analog language show as ANALOG.
constexpr int kVhdlAms = EXT_LANGUAGE_VHDL_AMS;

// The layouts of the findings, which carry no line number.
std::string Error(const std::string& szText) {
    // MSG_UsesTwoLines decides from the severity and the text length whether the text moves to a
    // second line indented by four blanks.
    return (MSG_UsesTwoLines(MSG_ERROR, szText.size()) ? "ERROR -\n    " : "ERROR - ") + szText +
           "\n";
}
// The same layout rule as Error, with the warning severity, since the length limit is asked per
// severity.
std::string Warning(const std::string& szText) {
    return (MSG_UsesTwoLines(MSG_WARNING, szText.size()) ? "WARNING -\n    " : "WARNING - ") +
           szText + "\n";
}

// One line of a detail text.
std::string Port(int iCall, const char* pszNode, const char* pszPort, const char* pszType) {
    // A detail for a Port_map connection straight to a port of the circuit: each detail starts a
    // new line indented by eight blanks, after the finding's text.
    return "\n        [CCALL] Line " + std::to_string(iCall) + " Node <" + pszNode +
           ">, Conflicting port = Port <" + pszPort + "> = " + pszType;
}
// A detail for a connection reached through a converter line: iLine is that line's number in the
// circuit, and pszType the use's type text.
std::string Use(int iCall, const char* pszNode, int iLine, const char* pszPort,
                const char* pszType) {
    return "\n        [CCALL] Line " + std::to_string(iCall) + " Node <" + pszNode +
           ">, Conflicting port = Line <" + std::to_string(iLine) + "> Port <" + pszPort +
           "> = " + pszType;
}

// Builds an IBIS with external circuits and one component C, then runs the call analysis and
// returns what it printed; tests may call Check again after changing the setup.
class CircuitCallTest : public testing::Test {
   protected:
    void SetUp() override { cmpnt.szName = "C"; }
    // Tests set gbEtcFlag to 1 to get the extra checks; restoring it keeps later tests on the
    // value held before this one.
    void TearDown() override { gbEtcFlag = iSavedEtc; }

    // The body is owned by the circuit through a unique_ptr, so the returned reference stays valid
    // when pExternalCircuits grows with later circuits.
    EXTMDL& Circuit(const char* pszName, unsigned uiLine, int eLanguage,
                    std::vector<std::string> ports) {
        auto pCkt = std::make_unique<EXTCKT>();
        pCkt->szName = pszName;
        pCkt->uiLine = uiLine;
        pCkt->pBody = std::make_unique<EXTMDL>();
        EXTMDL& body = *pCkt->pBody;
        body.eLanguage = eLanguage;
        body.pPorts = std::move(ports);
        // An empty typ corner, where the converter lines go; WithoutTypCornerNoConverters removes
        // it.
        body.pTyp = std::make_unique<EXTCORNER>();
        ibis.pExternalCircuits.push_back(std::move(pCkt));
        return body;
    }
    // Converter lines in file order; a circuit lists its digital ports.
    static void AddD2A(EXTMDL& body, const char* pszDigital, const char* pszPort1,
                       const char* pszPort2, unsigned uiLine) {
        // The numbers between the port names and the line do not appear in any expected message
        // here; only the names and the line do.
        body.pTyp->pD2A.push_back(D2A{pszDigital, pszPort1, pszPort2, 0, 1, 1e-9, 1e-9, uiLine});
        // The digital port is listed as a converter port too, which marks it digital even without
        // a typ corner.
        body.pConverterPorts.push_back(pszDigital);
    }
    static void AddA2D(EXTMDL& body, const char* pszDigital, const char* pszPort1,
                       const char* pszPort2, unsigned uiLine) {
        body.pTyp->pA2D.push_back(A2D{pszDigital, pszPort1, pszPort2, 0, 1, uiLine});
        body.pConverterPorts.push_back(pszDigital);
    }
    // The model name is kept as given; pin 2 below, with a lower-case model, is rejected where pin
    // 1 is accepted.
    void Pin(const char* pszName, const char* pszModel) {
        PIN& pin = cmpnt.pPins.emplace_back();
        pin.szName.assign(pszName);
        pin.szModel = pszModel;
    }
    void Nodes(std::vector<std::string> nodes) { cmpnt.pNodeList = std::move(nodes); }
    // A call with its Port_map lines (port, node) in file order.
    CCALL& Call(const char* pszCircuit, unsigned long ulLine,
                std::vector<std::pair<std::string, std::string>> map) {
        // Calls are appended in file order; the analysis reports the newest call first, as the
        // expected outputs show.
        CCALL& call = cmpnt.pCircuitCalls.emplace_back();
        call.szName = pszCircuit;
        call.iLine = ulLine;
        for (auto& [szPort, szNode] : map) call.pPortMap.push_back(PORTMAP{szPort, szNode});
        return call;
    }
    // The index is rebuilt on each call, so circuits added after an earlier Check are found.
    std::string Check() {
        CIRCUIT_INDEX circuits(ibis);
        return Printed([&] { CIRCUIT_CheckCalls(cmpnt, circuits); });
    }

    IBIS ibis;
    CMPNT cmpnt;
    // Read when the fixture is built, before the test body can change the flag.
    int iSavedEtc = gbEtcFlag;
};

TEST_F(CircuitCallTest, CallsUseTheNewestCircuitOfTheirExactName) {
    Nodes({"n1"});
    Circuit("X", 10, kSpice, {"a"});
    Circuit("X", 20, kSpice, {"b", "c"});
    Call("x", 30, {{"b", "n1"}});
    Call("X", 40, {{"a", "n1"}, {"b", "n1"}});
    // Newest call first; the missing circuit's call gives nothing more.
    EXPECT_EQ(Check(),
              Error("[Circuit Call] at (line 40), no port <a> in [External Circuit] X") +
                  Error("(line 30) No [External Circuit] for [Circuit Call] x in Component C") +
                  Error("Circuit Call Line 40 instantiates  External Circuit at 20 with Floating "
                        "Internal Node <c> type ANALOG "));
}

TEST_F(CircuitCallTest, SignalPinsMustBeCircuitCallPins) {
    Pin("1", "CIRCUITCALL");
    // Lower case does not count as CIRCUITCALL: this pin gives the second-reference error below.
    Pin("2", "circuitcall");
    Pin("3", "POWER");
    Circuit("X", 10, kSpice, {"a"});
    CCALL& c1 = Call("X", 20, {{"a", "1"}});
    // Pin 9 is not in the pin list, so it is an illegal pin; pin 2 fails only on its model.
    c1.szSignalPin1 = "9";
    c1.szSignalPin2 = "2";
    CCALL& c2 = Call("X", 30, {});
    c2.szSignalPin1 = "1";
    // The same pin as both references gives the same-pin-twice error.
    c2.szSignalPin2 = "1";
    // Pin 3 exists, but its model is POWER, so the first-reference check fails.
    Call("X", 40, {}).szSignalPin1 = "3";
    const std::string szFloating =
        " instantiates  External Circuit at 10 with Floating Internal Node <a> type ANALOG ";
    EXPECT_EQ(
        Check(),
        Error("[Circuit Call] at (line 40) first reference pin <3> is not declared CIRCUITCALL "
              "in [Pin] section") +
            Error("CMPT <C>, [CIRCUIT CALL] at (line 30) references same pin twice: <1>") +
            Error("CMPT <C>, [Circuit Call] at (line 20) refererences illegal pin: <9>") +
            Error("[Circuit Call] at (line 20) second reference pin <2> is not declared "
                  "CIRCUITCALL in [Pin] section") +
            Error("Circuit Call Line 40" + szFloating) +
            // The Port_map of line 20 connects pin 1, which the call of line
            // 30 entered.
            Error("Circuit Call Line 30" + szFloating));
}

// A signal pin is entered without connections, and the Port_map lines of other calls then count
// connections for it.
TEST_F(CircuitCallTest, SignalPinWithoutPortMapIsAFloatingPin) {
    Pin("1", "CIRCUITCALL");
    Circuit("X", 10, kSpice, {"a"});
    Call("X", 20, {{"a", "1"}});
    Call("X", 30, {}).szSignalPin1 = "1";
    // The pin is entered first without connections, then counted by the Port_map.
    EXPECT_EQ(Check(), Error("Circuit Call Line 30 instantiates  External Circuit at 10 with "
                             "Floating Internal Node <a> type ANALOG "));
    cmpnt.pCircuitCalls.erase(cmpnt.pCircuitCalls.begin());
    EXPECT_EQ(Check(), Error("Circuit Call Line 30 instantiates  External Circuit at 10 with "
                             "Floating Internal Node <a> type ANALOG ") +
                           Error("Component <C> Floating Pin <1> (no connections but used in "
                                 "CIRCIUT CALL)"));
}

// n1 has one connection and floats; n2 has two and passes; zz is no port, so n3 gets none; nope is
// no node, so port d floats; n4, named by no Port_map line, gives no message.
TEST_F(CircuitCallTest, NodesWithOneOrNoConnection) {
    Nodes({"n1", "n2", "n3", "n4"});
    Circuit("X", 10, kSpice, {"a", "b", "c", "d"});
    Call("X", 20, {{"a", "n1"}, {"b", "n2"}, {"c", "n2"}, {"d", "nope"}, {"zz", "n3"}});
    EXPECT_EQ(Check(),
              Error("[Circuit Call] at (line 20), no port <zz> in [External Circuit] X") +
                  Error("[Circuit Call] at (line 20), no node/pin <nope> in Component C") +
                  Error("Circuit Call Line 20 instantiates  External Circuit at 10 with Floating "
                        "Internal Node <d> type ANALOG ") +
                  Error("Component <C> Floating Node <n1> (1 connection)" +
                        Port(20, "n1", "a", "ANALOG ")) +
                  Warning("Component <C> Unused Node <n3> (0 connection)"));
}

// The A_to_D line makes dout a digital driver; the analog-only circuit gives the node no receiver.
TEST_F(CircuitCallTest, DigitalDriverNeedsAReceiver) {
    Nodes({"n"});
    EXTMDL& s = Circuit("S", 10, kSpice, {"in"});
    AddA2D(s, "dout", "in", "A_gnd", 15);
    Circuit("M", 30, kVhdlAms, {"D_drive"});
    Call("S", 40, {{"dout", "n"}});
    EXPECT_EQ(Check(),
              Error("Component <C> Node: <n> has a digital driver but no digital receiver" +
                    Use(40, "n", 15, "dout", "DIGITAL DIGITAL_DRIVER ")));
    // D_drive of a mixed-signal circuit receives the net.
    Call("M", 50, {{"D_drive", "n"}});
    // The D_drive port of the mixed-signal circuit receives the node, so nothing is printed.
    EXPECT_EQ(Check(), "");
}

// Forty calls on one node: the finding lists all forty connections in one message.
TEST_F(CircuitCallTest, DetailsListEveryConnection) {
    Nodes({"n"});
    EXTMDL& s = Circuit("S", 10, kSpice, {"in"});
    AddA2D(s, "dout", "in", "A_gnd", 15);
    for (int iCall = 100; iCall < 140; ++iCall) Call("S", iCall, {{"dout", "n"}});
    // The newest call is analysed first, so its connection is the oldest:
    // the details run from the call of line 100 to that of line 139.
    std::string szDetails;
    for (int iCall = 100; iCall <= 139; ++iCall)
        szDetails += Use(iCall, "n", 15, "dout", "DIGITAL DIGITAL_DRIVER ");
    EXPECT_EQ(
        Check(),
        Error("Component <C> Node: <n> has a digital driver but no digital receiver" + szDetails));
}

// The AMS_UNKNOWN port p turns the missing-receiver error on n into a warning.
TEST_F(CircuitCallTest, PortsOfUnknownKindSoftenTheDigitalChecks) {
    Nodes({"n", "m"});
    EXTMDL& s = Circuit("S", 10, kSpice, {"in"});
    AddA2D(s, "dout", "in", "A_gnd", 15);
    Circuit("V", 30, kVhdlAms, {"p", "q"});
    Call("S", 40, {{"dout", "n"}});
    Call("V", 50, {{"p", "n"}, {"q", "m"}});
    const std::string szMay =
        "Component <C> Node: <n> has a digital driver but no obvious digital receiver\n        "
        "This indicates connection to a AMS port that 'may' be digital " +
        Use(40, "n", 15, "dout", "DIGITAL DIGITAL_DRIVER ") + Port(50, "n", "p", "AMS_UNKNOWN ");
    // m: one connection, to a port of unknown kind, which the floating
    // node's details leave out.
    EXPECT_EQ(Check(), Warning(szMay) + Error("Component <C> Floating Node <m> (1 connection)"));
    // With the flag set, node m, whose only port is of unknown kind, is also reported as having no
    // driver.
    gbEtcFlag = 1;
    EXPECT_EQ(Check(), Warning(szMay) + Error("Component <C> Floating Node <m> (1 connection)") +
                           Error("Component <C> Node: <m> has no defined drivers" +
                                 Port(50, "m", "q", "AMS_UNKNOWN ")));
}

// A pin on a digital port gives three findings, each with the same connection detail.
TEST_F(CircuitCallTest, PinOnADigitalPort) {
    Pin("5", "CIRCUITCALL");
    EXTMDL& s = Circuit("S", 10, kSpice, {"in"});
    AddA2D(s, "dout", "in", "A_gnd", 15);
    Call("S", 40, {{"dout", "5"}});
    const std::string szUse = Use(40, "5", 15, "dout", "DIGITAL DIGITAL_DRIVER ");
    EXPECT_EQ(
        Check(),
        Error("Component C Node <5>: is analog and digital" + szUse) +
            Error("Component <C> Node: <5> has a digital driver but no digital receiver" + szUse) +
            Error("Component <C> Pin <5> Used as Digital in CIRCUIT CALL(s)(pins are "
                  "analog)" +
                  szUse));
}

TEST_F(CircuitCallTest, AnalogDriversAndReceiversOnlyWithEtc) {
    Nodes({"x", "y", "z", "w", "v", "t"});
    EXTMDL& p = Circuit("P", 10, kVhdlAms, {"r", "d", "u", "g"});
    // Port u has no type entry, so it is AMS_UNKNOWN; g is a digital driver.
    p.pPortTypes = {
        {"r", PORT_ANALOG_RECEIVER}, {"d", PORT_ANALOG_DRIVER}, {"g", PORT_DIGITAL_DRIVER}};
    Call("P", 20, {{"r", "x"}, {"d", "y"}, {"u", "z"}, {"g", "v"}});
    Call("P", 30, {{"r", "x"}, {"d", "y"}, {"u", "w"}, {"g", "z"}});
    Call("P", 40, {{"r", "z"}, {"d", "w"}, {"u", "v"}});
    // Call 50 joins its unknown port and its analog receiver on one node, t.
    Call("P", 50, {{"u", "t"}, {"r", "t"}});
    const std::string szInternal =
        Error(
            "Circuit Call Line 50 instantiates  External Circuit at 10 with Floating Internal "
            "Node <g> type DIGITAL_DRIVER ") +
        Error(
            "Circuit Call Line 50 instantiates  External Circuit at 10 with Floating Internal "
            "Node <d> type ANALOG_DRIVER ") +
        Error(
            "Circuit Call Line 40 instantiates  External Circuit at 10 with Floating Internal "
            "Node <g> type DIGITAL_DRIVER ");
    const char* pszMayDigital =
        " has a digital driver but no obvious digital receiver\n        This indicates "
        "connection to a AMS port that 'may' be digital ";
    const std::string szZ = Port(20, "z", "u", "AMS_UNKNOWN ") +
                            Port(30, "z", "g", "DIGITAL_DRIVER ") +
                            Port(40, "z", "r", "ANALOG_RECEIVER");
    // z: a digital driver and an analog receiver.
    const std::string szMixed =
        Error("Component C Node <z>: is analog and digital" +
              Port(30, "z", "g", "DIGITAL_DRIVER ") + Port(40, "z", "r", "ANALOG_RECEIVER"));
    const std::string szV =
        Port(20, "v", "g", "DIGITAL_DRIVER ") + Port(40, "v", "u", "AMS_UNKNOWN ");
    EXPECT_EQ(Check(), szInternal + szMixed +
                           Warning("Component <C> Node: <z>" + (pszMayDigital + szZ)) +
                           Warning("Component <C> Node: <v>" + (pszMayDigital + szV)));

    // The analog driver and receiver checks run only with the flag set; the findings without it
    // stay, in the same order among the new ones.
    gbEtcFlag = 1;
    EXPECT_EQ(
        Check(),
        szInternal +
            Error("Component <C> Node: <x> has a analog receiver but no analog driver" +
                  Port(20, "x", "r", "ANALOG_RECEIVER") + Port(30, "x", "r", "ANALOG_RECEIVER")) +
            Error("Component <C> Node: <y> has a analog driver but no analog receiver" +
                  Port(20, "y", "d", "ANALOG_DRIVER ") + Port(30, "y", "d", "ANALOG_DRIVER ")) +
            szMixed + Warning("Component <C> Node: <z>" + (pszMayDigital + szZ)) +
            Warning("Component <C> Node: <z> has a analog receiver but no obvious analog "
                    "driver\n        This indicates connection to a AMS port that 'may' be "
                    "analog " +
                    szZ) +
            Warning("Component <C> Node: <w> has a analog driver but no obvious analog "
                    "receiver\n        This indicates connection to a AMS port that 'may' be "
                    "analog " +
                    Port(30, "w", "u", "AMS_UNKNOWN ") + Port(40, "w", "d", "ANALOG_DRIVER ")) +
            Warning("Component <C> Node: <v>" + (pszMayDigital + szV)) +
            // No driver at all: the analog receiver check is not made.
            Error("Component <C> Node: <t> has no defined drivers" +
                  Port(50, "t", "u", "AMS_UNKNOWN ") + Port(50, "t", "r", "ANALOG_RECEIVER")));
}

// The A_to_D line names A_gnd as both of its analog ports, so one call meets two reference or
// driver uses on node g.
TEST_F(CircuitCallTest, AnalogGroundTwiceOnAnAToDLine) {
    Nodes({"g"});
    EXTMDL& s = Circuit("S", 10, kSpice, {"A_gnd", "in"});
    AddA2D(s, "ad", "A_gnd", "A_gnd", 15);
    Call("S", 40, {{"A_gnd", "g"}});
    // Each use of the port is reached; an A_gnd use of an A_to_D line then
    // drives and receives at once, which is traced.
    EXPECT_EQ(Check(), "DEBUG: A & D at 40 15\nDEBUG: A & D at 40 15\n" +
                           Error("CCALL Line <40> A2D Line <15> Illegal connection, 2 analog "
                                 "reference/driver ports <A_gnd>=<g> <A_gnd>=<g>") +
                           Error("Circuit Call Line 40 instantiates  External Circuit at 10 with "
                                 "Floating Internal Node <in> type ANALOG "));
}

// A_gnd is left out of the Port_map, so both node names print empty.
TEST_F(CircuitCallTest, UnconnectedReferencesOnAnAToDLineHaveNoNodeNames) {
    EXTMDL& s = Circuit("S", 10, kSpice, {"A_gnd", "in"});
    AddA2D(s, "ad", "A_gnd", "A_gnd", 15);
    Call("S", 40, {{"in", "1"}});
    // Added after the call; Check reads the whole component, so the order of building does not
    // matter.
    Pin("1", "CIRCUITCALL");
    EXPECT_EQ(Check(), Error("CCALL Line <40> A2D Line <15> Illegal connection, 2 analog "
                             "reference/driver ports <A_gnd>=<> <A_gnd>=<>"));
}

// Two calls put the D_to_A drivers of both lines on the same nodes P and Q, so each call reports
// both nodes with all four uses.
TEST_F(CircuitCallTest, DToADriversOnTwoReferenceNets) {
    Nodes({"P", "Q"});
    EXTMDL& s = Circuit("S", 10, kSpice, {"p", "q"});
    AddD2A(s, "dd", "p", "q", 12);
    Call("S", 40, {{"p", "P"}, {"q", "Q"}});
    Call("S", 50, {{"p", "P"}, {"q", "Q"}});
    const std::string szDetails =
        Use(40, "P", 12, "p", "ANALOG_DRIVER ") + Use(50, "P", 12, "p", "ANALOG_DRIVER ") +
        Use(40, "Q", 12, "q", "ANALOG_DRIVER ") + Use(50, "Q", 12, "q", "ANALOG_DRIVER ");
    const char* pszText =
        " A2D Line <12> Illegal connection,\n        2 analog reference/driver ports <p>=<P> "
        "<q>=<Q>";
    EXPECT_EQ(Check(), Error("CCALL Line <50>" + (pszText + szDetails)) +
                           Error("CCALL Line <40>" + (pszText + szDetails)));
}

TEST_F(CircuitCallTest, ConverterUsesMeetFirstAnalogWithLaterSecond) {
    Nodes({"S", "T"});
    EXTMDL& c = Circuit("C2", 10, kSpice, {"s", "t"});
    // In file order; the analysis takes them newest first, D_to_A lines
    // before A_to_D lines.
    AddD2A(c, "d1", "s", "t", 12);
    AddD2A(c, "d2", "s", "t", 13);
    AddA2D(c, "ad", "t", "s", 15);
    Call("C2", 40, {{"s", "S"}, {"t", "T"}});
    // Through one connection the line 12 uses are second analog drivers,
    // so references; they pass that on to the A_to_D uses of the same names.
    const char* pszText =
        " Illegal connection,\n        2 analog reference/driver ports <s>=<S> <t>=<T>";
    const std::string szDetails = Use(40, "S", 12, "s", "ANALOG_REFERENCE ANALOG_DRIVER ") +
                                  Use(40, "S", 13, "s", "ANALOG_DRIVER ") +
                                  Use(40, "S", 15, "s", "ANALOG_REFERENCE ANALOG_DRIVER ") +
                                  Use(40, "T", 12, "t", "ANALOG_REFERENCE ANALOG_DRIVER ") +
                                  Use(40, "T", 13, "t", "ANALOG_DRIVER ") +
                                  Use(40, "T", 15, "t", "ANALOG_REFERENCE ANALOG_DRIVER ");
    EXPECT_EQ(Check(), Error("CCALL Line <40> A2D Line <15> Illegal connection, 2 analog "
                             "reference/driver ports <t>=<T> <s>=<S>") +
                           Error("CCALL Line <40> A2D Line <13>" + (pszText + szDetails)) +
                           Error("CCALL Line <40> A2D Line <12>" + (pszText + szDetails)));
}

// Port dig is both the digital port of the D_to_A line and an entry of Ports, so the circuit's own
// node is analog and digital.
TEST_F(CircuitCallTest, InternalPortUsedAsDigitalAndAnalog) {
    EXTMDL& s = Circuit("S", 10, kSpice, {"dig", "a", "b"});
    AddD2A(s, "dig", "a", "b", 12);
    Nodes({"A", "B"});
    Call("S", 40, {{"a", "A"}, {"b", "B"}});
    // A Ports entry of an analog-only circuit is analog; its converter line
    // makes it digital too.
    EXPECT_EQ(Check(), Error("Internal Node <dig>, External Circuit at 10: is analog and digital"));
}

// With the typ corner removed, the converter lines are gone, but dout stays a converter port.
TEST_F(CircuitCallTest, WithoutTypCornerNoConverters) {
    Nodes({"n"});
    EXTMDL& s = Circuit("S", 10, kSpice, {"in"});
    AddA2D(s, "dout", "in", "A_gnd", 15);
    s.pTyp.reset();
    Call("S", 40, {{"dout", "n"}});
    // dout is still a converter port, so a digital one; it has no internal
    // node and no use.
    EXPECT_EQ(Check(), Error("Circuit Call Line 40 instantiates  External Circuit at 10 with "
                             "Floating Internal Node <in> type ANALOG ") +
                           Warning("Component <C> Unused Node <n> (0 connection)"));
}

// A circuit no call uses gives no findings, not even for its ports.
TEST_F(CircuitCallTest, NothingWithoutCalls) {
    Nodes({"n"});
    Circuit("S", 10, kSpice, {"in"});
    EXPECT_EQ(Check(), "");
}

}  // namespace
