#include "WaterDetail.h"

#include <cmath>

namespace water {

namespace {

using namespace detail;

constexpr double T23max_K = 863.15;  // regions 2 and 3 meet below this
constexpr double Tmax_K = 1073.15;   // region 5 above

using Kind = RangeError::Kind;

std::string state(double p_MPa, double T_K) {
    return "steam at " + text(p_MPa) + " MPa and " + text(T_K - zeroCelsius_K) + " °C";
}

// The lower end of region 2 at a pressure above 16.529 MPa.
std::string coveredFrom(double p_MPa) {
    return "at " + text(p_MPa) + " MPa superheated steam is covered from " + celsius(boundary23Temperature_K(p_MPa)) +
           ", the region 2/3 boundary";
}

Steam fromRegion2(double p_MPa, double T_K, bool saturated) {
    const Region2 r = region2(p_MPa, T_K);
    const double rho_kgm3 = 1.0 / r.v_m3kg;
    return {T_K, rho_kgm3, r.cp_kJkgK / r.cv_kJkgK, viscosity_Pas(rho_kgm3, T_K), saturated};
}

// Saturated vapour: region 2 at the saturation temperature, between the
// ends of the line.
Steam saturatedAt(double p_MPa) {
    const double pLowest_MPa = saturationEnds().lowest_MPa;
    const double pHighest_MPa = saturationEnds().highest_MPa;
    const auto what = [p_MPa] { return "saturated steam at " + text(p_MPa) + " MPa"; };
    if (p_MPa < pLowest_MPa)
        throw RangeError(Kind::TooCold,
            what() + " is below " + text(pLowest_MPa) +
                " MPa, the saturation pressure at 0 °C, the lowest of IAPWS-IF97",
            {.p_MPa = pLowest_MPa});
    if (p_MPa > pc_MPa)
        throw RangeError(Kind::BadPressure,
            what() + " does not exist: the pressure is above the critical pressure, 22.064 MPa", {.p_MPa = pc_MPa});
    if (p_MPa > pHighest_MPa)
        throw RangeError(Kind::NearCritical,
            what() +
                " is in IAPWS-IF97 region 3, near the critical point, which is not implemented:"
                " saturated steam is covered up to " +
                text(pHighest_MPa, 5) + " MPa (350 °C)",
            {.p_MPa = pHighest_MPa});
    return fromRegion2(p_MPa, saturationTemperature_K(p_MPa), true);
}

// Superheated steam at (p, T) with T in IF97's range, or the state's error.
// Below 623.15 K the test is T against the saturation temperature rather than
// p against the saturation pressure (the same line, to rounding), so that a
// T equal to saturationTemperature_K(p) is always the saturated state.
Steam superheatedAt(double p_MPa, double T_K) {
    if (T_K <= T3min_K) {
        // Below 611.213 Pa every temperature from 0 °C up is superheated
        // (and eq. 31 leaves its range).
        if (p_MPa < saturationEnds().lowest_MPa) return fromRegion2(p_MPa, T_K, false);
        if (p_MPa > pc_MPa)
            throw RangeError(Kind::Liquid, state(p_MPa, T_K) + " is compressed liquid: " + coveredFrom(p_MPa),
                {.T_K = boundary23Temperature_K(p_MPa)});
        const double Ts_K = saturationTemperature_K(p_MPa);
        if (T_K > Ts_K) return fromRegion2(p_MPa, T_K, false);
        if (T_K >= Ts_K - saturationTolerance_K) return saturatedAt(p_MPa);
        throw RangeError(Kind::Liquid,
            state(p_MPa, T_K) + " is compressed liquid: the saturation temperature at " + text(p_MPa) + " MPa is " +
                celsius(Ts_K),
            {.T_K = Ts_K});
    }
    if (T_K <= T23max_K && p_MPa > boundary23Pressure_MPa(T_K))
        throw RangeError(Kind::NearCritical,
            state(p_MPa, T_K) +
                " is in IAPWS-IF97 region 3, near the critical point, which is not implemented: " + coveredFrom(p_MPa),
            {.T_K = boundary23Temperature_K(p_MPa)});
    return fromRegion2(p_MPa, T_K, false);
}

}  // namespace

Steam steamAt(double p_MPa, std::optional<double> T_K) {
    if (!std::isfinite(p_MPa)) throw RangeError(Kind::BadPressure, "the steam pressure is not a finite number");
    if (p_MPa <= 0.0)
        throw RangeError(
            Kind::BadPressure, "steam at " + text(p_MPa) + " MPa: the pressure must be above 0 MPa", {.p_MPa = 0.0});
    if (p_MPa > pmax_MPa)
        throw RangeError(Kind::BadPressure,
            "steam at " + text(p_MPa) + " MPa is above 100 MPa, the highest pressure of IAPWS-IF97",
            {.p_MPa = pmax_MPa});
    if (!T_K) return saturatedAt(p_MPa);
    const double T = *T_K;
    if (!std::isfinite(T)) throw RangeError(Kind::BadTemperature, "the steam temperature is not a finite number");
    if (T < Tmin_K)
        throw RangeError(
            Kind::TooCold, state(p_MPa, T) + " is below 0 °C, the lowest temperature of IAPWS-IF97", {.T_K = Tmin_K});
    if (T > Tmax_K)
        throw RangeError(Kind::TooHot,
            state(p_MPa, T) +
                " is above 800 °C, the highest temperature of superheated steam here"
                " (IAPWS-IF97 region 5 is not implemented)",
            {.T_K = Tmax_K});
    return superheatedAt(p_MPa, T);
}

}  // namespace water
