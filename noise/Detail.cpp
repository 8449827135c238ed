#include "Detail.h"

#include <cmath>

#include "NumberText.h"

namespace noise::detail {

void fail(ErrorKind kind, std::string_view field, std::string_view what, const ErrorValues& values) {
    std::string message(field);
    message += ": ";
    message += what;
    throw Error(kind, std::string(field), std::move(message), values);
}

void requirePositive(double v, std::string_view field) {
    if (!(v > 0))
        fail(ErrorKind::NotPositive, field, "must be above zero, not " + kv::shortestText(v, '.'),
            {.value = v, .limit = 0});
}

void requireFactor(double v, std::string_view field) {
    requirePositive(v, field);
    if (v > 1)
        fail(ErrorKind::AboveOne, field, "must not be above 1, not " + kv::shortestText(v, '.'),
            {.value = v, .limit = 1});
}

void requireNegative(double v, std::string_view field) {
    if (!(v < 0))
        fail(ErrorKind::NotNegative, field, "must be below zero, not " + kv::shortestText(v, '.'),
            {.value = v, .limit = 0});
}

void requirePressures(double p1_kPa, double p2_kPa) {
    requirePositive(p1_kPa, "p1");
    requirePositive(p2_kPa, "p2");
    if (!(p2_kPa < p1_kPa))
        fail(ErrorKind::NoPressureDrop, "p2",
            "must be below p1 (" + kv::shortestText(p1_kPa, '.') + " kPa), not " + kv::shortestText(p2_kPa, '.') +
                " kPa",
            {.value = p2_kPa, .limit = p1_kPa});
}

void requireGeometry(double d_mm, const Pipe& pipe) {
    requirePositive(d_mm, "d");
    requirePositive(pipe.di_mm, "d2");
    requirePositive(pipe.tp_mm, "tp");
    if (pipe.rho_kgm3) requirePositive(*pipe.rho_kgm3, "rhop");
    if (pipe.c_ms) requirePositive(*pipe.c_ms, "cp");
    // The standards' pipe is the valve's size or wider, after an expander.
    if (pipe.di_mm < d_mm)
        fail(ErrorKind::PipeBelowValve, "d2",
            "the downstream pipe (" + kv::shortestText(pipe.di_mm, '.') + " mm) must not be narrower than the valve (" +
                kv::shortestText(d_mm, '.') + " mm)",
            {.value = pipe.di_mm, .limit = d_mm});
}

const std::array<double, kBands.size()>& aWeightFactors() {
    static const std::array<double, kBands.size()> factors = [] {
        std::array<double, kBands.size()> f{};
        for (std::size_t i = 0; i < kBands.size(); ++i) f[i] = std::pow(10.0, 0.1 * kBands[i].a_dB);
        return f;
    }();
    return factors;
}

PipeSI pipeSI(const Pipe& pipe, Result& r) {
    if (!pipe.rho_kgm3 || !pipe.c_ms) r.assumptions.push_back(Assumption::SteelPipe);
    return {pipe.di_mm * 1e-3, pipe.tp_mm * 1e-3, pipe.rho_kgm3.value_or(kSteelDensity_kgm3),
        pipe.c_ms.value_or(kSteelSpeedOfSound_ms)};
}

double distanceCorrection_dB(const PipeSI& pipe) {
    const double outer = pipe.Di + 2 * pipe.tp;
    return -10 * std::log10((outer + 2) / outer);
}

void finish(Result& r) {
    bool finite = std::isfinite(r.lpae_dBA);
    for (const ResultQuantity& q : kResultQuantities)
        if (const std::optional<double>& v = r.*q.value; v) finite = finite && std::isfinite(*v);
    if (!finite) throw Error(ErrorKind::Overflow, "", "the inputs lead to a value outside the range of double");
}

}  // namespace noise::detail
