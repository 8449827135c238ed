// Sizing a three-point water tag whose globe valve is selected from the
// typical catalogue in a pipe of DN150: the properties, every candidate
// sized at each point, the openings, the outlet velocity and the warnings.
//   build/release/bench/kvcalc_workbench_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include "Workbench.h"

namespace {

void BM_SizeTagSelectingGlobe(benchmark::State& state) {
    const auto path = valve::findTypicalCatalogue(valve::executableDirectory());
    if (!path) {
        state.SkipWithError("the typical catalogue is not found");
        return;
    }
    const valve::Catalogue catalogue = valve::readCatalogueFile(*path);
    project::Tag tag{.number = "FV-101", .medium = project::Medium::Liquid};
    tag.properties = {.rho_kgm3 = 965.4, .pv_kPa = 70.1, .pc_kPa = 22120, .mu_mPas = 0.3147204};
    tag.pipe = {.d1_mm = 150, .d2_mm = 150};
    for (const double q : {40.0, 120.0, 180.0})  // minimum, normal, maximum
        tag.points.push_back({.name = "p", .p1_kPa = 680, .p2_kPa = 220, .q_m3h = q});
    tag.valve.emplace();
    tag.valve->type = "globe";
    for (auto _ : state) {
        const workbench::TagSizing sizing = workbench::sizeTag(tag, catalogue);
        if (!sizing.valve) {
            state.SkipWithError("no valve selected");
            return;
        }
        benchmark::DoNotOptimize(sizing.valve->dn);
        benchmark::DoNotOptimize(sizing.points.back().opening);
    }
}
BENCHMARK(BM_SizeTagSelectingGlobe);

}  // namespace
