// Cost of the analog checks on tables whose voltages go up and down: the sum
// of two such tables and the whole AC/DC check of a model must grow in
// proportion to the rows (the time per row should stay level from 100 to
// 10000 rows).
#include <benchmark/benchmark.h>

#include <memory>

#include "checks/acdc.h"
#include "checks/pwl.h"
#include "model/mdl.h"

namespace {

// A repeatable spread of numbers in [0, 1).
class Spread {
   public:
    double Next() {
        ulSeed = ulSeed * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(ulSeed >> 11) / static_cast<double>(1ull << 53);
    }

   private:
    unsigned long long ulSeed = 20;
};

RNG_ENTRY Number(double d) { return {d, VALUE_NUMBER}; }

// Rows whose voltages wander around a rising trend, so the merged voltage of
// a sum keeps turning back.
std::vector<RNGP> UnsortedRows(size_t uiRows, double dSlope, Spread& spread) {
    std::vector<RNGP> rows(uiRows);
    for (size_t r = 0; r < uiRows; ++r) {
        const double v = -3.3 + 6.6 * static_cast<double>(r) / static_cast<double>(uiRows) +
                         0.5 * (spread.Next() - 0.5);
        const double i = dSlope * v * (1 + 0.1 * spread.Next());
        rows[r] = {Number(v), Number(i), Number(0.9 * i), Number(1.1 * i)};
    }
    return rows;
}

std::unique_ptr<CRV> Table(size_t uiRows, double dSlope, Spread& spread) {
    auto pCrv = std::make_unique<CRV>();
    for (const RNGP& row : UnsortedRows(uiRows, dSlope, spread)) pCrv->pRows.rows.push_back(row);
    return pCrv;
}

void BM_SumUnsorted(benchmark::State& state) {
    Spread spread;
    const size_t uiRows = static_cast<size_t>(state.range(0));
    const std::vector<RNGP> a = UnsortedRows(uiRows, 0.05, spread);
    const std::vector<RNGP> b = UnsortedRows(uiRows, -0.02, spread);
    const PWL_ROWS ra(a), rb(b);
    for (auto _ : state)
        benchmark::DoNotOptimize(PWL_Sum(&ra, &rb, CORNER_TYP | CORNER_MIN | CORNER_MAX));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(2 * uiRows));
}
BENCHMARK(BM_SumUnsorted)->Arg(100)->Arg(1000)->Arg(10000);

// An I/O model with four unsorted tables, two waveforms and a timing load.
void BM_CheckModelUnsorted(benchmark::State& state) {
    Spread spread;
    const size_t uiRows = static_cast<size_t>(state.range(0));
    MDL mdl;
    mdl.szName = "bench";
    mdl.eModelType = MODEL_TYPE_IO;
    mdl.pVoltageRange = std::make_unique<RNG>(RNG{Number(3.3), Number(3.0), Number(3.6)});
    mdl.pVmeas = Number(1.5);
    mdl.pRref = Number(50);
    mdl.pVref = Number(0);
    mdl.pPulldown = Table(uiRows, 0.05, spread);
    mdl.pPullup = Table(uiRows, -0.05, spread);
    mdl.pGndClamp = Table(uiRows, 0.01, spread);
    mdl.pPowerClamp = Table(uiRows, -0.01, spread);
    for (WVFRM_LIST* pList : {&mdl.pRisingWaveforms, &mdl.pFallingWaveforms}) {
        auto pWf = std::make_unique<WVFRM>();
        pWf->pRFixture = Number(50);
        pWf->pVFixture = Number(0);
        for (const RNGP& row : UnsortedRows(uiRows, 0.5, spread)) pWf->pRows.rows.push_back(row);
        pList->push_back(std::move(pWf));
    }
    for (auto _ : state) ACDC_CheckModel(mdl);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(6 * uiRows));
}
BENCHMARK(BM_CheckModelUnsorted)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
