#pragma once
// The body of an [External Model] or an [External Circuit]: the language of
// its netlist or HDL model, one file and circuit per corner, its ports, and
// the converter lines that tie its digital ports to analog ones.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "cmn/string.h"
#include "parse/parse.h"

// Languages, as codes.
enum EXT_LANGUAGE {
    EXT_LANGUAGE_NONE = 0,
    EXT_LANGUAGE_ANALOG = 27,  // SPICE, VHDL-A(MS), Verilog-A(MS): analog only
    EXT_LANGUAGE_VHDL_AMS = 28,
    EXT_LANGUAGE_VERILOG_AMS = 29,
};

// The type flags of ports, port uses and nodes, as the circuit call analysis
// and Port_type lines give them.
enum PORT_FLAG : unsigned {
    PORT_NC = 0x0001,
    PORT_UNKNOWN = 0x0002,
    PORT_DIGITAL = 0x0004,
    PORT_DIGITAL_DRIVER = 0x0008,
    PORT_DIGITAL_RECEIVER = 0x0010,
    PORT_ANALOG_RESERVE = 0x0020,
    PORT_ANALOG_REFERENCE = 0x0040,
    PORT_ANALOG = 0x0080,
    PORT_ANALOG_PIN = 0x0100,
    PORT_ANALOG_DRIVER = 0x0200,
    PORT_DIGITAL_RESERVE = 0x0400,  // D_drive, D_switch, D_enable, D_receive
    PORT_AMS_UNKNOWN = 0x0800,
    PORT_ANALOG_RECEIVER = 0x1000,
};

// A D_to_A line: a digital port driving the analog pair port 1, port 2.
struct D2A {
    std::string pszDigitalPort, pszPort1, pszPort2;
    double dVlow = 0, dVhigh = 0, dTrise = 0, dTfall = 0;
    unsigned uiLine = 0;
};

// An A_to_D line: the analog pair port 1, port 2 read by a digital port.
struct A2D {
    std::string pszDigitalPort, pszPort1, pszPort2;
    double dVlow = 0, dVhigh = 0;
    unsigned uiLine = 0;
};

struct EXTCORNER {
    std::string pszFile;
    std::string pszCircuit;
    std::vector<D2A> pD2A;  // file order; walks go newest first
    std::vector<A2D> pA2D;  // file order; walks go newest first
    // Reading aid: the digital ports of pA2D.
    std::unordered_set<std::string> a2dDigitalPorts;
};

struct PORTTYPE {
    std::string pszName;
    unsigned uiFlags = PORT_AMS_UNKNOWN;
};

struct EXTMDL {
    int eLanguage = EXT_LANGUAGE_NONE;
    std::unique_ptr<EXTCORNER> pTyp, pMin, pMax;
    // The digital ports the converter lines of an [External Circuit] name; a
    // name may repeat.
    std::vector<std::string> pConverterPorts;
    std::vector<std::string> pParameters;  // file order
    std::vector<std::string> pPorts;       // file order; walks go newest first; may repeat
    std::vector<PORTTYPE> pPortTypes;      // file order; the newest entry of a name holds

    // Reading aids: the names of pPorts, and which reserved digital names
    // pPorts and pConverterPorts hold (a bit each).
    struct INDEX {
        CMN_NAME_SET ports;
        unsigned uiPortsDigital = 0, uiConverterDigital = 0;
    } index;
};

// True for an analog-only language code.
inline bool EXTMDL_IsAnalogOnly(int eLanguage) { return eLanguage == EXT_LANGUAGE_ANALOG; }

std::unique_ptr<EXTMDL> EXTMDL_Create();
// One subparameter line of a body. bCircuit is false for an [External Model]
// inside a model and true for an [External Circuit]: the converter lines
// follow different port rules in each.
void EXTMDL_AddLine(std::string_view text, EXTMDL& body, bool bCircuit);
// The open [External Model] of the model ends with keyword eNext: 1 when
// eNext is not [End External Model] (the body is still open), else 0 after
// the body's checks. szModel and eModelType are the owning model's.
int EXTMDL_End(KEYWORD_ID eNext, const EXTMDL& body, std::string_view szModel, int eModelType);

// The checks of an [External Circuit] body at [End External Circuit].
void EXTMDL_CheckCircuit(const EXTMDL& body, std::string_view szCircuit);

// True for the reserved analog and digital port names.
bool EXTMDL_IsReservedAnalogPort(std::string_view szPort);
bool EXTMDL_IsReservedDigitalPort(std::string_view szPort);
