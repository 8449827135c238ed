#include "Detail.h"

#include <cfloat>
#include <cmath>
#include <utility>

#include "Iteration.h"
#include "NumberText.h"

namespace iec::detail {

Error fieldError(ErrorKind kind, std::string_view field, std::string_view what, const ErrorValues& values) {
    std::string message(field);
    message += ": ";
    message += what;
    return Error(kind, std::string(field), std::move(message), std::nullopt, values);
}

void fail(ErrorKind kind, std::string_view field, std::string_view what, const ErrorValues& values) {
    throw fieldError(kind, field, what, values);
}

void requirePositive(double v, std::string_view field) {
    if (!(v > 0))
        fail(ErrorKind::NotPositive, field, "must be above zero, not " + kv::shortestText(v, '.'),
            {.value = v, .limit = 0});
}

void requireNonNegative(double v, std::string_view field) {
    if (v < 0)
        fail(ErrorKind::Negative, field, "must not be below zero, not " + kv::shortestText(v, '.'),
            {.value = v, .limit = 0});
}

void requireFactor(double v, std::string_view field) {
    requirePositive(v, field);
    if (v > 1)
        fail(ErrorKind::AboveOne, field, "must not be above 1, not " + kv::shortestText(v, '.'),
            {.value = v, .limit = 1});
}

void requireOptional(const std::optional<double>& v, std::string_view field, void (*check)(double, std::string_view)) {
    if (v) check(*v, field);
}

void requirePressures(double p1_kPa, double p2_kPa) {
    requirePositive(p1_kPa, "p1");
    requirePositive(p2_kPa, "p2");
    if (p2_kPa >= p1_kPa)
        fail(ErrorKind::NoPressureDrop, "p2",
            "must be below p1 (" + kv::shortestText(p1_kPa, '.') + " kPa), not " + kv::shortestText(p2_kPa, '.') +
                " kPa",
            {.value = p2_kPa, .limit = p1_kPa});
}

void requireOneFlow(
    const std::optional<double>& volume, std::string_view volumeField, const std::optional<double>& w_kgh) {
    if (volume && w_kgh) fail(ErrorKind::BothFlows, "w", "give either " + std::string(volumeField) + " or w, not both");
    if (!volume && !w_kgh) fail(ErrorKind::NoFlow, volumeField, "give the flow: " + std::string(volumeField) + " or w");
    requireOptional(volume, volumeField, requirePositive);
    requireOptional(w_kgh, "w", requirePositive);
}

std::optional<Geometry> geometry(const std::optional<double>& d_mm, const std::optional<double>& d1_mm,
    const std::optional<double>& d2_mm, Result& r) {
    if (!d_mm) {
        if (d1_mm || d2_mm)
            fail(ErrorKind::Missing, "d",
                std::string("the valve size is needed with the pipe size ") + (d1_mm ? "d1" : "d2"));
        r.assumptions.push_back(Assumption::NoReducers);
        return std::nullopt;
    }
    requirePositive(*d_mm, "d");
    requireOptional(d1_mm, "d1", requirePositive);
    requireOptional(d2_mm, "d2", requirePositive);
    Geometry g{*d_mm, d1_mm.value_or(*d_mm), d2_mm.value_or(*d_mm), {}, false};
    if (!d1_mm) r.assumptions.push_back(Assumption::InletPipeIsValveSize);
    if (!d2_mm) r.assumptions.push_back(Assumption::OutletPipeIsValveSize);
    // The standard's loss coefficients are those of reducers and expanders
    // to a smaller valve; a pipe narrower than the valve has none.
    if (g.D1_mm < g.d_mm)
        fail(ErrorKind::PipeBelowValve, "d1",
            "the upstream pipe (" + kv::shortestText(g.D1_mm, '.') + " mm) must not be narrower than the valve (" +
                kv::shortestText(g.d_mm, '.') + " mm)",
            {.value = g.D1_mm, .limit = g.d_mm});
    if (g.D2_mm < g.d_mm)
        fail(ErrorKind::PipeBelowValve, "d2",
            "the downstream pipe (" + kv::shortestText(g.D2_mm, '.') + " mm) must not be narrower than the valve (" +
                kv::shortestText(g.d_mm, '.') + " mm)",
            {.value = g.D2_mm, .limit = g.d_mm});
    g.fittings = fittings(g.d_mm, g.D1_mm, g.D2_mm);
    g.hasFittings = g.D1_mm > g.d_mm || g.D2_mm > g.d_mm;
    return g;
}

void sizeNonTurbulent(const NonTurbulentCase& c, const Geometry& g, Result& r) {
    if (g.hasFittings) r.assumptions.push_back(Assumption::FittingsIgnoredNonTurbulent);
    double ci = kTrialFactor * c.cTurbulent;
    for (int trial = 1; trial <= kMaxReynoldsTrials; ++trial) {
        const double rev = valveReynoldsNumber(c.Q_over_nu, c.Fd, ci, c.FL, g.D1_mm);
        const bool fullTrim = isFullSizeTrim(ci, g.d_mm);
        const ReynoldsFactor fr =
            fullTrim ? reynoldsFactorFullTrim(rev, ci, c.FL, g.d_mm) : reynoldsFactorReducedTrim(rev, ci, c.FL, g.d_mm);
        // Far beyond the capacities valves have (Ci/d² large, Rev small) the
        // transitional equation falls below zero: no C is found there.
        const double ciPerD2 = ci / (g.d_mm * g.d_mm);
        if (!(fr.fr > 0))
            throw Error(ErrorKind::NoConvergence, "",
                "the non-turbulent procedure found no flow coefficient: at the trial Ci = " +
                    kv::shortestText(ci, '.') + " (Ci/d² = " + kv::shortestText(ciPerD2, '.') + ") FR is " +
                    kv::shortestText(fr.fr, '.') + ", outside the range of its equations",
                std::nullopt, {.ci = ci, .ciPerD2 = ciPerD2, .fr = fr.fr});
        const double C = c.c1 / fr.fr;
        if (!std::isfinite(C) || !std::isfinite(rev)) overflow();
        if (C <= ci) {
            r.kv = ci;
            r.c_fr = C;
            r.choked = c.choked;
            r.regime = fr.laminar ? Regime::Laminar : Regime::Transitional;
            r.rev = rev;
            r.fr = fr.fr;
            r.ci = ci;
            r.reynoldsTrials = trial;
            r.fittingSteps = 0;
            r.equations.push_back(c.turbulent);
            r.equations.push_back(Equation::ReynoldsNumber);
            r.equations.push_back(fullTrim ? Equation::ReynoldsFactorFullTrim : Equation::ReynoldsFactorReducedTrim);
            r.equations.push_back(c.equation);
            return;
        }
        ci *= kTrialFactor;
    }
    throw Error(ErrorKind::NoConvergence, "",
        "the non-turbulent procedure found no flow coefficient in " + std::to_string(kMaxReynoldsTrials) +
            " trials: raising the trial Ci lowers FR faster than it raises Ci",
        std::nullopt, {.ci = ci / kTrialFactor, .steps = kMaxReynoldsTrials});
}

void overflow() { throw Error(ErrorKind::Overflow, "", "the inputs lead to a value outside the range of double"); }

void finish(Result& r) {
    r.cv = kCvPerKv * r.kv;
    if (!std::isfinite(r.kv) || !std::isfinite(r.cv)) overflow();
    // Every factor, unrolled: which members they are is known when this is
    // compiled, so each check is a load and a test.
    const bool finite = [&r]<std::size_t... i>(std::index_sequence<i...>) {
        const auto finiteOrUnused = [](const std::optional<double>& v) { return !v || std::isfinite(*v); };
        return (finiteOrUnused(r.*kResultFactors[i].value) && ...);
    }
    (std::make_index_sequence<kResultFactors.size()>());
    if (!finite) overflow();
    // A Kv that underflowed to zero or a denormal has lost its digits.
    if (!(r.kv >= DBL_MIN)) overflow();
}

}  // namespace iec::detail
