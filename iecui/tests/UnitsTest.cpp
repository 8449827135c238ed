// The unit table against hand-checked values, and the number formats of
// the window and the report.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "NumberText.h"
#include "Units.h"

namespace iecui {
namespace {

TEST(Units, ToLibrary) {
    struct Row {
        const char* name;
        Quantity quantity;
        std::string_view key;
        double value, atmosphere_kPa, expected;
    };
    const Row rows[] = {
        {"kPa absolute", Quantity::Pressure, "kPa", 680, 101.325, 680},
        {"kPa gauge", Quantity::Pressure, "kPa.g", 250, 101.325, 351.325},
        {"MPa gauge", Quantity::Pressure, "MPa.g", 0.5, 101.325, 601.325},
        {"MPa absolute ignores the atmosphere", Quantity::Pressure, "MPa", 0.68, 95, 680},
        {"bar gauge at another atmosphere", Quantity::Pressure, "bar.g", 2.5, 95, 345},
        {"bar gauge of zero is the atmosphere", Quantity::Pressure, "bar.g", 0, 101.325, 101.325},
        {"bar absolute", Quantity::Pressure, "bar", 6.8, 101.325, 680},
        {"vapour pressure in MPa", Quantity::AbsolutePressure, "MPa", 22.12, 101.325, 22120},
        {"t/h", Quantity::LiquidFlow, "t/h", 1.2, 0, 1200},
        {"kg/h", Quantity::SteamFlow, "kg/h", 350, 0, 350},
        {"steam t/h", Quantity::SteamFlow, "t/h", 5, 0, 5000},
        {"gas t/h", Quantity::GasFlow, "t/h", 0.25, 0, 250},
        {"Nm3/h", Quantity::GasFlow, "Nm3/h", 3800, 0, 3800},
        {"kelvin", Quantity::Temperature, "K", 300, 0, 26.85},
        {"kelvin at the ice point", Quantity::Temperature, "K", 273.15, 0, 0},
        {"celsius", Quantity::Temperature, "C", 25, 0, 25},
        {"mm", Quantity::Length, "mm", 150, 0, 150},
    };
    for (const Row& row : rows) {
        const Unit& unit = unitByKey(row.quantity, row.key);
        EXPECT_EQ(unit.key, row.key) << row.name;
        const double converted = toLibrary(row.value, unit, row.atmosphere_kPa);
        EXPECT_LE(std::fabs(converted - row.expected), 1e-12 * std::max(1.0, std::fabs(row.expected)))
            << row.name << ": " << converted;
        // And back, as the workbench shows a stored value in the chosen unit.
        const double shown = fromLibrary(row.expected, unit, row.atmosphere_kPa);
        EXPECT_LE(std::fabs(shown - row.value), 1e-12 * std::max(1.0, std::fabs(row.value)))
            << row.name << ": " << shown;
    }
}

TEST(Units, NormalFlow) {
    struct Row {
        const char* name;
        double q_m3h, p1_kPa, t1_C, z, expected_Nm3h;
    };
    const Row rows[] = {
        // At the normal state the two flows are one.
        {"normal state", 100, 101.325, 0, 1, 100},
        // 100 × (500/101.325) × (273.15/293.15), in exact fractions.
        {"500 kPa, 20 ℃", 100, 500, 20, 1, 459.79548064724355},
        {"500 kPa, 20 ℃, Z 0.9", 100, 500, 20, 0.9, 510.8838673858262},
        // Twice the pressure at the same temperature: twice the gas.
        {"two atmospheres", 50, 202.65, 0, 1, 100},
    };
    for (const Row& row : rows) {
        const double normal = normalFlow_Nm3h(row.q_m3h, row.p1_kPa, row.t1_C, row.z);
        EXPECT_LE(std::fabs(normal - row.expected_Nm3h), 1e-12 * row.expected_Nm3h) << row.name << ": " << normal;
    }
}

// A field whose unit is not chosen (or no longer known) is read in the
// library's own unit, so the first of each list must be the identity.
TEST(Units, LibraryUnitsComeFirst) {
    for (const Quantity q : {Quantity::None, Quantity::Pressure, Quantity::AbsolutePressure, Quantity::LiquidFlow,
             Quantity::GasFlow, Quantity::SteamFlow, Quantity::Temperature, Quantity::Length, Quantity::Density,
             Quantity::Viscosity, Quantity::MolarMass})
        EXPECT_EQ(toLibrary(123.25, unitsOf(q).front(), 101.325), 123.25) << int(q);
    EXPECT_EQ(unitByKey(Quantity::Pressure, "psi").key, "kPa");
    EXPECT_EQ(unitByKey(Quantity::GasFlow, "").key, "Nm3/h");
}

TEST(Format, Significant) {
    struct Row {
        const char* name;
        double value;
        char separator;
        const char* expected;
    };
    const Row rows[] = {
        {"trailing zero kept", 164.995, '.', "165.0"},
        {"small", 0.0165, '.', "0.01650"},
        {"rounds up to a new digit", 9999.6, '.', "10000"},
        {"carry to a million", 999999.6, '.', "1000000"},
        {"just under a thousandth, rounded up", 0.00099996, '.', "0.001000"},
        {"below a thousandth", 0.000123456, '.', "0.0001235"},
        {"Reynolds number", 2967123.0, '.', "2967000"},
        {"zero", 0.0, '.', "0.000"},
        {"negative", -12.3456, '.', "-12.35"},
        {"comma", 164.995, ',', "165,0"},
        {"odd separator in exponent form", 2967123000.0, '?', "2?967E09"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(kv::significantText(row.value, kv::kResultDigits, row.separator), row.expected) << row.name;
}

TEST(Format, ShortestReadsBack) {
    struct Row {
        double value;
        std::string expected;
    };
    const Row rows[] = {
        {0.1, "0.1"},
        {0.1 + 0.2, "0.30000000000000004"},  // the sum that is not three tenths
        {1e20, "1e+20"},
        {164.99512, "164.99512"},
    };
    for (const Row& row : rows) {
        const std::string text = kv::shortestText(row.value, '.');
        EXPECT_EQ(text, row.expected);
        EXPECT_EQ(std::stod(text), row.value) << text;
        std::string comma = row.expected;
        std::replace(comma.begin(), comma.end(), '.', ',');
        EXPECT_EQ(kv::shortestText(row.value, ','), comma);
    }
}

}  // namespace
}  // namespace iecui
