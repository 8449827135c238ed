// Steam: the compressible equations from W and the inlet density (eq. 6),
// with ρ1, γ = cp/cv and μ of water substance at the inlet (IAPWS-IF97 and
// the IAPWS 2008 viscosity); non-turbulent flow from W (eq. 18) with the
// molar mass of water.

#include <cmath>

#include "Detail.h"
#include "NumberText.h"

namespace iec {

using namespace detail;

namespace {

void check(const SteamInput& in) {
    requirePressures(in.p1_kPa, in.p2_kPa);
    requirePositive(in.w_kgh, "w");
    requireFactor(in.xt, "xt");
    if (in.t_C && !(*in.t_C > -kZeroCelsius_K))
        fail(ErrorKind::BelowAbsoluteZero, "t",
            "must be above absolute zero (-273.15 ℃), not " + kv::shortestText(*in.t_C, '.') + " ℃",
            {.value = *in.t_C, .limit = -kZeroCelsius_K});
    requireOptional(in.fd, "fd", requireFactor);
    requireOptional(in.fl, "fl", requireFactor);
}

// The state at the inlet, or the error naming the field that put it out of
// range: the pressure for saturated steam and for a pressure outside IF97,
// else the temperature. The bound the state broke is in that field's unit.
water::Steam inletState(const SteamInput& in) {
    const std::optional<double> T_K = in.t_C ? std::optional<double>(*in.t_C + kZeroCelsius_K) : std::nullopt;
    try {
        return water::steamAt(in.p1_kPa / 1000, T_K);
    } catch (const water::RangeError& e) {
        const bool pressure = !in.t_C || e.kind() == water::RangeError::Kind::BadPressure;
        const std::string field = pressure ? "p1" : "t";
        ErrorValues values{.value = pressure ? in.p1_kPa : *in.t_C, .steamP_kPa = in.p1_kPa, .steamT_C = in.t_C};
        const water::RangeError::Bound& bound = e.bound();
        if (pressure && bound.p_MPa) values.limit = *bound.p_MPa * 1000;
        if (!pressure && bound.T_K) values.limit = *bound.T_K - kZeroCelsius_K;
        throw Error(ErrorKind::SteamState, field, field + ": " + e.what(), e.kind(), values);
    }
}

}  // namespace

Result sizeSteam(const SteamInput& in) {
    check(in);
    Result r;
    Compressible c{};
    c.geometry = geometry(in.d_mm, in.d1_mm, in.d2_mm, r);
    const water::Steam steam = inletState(in);
    if (!in.t_C) r.assumptions.push_back(Assumption::SaturatedSteam);
    const double W = in.w_kgh;
    const double p1 = in.p1_kPa;
    const double dP = in.p1_kPa - in.p2_kPa;
    const double pSum = in.p1_kPa + in.p2_kPa;
    c.p1_kPa = p1;
    c.p2_kPa = in.p2_kPa;
    c.Fgamma = specificHeatRatioFactor(steam.gamma);
    c.xT = in.xt;
    c.K = W / (N6 * std::sqrt(p1 * steam.rho_kgm3));
    c.plain = Equation::GasMassDensity;
    c.c1NonTurbulent = W / N27 * std::sqrt(steam.T_K / (dP * pSum * kMWater_kgkmol));
    c.nonTurbulent = Equation::GasNonTurbulentMass;
    c.W_over_mu = W / steam.mu_Pas;
    c.fd = in.fd;
    c.fl = in.fl;
    r.rho1_kgm3 = steam.rho_kgm3;
    r.gamma = steam.gamma;
    r.mu_mPas = steam.mu_Pas * 1e3;
    r.t1_C = steam.T_K - kZeroCelsius_K;
    sizeCompressible(c, r);
    finish(r);
    return r;
}

}  // namespace iec
