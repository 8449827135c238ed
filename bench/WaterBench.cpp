// The water-substance evaluations alone, at a typical valve inlet: 1 MPa and
// 250 °C superheated, saturated at 1 MPa, liquid at 1 MPa and 80 °C.
//   build/release/bench/kvcalc_water_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <optional>

#include "Water.h"

namespace {

// The inputs pass through DoNotOptimize so the compiler cannot fold a call
// with constant arguments.
void region2(benchmark::State& state) {
    double p_MPa = 1.0, T_K = 523.15;
    for (auto _ : state) {
        benchmark::DoNotOptimize(p_MPa);
        benchmark::DoNotOptimize(T_K);
        water::Region2 r = water::region2(p_MPa, T_K);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(region2);

void region1(benchmark::State& state) {
    double p_MPa = 1.0, T_K = 353.15;
    for (auto _ : state) {
        benchmark::DoNotOptimize(p_MPa);
        benchmark::DoNotOptimize(T_K);
        water::Region1 r = water::region1(p_MPa, T_K);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(region1);

void saturationTemperature(benchmark::State& state) {
    double p_MPa = 1.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(p_MPa);
        double T_K = water::saturationTemperature_K(p_MPa);
        benchmark::DoNotOptimize(T_K);
    }
}
BENCHMARK(saturationTemperature);

void viscosity(benchmark::State& state) {
    double rho_kgm3 = 4.297, T_K = 523.15;
    for (auto _ : state) {
        benchmark::DoNotOptimize(rho_kgm3);
        benchmark::DoNotOptimize(T_K);
        double mu_Pas = water::viscosity_Pas(rho_kgm3, T_K);
        benchmark::DoNotOptimize(mu_Pas);
    }
}
BENCHMARK(viscosity);

void steamAt(benchmark::State& state, bool saturated) {
    double p_MPa = 1.0, T_K = 523.15;
    for (auto _ : state) {
        benchmark::DoNotOptimize(p_MPa);
        benchmark::DoNotOptimize(T_K);
        water::Steam steam = water::steamAt(p_MPa, saturated ? std::nullopt : std::optional<double>(T_K));
        benchmark::DoNotOptimize(steam);
    }
}
BENCHMARK_CAPTURE(steamAt, superheated, false);
BENCHMARK_CAPTURE(steamAt, saturated, true);

void liquidAt(benchmark::State& state) {
    double p_MPa = 1.0, T_K = 353.15;
    for (auto _ : state) {
        benchmark::DoNotOptimize(p_MPa);
        benchmark::DoNotOptimize(T_K);
        water::Liquid liquid = water::liquidAt(p_MPa, T_K);
        benchmark::DoNotOptimize(liquid);
    }
}
BENCHMARK(liquidAt);

}  // namespace
