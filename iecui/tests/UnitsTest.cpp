// The unit table against hand-checked values, and the number formats of
// the window and the report.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "NumberText.h"
#include "Units.h"

namespace iecui {
namespace {

// Each row both ways: the chosen unit to the library's, and back.
TEST(Units, ToLibraryAndBack) {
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
        const double back = fromLibrary(row.expected, unit, row.atmosphere_kPa);
        EXPECT_LE(std::fabs(back - row.value), 1e-12 * std::max(1.0, std::fabs(row.value))) << row.name << ": " << back;
    }
}

// Each row by hand from the exact definitions: 1 lb = 0.45359237 kg,
// 1 in = 25.4 mm (so 1 ft³ = 0.3048³ m³ = 0.028316846592 m³),
// 1 US gal = 3.785411784 L, 1 psi = 6.894757293168 kPa, °F = 5/9 K with
// 32 °F at 0 ℃, and scf to Nm³ through the ideal gas at the two reference
// states: 60 °F = 288.705556 K, 14.696 psia = 101.325353 kPa.
TEST(Units, UsCustomaryBothWays) {
    struct Row {
        const char* name;
        Quantity quantity;
        std::string_view key;
        double value, atmosphere_kPa, library;
    };
    const Row rows[] = {
        // 100 × 6.894757293168
        {"psia", Quantity::Pressure, "psi", 100, 101.325, 689.4757293168},
        // 14.5 × 6.894757293168 + 101.325
        {"psig", Quantity::Pressure, "psi.g", 14.5, 101.325, 201.298980750936},
        {"psig of zero is the atmosphere", Quantity::Pressure, "psi.g", 0, 95, 95},
        // 3208 × 6.894757293168 (water's critical pressure, 3208 psia)
        {"critical pressure in psia", Quantity::AbsolutePressure, "psi", 3208, 101.325, 22118.381396482942},
        {"boiling water in °F", Quantity::Temperature, "F", 212, 0, 100},
        {"ice point in °F", Quantity::Temperature, "F", 32, 0, 0},
        {"where °F and ℃ meet", Quantity::Temperature, "F", -40, 0, -40},
        // 491.67 °R × 5/9 = 273.15 K
        {"ice point in °R", Quantity::Temperature, "R", 491.67, 0, 0},
        // 671.67 × 5/9 = 373.15 K
        {"boiling water in °R", Quantity::Temperature, "R", 671.67, 0, 100},
        // 100 × 3.785411784 L × 60 / 1000
        {"US gpm", Quantity::LiquidFlow, "gpm", 100, 0, 22.712470704},
        // 1000 × 0.45359237
        {"liquid lb/h", Quantity::LiquidFlow, "lb/h", 1000, 0, 453.59237},
        {"steam lb/h", Quantity::SteamFlow, "lb/h", 10000, 0, 4535.9237},
        {"gas lb/h", Quantity::GasFlow, "lb/h", 1, 0, 0.45359237},
        // 1000 × 0.028316846592 × (101.325353/101.325) × (273.15/288.705556)
        {"scfh", Quantity::GasFlow, "scfh", 1000, 0, 26.79121845128547},
        // 10⁶/24 scfh of the same
        {"MMSCFD", Quantity::GasFlow, "MMSCFD", 1, 0, 1116.3007688035611},
        // 6 × 25.4
        {"inches", Quantity::Length, "in", 6, 0, 152.4},
        // 62.428 × 0.45359237 / 0.028316846592 (water near 4 ℃)
        {"lb/ft³", Quantity::Density, "lb/ft3", 62.428, 0, 1000.0006315095836},
        {"cP is mPa·s", Quantity::Viscosity, "cP", 0.3147, 0, 0.3147},
    };
    std::set<std::pair<int, std::string_view>> checked;
    for (const Row& row : rows) {
        const auto units = usCustomaryUnitsOf(row.quantity);
        const auto unit = std::find_if(units.begin(), units.end(), [&](const Unit& u) { return u.key == row.key; });
        ASSERT_NE(unit, units.end()) << row.name;
        checked.insert({int(row.quantity), row.key});
        const double library = toLibrary(row.value, *unit, row.atmosphere_kPa);
        EXPECT_LE(std::fabs(library - row.library), 1e-12 * std::max(1.0, std::fabs(row.library)))
            << row.name << ": " << library;
        const double back = fromLibrary(row.library, *unit, row.atmosphere_kPa);
        EXPECT_LE(std::fabs(back - row.value), 1e-12 * std::max(1.0, std::fabs(row.value))) << row.name << ": " << back;
    }
    // Every US unit has its hand-checked row, and no key is one of the
    // quantity's own units, so a kept key names one unit only.
    for (const Quantity q : {Quantity::None, Quantity::Pressure, Quantity::AbsolutePressure, Quantity::LiquidFlow,
             Quantity::GasFlow, Quantity::SteamFlow, Quantity::Temperature, Quantity::Length, Quantity::Density,
             Quantity::Viscosity, Quantity::MolarMass}) {
        for (const Unit& unit : usCustomaryUnitsOf(q)) {
            EXPECT_TRUE(checked.count({int(q), unit.key})) << unit.key << " has no row";
            EXPECT_EQ(unitByKey(q, unit.key).key, unitsOf(q).front().key) << unit.key;
        }
    }
}

TEST(Units, FromLibraryUndoesToLibrary) {
    for (const Quantity q : {Quantity::Pressure, Quantity::GasFlow, Quantity::Temperature})
        for (const Unit& unit : unitsOf(q)) {
            const double value = 12.5;
            EXPECT_LE(std::fabs(fromLibrary(toLibrary(value, unit, 98.5), unit, 98.5) - value), 1e-12) << unit.key;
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
