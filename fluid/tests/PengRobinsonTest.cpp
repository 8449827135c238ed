// The Peng-Robinson compressibility factor: against the equation itself
// (its pressure-explicit form, its critical compressibility, its second
// virial coefficient), the gas/liquid boundary against measured vapour
// pressures, and the errors. The comparison with real-gas reference
// equations is compare_with_reference_gases.py.

#include "Fluid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>

namespace {

constexpr double kR_kJkmolK = 8.314462618;

// The equation in its own pressure-explicit form, in SI, without reduced
// quantities: p = RT/(v - b) - a alpha/(v^2 + 2bv - b^2).
struct Equation {
    double a, b, alpha;
    Equation(const fluid::Gas& gas, double T_K) {
        const double kappa = 0.37464 + 1.54226 * gas.omega - 0.26992 * gas.omega * gas.omega;
        const double root = 1 + kappa * (1 - std::sqrt(T_K / gas.Tc_K));
        a = 0.45724 * kR_kJkmolK * kR_kJkmolK * gas.Tc_K * gas.Tc_K / gas.Pc_kPa;
        b = 0.07780 * kR_kJkmolK * gas.Tc_K / gas.Pc_kPa;
        alpha = root * root;
    }
    double p_kPa(double T_K, double v_m3kmol) const {
        return kR_kJkmolK * T_K / (v_m3kmol - b) - a * alpha / (v_m3kmol * (v_m3kmol + 2 * b) - b * b);
    }
};

std::string state(const fluid::Gas& gas, double T_K, double p_kPa) {
    return std::string(gas.key) + " at " + std::to_string(T_K) + " K, " + std::to_string(p_kPa) + " kPa";
}

// Every gas over 0.6 to 3 Tc and 10 kPa to 3 Pc: each Z returned satisfies
// the equation, and no larger volume does (the root is the vapour one). The
// states the equation calls liquid are skipped here and counted.
TEST(CompressibilityPR, SolvesTheEquationForItsLargestRoot) {
    int solved = 0, liquid = 0;
    for (const fluid::Gas& gas : fluid::gases()) {
        for (double Tr : {0.6, 0.8, 0.95, 1.0, 1.05, 1.5, 3.0}) {
            for (double pr : {0.002, 0.05, 0.3, 0.9, 1.0, 1.1, 3.0}) {
                const double T_K = Tr * gas.Tc_K, p_kPa = std::max(10.0, pr * gas.Pc_kPa);
                double z = 0;
                try {
                    z = fluid::compressibilityPR(T_K, p_kPa, gas.Tc_K, gas.Pc_kPa, gas.omega);
                } catch (const fluid::StateError& e) {
                    EXPECT_EQ(e.kind(), fluid::StateError::Kind::Liquid) << state(gas, T_K, p_kPa);
                    EXPECT_LT(Tr, 1) << state(gas, T_K, p_kPa);
                    ++liquid;
                    continue;
                }
                ++solved;
                const Equation eq(gas, T_K);
                const double v = z * kR_kJkmolK * T_K / p_kPa;
                ASSERT_GT(v, eq.b) << state(gas, T_K, p_kPa);
                EXPECT_NEAR(eq.p_kPa(T_K, v), p_kPa, 1e-9 * p_kPa) << state(gas, T_K, p_kPa) << ", Z = " << z;
                // Above the root the pressure falls below p and never comes back:
                // the isotherm at larger volumes is below p all the way to v -> inf.
                for (double f = 1.001; f < 1e4; f *= 1.5)
                    EXPECT_LT(eq.p_kPa(T_K, f * v), p_kPa) << state(gas, T_K, p_kPa) << " at " << f << " v";
            }
        }
    }
    EXPECT_GT(solved, 0);
    EXPECT_GT(liquid, 0);
}

// Peng and Robinson (1976): the equation's critical compressibility is
// 0.3074 for every fluid, a triple root of the cubic at Tc, Pc. With
// Omega_a and Omega_b rounded to five digits the triple root splits by about
// the cube root of that rounding, so Z lies within 0.02 of it (0.3214 here);
// the grid above checks that it solves the cubic as rounded.
TEST(CompressibilityPR, CriticalPointNearTheEquationsZc) {
    for (const fluid::Gas& gas : fluid::gases())
        EXPECT_NEAR(fluid::compressibilityPR(gas.Tc_K, gas.Pc_kPa, gas.Tc_K, gas.Pc_kPa, gas.omega), 0.3074, 0.02)
            << gas.key;
}

// Towards p = 0, Z = 1 + B2 p/(RT) with the equation's second virial
// coefficient B2 = b - a alpha/(RT); at 1 kPa the next term is below 1e-4
// of it.
TEST(CompressibilityPR, LowPressureGivesTheSecondVirialCoefficient) {
    for (const fluid::Gas& gas : fluid::gases()) {
        const double T_K = 293.15, p_kPa = 1;
        const Equation eq(gas, T_K);
        const double B2_m3kmol = eq.b - eq.a * eq.alpha / (kR_kJkmolK * T_K);
        const double expected = B2_m3kmol * p_kPa / (kR_kJkmolK * T_K);
        const double z = fluid::compressibilityPR(T_K, p_kPa, gas.Tc_K, gas.Pc_kPa, gas.omega);
        EXPECT_NEAR(z - 1, expected, 1e-3 * std::fabs(expected)) << gas.key;
    }
}

struct BoundaryRow {
    const char* key;
    double T_K;
    double ps_kPa;  // measured vapour pressure
};

// Vapour pressures from the reference equations of state as the NIST
// Chemistry WebBook gives them, rounded. The equation's own vapour pressure
// lies within a few percent of them for these nonpolar and mildly polar
// gases: 5 % below is gas, 5 % above is liquid. Near the vapour pressure
// the cubic has three real roots and the fugacities decide; farther (carbon
// dioxide at 0.02, 0.5 and 2 times it, nitrogen at 2, every row at 20) it
// has one, which the phase identification parameter calls vapour or liquid.
const BoundaryRow kBoundaryRows[] = {
    {"propane", 293.15, 836.3},        // 20 °C
    {"n-butane", 293.15, 208.0},       // 20 °C
    {"carbon-dioxide", 293.15, 5729},  // 20 °C
    {"nitrogen", 100.0, 778.0},        // -173.15 °C
    {"ammonia", 293.15, 857.5},        // 20 °C
};

TEST(CompressibilityPR, LiquidAboveTheVapourPressure) {
    for (const BoundaryRow& row : kBoundaryRows) {
        const fluid::Gas* gas = fluid::findGas(row.key);
        ASSERT_NE(gas, nullptr) << row.key;
        SCOPED_TRACE(row.key);
        for (double below : {0.02, 0.5, 0.95}) {
            const double z = fluid::compressibilityPR(row.T_K, below * row.ps_kPa, gas->Tc_K, gas->Pc_kPa, gas->omega);
            EXPECT_GT(z, 0.5) << below << " ps";
        }
        for (double above : {1.05, 2.0, 20.0}) {
            try {
                fluid::compressibilityPR(row.T_K, above * row.ps_kPa, gas->Tc_K, gas->Pc_kPa, gas->omega);
                ADD_FAILURE() << "no error at " << above << " ps";
            } catch (const fluid::StateError& e) {
                EXPECT_EQ(e.kind(), fluid::StateError::Kind::Liquid) << above << " ps";
                EXPECT_EQ(e.T_K(), row.T_K);
                EXPECT_EQ(e.p_kPa(), above * row.ps_kPa);
            }
        }
    }
}

struct ErrorRow {
    const char* name;
    double T_K, p_kPa, Tc_K, Pc_kPa, omega;
    fluid::StateError::Kind kind;
    const char* message;
};

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
using Kind = fluid::StateError::Kind;

const ErrorRow kErrorRows[] = {
    {"zero T", 0, 100, 190.56, 4599, 0.011, Kind::BadTemperature, "temperature is not above 0 K: T = 0 K, p = 100 kPa"},
    {"NaN T", kNaN, 100, 190.56, 4599, 0.011, Kind::BadTemperature,
        "temperature is not above 0 K: T = nan K, p = 100 kPa"},
    {"negative p", 300, -1, 190.56, 4599, 0.011, Kind::BadPressure,
        "pressure is not above 0 kPa: T = 300 K, p = -1 kPa"},
    {"infinite p", 300, kInf, 190.56, 4599, 0.011, Kind::BadPressure,
        "pressure is not above 0 kPa: T = 300 K, p = inf kPa"},
    {"zero Tc", 300, 100, 0, 4599, 0.011, Kind::BadConstants,
        "critical constants are not positive finite numbers: Tc = 0 K, Pc = 4599 kPa, omega = 0.011"},
    {"NaN omega", 300, 100, 190.56, 4599, kNaN, Kind::BadConstants,
        "critical constants are not positive finite numbers: Tc = 190.56 K, Pc = 4599 kPa, omega = nan"},
    {"T far below Tc", 1e-300, 100, 190.56, 4599, 0.011, Kind::Unsolvable,
        "the Peng-Robinson equation cannot be solved in double precision at T = 1e-300 K, p = 100 kPa"},
    {"p far above Pc", 300, 1e300, 190.56, 4599, 0.011, Kind::Unsolvable,
        "the Peng-Robinson equation cannot be solved in double precision at T = 300 K, p = 1e+300 kPa"},
    {"liquid methane", 150, 2000, 190.56, 4599, 0.011, Kind::Liquid,
        "not a gas by the Peng-Robinson equation, liquid at T = 150 K, p = 2000 kPa (below the critical temperature, "
        "at or above the vapour pressure the equation implies)"},
};

TEST(CompressibilityPR, ErrorsSayKindAndState) {
    for (const ErrorRow& row : kErrorRows) {
        try {
            fluid::compressibilityPR(row.T_K, row.p_kPa, row.Tc_K, row.Pc_kPa, row.omega);
            ADD_FAILURE() << row.name << ": no error";
        } catch (const fluid::StateError& e) {
            EXPECT_EQ(e.kind(), row.kind) << row.name;
            EXPECT_EQ(std::string(e.what()), row.message) << row.name;
        }
    }
}

TEST(GasAt, TableValuesAndZByPengRobinson) {
    const fluid::Gas* methane = fluid::findGas("methane");
    ASSERT_NE(methane, nullptr);
    const double T_K = 288.15, p_kPa = 5000;
    const fluid::InletGas inlet = fluid::gasAt(*methane, T_K, p_kPa);
    EXPECT_EQ(inlet.gas, methane);
    EXPECT_EQ(inlet.M_kgkmol, methane->M_kgkmol);
    EXPECT_EQ(inlet.gamma, methane->gamma);
    EXPECT_EQ(inlet.mu_mPas, methane->mu_mPas);
    EXPECT_EQ(inlet.z, fluid::compressibilityPR(T_K, p_kPa, methane->Tc_K, methane->Pc_kPa, methane->omega));
    EXPECT_LT(inlet.z, 0.95);  // well away from the ideal gas at 50 bar
    EXPECT_EQ(inlet.z_from, fluid::Origin::PengRobinson);
    EXPECT_EQ(inlet.gamma_from, fluid::Origin::Table);
    EXPECT_EQ(inlet.mu_from, fluid::Origin::Table);

    const fluid::Gas* propane = fluid::findGas("propane");
    ASSERT_NE(propane, nullptr);
    EXPECT_THROW(fluid::gasAt(*propane, T_K, 2000), fluid::StateError);
}

}  // namespace
