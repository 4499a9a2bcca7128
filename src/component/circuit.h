#pragma once
// [Circuit Call]: a component's instances of [External Circuit]s, with the
// pins they stand for and the Port_map lines that tie each port of the
// circuit to a pin or a declared node; and the analysis of the netlist that
// the calls, the circuits and the component's nodes form.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct CMPNT;
struct EXTCKT;
struct IBIS;

// One Port_map line: a port of the called circuit and the pin or declared
// node it connects to. Both are kept whole.
struct PORTMAP {
    std::string szPort;
    std::string szNode;
};

// One [Circuit Call].
struct CCALL {
    unsigned long iLine = 0;        // line of the [Circuit Call] keyword
    std::string szName;             // the external circuit called; at most 40 characters
    std::string szSignalPin1;       // at most 5 characters; empty when none
    std::string szSignalPin2;       // at most 5 characters; empty when none
    std::vector<PORTMAP> pPortMap;  // file order; walks go newest first
};

// A new file: no call is being filled.
void CIRCUIT_Reset();
// [Circuit Call] keyword, with the text after the bracket: a new call, named
// by the argument, in front of the component's calls.
void CIRCUIT_HandleKeyword(CMPNT& cmpnt, std::string_view arg);
// One Signal_pin, Diff_signal_pins, Series_pins or Port_map line of the
// newest call.
void CIRCUIT_HandleLine(CMPNT& cmpnt, std::string_view text);

// The type flags of a port, use or node as the connectivity messages print
// them: the names of the set bits, each followed by a blank but the last
// name, ANALOG_RECEIVER; "NC " and "UNKNOWN " only when no other named bit
// is set.
std::string CIRCUIT_TypeText(unsigned uiFlags);

// The analog ports of one instance's converter lines, in the order the
// analysis walks them, with the flags of their uses.
struct CIRCUIT_ANALOG_USES {
    std::string_view szPort1, szPort2;
    unsigned uiFlags1 = 0, uiFlags2 = 0;
};
// Each line's first analog use meets the second analog uses of the later
// lines, its second use their first ones, one by one in order: two uses of
// one name take the union of their flags, and of two analog drivers the
// earlier becomes a reference.
void CIRCUIT_MeetAnalogUses(std::vector<CIRCUIT_ANALOG_USES>& lines);

struct CIRCUIT_INFO;
// The root's external circuits by name, and what the analysis derives from
// each circuit called, built once for all components of the file.
class CIRCUIT_INDEX {
   public:
    explicit CIRCUIT_INDEX(const IBIS& ibis);
    ~CIRCUIT_INDEX();
    CIRCUIT_INDEX(const CIRCUIT_INDEX&) = delete;
    CIRCUIT_INDEX& operator=(const CIRCUIT_INDEX&) = delete;

    // The newest circuit of the name (exact case), or nullptr.
    const EXTCKT* Find(std::string_view szName) const;
    // The ports, types and converter lines of a circuit, derived on first use.
    const CIRCUIT_INFO& Info(const EXTCKT& ckt);

   private:
    std::unordered_map<std::string_view, const EXTCKT*> byName;
    std::unordered_map<const EXTCKT*, std::unique_ptr<CIRCUIT_INFO>> infos;
};

// After parsing: the connectivity of the component's circuit calls. Nothing
// happens for a component without calls.
void CIRCUIT_CheckCalls(const CMPNT& cmpnt, CIRCUIT_INDEX& circuits);
