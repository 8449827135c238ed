// The noise fields of a sizing, and the prediction's input taken from the
// sizing's input and result.

#include <cmath>

#include "Constants.h"
#include "Detail.h"
#include "Factors.h"

namespace noise {

using namespace detail;

const std::array<iec::Field, 5> kGasFields = {{
    {"tp", "mm", "noise: downstream pipe wall thickness (asks for the noise; needs d, d2)", false},
    {"rhop", "kg/m³", "noise: pipe material density (none: steel, 7800)", false},
    {"cp", "m/s", "noise: speed of sound in the pipe wall (none: steel, 5000)", false},
    {"an", "", "noise: acoustic efficiency factor An (none: -3.8)", false},
    {"stp", "", "noise: Strouhal number at the peak frequency (none: 0.2)", false},
}};

const std::array<iec::Field, 6> kLiquidFields = {{
    {"tp", "mm", "noise: downstream pipe wall thickness (asks for the noise; needs d, d2)", false},
    {"rhop", "kg/m³", "noise: pipe material density (none: steel, 7800)", false},
    {"cp", "m/s", "noise: speed of sound in the pipe wall (none: steel, 5000)", false},
    {"an", "", "noise: acoustic efficiency factor An (none: -4.6)", false},
    {"c", "m/s", "noise: speed of sound in the liquid (none: water, 1400)", false},
    {"xfz", "", "noise: incipient cavitation ratio xFz (none: estimated)", false},
}};

namespace {

// The fields every noise reads; tp asks for the noise.
struct Common {
    Pipe pipe;
    double d_mm;
    double fd;
    std::optional<double> an;
    std::optional<double> fifth;  // gas: stp; liquid: c
    std::optional<double> sixth;  // liquid: xfz
};

[[noreturn]] void missing(std::string_view field, std::string_view what) {
    fail(ErrorKind::Missing, field, std::string(what) + " is needed for the noise (tp given)");
}

// Empty when no noise field is given. The sizing has checked d, d2 and fd
// where given.
template <std::size_t N>
std::optional<Common> readCommon(iec::FieldNumbers& numbers, const std::array<iec::Field, N>& fields,
    const std::optional<double>& d_mm, const std::optional<double>& d2_mm, const std::optional<double>& fd) {
    std::array<std::optional<double>, N> values;
    bool any = false;
    for (std::size_t i = 0; i < N; ++i) {
        values[i] = numbers.optional(fields[i].suffix);
        any = any || values[i];
    }
    numbers.check();
    if (!any) return std::nullopt;
    if (!values[0])
        fail(ErrorKind::Missing, "tp", "the pipe wall thickness asks for the noise; give it with its other fields");
    if (!d_mm) missing("d", "the valve size");
    if (!d2_mm) missing("d2", "the downstream pipe's inner diameter");
    if (!fd) missing("fd", "the valve style modifier Fd");
    return Common{{*d2_mm, *values[0], values[1], values[2]}, *d_mm, *fd, values[3], values[4],
        N > 5 ? values[N - 1] : std::nullopt};
}

// FL, or FLP/FP where the sizing applied fittings (FLP with the inlet
// fittings only, at the sizing's C).
double recoveryTerm(double fl, const iec::Result& result, double d_mm, const std::optional<double>& d1_mm,
    const std::optional<double>& d2_mm) {
    if (!result.fp) return fl;
    const iec::Fittings f = iec::fittings(d_mm, d1_mm.value_or(d_mm), d2_mm.value_or(d_mm));
    return iec::recoveryWithFittings(fl, f, result.kv, d_mm) / *result.fp;
}

// Mass flow: given, or the normal volume flow times the normal density.
double gasMassFlow_kgh(const iec::GasInput& in) {
    if (in.w_kgh) return *in.w_kgh;
    return *in.qn_Nm3h * iec::kNormalP_kPa * in.M_kgkmol / (iec::kR_kJkmolK * iec::kNormalT_K);
}

}  // namespace

std::optional<Result> gasNoise(
    const iec::FieldReader& read, char decimalSeparator, const iec::GasInput& sizing, const iec::Result& result) {
    iec::FieldNumbers numbers(read, decimalSeparator);
    const std::optional<Common> common = readCommon(numbers, kGasFields, sizing.d_mm, sizing.d2_mm, sizing.fd);
    if (!common) return std::nullopt;
    if (!sizing.fl) missing("fl", "the liquid pressure recovery factor FL");
    GasInput in{gasMassFlow_kgh(sizing), sizing.p1_kPa, sizing.p2_kPa, sizing.t_C, *result.rho1_kgm3, sizing.gamma,
        sizing.M_kgkmol, result.kv, recoveryTerm(*sizing.fl, result, common->d_mm, sizing.d1_mm, sizing.d2_mm),
        common->fd, common->d_mm, common->pipe, common->an, common->fifth};
    return predictGas(in);
}

std::optional<Result> steamNoise(
    const iec::FieldReader& read, char decimalSeparator, const iec::SteamInput& sizing, const iec::Result& result) {
    iec::FieldNumbers numbers(read, decimalSeparator);
    const std::optional<Common> common = readCommon(numbers, kGasFields, sizing.d_mm, sizing.d2_mm, sizing.fd);
    if (!common) return std::nullopt;
    if (!sizing.fl) missing("fl", "the liquid pressure recovery factor FL");
    GasInput in{sizing.w_kgh, sizing.p1_kPa, sizing.p2_kPa, *result.t1_C, *result.rho1_kgm3, *result.gamma,
        iec::kMWater_kgkmol, result.kv, recoveryTerm(*sizing.fl, result, common->d_mm, sizing.d1_mm, sizing.d2_mm),
        common->fd, common->d_mm, common->pipe, common->an, common->fifth};
    Result r = predictGas(in);
    r.assumptions.push_back(Assumption::SteamAsIdealGas);
    return r;
}

std::optional<Result> liquidNoise(
    const iec::FieldReader& read, char decimalSeparator, const iec::LiquidInput& sizing, const iec::Result& result) {
    iec::FieldNumbers numbers(read, decimalSeparator);
    const std::optional<Common> common = readCommon(numbers, kLiquidFields, sizing.d_mm, sizing.d2_mm, sizing.fd);
    if (!common) return std::nullopt;
    const double w_kgh = sizing.w_kgh ? *sizing.w_kgh : *sizing.q_m3h * sizing.rho_kgm3;
    LiquidInput in{w_kgh, sizing.p1_kPa, sizing.p2_kPa, sizing.pv_kPa, sizing.rho_kgm3, result.kv, sizing.fl,
        common->fd, common->d_mm, common->pipe, common->fifth, common->sixth, common->an};
    return predictLiquid(in);
}

}  // namespace noise
