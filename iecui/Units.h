#pragma once
// The units a user can choose, as one table, and their conversion to the
// units of the sizing library: kPa absolute, m³/h, Nm³/h (0 ℃, 101.325 kPa),
// kg/h, ℃, mm.
//
// A value in a chosen unit becomes value × scale + offset; a gauge pressure
// adds the atmospheric pressure (kPa) on top. A flow unit also says which of
// the library's flow inputs it feeds (q, qn or w). Gas at inlet conditions
// (实际 m³/h) needs P1, T1 and Z to become Nm³/h; see normalFlow_Nm3h.

#include <span>
#include <string_view>

namespace iecui {

// What a field measures; each kind has its own list of units.
enum class Quantity {
    None,              // a plain factor (FL, xT, γ, Z)
    Pressure,          // absolute or gauge
    AbsolutePressure,  // pv, pc, the atmosphere: absolute only
    LiquidFlow,
    GasFlow,
    SteamFlow,
    Temperature,
    Length,
    Density,
    Viscosity,
    MolarMass,
};

// Which of the library's flow inputs a flow unit fills.
enum class FlowInput { None, Volume, NormalVolume, ActualVolume, Mass };

struct Unit {
    std::string_view key;    // kept in the settings: "bar.g"
    std::string_view label;  // shown: "bar(表压)"
    double scale;
    double offset;
    bool gauge;
    FlowInput flow;
};

// The units of a quantity, the library's own first; never empty.
std::span<const Unit> unitsOf(Quantity quantity);
// The unit with this key, or the quantity's first when there is none.
const Unit& unitByKey(Quantity quantity, std::string_view key);

// The value in the library's unit; atmosphere_kPa counts for gauge units only.
double toLibrary(double value, const Unit& unit, double atmosphere_kPa);
// The other way: a value in the library's unit as shown in this unit.
double fromLibrary(double value_library, const Unit& unit, double atmosphere_kPa);

// Normal volume flow (0 ℃, 101.325 kPa) of a gas flowing q_m3h at inlet
// conditions: the same mass flow, the inlet density p1·M/(Z·R·T1) against
// the ideal-gas density at the normal state.
double normalFlow_Nm3h(double q_m3h, double p1_kPa, double t1_C, double z);

}  // namespace iecui
