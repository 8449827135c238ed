// The factors one by one: identities the standard states, the thresholds of
// Y and FR, and values that python3-fluids 1.0.22 (an independent
// implementation) computes for the standard's examples.

#include <gtest/gtest.h>

#include <cmath>

#include "Constants.h"
#include "Factors.h"

namespace iec {
namespace {

double relative(double a, double b) { return std::fabs(a - b) / std::fabs(b); }

TEST(Constants, TheTableAsTabulated) {
    EXPECT_EQ(N1, 1e-1);
    EXPECT_EQ(N2, 1.60e-3);
    EXPECT_EQ(N4, 7.07e-2);
    EXPECT_EQ(N5, 1.80e-3);
    EXPECT_EQ(N6, 3.16);
    EXPECT_EQ(N8, 1.10);
    EXPECT_EQ(N9, 2.46e1);  // the 0 ℃ row, not the 15 ℃ one
    EXPECT_EQ(N18, 8.65e-1);
    EXPECT_EQ(N22, 1.73e1);
    EXPECT_EQ(N27, 7.75e-1);
    EXPECT_EQ(N32, 1.4e2);
    // The constants agree with each other as their derivation says, to the
    // rounding of their three printed digits: N6 = N1 √ρ0, and N9 = N8 ·
    // 22.41 m³/kmol (the molar volume at 0 ℃ and 101.325 kPa).
    EXPECT_LT(relative(N1 * std::sqrt(kRho0_kgm3), N6), 0.005);
    EXPECT_LT(relative(N8 * kR_kJkmolK * kNormalT_K / kNormalP_kPa, N9), 0.005);
}

TEST(Fittings, APipeOfTheValveSizeHasNoLoss) {
    const Fittings none = fittings(80, 80, 80);
    EXPECT_EQ(none.sum(), 0);
    EXPECT_EQ(none.inlet(), 0);
    EXPECT_EQ(pipingGeometryFactor(none, 100, 80), 1);
    EXPECT_EQ(recoveryWithFittings(0.9, none, 100, 80), 0.9);
    EXPECT_EQ(differentialRatioWithFittings(0.7, 1, none, 100, 80), 0.7);
    // Only an outlet expander: no inlet terms, a negative Σζ, FP above 1.
    const Fittings outlet = fittings(80, 80, 150);
    EXPECT_EQ(outlet.inlet(), 0);
    EXPECT_LT(outlet.sum(), 0);
    EXPECT_GT(pipingGeometryFactor(outlet, 100, 80), 1);
}

// Equal pipes both sides: ζ1 + ζ2 = 1.5 (1 − (d/D)²)² and the Bernoulli
// terms cancel.
TEST(Fittings, ConcentricReducerAndExpanderOfOneSize) {
    for (const double D : {60.0, 100.0, 250.0}) {
        const Fittings f = fittings(50, D, D);
        const double b2 = (50 / D) * (50 / D);
        EXPECT_LT(relative(f.sum(), 1.5 * (1 - b2) * (1 - b2)), 1e-15) << D;
        EXPECT_LT(relative(f.inlet(), 0.5 * (1 - b2) * (1 - b2) + 1 - b2 * b2), 1e-15) << D;
    }
}

TEST(ExpansionFactor, TwoThirdsFromTheChokedLimitOn) {
    const double Fgamma = 1.3 / 1.4;
    const double xT = 0.6;
    const double limit = Fgamma * xT;
    EXPECT_EQ(expansionFactor(limit, Fgamma, xT), 2.0 / 3);
    EXPECT_EQ(expansionFactor(0.9, Fgamma, xT), 2.0 / 3);
    EXPECT_NEAR(expansionFactor(std::nextafter(limit, 0.0), Fgamma, xT), 2.0 / 3, 1e-15);
    EXPECT_EQ(expansionFactor(0, Fgamma, xT), 1);
    EXPECT_NEAR(expansionFactor(limit / 2, Fgamma, xT), 1 - 1.0 / 6, 1e-15);
}

// python3-fluids 1.0.22: FF_critical_pressure_ratio_l(70.1e3, 22120e3) and
// Reynolds_valve(3.26e-7, 360, 150, 0.9, 0.46, 165) of the first example.
TEST(IndependentValues, FFAndRevOfTheFirstExample) {
    EXPECT_LT(relative(criticalPressureRatioFactor(70.1, 22120), 0.9442375225233299), 1e-15);
    EXPECT_LT(relative(valveReynoldsNumber(360 / 3.26e-7, 0.46, 165, 0.9, 150), 2966984.7525455453), 1e-14);
}

// python3-fluids 1.0.22's Reynolds_factor at the argon example's trial
// (FL 0.98, C 0.015483, d 15 mm), where it follows the standard; at Rev 8
// with full-size trim it gives 43.6, an FR above 1, which the standard caps.
TEST(IndependentValues, ReynoldsFactor) {
    struct Row {
        const char* name;
        double rev;
        bool fullTrim;
        double fr;
        bool laminar;
    };
    for (const Row& row : {Row{"reduced trim, Rev 1202", 1202, false, 0.7148753122302025, false},
             Row{"full-size trim, Rev 1202", 1202, true, 0.9875328782172637, false},
             Row{"reduced trim, Rev 8", 8, false, 0.08339546213461975, true},
             Row{"full-size trim, Rev 8, capped", 8, true, 1, true}}) {
        const ReynoldsFactor f = row.fullTrim ? reynoldsFactorFullTrim(row.rev, 0.015483, 0.98, 15)
                                              : reynoldsFactorReducedTrim(row.rev, 0.015483, 0.98, 15);
        EXPECT_LT(relative(f.fr, row.fr), 1e-14) << row.name;
        EXPECT_EQ(f.laminar, row.laminar) << row.name;
    }
}

// FR is the lesser of its two equations, never above 1, and reaches 1 at
// Rev = 10000 for the transitional equation.
TEST(ReynoldsFactorTest, LesserOfTheTwoAndCapped) {
    for (const double C : {0.01, 1.0, 10.0, 100.0}) {
        for (const double rev : {1.0, 9.99, 10.0, 100.0, 1000.0, 9999.0, 10000.0, 1e6}) {
            const ReynoldsFactor full = reynoldsFactorFullTrim(rev, C, 0.9, 50);
            const ReynoldsFactor reduced = reynoldsFactorReducedTrim(rev, C, 0.9, 50);
            for (const ReynoldsFactor& f : {full, reduced}) {
                EXPECT_GT(f.fr, 0) << C << " " << rev;
                EXPECT_LE(f.fr, 1) << C << " " << rev;
            }
            if (rev >= 10000) {
                EXPECT_EQ(full.fr, 1) << C << " " << rev;
                EXPECT_EQ(reduced.fr, 1) << C << " " << rev;
            }
        }
    }
    EXPECT_TRUE(isFullSizeTrim(1.0001 * 0.016 * 0.865 * 2500, 50));
    EXPECT_FALSE(isFullSizeTrim(0.9999 * 0.016 * 0.865 * 2500, 50));
}

}  // namespace
}  // namespace iec
