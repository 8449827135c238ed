#pragma once
// Properties of water substance for steam and liquid sizing: IAPWS-IF97
// region 1 (liquid water), region 2 (superheated steam) and region 4 (the
// saturation line), and the IAPWS 2008 formulation of viscosity. Double
// precision, SI units with the unit in every name that crosses this
// boundary; no Qt.

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace water {

// The limit a RangeError's message quotes, when it quotes one: a
// temperature (the saturation temperature, the region 2/3 boundary, 0 °C,
// 350 °C, 800 °C) or a pressure (0 MPa, 0.000611 MPa, 16.529 MPa, the
// critical pressure, 100 MPa).
struct RangeBound {
    std::optional<double> T_K{};
    std::optional<double> p_MPa{};
};

// A state this code does not cover: compressed liquid asked of steamAt,
// steam asked of liquidAt, wet steam, region 3 near the critical point,
// region 5, or outside IF97's range. The message names the state and the
// range, in English; kind lets a window say it in its own language.
//   Liquid        steamAt: below the saturation temperature (or region 1
//                 above the critical pressure)
//   Wet           a state inside the two-phase dome; steamAt never raises it,
//                 since from p and T alone wet steam and saturated vapour
//                 are the same state
//   NearCritical  steamAt: region 3, including saturated vapour above
//                 16.529 MPa
//   TooHot        steamAt: above 1073.15 K (region 5 is not implemented)
//   TooCold       below 273.15 K, or saturation below 611.213 Pa
//   BadPressure   not above 0, above 100 MPa, or saturation asked above the
//                 critical pressure
//   Vapour        liquidAt: below the saturation pressure at T (above the
//                 saturation temperature at p), so steam, not liquid
//   TooHotLiquid  liquidAt: above 623.15 K, the top of region 1 (region 3 is
//                 not implemented)
//   BadTemperature  not a finite number
// BadTemperature stays last: the window's tests run over every kind up to it.
class RangeError : public std::runtime_error {
public:
    enum class Kind { Liquid, Wet, NearCritical, TooHot, TooCold, BadPressure, Vapour, TooHotLiquid, BadTemperature };
    using Bound = RangeBound;
    RangeError(Kind kind, std::string message, Bound bound = {})
        : std::runtime_error(std::move(message)), kind_(kind), bound_(bound) {}
    Kind kind() const { return kind_; }
    const Bound& bound() const { return bound_; }

private:
    Kind kind_;
    Bound bound_;
};

// IF97 region 4, the saturation-pressure equation (eq. 30), 273.15 K to
// 647.096 K; and its backward form, the saturation-temperature equation
// (eq. 31), 611.213 Pa to 22.064 MPa. No range check: callers check.
double saturationPressure_MPa(double T_K);
double saturationTemperature_K(double p_MPa);

// IF97's boundary between regions 2 and 3 (eq. 5 and its backward form,
// eq. 6), 623.15 K (16.529 MPa) to 863.15 K (100 MPa). No range check.
double boundary23Pressure_MPa(double T_K);
double boundary23Temperature_K(double p_MPa);

// The properties of a state from an IF97 basic equation, as the
// verification tables state them (and cv, which they do not print).
struct Properties {
    double v_m3kg;    // specific volume
    double h_kJkg;    // specific enthalpy
    double u_kJkg;    // specific internal energy
    double s_kJkgK;   // specific entropy
    double cp_kJkgK;  // isobaric heat capacity
    double cv_kJkgK;  // isochoric heat capacity
    double w_ms;      // speed of sound
};

// IF97 region 1 at (p, T), from the basic equation (eq. 7, tables 2-4),
// without range checks, as the verification table 5 states them.
using Region1 = Properties;
Region1 region1(double p_MPa, double T_K);

// IF97 region 2 at (p, T), from the basic equation (eqs. 15-17, tables 10-12),
// without range checks, as the verification table 15 states them.
using Region2 = Properties;
Region2 region2(double p_MPa, double T_K);

// IAPWS 2008 viscosity for industrial use (mu0 * mu1, critical enhancement
// mu2 = 1), in Pa s.
double viscosity_Pas(double rho_kgm3, double T_K);

// Steam at a valve's inlet: superheated at T_K, or saturated vapour at
// p_MPa when T_K is not given. Throws RangeError for any other state.
//
// Superheated steam is IF97 region 2: 273.15 K to 1073.15 K, up to the
// saturation pressure below 623.15 K, up to the region 2/3 boundary from
// 623.15 K to 863.15 K, up to 100 MPa above. Saturated vapour is region 2 at
// the saturation temperature, up to 16.529 MPa (623.15 K); above that it
// lies in region 3.
//
// A T_K up to saturationTolerance_K below the saturation temperature is
// taken as saturated vapour at p_MPa: 0.05 K is the rounding of a
// temperature written to 0.1 °C, so a saturation temperature copied from a
// steam table is not called liquid.
constexpr double saturationTolerance_K = 0.05;

struct Steam {
    double T_K;
    double rho_kgm3;
    double gamma;  // cp/cv
    double mu_Pas;
    bool saturated;  // T_K is the saturation temperature at p_MPa
};
Steam steamAt(double p_MPa, std::optional<double> T_K);

// Liquid water at a valve's inlet, at p_MPa and T_K: IF97 region 1, from
// 273.15 K to 623.15 K and from the saturation pressure at T_K (saturated
// liquid, accepted) up to 100 MPa. Throws RangeError for any other state:
// Vapour below the saturation pressure (and, above 623.15 K, below its
// 16.529 MPa), TooHotLiquid above 623.15 K at higher pressures. A state is
// liquid when p >= ps(T) or T <= Ts(p) (the same line, to rounding), so the
// saturated liquid written either way exactly is accepted.
struct Liquid {
    double T_K;
    double rho_kgm3;
    double pv_MPa;  // the saturation pressure at T_K (region 4)
    double pc_MPa;  // the critical pressure, 22.064 MPa
    double mu_Pas;
};
Liquid liquidAt(double p_MPa, double T_K);

}  // namespace water
