#pragma once
// The two iterations of a sizing and how they stop.

#include <cmath>

namespace iec {

// The fittings fixed point C = f(C) (FP, FLP and xTP depend on C) stops when
// C is within this of the fixed point, relative: when the last step, and
// the rest it foretells at the steps' rate of contraction r (the geometric
// tail r/(1 − r) of it), are both no more than this.
inline constexpr double kFixedPointTolerance = 1e-10;
inline constexpr int kMaxFixedPointSteps = 1000;
// Reducers cannot raise the needed C a thousandfold over the valve alone: an
// iteration that climbs past this has no fixed point and would climb forever.
inline constexpr double kMaxFittingsGrowth = 1e3;

// The non-turbulent procedure raises its trial Ci by 30 % per trial.
inline constexpr double kTrialFactor = 1.3;
inline constexpr int kMaxReynoldsTrials = 200;

enum class Outcome { Converged, StepLimit, Diverged };

// The last state of an iteration; its numbers are reachable only when it
// converged, so nobody can take an unconverged C for an answer.
template <class State>
class Iterated {
public:
    Iterated(State state, int steps, Outcome outcome) : state_(state), steps_(steps), outcome_(outcome) {}
    int steps() const { return steps_; }
    Outcome outcome() const { return outcome_; }
    bool converged() const { return outcome_ == Outcome::Converged; }
    // Null unless converged.
    const State* state() const { return converged() ? &state_ : nullptr; }

private:
    State state_;
    int steps_;
    Outcome outcome_;
};

// Iterates C_{k+1} = f(C_k) from C0, f returning a State whose member C is the
// new C. A larger C lowers FP, which asks for a larger C again: where the
// fittings are too tight for the flow, there is no fixed point and the
// sequence climbs past every bound.
template <class State, class F>
Iterated<State> fixedPoint(double C0, F f) {
    double C = C0;
    double lastStep = 0;
    State s = f(C);
    for (int step = 1;; ++step) {
        if (!std::isfinite(s.C) || s.C > kMaxFittingsGrowth * C0) return {s, step, Outcome::Diverged};
        const double change = std::fabs(s.C - C);
        const double tolerance = kFixedPointTolerance * s.C;
        if (change <= tolerance) {
            const double r = lastStep > 0 ? change / lastStep : 0;
            if (change == 0 || (r < 1 && change * r / (1 - r) <= tolerance)) return {s, step, Outcome::Converged};
        }
        if (step == kMaxFixedPointSteps) return {s, step, Outcome::StepLimit};
        lastStep = change;
        C = s.C;
        s = f(C);
    }
}

}  // namespace iec
