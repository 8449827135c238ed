#include "Fluid.h"

#include <algorithm>
#include <array>

namespace fluid {

namespace {

constexpr std::string_view kPoling =
    "Poling, Prausnitz & O'Connell, The Properties of Gases and Liquids, 5th ed. (2001), App. A";
constexpr std::string_view kPolingChlorine =
    "Reid, Prausnitz & Poling, The Properties of Gases and Liquids, 4th ed. (1987), App. A, rounded";
constexpr std::string_view kKayAir =
    "Kay's rule over this table's nitrogen 0.7812, oxygen 0.2096, argon 0.0092 (dry air as Lemmon et al., "
    "J. Phys. Chem. Ref. Data 29 (2000) take it)";
constexpr std::string_view kKayNaturalGas =
    "Kay's rule over this table's methane 0.90, ethane 0.05, propane 0.02, n-butane 0.01, nitrogen 0.01, "
    "carbon dioxide 0.01 (a pipeline gas)";
// Three digits of gamma where cp° is known to a few parts in a thousand;
// two (the handbooks' usual rounding) where the digits are less certain.
constexpr std::string_view kTransport =
    "gamma = cp°/(cp° - R), cp° of the ideal gas at 298.15 K (NIST-JANAF Thermochemical Tables, 4th ed.; TRC "
    "tables for the hydrocarbons); mu: CRC Handbook of Chemistry and Physics, Viscosity of Gases, brought to "
    "20 °C, three digits";
constexpr std::string_view kTransportMixture =
    "gamma of the mole-fraction average of the components' cp°; mu by Herning and Zipperer's rule over the "
    "components' mu";

constexpr std::array kAir = {
    Component{"nitrogen", 0.7812},
    Component{"oxygen", 0.2096},
    Component{"argon", 0.0092},
};
constexpr std::array kNaturalGas = {
    Component{"methane", 0.90},
    Component{"ethane", 0.05},
    Component{"propane", 0.02},
    Component{"n-butane", 0.01},
    Component{"nitrogen", 0.01},
    Component{"carbon-dioxide", 0.01},
};

// key, 中文名, English name, formula, composition,
// M kg/kmol, gamma, Tc K, Pc kPa, omega, mu mPa s, sources.
constexpr Gas kGases[] = {
    {"air", "空气", "air", "", kAir, 28.959, 1.400, 132.38, 3757, 0.033, 0.0182, kKayAir, kTransport},
    {"nitrogen", "氮气", "nitrogen", "N2", {}, 28.014, 1.400, 126.20, 3398, 0.037, 0.0176, kPoling, kTransport},
    {"oxygen", "氧气", "oxygen", "O2", {}, 31.999, 1.395, 154.58, 5043, 0.022, 0.0204, kPoling, kTransport},
    {"argon", "氩气", "argon", "Ar", {}, 39.948, 1.667, 150.86, 4898, -0.002, 0.0223, kPoling, kTransport},
    {"helium", "氦气", "helium", "He", {}, 4.003, 1.667, 5.19, 227, -0.390, 0.0196, kPoling, kTransport},
    {"hydrogen", "氢气", "hydrogen", "H2", {}, 2.016, 1.405, 33.19, 1313, -0.216, 0.0088, kPoling, kTransport},
    {"carbon-monoxide", "一氧化碳", "carbon monoxide", "CO", {}, 28.010, 1.399, 132.85, 3494, 0.045, 0.0175, kPoling,
        kTransport},
    {"carbon-dioxide", "二氧化碳", "carbon dioxide", "CO2", {}, 44.010, 1.289, 304.12, 7374, 0.225, 0.0147, kPoling,
        kTransport},
    {"methane", "甲烷", "methane", "CH4", {}, 16.043, 1.304, 190.56, 4599, 0.011, 0.0109, kPoling, kTransport},
    {"ethane", "乙烷", "ethane", "C2H6", {}, 30.070, 1.188, 305.32, 4872, 0.099, 0.0093, kPoling, kTransport},
    {"propane", "丙烷", "propane", "C3H8", {}, 44.097, 1.127, 369.83, 4248, 0.152, 0.0081, kPoling, kTransport},
    {"n-butane", "正丁烷", "n-butane", "C4H10", {}, 58.123, 1.09, 425.12, 3796, 0.200, 0.0074, kPoling, kTransport},
    {"isobutane", "异丁烷", "isobutane", "C4H10", {}, 58.123, 1.09, 407.85, 3640, 0.186, 0.0075, kPoling, kTransport},
    {"ethylene", "乙烯", "ethylene", "C2H4", {}, 28.054, 1.24, 282.34, 5041, 0.087, 0.0102, kPoling, kTransport},
    {"propylene", "丙烯", "propylene", "C3H6", {}, 42.081, 1.15, 364.90, 4600, 0.142, 0.0085, kPoling, kTransport},
    {"acetylene", "乙炔", "acetylene", "C2H2", {}, 26.038, 1.23, 308.30, 6114, 0.189, 0.0101, kPoling, kTransport},
    {"ammonia", "氨", "ammonia", "NH3", {}, 17.031, 1.31, 405.40, 11353, 0.257, 0.0099, kPoling, kTransport},
    {"hydrogen-sulphide", "硫化氢", "hydrogen sulphide", "H2S", {}, 34.082, 1.32, 373.40, 8963, 0.090, 0.0125, kPoling,
        kTransport},
    {"sulphur-dioxide", "二氧化硫", "sulphur dioxide", "SO2", {}, 64.065, 1.26, 430.80, 7884, 0.245, 0.0126, kPoling,
        kTransport},
    {"chlorine", "氯气", "chlorine", "Cl2", {}, 70.905, 1.32, 416.9, 7980, 0.090, 0.0133, kPolingChlorine, kTransport},
    {"natural-gas", "天然气", "natural gas", "", kNaturalGas, 18.126, 1.282, 202.72, 4613, 0.023, 0.0108,
        kKayNaturalGas, kTransportMixture},
};

}  // namespace

std::span<const Gas> gases() { return kGases; }

const Gas* findGas(std::string_view key) {
    const auto row = std::find_if(std::begin(kGases), std::end(kGases), [&](const Gas& g) { return g.key == key; });
    return row == std::end(kGases) ? nullptr : &*row;
}

}  // namespace fluid
