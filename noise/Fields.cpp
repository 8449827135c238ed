// The noise fields of a sizing, and the prediction's input taken from the
// sizing's input and result.

#include <algorithm>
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

// What every noise takes from the sizing; tp asks for the noise.
struct Common {
    Pipe pipe;
    double d_mm;
    double fd;
};

[[noreturn]] void missing(std::string_view field, std::string_view what) {
    fail(ErrorKind::Missing, field, std::string(what) + " is needed for the noise (tp given)");
}

// Empty when no option is given. The sizing has checked d, d2 and fd where
// given.
std::optional<Common> common(const Options& options, const std::optional<double>& d_mm,
    const std::optional<double>& d2_mm, const std::optional<double>& fd) {
    const bool any =
        options.tp_mm || options.rhop_kgm3 || options.cp_ms || options.an || options.stp || options.c_ms || options.xfz;
    if (!any) return std::nullopt;
    if (!options.tp_mm)
        fail(ErrorKind::Missing, "tp", "the pipe wall thickness asks for the noise; give it with its other fields");
    if (!d_mm) missing("d", "the valve size");
    if (!d2_mm) missing("d2", "the downstream pipe's inner diameter");
    if (!fd) missing("fd", "the valve style modifier Fd");
    return Common{{*d2_mm, *options.tp_mm, options.rhop_kgm3, options.cp_ms}, *d_mm, *fd};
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

std::optional<double> Options::*optionOf(std::string_view suffix) {
    if (suffix == "tp") return &Options::tp_mm;
    if (suffix == "rhop") return &Options::rhop_kgm3;
    if (suffix == "cp") return &Options::cp_ms;
    if (suffix == "an") return &Options::an;
    if (suffix == "stp") return &Options::stp;
    if (suffix == "c") return &Options::c_ms;
    if (suffix == "xfz") return &Options::xfz;
    return nullptr;
}

namespace {

template <std::size_t N>
Options readOptions(iec::FieldReader read, char decimalSeparator, const std::array<iec::Field, N>& fields) {
    Options options;
    // Most sizings give no noise field. Their empty texts are no options
    // and no errors, as FieldNumbers would read them, so a look at the
    // texts decides it; the reader gives the same text at every read.
    if (std::all_of(fields.begin(), fields.end(), [&](const iec::Field& field) { return read(field.suffix).empty(); }))
        return options;
    iec::FieldNumbers numbers(read, decimalSeparator);
    for (const iec::Field& field : fields) {
        options.*optionOf(field.suffix) = numbers.optional(field.suffix);
    }
    numbers.check();
    return options;
}

}  // namespace

std::optional<Result> gasNoise(const Options& options, const iec::GasInput& sizing, const iec::Result& result) {
    const std::optional<Common> c = common(options, sizing.d_mm, sizing.d2_mm, sizing.fd);
    if (!c) return std::nullopt;
    if (!sizing.fl) missing("fl", "the liquid pressure recovery factor FL");
    GasInput in{gasMassFlow_kgh(sizing), sizing.p1_kPa, sizing.p2_kPa, sizing.t_C, *result.rho1_kgm3, sizing.gamma,
        sizing.M_kgkmol, result.kv, recoveryTerm(*sizing.fl, result, c->d_mm, sizing.d1_mm, sizing.d2_mm), c->fd,
        c->d_mm, c->pipe, options.an, options.stp};
    return predictGas(in);
}

std::optional<Result> steamNoise(const Options& options, const iec::SteamInput& sizing, const iec::Result& result) {
    const std::optional<Common> c = common(options, sizing.d_mm, sizing.d2_mm, sizing.fd);
    if (!c) return std::nullopt;
    if (!sizing.fl) missing("fl", "the liquid pressure recovery factor FL");
    GasInput in{sizing.w_kgh, sizing.p1_kPa, sizing.p2_kPa, *result.t1_C, *result.rho1_kgm3, *result.gamma,
        iec::kMWater_kgkmol, result.kv, recoveryTerm(*sizing.fl, result, c->d_mm, sizing.d1_mm, sizing.d2_mm), c->fd,
        c->d_mm, c->pipe, options.an, options.stp};
    Result r = predictGas(in);
    r.assumptions.push_back(Assumption::SteamAsIdealGas);
    return r;
}

std::optional<Result> liquidNoise(const Options& options, const iec::LiquidInput& sizing, const iec::Result& result) {
    const std::optional<Common> c = common(options, sizing.d_mm, sizing.d2_mm, sizing.fd);
    if (!c) return std::nullopt;
    const double w_kgh = sizing.w_kgh ? *sizing.w_kgh : *sizing.q_m3h * sizing.rho_kgm3;
    LiquidInput in{w_kgh, sizing.p1_kPa, sizing.p2_kPa, sizing.pv_kPa, sizing.rho_kgm3, result.kv, sizing.fl, c->fd,
        c->d_mm, c->pipe, options.c_ms, options.xfz, options.an};
    return predictLiquid(in);
}

std::optional<Result> gasNoise(
    iec::FieldReader read, char decimalSeparator, const iec::GasInput& sizing, const iec::Result& result) {
    return gasNoise(readOptions(read, decimalSeparator, kGasFields), sizing, result);
}

std::optional<Result> steamNoise(
    iec::FieldReader read, char decimalSeparator, const iec::SteamInput& sizing, const iec::Result& result) {
    return steamNoise(readOptions(read, decimalSeparator, kGasFields), sizing, result);
}

std::optional<Result> liquidNoise(
    iec::FieldReader read, char decimalSeparator, const iec::LiquidInput& sizing, const iec::Result& result) {
    return liquidNoise(readOptions(read, decimalSeparator, kLiquidFields), sizing, result);
}

}  // namespace noise
