// Sizing by IEC 60534-2-1: the worked examples of the standard's annex, the
// flow-state thresholds from both sides, the fittings fixed point and the
// non-turbulent procedure, and the errors with their fields and kinds.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>

#include "Examples.h"
#include "Factors.h"
#include "Iteration.h"
#include "Sizing.h"

namespace iec {
namespace {

// The annex's examples in its order (Examples.h), as the tests below take them.
constexpr auto example1 = &examples::waterGlobeValve;
constexpr auto example2 = &examples::waterBallValve;
constexpr auto example3 = &examples::carbonDioxide;
constexpr auto example4 = &examples::argon;

// Water at 15 ℃ (relative density 1) through a valve with FL = 1 and no
// vapour pressure: liquid cases whose C is plain arithmetic.
LiquidInput plainWater(double p1, double p2) {
    return {.p1_kPa = p1, .p2_kPa = p2, .rho_kgm3 = 999.1, .pv_kPa = 0, .pc_kPa = 22064, .fl = 1};
}

double relative(double a, double b) { return std::fabs(a - b) / std::fabs(b); }

// The printed values we know: Kv 165 for the first example, FF 0.944 for
// both, Kv 238 for the second, each to the three digits the annex prints
// (python3-fluids' documentation, which says its results match these two
// examples, gives 164.995 and 238.058). Rev ≈ 2.97·10⁶ is not a printed
// value we could confirm: it is fluids' Reynolds_valve at the printed
// C = 165 and ν = 3.26·10⁻⁷ m²/s (2 966 985). The printed results of the
// carbon-dioxide and argon examples could not be found reliably, so those
// examples are checked step by step against hand calculation here and
// against python3-fluids in compare_with_fluids.py. Each test also pins the
// four digits Sizing.h gives for its example.
TEST(WorkedExample, WaterGlobeValve) {
    const Result r = sizeLiquid(example1());
    EXPECT_NEAR(r.kv, 165.0, 0.05);
    EXPECT_NEAR(*r.ff, 0.9442, 0.00005);
    EXPECT_FALSE(r.choked);
    EXPECT_FALSE(r.flashing);
    EXPECT_EQ(r.regime, Regime::Turbulent);
    EXPECT_NEAR(*r.rev, 2.967e6, 0.0005e6);
    // Eq. (1) by hand: 360/0.1 · √((965.4/999.1)/460).
    EXPECT_LT(relative(r.kv, 360 / 0.1 * std::sqrt((965.4 / 999.1) / 460)), 1e-15);
    EXPECT_DOUBLE_EQ(r.cv, 1.1561 * r.kv);
    EXPECT_FALSE(r.fp);
    EXPECT_EQ(r.fittingSteps, 0);
    EXPECT_EQ(r.reynoldsTrials, 0);
}

TEST(WorkedExample, WaterBallValve) {
    const Result r = sizeLiquid(example2());
    EXPECT_NEAR(r.kv, 238.1, 0.05);
    EXPECT_TRUE(r.choked);
    EXPECT_FALSE(r.flashing);
    EXPECT_EQ(r.regime, Regime::Turbulent);
    // Eq. (3) by hand, with FF = 0.96 − 0.28 √(70.1/22120).
    const double FF = 0.96 - 0.28 * std::sqrt(70.1 / 22120);
    EXPECT_LT(relative(r.kv, 360 / (0.1 * 0.6) * std::sqrt((965.4 / 999.1) / (680 - FF * 70.1))), 1e-15);
    ASSERT_FALSE(r.equations.empty());
    EXPECT_EQ(equationNumber(r.equations[1]), "(3)");
}

TEST(WorkedExample, CarbonDioxide) {
    const Result r = sizeGas(example3());
    EXPECT_NEAR(r.kv, 70.89, 0.005);
    EXPECT_NEAR(*r.fp, 0.8669, 0.00005);
    EXPECT_NEAR(*r.xtp, 0.6253, 0.00005);
    EXPECT_NEAR(*r.y, 0.6876, 0.00005);
    EXPECT_FALSE(r.choked);
    EXPECT_EQ(r.regime, Regime::Turbulent);
    EXPECT_NEAR(*r.x, 370.0 / 680, 1e-15);
    EXPECT_NEAR(*r.fgamma, 1.30 / 1.40, 1e-15);
    // The answer is a fixed point: FP and xTP evaluated at the result's own
    // Kv, Y with xTP, and eq. (11) giving that Kv back.
    const Fittings f = fittings(50, 80, 100);
    EXPECT_DOUBLE_EQ(f.sum(), 0.6580810546875);  // exact in binary
    const double FP = 1 / std::sqrt(1 + f.sum() / 1.6e-3 * std::pow(r.kv / 2500, 2));
    const double xTP = 0.6 / (FP * FP) / (1 + 0.6 * f.inlet() / 1.8e-3 * std::pow(r.kv / 2500, 2));
    const double Y = 1 - *r.x / (3 * *r.fgamma * xTP);
    EXPECT_LT(relative(*r.fp, FP), 1e-9);
    EXPECT_LT(relative(*r.xtp, xTP), 1e-9);
    EXPECT_LT(relative(*r.y, Y), 1e-9);
    const double kv = 3800 / (24.6 * FP * 680 * Y) * std::sqrt(44.01 * 433 * 0.988 / *r.x);
    EXPECT_LT(relative(r.kv, kv), 1e-9);
    EXPECT_GT(r.fittingSteps, 1);
    EXPECT_LE(r.fittingSteps, 40);
    // Without the reducers the same gas needs eq. (8) alone: about 62.7.
    GasInput bare = example3();
    bare.d1_mm.reset();
    bare.d2_mm.reset();
    EXPECT_NEAR(sizeGas(bare).kv, 62.7, 0.05);
}

TEST(WorkedExample, Argon) {
    const Result r = sizeGas(example4());
    // Kv is the accepted trial Ci; C/FR there is 0.02018.
    EXPECT_NEAR(r.kv, 0.02145, 0.000005);
    EXPECT_FALSE(r.choked);
    EXPECT_NEAR(*r.x, 150.0 / 280, 1e-15);       // 0.536
    EXPECT_NEAR(*r.fgamma, 1.67 / 1.40, 1e-15);  // 1.193
    ASSERT_TRUE(r.rev && r.fr && r.ci);
    EXPECT_EQ(r.regime, Regime::Transitional);
    EXPECT_NEAR(*r.rev, 497.6, 0.05);
    EXPECT_NEAR(*r.fr, 0.6007, 0.00005);
    EXPECT_NEAR(*r.ci, 0.02145, 0.000005);
    // A small-flow trim: Ci/d² below 0.016·N18, so FR from n2.
    EXPECT_LT(*r.ci / (15.0 * 15.0), 0.016 * 0.865);
    EXPECT_EQ(equationNumber(r.equations.end()[-2]), "(30)-(32)");
    EXPECT_EQ(equationNumber(r.equations.back()), "(19)");
    // Eq. (19) with FR: C = Qn/(N22 FR) √(M T1/(ΔP (p1 + p2))); Ci is
    // accepted, and is Kv, only when that C does not exceed it, and the
    // trial before was refused.
    const double c19 = 0.46 / 17.3 * std::sqrt(39.95 * 320 / (150.0 * 410.0));
    ASSERT_TRUE(r.c_fr);
    EXPECT_NEAR(*r.c_fr, 0.02018, 0.000005);
    EXPECT_LT(relative(*r.c_fr, c19 / *r.fr), 1e-15);
    EXPECT_EQ(r.kv, *r.ci);
    EXPECT_LE(*r.c_fr, r.kv);
    const double turbulent = 0.46 / (24.6 * 280 * (1 - *r.x / (3 * *r.fgamma * 0.8))) * std::sqrt(39.95 * 320 / *r.x);
    EXPECT_LT(relative(*r.ci, turbulent * std::pow(1.3, r.reynoldsTrials)), 1e-12);
}

// The liquid choked test ΔP ≥ FL² (p1 − FF pv), exactly at the limit: with
// pv = 0, FF = 0.96 and FL = 0.5 the limit is 0.25 · p1, exact in binary.
TEST(FlowState, LiquidChokedLimitFromBothSides) {
    LiquidInput in = plainWater(800, 0);
    in.q_m3h = 100;
    in.fl = 0.5;
    struct Row {
        const char* name;
        double p2;
        bool choked;
    };
    const double limit = 800 - 0.25 * 800;  // 600 kPa
    for (const Row& row : {Row{"just above the limit", std::nextafter(limit, 1000.0), false},
             Row{"on the limit", limit, true}, Row{"just below the limit", std::nextafter(limit, 0.0), true}}) {
        in.p2_kPa = row.p2;
        const Result r = sizeLiquid(in);
        EXPECT_EQ(r.choked, row.choked) << row.name;
        // Both equations give the same C at the limit: Q/(N1 FL) √(1/p1) = 100/0.1 · √(1/200).
        EXPECT_LT(relative(r.kv, 1000 / std::sqrt(200.0)), 1e-14) << row.name;
    }
}

// The gas choked test x ≥ Fγ xT: γ = 1.4 makes Fγ = 1, and x = 0.5 = xT.
TEST(FlowState, GasChokedLimitFromBothSides) {
    GasInput in{.p1_kPa = 800, .w_kgh = 1000, .t_C = 20, .M_kgkmol = 28.97, .gamma = 1.4, .z = 1, .xt = 0.5};
    struct Row {
        const char* name;
        double p2;
        bool choked;
    };
    double kvAtLimit = 0;
    for (const Row& row :
        {Row{"on the limit", 400, true}, Row{"just above the limit", std::nextafter(400.0, 800.0), false},
            Row{"just below the limit", std::nextafter(400.0, 0.0), true}, Row{"far beyond the limit", 100, true}}) {
        in.p2_kPa = row.p2;
        const Result r = sizeGas(in);
        EXPECT_EQ(r.choked, row.choked) << row.name;
        EXPECT_NEAR(*r.y, 2.0 / 3, 1e-15) << row.name;
        if (kvAtLimit == 0) kvAtLimit = r.kv;
        // Choked flow does not grow with the pressure drop.
        EXPECT_LT(relative(r.kv, kvAtLimit), 1e-15) << row.name;
    }
}

// Reducers change the choked test to ΔP ≥ (FLP/FP)² (p1 − FF pv): an
// outlet expander alone raises FP above 1 and leaves FLP = FL, so a drop a
// little below the valve's own limit chokes; an inlet reducer raises FLP/FP
// above FL, so a drop a little above the valve's own limit does not.
TEST(FlowState, ReducersMoveTheLiquidChokedLimit) {
    struct Row {
        const char* name;
        double share;  // of the valve's own limit FL² (p1 − FF pv)
        double D1, D2;
        bool chokedAlone, chokedWithFittings;
    };
    for (const Row& row :
        {Row{"outlet expander", 0.99, 80, 150, false, true}, Row{"inlet reducer", 1.01, 150, 80, true, false}}) {
        LiquidInput in = example1();
        in.fl = 0.8;
        in.mu_mPas.reset();
        in.d_mm = 80;
        const double FF = 0.96 - 0.28 * std::sqrt(70.1 / 22120);
        in.p2_kPa = 680 - row.share * 0.64 * (680 - FF * 70.1);
        EXPECT_EQ(sizeLiquid(in).choked, row.chokedAlone) << row.name;
        in.d1_mm = row.D1;
        in.d2_mm = row.D2;
        const Result r = sizeLiquid(in);
        EXPECT_EQ(r.choked, row.chokedWithFittings) << row.name;
        ASSERT_TRUE(r.flp && r.fp) << row.name;
        const double ratio = *r.flp / *r.fp;
        EXPECT_EQ(680 - in.p2_kPa >= ratio * ratio * (680 - FF * 70.1), r.choked) << row.name;
        EXPECT_EQ(equationNumber(r.equations.back()), r.choked ? "(4)" : "(2)") << row.name;
    }
}

TEST(FlowState, FlashingWhenTheOutletIsBelowTheVapourPressure) {
    LiquidInput in = example1();
    for (const double p2 : {100.0, 70.1, 50.0}) {
        in.p2_kPa = p2;
        const Result r = sizeLiquid(in);
        EXPECT_EQ(r.flashing, p2 < 70.1) << p2;
        EXPECT_TRUE(r.choked) << p2;
    }
}

// Reducers around a liquid valve without choking: eq. (2) solves in closed
// form, C² = C1² / (1 − k C1²) with k = Σζ/(N2 d⁴), which the fixed point
// must reach within its tolerance.
TEST(Fittings, FixedPointMeetsTheClosedForm) {
    LiquidInput in = plainWater(500, 400);
    in.d_mm = 50;
    struct Row {
        double D1, D2;
    };
    for (const Row& row : {Row{80, 80}, Row{100, 50}, Row{50, 100}, Row{65, 150}}) {
        in.d1_mm = row.D1;
        in.d2_mm = row.D2;
        const double sum = fittings(50, row.D1, row.D2).sum();
        const double k = sum / (1.6e-3 * std::pow(50.0, 4));
        for (const double share : {0.05, 0.5, 0.9}) {
            // The flow that makes k C1² = share (or −share for a negative Σζ).
            const double c1 = std::sqrt(share / std::fabs(k));
            in.q_m3h = c1 * 0.1 * std::sqrt(100.0);
            const Result r = sizeLiquid(in);
            const double expected = c1 / std::sqrt(1 - k * c1 * c1);
            EXPECT_LT(relative(r.kv, expected), 1e-9) << row.D1 << " " << row.D2 << " " << share;
            EXPECT_LT(relative(*r.fp, c1 / expected), 1e-9) << row.D1 << " " << row.D2;
            EXPECT_FALSE(r.choked);
        }
    }
}

// Where the reducers alone need more than the pressure drop, no C solves
// the equations (k C1² ≥ 1 above); close below that the fixed point exists
// but the iteration's contraction (k C1² per step) is too slow.
TEST(Fittings, NoFixedPointAndTooManySteps) {
    LiquidInput in = plainWater(500, 400);
    in.d_mm = 10;
    in.d1_mm = 100;
    in.d2_mm = 100;
    const double k = fittings(10, 100, 100).sum() / (1.6e-3 * 1e4);
    struct Row {
        double share;
        ErrorKind kind;
    };
    for (const Row& row :
        {Row{1.5, ErrorKind::NoFixedPoint}, Row{1.0, ErrorKind::NoConvergence}, Row{0.999, ErrorKind::NoConvergence}}) {
        in.q_m3h = std::sqrt(row.share / k) * 0.1 * 10;
        try {
            sizeLiquid(in);
            ADD_FAILURE() << "no error at k C1² = " << row.share;
        } catch (const Error& e) {
            EXPECT_EQ(e.kind(), row.kind) << row.share << ": " << e.message();
            EXPECT_EQ(e.field(), "") << row.share;
        }
    }
    // A share the iteration still masters within its step limit.
    in.q_m3h = std::sqrt(0.95 / k);
    const Result r = sizeLiquid(in);
    EXPECT_LT(relative(r.kv, std::sqrt(0.95 / k) / std::sqrt(0.05)), 1e-8);
    EXPECT_LT(r.fittingSteps, kMaxFixedPointSteps);
}

// Deep in laminar flow (Rev below 10) FR comes from the laminar equation
// alone; the result is the accepted trial Ci, with C1/FR there beside it.
TEST(NonTurbulent, ReynoldsNumberBelowTen) {
    const LiquidInput in{.p1_kPa = 300,
        .p2_kPa = 200,
        .q_m3h = 0.01,
        .rho_kgm3 = 1260,
        .pv_kPa = 0,
        .pc_kPa = 6680,
        .fl = 0.9,
        .fd = 0.46,
        .mu_mPas = 1000,  // glycerine-like
        .d_mm = 15};
    const Result r = sizeLiquid(in);
    ASSERT_TRUE(r.rev && r.fr && r.ci);
    EXPECT_LT(*r.rev, 10);
    EXPECT_EQ(r.regime, Regime::Laminar);
    EXPECT_LE(*r.fr, 1);
    const double c1 = 0.01 / 0.1 * std::sqrt((1260 / 999.1) / 100);
    ASSERT_TRUE(r.c_fr);
    EXPECT_LT(relative(*r.c_fr, c1 / *r.fr), 1e-15);
    EXPECT_EQ(r.kv, *r.ci);
    EXPECT_LE(*r.c_fr, r.kv);
    // FR from the trim's laminar equation at the accepted Ci and Rev.
    const double ci = *r.ci;
    const double n =
        ci / 225 >= 0.016 * 0.865 ? 1.6e-3 / std::pow(ci / 225, 2) : 1 + 140 * std::cbrt(std::pow(ci / 225, 2));
    EXPECT_LT(relative(*r.fr, 0.026 / 0.9 * std::sqrt(n * *r.rev)), 1e-12);
    // The reported Rev is the one at Ci.
    const double Q_over_nu = 0.01 / (1.0 / 1260);
    EXPECT_LT(relative(*r.rev, valveReynoldsNumber(Q_over_nu, 0.46, ci, 0.9, 15)), 1e-15);
}

// The regime boundary Rev = 10000: above it turbulent with no FR; below
// it the procedure, whose first trial Ci = 1.3 C already passes with FR
// near 1: C/FR is within a percent or two of the turbulent C, while Kv is
// that first trial, 30 % above it.
TEST(NonTurbulent, BoundaryOfTheTurbulentRegime) {
    LiquidInput in = example1();
    in.mu_mPas = 0.31472 * 2967025.7 / 10000 * 0.999;  // Rev just above 10000
    const Result above = sizeLiquid(in);
    EXPECT_EQ(above.regime, Regime::Turbulent);
    EXPECT_GE(*above.rev, 10000);
    EXPECT_FALSE(above.fr);
    in.mu_mPas = *in.mu_mPas * 1.002;  // just below
    const Result below = sizeLiquid(in);
    EXPECT_EQ(below.regime, Regime::Transitional);
    ASSERT_TRUE(below.fr);
    EXPECT_GT(*below.fr, 0.98);
    EXPECT_LT(*below.fr, 1);
    EXPECT_EQ(below.reynoldsTrials, 1);
    ASSERT_TRUE(below.c_fr);
    EXPECT_LT(relative(*below.c_fr, above.kv), 0.02);
    EXPECT_GT(*below.c_fr, above.kv);
    EXPECT_LT(relative(below.kv, 1.3 * above.kv), 1e-15);
}

// A viscous liquid through a small valve that, thin, would be choked: the
// procedure yields the accepted trial Ci, never a Kv below the turbulent
// one. The first trial, 1.3 · 2.381 = 3.095, passes with C/FR = 1.740.
TEST(NonTurbulent, ViscousLiquidGetsTheAcceptedTrialCi) {
    LiquidInput in = example2();
    in.q_m3h = 3.6;
    in.mu_mPas = 31.472;
    in.d_mm = 10;
    const Result r = sizeLiquid(in);
    in.mu_mPas.reset();
    const Result thin = sizeLiquid(in);
    EXPECT_TRUE(thin.choked);
    EXPECT_NEAR(thin.kv, 2.381, 0.0005);

    EXPECT_EQ(r.regime, Regime::Transitional);
    EXPECT_TRUE(r.choked);  // the choked test without fittings, as the thin liquid's
    ASSERT_TRUE(r.ci && r.c_fr && r.fr);
    EXPECT_EQ(r.kv, *r.ci);
    EXPECT_EQ(r.cv, 1.1561 * *r.ci);
    EXPECT_NEAR(r.kv, 3.095, 0.0005);
    EXPECT_GT(r.kv, thin.kv);
    EXPECT_EQ(r.reynoldsTrials, 1);
    EXPECT_LT(relative(r.kv, 1.3 * thin.kv), 1e-15);
    // C/FR with C of eq. (1), the non-choked turbulent equation, at FR of Ci.
    const double c1 = 3.6 / 0.1 * std::sqrt((965.4 / 999.1) / 460);
    EXPECT_LT(relative(*r.c_fr, c1 / *r.fr), 1e-15);
    EXPECT_NEAR(*r.c_fr, 1.740, 0.0005);
}

// Steam in transitional flow (2 kg/h through a 25 mm valve with Fd 0.1):
// the same rule, Kv the accepted trial, 1.3 times the turbulent C here.
TEST(NonTurbulent, SteamYieldsTheAcceptedTrialCiToo) {
    SteamInput in{.p1_kPa = 1000, .p2_kPa = 600, .w_kgh = 2, .xt = 0.7, .fd = 0.1, .fl = 0.9, .d_mm = 25};
    const Result r = sizeSteam(in);
    in.fd.reset();
    const Result turbulent = sizeSteam(in);
    EXPECT_EQ(r.regime, Regime::Transitional);
    ASSERT_TRUE(r.ci && r.c_fr);
    EXPECT_EQ(r.kv, *r.ci);
    EXPECT_LT(*r.c_fr, r.kv);
    EXPECT_LT(relative(r.kv, turbulent.kv * std::pow(1.3, r.reynoldsTrials)), 1e-15);
    EXPECT_EQ(equationNumber(r.equations.back()), "(18)");
}

// Without the quantities the Reynolds number needs, turbulent flow is
// assumed and said so.
TEST(Assumptions, WhatIsAssumedIsReported) {
    using A = Assumption;
    struct Row {
        const char* name;
        std::function<void(LiquidInput&)> change;
        decltype(Result::assumptions) assumptions;
        Regime regime;
    };
    const std::vector<Row> rows = {
        {"everything given", [](LiquidInput&) {}, {A::InletPipeIsValveSize, A::OutletPipeIsValveSize},
            Regime::Turbulent},
        {"no d", [](LiquidInput& in) { in.d_mm.reset(); }, {A::NoReducers, A::TurbulentNoDiameter},
            Regime::AssumedTurbulent},
        {"no mu", [](LiquidInput& in) { in.mu_mPas.reset(); },
            {A::InletPipeIsValveSize, A::OutletPipeIsValveSize, A::TurbulentNoViscosity}, Regime::AssumedTurbulent},
        {"no mu, no fd",
            [](LiquidInput& in) {
                in.mu_mPas.reset();
                in.fd.reset();
                in.d1_mm = 200;
            },
            {A::OutletPipeIsValveSize, A::TurbulentNoViscosity, A::TurbulentNoFd}, Regime::AssumedTurbulent},
    };
    for (const Row& row : rows) {
        LiquidInput in = example1();
        row.change(in);
        const Result r = sizeLiquid(in);
        EXPECT_EQ(r.assumptions, row.assumptions) << row.name;
        EXPECT_EQ(r.regime, row.regime) << row.name;
    }
    GasInput gas = example3();
    gas.fl.reset();
    const Result r = sizeGas(gas);
    EXPECT_EQ(r.assumptions, decltype(Result::assumptions){A::TurbulentNoFl});
    EXPECT_EQ(r.regime, Regime::AssumedTurbulent);
    EXPECT_FALSE(r.rev);
}

// A result's lists keep their order and hold no more than their room; the
// sizings that list the most (the gas's fittings and Reynolds number, its
// non-turbulent flow between reducers, steam without t or pipes) fit.
TEST(Assumptions, ResultListsHoldTheMostASizingLists) {
    ShortList<Equation, 2> two{Equation::Expansion};
    two.push_back(Equation::ReynoldsNumber);
    EXPECT_THROW(two.push_back(Equation::Expansion), std::length_error);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two.front(), Equation::Expansion);
    EXPECT_EQ(two.back(), Equation::ReynoldsNumber);
    EXPECT_NE(two, (ShortList<Equation, 2>{Equation::ReynoldsNumber, Equation::Expansion}));

    GasInput turbulent = example3();
    GasInput laminar = examples::argon();
    laminar.d1_mm = 25;
    SteamInput steam = examples::superheatedSteam();
    steam.t_C.reset();
    steam.d1_mm.reset();
    steam.d2_mm.reset();
    steam.fd.reset();
    for (const Result& r : {sizeGas(turbulent), sizeGas(laminar), sizeSteam(steam)}) {
        EXPECT_GE(r.equations.size() + r.assumptions.size(), 6u);
        EXPECT_FALSE(r.equations.empty());
    }
}

struct ErrorRow {
    const char* name;
    std::function<Result()> size;
    ErrorKind kind;
    const char* field;
};

void expectErrors(const std::vector<ErrorRow>& rows) {
    for (const ErrorRow& row : rows) {
        try {
            row.size();
            ADD_FAILURE() << row.name << ": no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.kind(), row.kind) << row.name << ": " << e.message();
            EXPECT_EQ(e.field(), row.field) << row.name;
            // The message names the field first, for the command-line tool.
            if (*row.field) {
                EXPECT_EQ(e.message().rfind(std::string(row.field) + ": ", 0), 0u) << row.name << ": " << e.message();
            }
        }
    }
}

template <class Input>
std::function<Result()> with(Input in, std::function<void(Input&)> change, Result (*size)(const Input&)) {
    change(in);
    return [in, size] { return size(in); };
}

TEST(Errors, LiquidInputs) {
    const auto liquid = [](std::function<void(LiquidInput&)> change) {
        return with<LiquidInput>(example1(), change, sizeLiquid);
    };
    using K = ErrorKind;
    expectErrors({
        {"no pressure drop", liquid([](auto& in) { in.p2_kPa = 680; }), K::NoPressureDrop, "p2"},
        {"outlet above inlet", liquid([](auto& in) { in.p2_kPa = 700; }), K::NoPressureDrop, "p2"},
        {"zero inlet pressure", liquid([](auto& in) { in.p1_kPa = 0; }), K::NotPositive, "p1"},
        {"negative outlet pressure", liquid([](auto& in) { in.p2_kPa = -1; }), K::NotPositive, "p2"},
        {"both flows", liquid([](auto& in) { in.w_kgh = 1000; }), K::BothFlows, "w"},
        {"no flow", liquid([](auto& in) { in.q_m3h.reset(); }), K::NoFlow, "q"},
        {"zero flow", liquid([](auto& in) { in.q_m3h = 0; }), K::NotPositive, "q"},
        {"zero mass flow", liquid([](auto& in) {
             in.q_m3h.reset();
             in.w_kgh = 0;
         }),
            K::NotPositive, "w"},
        {"zero density", liquid([](auto& in) { in.rho_kgm3 = 0; }), K::NotPositive, "rho"},
        {"negative vapour pressure", liquid([](auto& in) { in.pv_kPa = -0.1; }), K::Negative, "pv"},
        {"vapour pressure above the critical", liquid([](auto& in) { in.pv_kPa = 22120; }), K::PvAbovePc, "pv"},
        {"boiling at the inlet", liquid([](auto& in) { in.pv_kPa = 680.5; }), K::BoilingAtInlet, "pv"},
        {"zero critical pressure", liquid([](auto& in) { in.pc_kPa = 0; }), K::NotPositive, "pc"},
        {"FL of zero", liquid([](auto& in) { in.fl = 0; }), K::NotPositive, "fl"},
        {"FL above one", liquid([](auto& in) { in.fl = 1.01; }), K::AboveOne, "fl"},
        {"Fd above one", liquid([](auto& in) { in.fd = 1.5; }), K::AboveOne, "fd"},
        {"zero viscosity", liquid([](auto& in) { in.mu_mPas = 0; }), K::NotPositive, "mu"},
        {"zero valve size", liquid([](auto& in) { in.d_mm = 0; }), K::NotPositive, "d"},
        {"valve wider than the inlet pipe", liquid([](auto& in) { in.d1_mm = 149; }), K::PipeBelowValve, "d1"},
        {"valve wider than the outlet pipe", liquid([](auto& in) { in.d2_mm = 100; }), K::PipeBelowValve, "d2"},
        {"pipe without valve size", liquid([](auto& in) {
             in.d_mm.reset();
             in.d2_mm = 200;
         }),
            K::Missing, "d"},
    });
}

TEST(Errors, GasAndSteamInputs) {
    const auto gas = [](std::function<void(GasInput&)> change) { return with<GasInput>(example3(), change, sizeGas); };
    SteamInput steam{.p1_kPa = 1000, .p2_kPa = 600, .w_kgh = 5000, .xt = 0.7};
    const auto steamWith = [&](std::function<void(SteamInput&)> change) {
        return with<SteamInput>(steam, change, sizeSteam);
    };
    using K = ErrorKind;
    expectErrors({
        {"gas both flows", gas([](auto& in) { in.w_kgh = 1; }), K::BothFlows, "w"},
        {"gas no flow", gas([](auto& in) { in.qn_Nm3h.reset(); }), K::NoFlow, "qn"},
        {"absolute zero", gas([](auto& in) { in.t_C = -273.15; }), K::BelowAbsoluteZero, "t"},
        {"zero molar mass", gas([](auto& in) { in.M_kgkmol = 0; }), K::NotPositive, "m"},
        {"gamma of one", gas([](auto& in) { in.gamma = 1; }), K::NotAboveOne, "gamma"},
        {"zero Z", gas([](auto& in) { in.z = 0; }), K::NotPositive, "z"},
        {"xT above one", gas([](auto& in) { in.xt = 1.2; }), K::AboveOne, "xt"},
        {"gas FL of zero", gas([](auto& in) { in.fl = 0; }), K::NotPositive, "fl"},
        {"gas valve wider than its pipe", gas([](auto& in) { in.d_mm = 90; }), K::PipeBelowValve, "d1"},
        {"steam no pressure drop", steamWith([](auto& in) { in.p2_kPa = 1000; }), K::NoPressureDrop, "p2"},
        {"steam zero flow", steamWith([](auto& in) { in.w_kgh = 0; }), K::NotPositive, "w"},
        {"steam below saturation", steamWith([](auto& in) { in.t_C = 150; }), K::SteamState, "t"},
        {"saturated above the critical pressure", steamWith([](auto& in) { in.p1_kPa = 23000; }), K::SteamState, "p1"},
        {"steam xT of zero", steamWith([](auto& in) { in.xt = 0; }), K::NotPositive, "xt"},
    });
    try {
        steam.t_C = 150;
        sizeSteam(steam);
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_EQ(e.steamKind(), water::RangeError::Kind::Liquid) << e.message();
    }
}

// The numbers a message quotes travel with the error, typed, so that the
// window can word it: the value at fault and the bound it broke, in the
// field's unit, and a refused steam state.
TEST(Errors, CarryTheNumbersTheirMessagesQuote) {
    const auto liquid = [](std::function<void(LiquidInput&)> change) {
        return with<LiquidInput>(example1(), change, sizeLiquid);
    };
    SteamInput steam{.p1_kPa = 1000, .p2_kPa = 600, .w_kgh = 5000, .xt = 0.7};
    const auto steamWith = [&](std::function<void(SteamInput&)> change) {
        return with<SteamInput>(steam, change, sizeSteam);
    };
    const double saturation_C = water::saturationTemperature_K(1.0) - 273.15;
    const struct Row {
        const char* name;
        std::function<Result()> size;
        ErrorValues expected;
    } rows[] = {
        {"outlet above inlet", liquid([](auto& in) { in.p2_kPa = 700; }), {.value = 700, .limit = 680}},
        {"vapour pressure above p1", liquid([](auto& in) { in.pv_kPa = 680.5; }), {.value = 680.5, .limit = 680}},
        {"vapour pressure at pc", liquid([](auto& in) { in.pv_kPa = 22120; }), {.value = 22120, .limit = 22120}},
        {"FL above one", liquid([](auto& in) { in.fl = 1.01; }), {.value = 1.01, .limit = 1}},
        {"negative flow", liquid([](auto& in) { in.q_m3h = -2; }), {.value = -2, .limit = 0}},
        {"inlet pipe narrower", liquid([](auto& in) { in.d1_mm = 149; }), {.value = 149, .limit = 150}},
        {"below absolute zero",
            with<GasInput>(
                example3(), [](auto& in) { in.t_C = -300; }, sizeGas),
            {.value = -300, .limit = -273.15}},
        {"steam below saturation", steamWith([](auto& in) { in.t_C = 150; }),
            {.value = 150, .limit = saturation_C, .steamP_kPa = 1000, .steamT_C = 150}},
        {"saturated above the critical pressure", steamWith([](auto& in) { in.p1_kPa = 23000; }),
            {.value = 23000, .limit = 22064, .steamP_kPa = 23000}},
    };
    for (const Row& row : rows) {
        try {
            row.size();
            ADD_FAILURE() << row.name << ": no error";
        } catch (const Error& e) {
            const ErrorValues& v = e.values();
            EXPECT_EQ(v.value, row.expected.value) << row.name;
            ASSERT_TRUE(v.limit) << row.name;
            EXPECT_NEAR(*v.limit, *row.expected.limit, 1e-9 * std::fabs(*row.expected.limit)) << row.name;
            EXPECT_EQ(v.steamP_kPa, row.expected.steamP_kPa) << row.name;
            EXPECT_EQ(v.steamT_C, row.expected.steamT_C) << row.name;
        }
    }
}

TEST(Errors, ValuesOutsideDoubleRangeAreErrorsNotNumbers) {
    struct Row {
        const char* name;
        double q, p2;
    };
    for (const Row& row :
        {Row{"Kv beyond the largest double", 1e307, 679.99}, Row{"Kv below the normal doubles", 1e-310, 220}}) {
        LiquidInput in = example1();
        in.mu_mPas.reset();
        in.q_m3h = row.q;
        in.p2_kPa = row.p2;
        try {
            const Result r = sizeLiquid(in);
            ADD_FAILURE() << row.name << ": " << r.kv;
        } catch (const Error& e) {
            EXPECT_EQ(e.kind(), ErrorKind::Overflow) << row.name << ": " << e.message();
        }
    }
}

// A gas a thousand times as viscous as any: every trial Ci fails, and the
// raised Ci soon leaves the range where the transitional FR equation stays
// above zero. That is no flow coefficient, never a negative one.
TEST(Errors, NonTurbulentProcedureWithoutAnAnswer) {
    const GasInput in{.p1_kPa = 557,
        .p2_kPa = 69.4,
        .w_kgh = 5000,
        .t_C = 20,
        .M_kgkmol = 30,
        .gamma = 1.3,
        .z = 0.95,
        .xt = 0.6,
        .fd = 0.5,
        .fl = 0.8,
        .mu_mPas = 1000,
        .d_mm = 50,
        .d1_mm = 80,
        .d2_mm = 100};
    try {
        const Result r = sizeGas(in);
        ADD_FAILURE() << r.kv;
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), ErrorKind::NoConvergence) << e.message();
        EXPECT_EQ(e.field(), "");
        // The trial at which FR left its equations' range, for the window.
        ASSERT_TRUE(e.values().ci && e.values().ciPerD2 && e.values().fr);
        EXPECT_LE(*e.values().fr, 0);
        EXPECT_EQ(*e.values().ciPerD2, *e.values().ci / (50.0 * 50.0));
    }
}

// Steam: the inlet state comes from IF97 at p1 in MPa and t in K, and the
// result is eq. (6) with it.
TEST(Steam, SaturatedAndSuperheated) {
    SteamInput in{.p1_kPa = 1000, .p2_kPa = 600, .w_kgh = 5000, .xt = 0.7};
    Result r = sizeSteam(in);
    const auto saturatedAssumed = [](const Result& r) {
        return std::count(r.assumptions.begin(), r.assumptions.end(), Assumption::SaturatedSteam) == 1;
    };
    EXPECT_TRUE(saturatedAssumed(r));
    const water::Steam saturated = water::steamAt(1.0, std::nullopt);
    EXPECT_NEAR(*r.t1_C, 179.88, 0.01);  // saturation at 1 MPa
    EXPECT_DOUBLE_EQ(*r.rho1_kgm3, saturated.rho_kgm3);
    EXPECT_DOUBLE_EQ(*r.gamma, saturated.gamma);
    EXPECT_DOUBLE_EQ(*r.mu_mPas, saturated.mu_Pas * 1e3);
    const double Y = 1 - 0.4 / (3 * saturated.gamma / 1.4 * 0.7);
    EXPECT_LT(relative(r.kv, 5000 / (3.16 * Y * std::sqrt(0.4 * 1000 * saturated.rho_kgm3))), 1e-15);
    in.t_C = 250;
    r = sizeSteam(in);
    EXPECT_FALSE(saturatedAssumed(r));
    EXPECT_EQ(*r.t1_C, 250);
    EXPECT_DOUBLE_EQ(*r.rho1_kgm3, water::steamAt(1.0, 523.15).rho_kgm3);
}

}  // namespace
}  // namespace iec
