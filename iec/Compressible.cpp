// Compressible flow, shared by gas and steam: Fγ, x, Y, the choked limit
// Fγ·xT (xTP with fittings), FP and xTP by the fixed point, and the
// non-turbulent procedure.

#include <cmath>

#include "Detail.h"

namespace iec::detail {

namespace {

struct CompressibleState {
    double C;
    double FP;
    double xTP;
    double Y;
    bool choked;
};

// The variant of a form's equation: the standard numbers the three forms
// together, then the same with fittings, choked, choked with fittings.
Equation variant(Equation plain, bool fittings, bool choked) {
    static_assert(
        static_cast<int>(Equation::GasMassDensityFittings) - static_cast<int>(Equation::GasMassDensity) == 3 &&
        static_cast<int>(Equation::GasMassDensityChoked) - static_cast<int>(Equation::GasMassDensity) == 6 &&
        static_cast<int>(Equation::GasVolumeChokedFittings) - static_cast<int>(Equation::GasVolume) == 9);
    return static_cast<Equation>(static_cast<int>(plain) + (fittings ? 3 : 0) + (choked ? 6 : 0));
}

}  // namespace

void sizeCompressible(const Compressible& c, Result& r) {
    const double x = (c.p1_kPa - c.p2_kPa) / c.p1_kPa;
    r.x = x;
    r.fgamma = c.Fgamma;
    r.equations.push_back(Equation::SpecificHeatRatio);

    // Choked when x ≥ Fγ xTP; xTP takes xT's place in Y as in the test.
    const auto turbulent = [&](double FP, double xTP) {
        const bool choked = x >= c.Fgamma * xTP;
        const double Y = expansionFactor(x, c.Fgamma, xTP);
        const double xUsed = choked ? c.Fgamma * xTP : x;
        return CompressibleState{c.K / (FP * Y * std::sqrt(xUsed)), FP, xTP, Y, choked};
    };
    const CompressibleState plain = turbulent(1, c.xT);
    CompressibleState state = plain;
    const std::optional<Geometry>& g = c.geometry;
    if (g && g->hasFittings) {
        const Iterated<CompressibleState> it = fixedPoint<CompressibleState>(plain.C, [&](double C) {
            const double FP = pipingGeometryFactor(g->fittings, C, g->d_mm);
            return turbulent(FP, differentialRatioWithFittings(c.xT, FP, g->fittings, C, g->d_mm));
        });
        state = converged(it);
        r.fittingSteps = it.steps();
    }

    const bool reynolds = g && c.W_over_mu && c.fd && c.fl;
    double rev = 0;
    if (reynolds) rev = valveReynoldsNumber(*c.W_over_mu, *c.fd, state.C, *c.fl, g->D1_mm);
    if (reynolds && rev < kTurbulentReynolds) {
        r.y = plain.Y;
        r.equations.push_back(Equation::Expansion);
        sizeNonTurbulent({plain.C, plain.choked, variant(c.plain, false, plain.choked), c.c1NonTurbulent,
                             c.nonTurbulent, *c.W_over_mu, *c.fd, *c.fl},
            *g, r);
        return;
    }
    r.kv = state.C;
    r.choked = state.choked;
    r.y = state.Y;
    if (g && g->hasFittings) {
        r.fp = state.FP;
        r.xtp = state.xTP;
        r.equations.push_back(Equation::PipingGeometry);
        r.equations.push_back(Equation::DifferentialRatioFittings);
        r.equations.push_back(Equation::Expansion);
        r.equations.push_back(variant(c.plain, true, state.choked));
    } else {
        r.equations.push_back(Equation::Expansion);
        r.equations.push_back(variant(c.plain, false, state.choked));
    }
    if (reynolds) {
        r.regime = Regime::Turbulent;
        r.rev = rev;
        r.equations.push_back(Equation::ReynoldsNumber);
        return;
    }
    r.regime = Regime::AssumedTurbulent;
    if (!g) {
        r.assumptions.push_back(Assumption::TurbulentNoDiameter);
        return;
    }
    if (!c.W_over_mu) r.assumptions.push_back(Assumption::TurbulentNoViscosity);
    if (!c.fd) r.assumptions.push_back(Assumption::TurbulentNoFd);
    if (!c.fl) r.assumptions.push_back(Assumption::TurbulentNoFl);
}

}  // namespace iec::detail
