#include "Factors.h"

#include <algorithm>
#include <cmath>

namespace iec {

namespace {

double squared(double v) { return v * v; }

// (C/d²)², the valve's capacity per area that every fittings term scales with.
double capacityPerArea2(double C, double d_mm) { return squared(C / (d_mm * d_mm)); }

}  // namespace

Fittings fittings(double d_mm, double D1_mm, double D2_mm) {
    Fittings f;
    if (d_mm < D1_mm) {
        const double b2 = squared(d_mm / D1_mm);
        f.zeta1 = 0.5 * squared(1 - b2);
        f.zetaB1 = 1 - b2 * b2;
    }
    if (d_mm < D2_mm) {
        const double b2 = squared(d_mm / D2_mm);
        f.zeta2 = 1.0 * squared(1 - b2);
        f.zetaB2 = 1 - b2 * b2;
    }
    return f;
}

double pipingGeometryFactor(const Fittings& f, double C, double d_mm) {
    return 1 / std::sqrt(1 + f.sum() / N2 * capacityPerArea2(C, d_mm));
}

double recoveryWithFittings(double FL, const Fittings& f, double C, double d_mm) {
    return FL / std::sqrt(1 + FL * FL / N2 * f.inlet() * capacityPerArea2(C, d_mm));
}

double differentialRatioWithFittings(double xT, double FP, const Fittings& f, double C, double d_mm) {
    return (xT / (FP * FP)) / (1 + xT * f.inlet() / N5 * capacityPerArea2(C, d_mm));
}

double criticalPressureRatioFactor(double pv_kPa, double pc_kPa) { return 0.96 - 0.28 * std::sqrt(pv_kPa / pc_kPa); }

double specificHeatRatioFactor(double gamma) { return gamma / kGammaAir; }

double expansionFactor(double x, double Fgamma, double xT) {
    const double limit = Fgamma * xT;
    if (x >= limit) return 2.0 / 3.0;
    return 1 - x / (3 * limit);
}

double valveReynoldsNumber(double Q_over_nu, double Fd, double C, double FL, double D_mm) {
    const double D2 = D_mm * D_mm;
    return N4 * Fd * Q_over_nu / std::sqrt(C * FL) * std::sqrt(std::sqrt(FL * FL * C * C / (N2 * D2 * D2) + 1));
}

namespace {

// The two equations of FR for a trim whose n is given.
ReynoldsFactor reynoldsFactor(double Rev, double n, double FL) {
    const double laminar = 0.026 / FL * std::sqrt(n * Rev);
    if (Rev < 10) return {std::min(laminar, 1.0), true};
    const double transitional = 1 + 0.33 * std::sqrt(FL) / std::sqrt(std::sqrt(n)) * std::log10(Rev / 10000);
    const double fr = std::min({laminar, transitional, 1.0});
    return {fr, laminar <= transitional && laminar < 1};
}

}  // namespace

ReynoldsFactor reynoldsFactorFullTrim(double Rev, double C, double FL, double d_mm) {
    const double n1 = N2 / capacityPerArea2(C, d_mm);
    return reynoldsFactor(Rev, n1, FL);
}

ReynoldsFactor reynoldsFactorReducedTrim(double Rev, double C, double FL, double d_mm) {
    const double n2 = 1 + N32 * std::cbrt(squared(C / (d_mm * d_mm)));
    return reynoldsFactor(Rev, n2, FL);
}

bool isFullSizeTrim(double C, double d_mm) { return C / (d_mm * d_mm) >= 0.016 * N18; }

}  // namespace iec
