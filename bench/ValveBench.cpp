// Choosing a globe valve from the typical catalogue for a three-point water
// tag, each candidate sized by IEC 60534-2-1 at its own d, FL and Fd in a
// pipe of DN150, as the tag's sizing does.
//   build/release/bench/kvcalc_valve_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <array>
#include <stdexcept>
#include <vector>

#include "Catalogue.h"
#include "Selection.h"
#include "Sizing.h"

namespace {

void BM_SelectGlobe(benchmark::State& state) {
    const auto path = valve::findTypicalCatalogue(valve::executableDirectory());
    if (!path) {
        state.SkipWithError("the typical catalogue is not found");
        return;
    }
    const valve::Catalogue catalogue = valve::readCatalogueFile(*path);
    const std::array<double, 3> flows_m3h = {40, 120, 180};  // minimum, normal, maximum
    const valve::SizeAt sizeAt = [&](const valve::CatalogueValve& candidate) {
        std::vector<valve::PointKv> kvs;
        for (const double q : flows_m3h) {
            try {
                kvs.emplace_back(iec::sizeLiquid({.p1_kPa = 680,
                                                     .p2_kPa = 220,
                                                     .q_m3h = q,
                                                     .rho_kgm3 = 965.4,
                                                     .pv_kPa = 70.1,
                                                     .pc_kPa = 22120,
                                                     .fl = candidate.fl,
                                                     .fd = candidate.fd,
                                                     .mu_mPas = 0.3147204,
                                                     .d_mm = candidate.dn,
                                                     .d1_mm = 150,
                                                     .d2_mm = 150})
                                     .kv);
            } catch (const iec::Error& error) {
                kvs.emplace_back(error);
            }
        }
        return kvs;
    };
    for (auto _ : state) {
        const valve::Selection selection = valve::select(catalogue, "globe", 150, valve::Limits{}, sizeAt);
        benchmark::DoNotOptimize(selection.valve);
        benchmark::DoNotOptimize(selection.check.broken.data());
    }
}
BENCHMARK(BM_SelectGlobe);

}  // namespace
