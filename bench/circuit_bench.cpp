// Cost of the circuit call analysis and of the node-name check on components
// with thousands of calls, pins and declared nodes. Both must grow linearly:
// the time per call (per node) should stay level from 1000 to 16000.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "component/circuit.h"
#include "component/cmpnt.h"
#include "component/node.h"
#include "model/extckt.h"
#include "root/ibis.h"

namespace {

// Pin names are at most 5 characters: P and the number in base 36.
std::string PinName(unsigned uiPin) {
    char aDigits[8];
    char* p = aDigits + sizeof aDigits;
    do {
        *--p = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"[uiPin % 36];
        uiPin /= 36;
    } while (uiPin != 0);
    *--p = 'P';
    return std::string(p, aDigits + sizeof aDigits);
}

std::string NodeName(unsigned uiNode) {
    char aName[16];
    const int iLength = std::snprintf(aName, sizeof aName, "n%u", uiNode);
    return std::string(aName, static_cast<size_t>(iLength));
}

// A buffer circuit in SPICE: an input pair read by an A_to_D line and a
// driver pair written by two D_to_A lines sharing their analog ground.
void AddBufferCircuit(IBIS& ibis) {
    auto pCkt = std::make_unique<EXTCKT>();
    pCkt->szName = "buf";
    pCkt->uiLine = 10;
    pCkt->pBody = std::make_unique<EXTMDL>();
    EXTMDL& body = *pCkt->pBody;
    body.eLanguage = EXT_LANGUAGE_ANALOG;
    body.pPorts = {"A_signal", "A_gnd", "A_puref", "A_pdref", "in"};
    body.pTyp = std::make_unique<EXTCORNER>();
    body.pTyp->pD2A.push_back(D2A{"drv", "A_puref", "A_gnd", 0, 1, 1e-9, 1e-9, 12});
    body.pTyp->pD2A.push_back(D2A{"drv", "A_pdref", "A_gnd", 0, 1, 1e-9, 1e-9, 13});
    body.pTyp->pA2D.push_back(A2D{"rcv", "in", "A_gnd", 0, 1, 14});
    body.pConverterPorts = {"drv", "drv", "rcv"};
    ibis.pExternalCircuits.push_back(std::move(pCkt));
}

// Call i stands for pin i, drives node i and reads node i + 1, so every node
// is driven by one call and read by the next.
void AddCalls(CMPNT& cmpnt, unsigned uiCalls) {
    cmpnt.szName = "bench";
    cmpnt.pNodeList.emplace();
    for (unsigned i = 0; i < uiCalls; ++i) {
        PIN& pin = cmpnt.pPins.emplace_back();
        pin.szName.assign(PinName(i));
        pin.szModel = "CIRCUITCALL";
        cmpnt.pNodeList->push_back(NodeName(i));
    }
    for (unsigned i = 0; i < uiCalls; ++i) {
        CCALL& call = cmpnt.pCircuitCalls.emplace_back();
        call.iLine = 100 + i;
        call.szName = "buf";
        call.szSignalPin1 = PinName(i);
        call.pPortMap = {{"A_signal", PinName(i)},
                         {"drv", NodeName(i)},
                         {"rcv", NodeName((i + 1) % uiCalls)},
                         {"A_puref", NodeName(i)},
                         {"in", PinName((i + 1) % uiCalls)}};
    }
}

void BM_CircuitCalls(benchmark::State& state) {
    const unsigned uiCalls = static_cast<unsigned>(state.range(0));
    IBIS ibis;
    AddBufferCircuit(ibis);
    CMPNT cmpnt;
    AddCalls(cmpnt, uiCalls);
    for (auto _ : state) {
        CIRCUIT_INDEX circuits(ibis);
        CIRCUIT_CheckCalls(cmpnt, circuits);
    }
    state.SetItemsProcessed(state.iterations() * uiCalls);
}
BENCHMARK(BM_CircuitCalls)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

// Declared nodes that each come twice, and every tenth bears a pin name.
void BM_NodeNames(benchmark::State& state) {
    const unsigned uiNodes = static_cast<unsigned>(state.range(0));
    CMPNT cmpnt;
    cmpnt.szName = "bench";
    cmpnt.pNodeList.emplace();
    for (unsigned i = 0; i < uiNodes; ++i) {
        cmpnt.pPins.emplace_back().szName.assign(PinName(i));
        cmpnt.pNodeList->push_back(i % 10 == 0 ? PinName(i) : NodeName(i / 2));
    }
    for (auto _ : state) benchmark::DoNotOptimize(NODE_CheckNames(cmpnt));
    state.SetItemsProcessed(state.iterations() * uiNodes);
}
BENCHMARK(BM_NodeNames)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

}  // namespace
