#pragma once
// Properties of water substance for steam sizing: IAPWS-IF97 region 2
// (superheated steam) and region 4 (the saturation line), and the IAPWS 2008
// formulation of viscosity. Double precision, SI units with the unit in
// every name that crosses this boundary; no Qt.

#include <optional>
#include <stdexcept>
#include <string>

namespace water {

// A state this code does not cover: compressed liquid, wet steam, region 3
// near the critical point, region 5, or outside IF97's range. The message
// names the state and the range, in English; kind lets a window say it in
// its own language.
class RangeError : public std::runtime_error {
public:
    enum class Kind { Liquid, Wet, NearCritical, TooHot, TooCold, BadPressure };
    RangeError(Kind kind, std::string message)
        : std::runtime_error(std::move(message)), kind_(kind) {}
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

// IF97 region 4, the saturation-pressure equation (eq. 30), 273.15 K to
// 647.096 K; and its backward form, the saturation-temperature equation
// (eq. 31), 611.213 Pa to 22.064 MPa. No range check: callers check.
double saturationPressure_MPa(double T_K);
double saturationTemperature_K(double p_MPa);

// IF97 region 2 at (p, T), from the basic equation (eqs. 15-17, tables 10-12),
// without range checks, as the verification table 15 states them.
struct Region2 {
    double v_m3kg;    // specific volume
    double h_kJkg;    // specific enthalpy
    double u_kJkg;    // specific internal energy
    double s_kJkgK;   // specific entropy
    double cp_kJkgK;  // isobaric heat capacity
    double cv_kJkgK;  // isochoric heat capacity
    double w_ms;      // speed of sound
};
Region2 region2(double p_MPa, double T_K);

// IAPWS 2008 viscosity for industrial use (mu0 * mu1, critical enhancement
// mu2 = 1), in Pa s.
double viscosity_Pas(double rho_kgm3, double T_K);

// Steam at a valve's inlet: superheated at T_K, or saturated vapour at
// p_MPa when T_K is not given. Throws RangeError for any other state.
struct Steam {
    double T_K;
    double rho_kgm3;
    double gamma;    // cp/cv
    double mu_Pas;
    bool saturated;  // T_K is the saturation temperature at p_MPa
};
Steam steamAt(double p_MPa, std::optional<double> T_K);

}  // namespace water
