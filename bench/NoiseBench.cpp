// One noise prediction from a sized point, for gas and for a liquid: the
// annex's gas valve in regime III and its water valve cavitating, the
// sizing done once before the clock starts.
//   build/release/bench/kvcalc_noise_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include "Noise.h"

namespace {

void gas(benchmark::State& state) {
    const iec::GasInput sizing{.p1_kPa = 1000,
        .p2_kPa = 480,
        .w_kgh = 9324,
        .t_C = 176.85,
        .M_kgkmol = 19.8,
        .gamma = 1.22,
        .z = 1,
        .xt = 0.7,
        .fd = 0.296,
        .fl = 0.8,
        .d_mm = 100};
    const iec::Result sized = iec::sizeGas(sizing);
    const noise::GasInput in{.w_kgh = 9324,
        .p1_kPa = 1000,
        .p2_kPa = 480,
        .t1_C = 176.85,
        .rho1_kgm3 = *sized.rho1_kgm3,
        .gamma = 1.22,
        .M_kgkmol = 19.8,
        .kv = sized.kv,
        .fl = 0.8,
        .fd = 0.296,
        .d_mm = 100,
        .pipe = {.di_mm = 203.1, .tp_mm = 8}};
    for (auto _ : state) {
        const noise::Result r = noise::predictGas(in);
        benchmark::DoNotOptimize(r.lpae_dBA);
    }
}
BENCHMARK(gas);

void liquid(benchmark::State& state) {
    const iec::LiquidInput sizing{.p1_kPa = 1000,
        .p2_kPa = 650,
        .w_kgh = 144000,
        .rho_kgm3 = 997,
        .pv_kPa = 2.32,
        .pc_kPa = 22064,
        .fl = 0.92,
        .fd = 0.42,
        .d_mm = 100};
    const iec::Result sized = iec::sizeLiquid(sizing);
    const noise::LiquidInput in{.w_kgh = 144000,
        .p1_kPa = 1000,
        .p2_kPa = 650,
        .pv_kPa = 2.32,
        .rho_kgm3 = 997,
        .kv = sized.kv,
        .fl = 0.92,
        .fd = 0.42,
        .d_mm = 100,
        .pipe = {.di_mm = 107.1, .tp_mm = 3.6}};
    for (auto _ : state) {
        const noise::Result r = noise::predictLiquid(in);
        benchmark::DoNotOptimize(r.lpae_dBA);
    }
}
BENCHMARK(liquid);

}  // namespace
