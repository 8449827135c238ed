#pragma once
// What the three sizings share: the checks of their inputs, the pipe
// geometry, the non-turbulent procedure and the last checks of a result.

#include <optional>
#include <string>
#include <string_view>

#include "Factors.h"
#include "Iteration.h"
#include "Sizing.h"

namespace iec::detail {

// The error of this field, its message "field: what", with the numbers it
// quotes.
Error fieldError(ErrorKind kind, std::string_view field, std::string_view what, const ErrorValues& values = {});
[[noreturn]] void fail(ErrorKind kind, std::string_view field, std::string_view what, const ErrorValues& values = {});

// Each throws Error naming the field when the value is outside its range.
void requirePositive(double v, std::string_view field);
void requireNonNegative(double v, std::string_view field);
void requireFactor(double v, std::string_view field);  // in (0, 1]
void requireOptional(const std::optional<double>& v, std::string_view field, void (*check)(double, std::string_view));
// p1 > 0, p2 > 0 and p2 < p1.
void requirePressures(double p1_kPa, double p2_kPa);
// Exactly one of the volume flow (field `volume`) and w.
void requireOneFlow(
    const std::optional<double>& volume, std::string_view volumeField, const std::optional<double>& w_kgh);

// The valve and its pipes, when d is given.
struct Geometry {
    double d_mm;
    double D1_mm;
    double D2_mm;
    Fittings fittings;
    bool hasFittings;  // some pipe is wider than the valve
};

// Checks d, d1, d2 and records what was assumed; empty without d.
std::optional<Geometry> geometry(const std::optional<double>& d_mm, const std::optional<double>& d1_mm,
    const std::optional<double>& d2_mm, Result& r);

// The non-turbulent procedure: trial Ci = 1.3 C from the turbulent C; Rev
// and FR at Ci (full-size trim when Ci/d² ≥ 0.016 N18, else reduced trim);
// C from the non-turbulent equation, which is C1/FR where C1 is that
// equation's C at FR = 1; Ci accepted when C ≤ Ci, else Ci raised by 30 %.
// The accepted Ci is the flow coefficient the procedure yields.
struct NonTurbulentCase {
    double cTurbulent;   // without fittings, whose effect here is unknown
    bool choked;         // the choked test without fittings
    Equation turbulent;  // the equation that gave cTurbulent
    double c1;
    Equation equation;  // the non-turbulent equation
    double Q_over_nu;   // (m³/h)/(m²/s)
    double Fd;
    double FL;
};

// Runs the procedure and fills r: kv (the accepted Ci), the flow state, the
// regime, Rev, FR, Ci, C/FR, the trials, and the equations from the
// turbulent one on.
void sizeNonTurbulent(const NonTurbulentCase& c, const Geometry& g, Result& r);

// Rev ≥ 10000 at the turbulent C: turbulent flow.
inline constexpr double kTurbulentReynolds = 10000;

// A value outside double's range arose (beyond it, or a Kv below its
// normal numbers).
[[noreturn]] void overflow();

// The state of a converged fittings iteration, or the error saying why
// there is none.
template <class State>
const State& converged(const Iterated<State>& it) {
    if (const State* s = it.state()) return *s;
    if (it.outcome() == Outcome::Diverged)
        throw Error(ErrorKind::NoFixedPoint, "",
            "no flow coefficient satisfies the equations with these reducers: at this "
            "flow the fittings alone take more than the pressure drop");
    throw Error(ErrorKind::NoConvergence, "",
        "the fittings iteration did not converge in " + std::to_string(kMaxFixedPointSteps) + " steps", std::nullopt,
        {.steps = kMaxFixedPointSteps});
}

// Fills cv and checks that every number of the result is finite.
void finish(Result& r);

}  // namespace iec::detail

namespace iec::detail {

// A compressible sizing once its medium is known: C = K / (FP Y √x'), where
// x' is x, or Fγ xTP at and beyond the choked limit (where Y = 2/3), and K
// holds the flow and the medium's state in the form of one of the standard's
// equations.
struct Compressible {
    double p1_kPa;
    double p2_kPa;
    double Fgamma;
    double xT;
    double K;
    // The form's equation, non-choked without fittings (eq. 6, 7 or 8); the
    // fittings and choked variants follow from it.
    Equation plain;
    std::optional<Geometry> geometry;
    // For the Reynolds number; each empty when not given.
    std::optional<double> W_over_mu;  // W/μ = Q/ν, in (kg/h)/(Pa s) = (m³/h)/(m²/s)
    std::optional<double> fd;
    std::optional<double> fl;
    double c1NonTurbulent;  // the non-turbulent equation's C at FR = 1
    Equation nonTurbulent;
};

// Fills r's flow state, regime, factors, equations and kv.
void sizeCompressible(const Compressible& c, Result& r);

}  // namespace iec::detail
