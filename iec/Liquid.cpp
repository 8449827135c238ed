// Incompressible flow: C from Q (or W/ρ1), ΔP, ρ1/ρ0, FL, FF, and with
// reducers FP and FLP; non-turbulent flow with FR.

#include <cmath>

#include "Detail.h"
#include "NumberText.h"

namespace iec {

using namespace detail;

namespace {

void check(const LiquidInput& in) {
    requirePressures(in.p1_kPa, in.p2_kPa);
    requireOneFlow(in.q_m3h, "q", in.w_kgh);
    requirePositive(in.rho_kgm3, "rho");
    requirePositive(in.pc_kPa, "pc");
    requireNonNegative(in.pv_kPa, "pv");
    if (in.pv_kPa >= in.pc_kPa)
        fail(ErrorKind::PvAbovePc, "pv",
            "must be below pc (" + kv::shortestText(in.pc_kPa, '.') + " kPa), not " + kv::shortestText(in.pv_kPa, '.') +
                " kPa",
            {.value = in.pv_kPa, .limit = in.pc_kPa});
    // At pv = p1 the liquid enters saturated, which the equations cover.
    if (in.pv_kPa > in.p1_kPa)
        fail(ErrorKind::BoilingAtInlet, "pv",
            "must not be above p1 (" + kv::shortestText(in.p1_kPa, '.') + " kPa), not " +
                kv::shortestText(in.pv_kPa, '.') + " kPa: the liquid would boil before the valve",
            {.value = in.pv_kPa, .limit = in.p1_kPa});
    requireFactor(in.fl, "fl");
    requireOptional(in.fd, "fd", requireFactor);
    requireOptional(in.mu_mPas, "mu", requirePositive);
}

// One evaluation of the turbulent equations at the trial C.
struct LiquidState {
    double C;
    double FP;
    double FLP;
    bool choked;
};

}  // namespace

Result sizeLiquid(const LiquidInput& in) {
    check(in);
    Result r;
    const std::optional<Geometry> g = geometry(in.d_mm, in.d1_mm, in.d2_mm, r);

    const double Q = in.q_m3h ? *in.q_m3h : *in.w_kgh / in.rho_kgm3;
    const double dP = in.p1_kPa - in.p2_kPa;
    const double relativeDensity = in.rho_kgm3 / kRho0_kgm3;
    const double FL = in.fl;
    const double FF = criticalPressureRatioFactor(in.pv_kPa, in.pc_kPa);
    const double dPmax = in.p1_kPa - FF * in.pv_kPa;  // p1 − FF·pv
    r.ff = FF;
    r.flashing = in.p2_kPa < in.pv_kPa;
    r.rho1_kgm3 = in.rho_kgm3;
    r.equations.push_back(Equation::CriticalPressureRatio);

    // C, non-choked turbulent (eq. 1); choked (eq. 3); with fittings FP and
    // FLP (eqs. 2 and 4): choked when ΔP ≥ (FLP/FP)² (p1 − FF pv).
    const double c1 = Q / N1 * std::sqrt(relativeDensity / dP);
    const auto turbulent = [&](double FP, double FLP) {
        const double ratio = FLP / FP;
        const bool choked = dP >= ratio * ratio * dPmax;
        const double C = choked ? Q / (N1 * FLP) * std::sqrt(relativeDensity / dPmax) : c1 / FP;
        return LiquidState{C, FP, FLP, choked};
    };
    const LiquidState plain = turbulent(1, FL);
    LiquidState state = plain;
    if (g && g->hasFittings) {
        const Iterated<LiquidState> it = fixedPoint<LiquidState>(plain.C, [&](double C) {
            const double FP = pipingGeometryFactor(g->fittings, C, g->d_mm);
            return turbulent(FP, recoveryWithFittings(FL, g->fittings, C, g->d_mm));
        });
        state = converged(it);
        r.fittingSteps = it.steps();
    }

    const bool reynolds = g && in.mu_mPas && in.fd;
    double rev = 0;
    double Q_over_nu = 0;
    if (reynolds) {
        Q_over_nu = Q / (*in.mu_mPas * 1e-3 / in.rho_kgm3);
        rev = valveReynoldsNumber(Q_over_nu, *in.fd, state.C, FL, g->D1_mm);
        r.mu_mPas = in.mu_mPas;
    }
    if (reynolds && rev < kTurbulentReynolds) {
        // C, non-turbulent (eq. 5): C1/FR with C1 the non-choked turbulent C.
        sizeNonTurbulent({plain.C, plain.choked, plain.choked ? Equation::LiquidChoked : Equation::LiquidTurbulent, c1,
                             Equation::LiquidNonTurbulent, Q_over_nu, *in.fd, FL},
            *g, r);
    } else {
        r.kv = state.C;
        r.choked = state.choked;
        if (g && g->hasFittings) {
            r.fp = state.FP;
            r.flp = state.FLP;
            r.equations.push_back(Equation::PipingGeometry);
            r.equations.push_back(Equation::RecoveryWithFittings);
            r.equations.push_back(state.choked ? Equation::LiquidChokedFittings : Equation::LiquidTurbulentFittings);
        } else {
            r.equations.push_back(state.choked ? Equation::LiquidChoked : Equation::LiquidTurbulent);
        }
        if (reynolds) {
            r.regime = Regime::Turbulent;
            r.rev = rev;
            r.equations.push_back(Equation::ReynoldsNumber);
        } else {
            r.regime = Regime::AssumedTurbulent;
            if (!g) {
                r.assumptions.push_back(Assumption::TurbulentNoDiameter);
            } else {
                if (!in.mu_mPas) r.assumptions.push_back(Assumption::TurbulentNoViscosity);
                if (!in.fd) r.assumptions.push_back(Assumption::TurbulentNoFd);
            }
        }
    }
    finish(r);
    return r;
}

}  // namespace iec
