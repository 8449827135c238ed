#pragma once
// The standard's factors, one function each, the quantity and its equation
// named above it. Units as the constants table takes them: pressures in kPa,
// diameters in mm, flows in m³/h or kg/h, ν in m²/s.

#include "Constants.h"

namespace iec {

// The velocity-head loss coefficients of reducers and expanders around a
// valve of size d between pipes D1 and D2 (no fitting where D = d).
struct Fittings {
    double zeta1 = 0;   // ζ1 = 0.5 (1 − (d/D1)²)², inlet reducer
    double zeta2 = 0;   // ζ2 = 1.0 (1 − (d/D2)²)², outlet expander
    double zetaB1 = 0;  // ζB1 = 1 − (d/D1)⁴, Bernoulli coefficient, inlet
    double zetaB2 = 0;  // ζB2 = 1 − (d/D2)⁴, Bernoulli coefficient, outlet
    // Σζ = ζ1 + ζ2 + ζB1 − ζB2
    double sum() const { return zeta1 + zeta2 + zetaB1 - zetaB2; }
    // ζi = ζ1 + ζB1, the inlet fittings only
    double inlet() const { return zeta1 + zetaB1; }
};

// ζ1, ζ2, ζB1, ζB2 (eqs. 21-24); d ≤ D1, d ≤ D2. The inlet terms only where
// d < D1 and the outlet terms only where d < D2, so a pipe of the valve's
// size gives exactly zero.
Fittings fittings(double d_mm, double D1_mm, double D2_mm);

// FP, piping geometry factor (eq. 20): 1 / √(1 + Σζ/N2 · (C/d²)²).
double pipingGeometryFactor(const Fittings& f, double C, double d_mm);

// FLP, FL with the inlet fittings only (eq. 33):
// FL / √(1 + FL²/N2 · ζi · (C/d²)²).
double recoveryWithFittings(double FL, const Fittings& f, double C, double d_mm);

// xTP, xT with the fittings (eq. 39): (xT/FP²) / (1 + xT·ζi/N5 · (C/d²)²).
double differentialRatioWithFittings(double xT, double FP, const Fittings& f, double C, double d_mm);

// FF, liquid critical pressure ratio factor (eq. 35): 0.96 − 0.28 √(pv/pc).
double criticalPressureRatioFactor(double pv_kPa, double pc_kPa);

// Fγ, specific heat ratio factor (eq. 38): γ / 1.40.
double specificHeatRatioFactor(double gamma);

// Y, expansion factor (eq. 36): 1 − x/(3 Fγ xT), with xTP in place of xT
// where there are fittings; 2/3 at and beyond the choked limit x = Fγ xT.
double expansionFactor(double x, double Fgamma, double xT);

// Rev, valve Reynolds number (eq. 26), with Q/ν in (m³/h)/(m²/s):
// N4 Fd (Q/ν) / √(C FL) · (FL² C²/(N2 D⁴) + 1)^¼, D the upstream pipe's
// inner diameter (the valve's size where there is no reducer).
double valveReynoldsNumber(double Q_over_nu, double Fd, double C, double FL, double D_mm);

// FR, Reynolds number factor, never above 1, and which of its two
// equations gave it.
struct ReynoldsFactor {
    double fr;
    bool laminar;  // the laminar equation (the lesser, or Rev < 10) gave FR
};

// Full-size trim (eqs. 27-29): n1 = N2/(C/d²)²,
// FR = min(1 + 0.33 √FL / n1^¼ · log10(Rev/10000), 0.026/FL · √(n1 Rev)),
// the second alone when Rev < 10.
ReynoldsFactor reynoldsFactorFullTrim(double Rev, double C, double FL, double d_mm);

// Reduced trim (eqs. 30-32): the same with n2 = 1 + N32 (C/d²)^⅔.
ReynoldsFactor reynoldsFactorReducedTrim(double Rev, double C, double FL, double d_mm);

// The trim rule of the non-turbulent procedure: full-size trim when
// C/d² ≥ 0.016 N18.
bool isFullSizeTrim(double C, double d_mm);

}  // namespace iec
