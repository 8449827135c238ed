#include "Fluid.h"
#include "NumberText.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace fluid {

namespace {

// Peng and Robinson (1976), eqs. 9 and 10: Omega_a and Omega_b.
constexpr double kOmegaA = 0.45724;
constexpr double kOmegaB = 0.07780;
// Peng and Robinson (1976), eq. 18: kappa's coefficients.
constexpr double kKappa[] = {0.37464, 1.54226, -0.26992};

// The closed form is exact in real numbers; a few Newton steps take each
// root to the nearest double, and stop early once a step is that small.
constexpr int kPolishSteps = 4;

struct Cubic {
    double c2, c1, c0;  // Z^3 + c2 Z^2 + c1 Z + c0
    double value(double z) const { return ((z + c2) * z + c1) * z + c0; }
    double slope(double z) const { return (3 * z + 2 * c2) * z + c1; }
};

double polish(const Cubic& f, double z) {
    for (int step = 0; step < kPolishSteps; ++step) {
        const double slope = f.slope(z);
        if (slope == 0) break;
        const double dz = f.value(z) / slope;
        z -= dz;
        if (std::fabs(dz) <= 1e-15 * std::fabs(z)) break;
    }
    return z;
}

// The real roots, in ascending order: one, or three (some may coincide).
struct Roots {
    int count;
    double z[3];
};

Roots realRoots(const Cubic& f) {
    // Z = t - c2/3: t^3 + p t + q = 0.
    const double shift = f.c2 / 3;
    const double p = f.c1 - f.c2 * shift;
    const double q = (2 * shift * shift - f.c1) * shift + f.c0;
    const double discriminant = q * q / 4 + p * p * p / 27;
    if (discriminant > 0) {
        const double s = std::sqrt(discriminant);
        const double t = std::cbrt(-q / 2 + s) + std::cbrt(-q / 2 - s);
        return {1, {polish(f, t - shift), 0, 0}};
    }
    // Three real roots (p <= 0): the trigonometric form.
    const double r = std::sqrt(-p / 3);
    const double cosine = r == 0 ? 0 : std::clamp(-q / (2 * r * r * r), -1.0, 1.0);
    const double phi = std::acos(cosine) / 3;
    Roots roots{3, {}};
    for (int k = 0; k < 3; ++k) roots.z[k] = polish(f, 2 * r * std::cos(phi - 2 * std::numbers::pi * k / 3) - shift);
    std::sort(roots.z, roots.z + 3);
    return roots;
}

// ln phi of a pure fluid by Peng and Robinson (1976), eq. 15.
double lnFugacityCoefficient(double z, double A, double B) {
    const double sqrt2 = std::numbers::sqrt2;
    return z - 1 - std::log(z - B) - A / (2 * sqrt2 * B) * std::log((z + (1 + sqrt2) * B) / (z + (1 - sqrt2) * B));
}

// Venkatarathnam and Oellrich's phase identification parameter (Fluid
// Phase Equilibria 301 (2011) 225), of the equation at (T, v), with R = 1:
//   Pi = v (d2p/dvdT / dp/dT - d2p/dv2 / dp/dv),
// above 1 for a liquid, below 1 for a vapour (1 for the ideal gas).
double phaseIdentification(double T_K, double v, double Tc_K, double Pc_kPa, double kappa) {
    const double a = kOmegaA * Tc_K * Tc_K / Pc_kPa, b = kOmegaB * Tc_K / Pc_kPa;
    const double root = 1 + kappa * (1 - std::sqrt(T_K / Tc_K));
    const double alpha = root * root, dalpha = -kappa * root / std::sqrt(T_K * Tc_K);
    const double D = v * (v + 2 * b) - b * b, dD = 2 * (v + b);
    const double dpdv = -T_K / ((v - b) * (v - b)) + a * alpha * dD / (D * D);
    const double d2pdv2 = 2 * T_K / ((v - b) * (v - b) * (v - b)) + a * alpha * (2 * D - 2 * dD * dD) / (D * D * D);
    const double dpdT = 1 / (v - b) - a * dalpha / D;
    const double d2pdvdT = -1 / ((v - b) * (v - b)) + a * dalpha * dD / (D * D);
    return v * (d2pdvdT / dpdT - d2pdv2 / dpdv);
}

std::string text(double x) { return kv::shortestText(x, '.'); }

std::string stateText(double T_K, double p_kPa) { return "T = " + text(T_K) + " K, p = " + text(p_kPa) + " kPa"; }

std::string constantsText(double Tc_K, double Pc_kPa, double omega) {
    return "Tc = " + text(Tc_K) + " K, Pc = " + text(Pc_kPa) + " kPa, omega = " + text(omega);
}

bool positive(double x) { return std::isfinite(x) && x > 0; }

}  // namespace

double compressibilityPR(double T_K, double p_kPa, double Tc_K, double Pc_kPa, double omega) {
    if (!positive(T_K))
        throw StateError(
            StateError::Kind::BadTemperature, "temperature is not above 0 K: " + stateText(T_K, p_kPa), T_K, p_kPa);
    if (!positive(p_kPa))
        throw StateError(
            StateError::Kind::BadPressure, "pressure is not above 0 kPa: " + stateText(T_K, p_kPa), T_K, p_kPa);
    if (!positive(Tc_K) || !positive(Pc_kPa) || !std::isfinite(omega))
        throw StateError(StateError::Kind::BadConstants,
            "critical constants are not positive finite numbers: " + constantsText(Tc_K, Pc_kPa, omega), T_K, p_kPa);

    const double Tr = T_K / Tc_K, pr = p_kPa / Pc_kPa;
    const double kappa = kKappa[0] + (kKappa[1] + kKappa[2] * omega) * omega;
    const double root = 1 + kappa * (1 - std::sqrt(Tr));
    // A and B in reduced terms: R cancels.
    const double A = kOmegaA * root * root * pr / (Tr * Tr);
    const double B = kOmegaB * pr / Tr;
    const Cubic f{-(1 - B), A - 3 * B * B - 2 * B, -(A * B - B * B - B * B * B)};
    const Roots roots = realRoots(f);
    const double vapour = roots.z[roots.count - 1];
    // Reduced states some hundred orders of magnitude from the critical
    // point overflow A or B; no gas is there.
    if (!(std::isfinite(vapour) && vapour > B))
        throw StateError(StateError::Kind::Unsolvable,
            "the Peng-Robinson equation cannot be solved in double precision at " + stateText(T_K, p_kPa), T_K, p_kPa);

    if (Tr < 1) {
        const bool liquid = roots.count == 3 && roots.z[0] > B
                                ? lnFugacityCoefficient(roots.z[0], A, B) <= lnFugacityCoefficient(vapour, A, B)
                                : phaseIdentification(T_K, vapour * T_K / p_kPa, Tc_K, Pc_kPa, kappa) > 1;
        if (liquid)
            throw StateError(StateError::Kind::Liquid,
                "not a gas by the Peng-Robinson equation, liquid at " + stateText(T_K, p_kPa) +
                    " (below the critical temperature, at or above the vapour pressure the equation implies)",
                T_K, p_kPa);
    }
    return vapour;
}

InletGas gasAt(const Gas& gas, double T_K, double p_kPa) {
    return {&gas, gas.M_kgkmol, gas.gamma, compressibilityPR(T_K, p_kPa, gas.Tc_K, gas.Pc_kPa, gas.omega), gas.mu_mPas};
}

}  // namespace fluid
