#include "Units.h"

#include <array>

#include "Constants.h"

namespace iecui {

namespace {

constexpr std::array kPressure = {
    Unit{"kPa", "kPa(绝压)", 1, 0, false, FlowInput::None},
    Unit{"kPa.g", "kPa(表压)", 1, 0, true, FlowInput::None},
    Unit{"MPa", "MPa(绝压)", 1000, 0, false, FlowInput::None},
    Unit{"MPa.g", "MPa(表压)", 1000, 0, true, FlowInput::None},
    Unit{"bar", "bar(绝压)", 100, 0, false, FlowInput::None},
    Unit{"bar.g", "bar(表压)", 100, 0, true, FlowInput::None},
};
constexpr std::array kAbsolutePressure = {
    Unit{"kPa", "kPa(绝压)", 1, 0, false, FlowInput::None},
    Unit{"MPa", "MPa(绝压)", 1000, 0, false, FlowInput::None},
    Unit{"bar", "bar(绝压)", 100, 0, false, FlowInput::None},
};
constexpr std::array kLiquidFlow = {
    Unit{"m3/h", "m³/h", 1, 0, false, FlowInput::Volume},
    Unit{"kg/h", "kg/h", 1, 0, false, FlowInput::Mass},
    Unit{"t/h", "t/h", 1000, 0, false, FlowInput::Mass},
};
constexpr std::array kGasFlow = {
    Unit{"Nm3/h", "Nm³/h(0 ℃)", 1, 0, false, FlowInput::NormalVolume},
    Unit{"m3/h", "m³/h(阀前状态)", 1, 0, false, FlowInput::ActualVolume},
    Unit{"kg/h", "kg/h", 1, 0, false, FlowInput::Mass},
    Unit{"t/h", "t/h", 1000, 0, false, FlowInput::Mass},
};
constexpr std::array kSteamFlow = {
    Unit{"kg/h", "kg/h", 1, 0, false, FlowInput::Mass},
    Unit{"t/h", "t/h", 1000, 0, false, FlowInput::Mass},
};
constexpr std::array kTemperature = {
    Unit{"C", "℃", 1, 0, false, FlowInput::None},
    Unit{"K", "K", 1, -iec::kZeroCelsius_K, false, FlowInput::None},
};
constexpr std::array kLength = {Unit{"mm", "mm", 1, 0, false, FlowInput::None}};
constexpr std::array kDensity = {Unit{"kg/m3", "kg/m³", 1, 0, false, FlowInput::None}};
constexpr std::array kViscosity = {Unit{"mPa.s", "mPa·s", 1, 0, false, FlowInput::None}};
constexpr std::array kMolarMass = {Unit{"kg/kmol", "kg/kmol", 1, 0, false, FlowInput::None}};
constexpr std::array kNone = {Unit{"", "", 1, 0, false, FlowInput::None}};

}  // namespace

std::span<const Unit> unitsOf(Quantity quantity) {
    switch (quantity) {
    case Quantity::None:
        return kNone;
    case Quantity::Pressure:
        return kPressure;
    case Quantity::AbsolutePressure:
        return kAbsolutePressure;
    case Quantity::LiquidFlow:
        return kLiquidFlow;
    case Quantity::GasFlow:
        return kGasFlow;
    case Quantity::SteamFlow:
        return kSteamFlow;
    case Quantity::Temperature:
        return kTemperature;
    case Quantity::Length:
        return kLength;
    case Quantity::Density:
        return kDensity;
    case Quantity::Viscosity:
        return kViscosity;
    case Quantity::MolarMass:
        return kMolarMass;
    }
    return kNone;
}

const Unit& unitByKey(Quantity quantity, std::string_view key) {
    const std::span<const Unit> units = unitsOf(quantity);
    for (const Unit& unit : units)
        if (unit.key == key) return unit;
    return units.front();
}

double toLibrary(double value, const Unit& unit, double atmosphere_kPa) {
    const double converted = value * unit.scale + unit.offset;
    return unit.gauge ? converted + atmosphere_kPa : converted;
}

double fromLibrary(double value_library, const Unit& unit, double atmosphere_kPa) {
    const double absolute = unit.gauge ? value_library - atmosphere_kPa : value_library;
    return (absolute - unit.offset) / unit.scale;
}

double normalFlow_Nm3h(double q_m3h, double p1_kPa, double t1_C, double z) {
    return q_m3h * (p1_kPa / iec::kNormalP_kPa) * (iec::kNormalT_K / (t1_C + iec::kZeroCelsius_K)) / z;
}

}  // namespace iecui
