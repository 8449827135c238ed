// The table of gases: its keys and names, every number in a physical range,
// each pure gas's molar mass against its formula, and each mixture's
// constants against its components' rows.

#include "Fluid.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <map>
#include <set>
#include <string>

namespace {

// Standard atomic weights (IUPAC, abridged to five digits).
const std::map<std::string, double> kAtomicWeight = {
    {"H", 1.008},
    {"He", 4.0026},
    {"C", 12.011},
    {"N", 14.007},
    {"O", 15.999},
    {"S", 32.06},
    {"Cl", 35.45},
    {"Ar", 39.948},
};

// "C4H10" -> 4 x C + 10 x H; an unknown element fails the test.
double molarMassOf(const std::string& formula) {
    double sum = 0;
    for (std::size_t i = 0; i < formula.size();) {
        std::string element(1, formula[i++]);
        while (i < formula.size() && std::islower(static_cast<unsigned char>(formula[i]))) element += formula[i++];
        int count = 0;
        while (i < formula.size() && std::isdigit(static_cast<unsigned char>(formula[i])))
            count = count * 10 + (formula[i++] - '0');
        const auto weight = kAtomicWeight.find(element);
        EXPECT_NE(weight, kAtomicWeight.end()) << element << " in " << formula;
        if (weight != kAtomicWeight.end()) sum += weight->second * (count == 0 ? 1 : count);
    }
    return sum;
}

bool isKey(std::string_view key) {
    if (key.empty() || key.front() == '-' || key.back() == '-' || key.find("--") != key.npos) return false;
    for (char c : key)
        if (!(c >= 'a' && c <= 'z') && c != '-') return false;
    return true;
}

TEST(GasTable, KeysAndNames) {
    std::set<std::string_view> keys, chinese;
    ASSERT_GE(fluid::gases().size(), 20u);
    for (const fluid::Gas& gas : fluid::gases()) {
        SCOPED_TRACE(std::string(gas.key));
        EXPECT_TRUE(isKey(gas.key));
        EXPECT_TRUE(keys.insert(gas.key).second) << "key twice";
        EXPECT_TRUE(chinese.insert(gas.name_zh).second) << "Chinese name twice";
        // The key is the English name, lower case, with hyphens for spaces.
        std::string fromName(gas.name_en);
        for (char& c : fromName) c = c == ' ' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(fromName, gas.key);
        EXPECT_FALSE(gas.name_zh.empty());
        EXPECT_FALSE(gas.criticalSource.empty());
        EXPECT_FALSE(gas.transportSource.empty());
        EXPECT_NE(gas.formula.empty(), gas.composition.empty()) << "a formula or a composition, not both";
    }
    EXPECT_EQ(keys.count("steam") + keys.count("water") + keys.count("water-vapour"), 0u) << "steam is its own medium";
}

TEST(GasTable, NumbersInPhysicalRanges) {
    for (const fluid::Gas& gas : fluid::gases()) {
        SCOPED_TRACE(std::string(gas.key));
        EXPECT_TRUE(gas.M_kgkmol >= 2 && gas.M_kgkmol <= 100) << gas.M_kgkmol;
        // Above 1; at most the monatomic 5/3.
        EXPECT_TRUE(gas.gamma > 1 && gas.gamma <= 1.67) << gas.gamma;
        EXPECT_TRUE(gas.Tc_K >= 5 && gas.Tc_K <= 650) << gas.Tc_K;
        EXPECT_TRUE(gas.Pc_kPa >= 200 && gas.Pc_kPa <= 25000) << gas.Pc_kPa;
        EXPECT_TRUE(gas.omega >= -0.4 && gas.omega <= 1) << gas.omega;
        // Gases at 20 °C and 1 atm: from hydrogen's 0.009 to argon's 0.022.
        EXPECT_TRUE(gas.mu_mPas >= 0.005 && gas.mu_mPas <= 0.03) << gas.mu_mPas;
    }
}

TEST(GasTable, MolarMassMatchesFormula) {
    for (const fluid::Gas& gas : fluid::gases()) {
        if (gas.formula.empty()) continue;
        const double M = molarMassOf(std::string(gas.formula));
        EXPECT_NEAR(gas.M_kgkmol, M, 1e-3 * M) << gas.key << " " << gas.formula;
    }
}

// Kay's rule: M, Tc, Pc and omega are mole-fraction averages, to the digits
// the row gives; gamma is that of the averaged ideal-gas cp (from each
// component's gamma, cp/R = gamma/(gamma - 1)), to within the rounding of
// the components' gammas.
TEST(GasTable, MixturesFollowKaysRule) {
    int mixtures = 0;
    for (const fluid::Gas& gas : fluid::gases()) {
        if (gas.composition.empty()) continue;
        ++mixtures;
        SCOPED_TRACE(std::string(gas.key));
        double sum = 0, M = 0, Tc = 0, Pc = 0, omega = 0, cp = 0;
        for (const fluid::Component& c : gas.composition) {
            const fluid::Gas* part = fluid::findGas(c.key);
            ASSERT_NE(part, nullptr) << c.key;
            EXPECT_TRUE(part->composition.empty()) << c.key << " is itself a mixture";
            sum += c.moleFraction;
            M += c.moleFraction * part->M_kgkmol;
            Tc += c.moleFraction * part->Tc_K;
            Pc += c.moleFraction * part->Pc_kPa;
            omega += c.moleFraction * part->omega;
            cp += c.moleFraction * part->gamma / (part->gamma - 1);
        }
        EXPECT_NEAR(sum, 1, 1e-12);
        EXPECT_NEAR(gas.M_kgkmol, M, 0.0005);
        EXPECT_NEAR(gas.Tc_K, Tc, 0.005);
        EXPECT_NEAR(gas.Pc_kPa, Pc, 0.5);
        EXPECT_NEAR(gas.omega, omega, 0.0005);
        EXPECT_NEAR(gas.gamma, cp / (cp - 1), 0.002);
    }
    EXPECT_EQ(mixtures, 2);
}

TEST(GasTable, NaturalGasViscosityByHerningZipperer) {
    const fluid::Gas* gas = fluid::findGas("natural-gas");
    ASSERT_NE(gas, nullptr);
    double weighted = 0, weights = 0;
    for (const fluid::Component& c : gas->composition) {
        const fluid::Gas* part = fluid::findGas(c.key);
        ASSERT_NE(part, nullptr) << c.key;
        const double w = c.moleFraction * std::sqrt(part->M_kgkmol);
        weighted += w * part->mu_mPas;
        weights += w;
    }
    EXPECT_NEAR(gas->mu_mPas, weighted / weights, 0.00005);
}

TEST(GasTable, FindGasByExactKey) {
    for (const fluid::Gas& gas : fluid::gases()) {
        const fluid::Gas* found = fluid::findGas(gas.key);
        ASSERT_NE(found, nullptr) << gas.key;
        EXPECT_EQ(found, &gas);
    }
    for (const char* unknown : {"", "Air", "air ", "carbon dioxide", "CO2", "steam", "natural"})
        EXPECT_EQ(fluid::findGas(unknown), nullptr) << '"' << unknown << '"';
}

}  // namespace
