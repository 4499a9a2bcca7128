#include "model/extmdl.h"

#include <algorithm>
#include <iterator>

namespace {

const char* const kReservedAnalogPorts[] = {"A_puref", "A_pcref",  "A_pdref",      "A_gcref",
                                            "A_signal", "A_extref", "A_gnd",        "A_pos",
                                            "A_neg",    "A_signal_pos", "A_signal_neg"};
const char* const kReservedDigitalPorts[] = {"D_drive", "D_enable", "D_receive", "D_switch"};

template <size_t N>
bool InTable(const char* const (&table)[N], std::string_view szName) {
    return std::any_of(std::begin(table), std::end(table),
                       [szName](const char* pszEntry) { return szName == pszEntry; });
}

}  // namespace

bool EXTMDL_IsReservedAnalogPort(std::string_view szPort) {
    return InTable(kReservedAnalogPorts, szPort);
}
bool EXTMDL_IsReservedDigitalPort(std::string_view szPort) {
    return InTable(kReservedDigitalPorts, szPort);
}

std::unique_ptr<EXTMDL> EXTMDL_Create() { return std::make_unique<EXTMDL>(); }

const PORTTYPE* EXTMDL_FindPortType(const EXTMDL& body, std::string_view szPort) {
    for (auto it = body.pPortTypes.rbegin(); it != body.pPortTypes.rend(); ++it)
        if (it->pszName == szPort) return &*it;
    return nullptr;
}
