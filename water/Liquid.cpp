#include "WaterDetail.h"

#include <algorithm>
#include <cmath>

namespace water {

namespace {

using namespace detail;

using Kind = RangeError::Kind;

std::string state(double p_MPa, double T_K) {
    return "water at " + text(p_MPa) + " MPa and " + text(T_K - zeroCelsius_K) + " °C";
}

// Steam rather than liquid: below the saturation pressure at T and above the
// saturation temperature at p. Above 623.15 K the line is that of 623.15 K,
// so a pressure below 16.529 MPa is steam at any hotter T. Below 611.213 Pa
// (0 °C) every temperature of IF97 is steam, and eq. 31 leaves its range.
void requireLiquid(double p_MPa, double T_K) {
    const double pLowest_MPa = saturationEnds().lowest_MPa;
    if (p_MPa < pLowest_MPa)
        throw RangeError(Kind::Vapour,
            state(p_MPa, T_K) + " is steam, not liquid: below " + text(pLowest_MPa) +
                " MPa, the saturation pressure at 0 °C, water is steam at every temperature of IAPWS-IF97",
            {.p_MPa = pLowest_MPa});
    if (p_MPa >= saturationPressure_MPa(std::min(T_K, T3min_K))) return;
    const double Ts_K = saturationTemperature_K(p_MPa);
    if (T_K <= Ts_K) return;
    throw RangeError(Kind::Vapour,
        state(p_MPa, T_K) + " is steam, not liquid: the saturation temperature at " + text(p_MPa) + " MPa is " +
            celsius(Ts_K),
        {.T_K = Ts_K});
}

}  // namespace

Liquid liquidAt(double p_MPa, double T_K) {
    if (!std::isfinite(p_MPa)) throw RangeError(Kind::BadPressure, "the water pressure is not a finite number");
    if (p_MPa <= 0.0)
        throw RangeError(
            Kind::BadPressure, "water at " + text(p_MPa) + " MPa: the pressure must be above 0 MPa", {.p_MPa = 0.0});
    if (p_MPa > pmax_MPa)
        throw RangeError(Kind::BadPressure,
            "water at " + text(p_MPa) + " MPa is above 100 MPa, the highest pressure of IAPWS-IF97",
            {.p_MPa = pmax_MPa});
    if (!std::isfinite(T_K)) throw RangeError(Kind::BadTemperature, "the water temperature is not a finite number");
    if (T_K < Tmin_K)
        throw RangeError(
            Kind::TooCold, state(p_MPa, T_K) + " is below 0 °C, the lowest temperature of IAPWS-IF97", {.T_K = Tmin_K});
    requireLiquid(p_MPa, T_K);
    if (T_K > T3min_K)
        throw RangeError(Kind::TooHotLiquid,
            state(p_MPa, T_K) +
                " is above 350 °C, the highest temperature of liquid water here"
                " (IAPWS-IF97 region 3, near the critical point, is not implemented)",
            {.T_K = T3min_K});
    const double rho_kgm3 = 1.0 / region1(p_MPa, T_K).v_m3kg;
    return {T_K, rho_kgm3, saturationPressure_MPa(T_K), pc_MPa, viscosity_Pas(rho_kgm3, T_K)};
}

}  // namespace water
