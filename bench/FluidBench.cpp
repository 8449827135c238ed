// The Peng-Robinson compressibility factor alone, at typical valve inlets:
// natural gas at 15 °C and 5 MPa (one real root), propane at 20 °C and
// 0.5 MPa (three real roots and the fugacity comparison).
//   build/release/bench/kvcalc_fluid_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include "Fluid.h"

namespace {

// The inputs pass through DoNotOptimize so the compiler cannot fold a call
// with constant arguments.
void compressibilityPR(benchmark::State& state, const char* key, double T_K, double p_kPa) {
    const fluid::Gas& gas = *fluid::findGas(key);
    double Tc_K = gas.Tc_K, Pc_kPa = gas.Pc_kPa, omega = gas.omega;
    for (auto _ : state) {
        benchmark::DoNotOptimize(T_K);
        benchmark::DoNotOptimize(p_kPa);
        benchmark::DoNotOptimize(Tc_K);
        benchmark::DoNotOptimize(Pc_kPa);
        benchmark::DoNotOptimize(omega);
        double z = fluid::compressibilityPR(T_K, p_kPa, Tc_K, Pc_kPa, omega);
        benchmark::DoNotOptimize(z);
    }
}
BENCHMARK_CAPTURE(compressibilityPR, natural_gas, "natural-gas", 288.15, 5000.0);
BENCHMARK_CAPTURE(compressibilityPR, propane_below_vapour_pressure, "propane", 293.15, 500.0);

}  // namespace
