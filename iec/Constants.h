#pragma once
// The standard's numerical constants for flow coefficients in Kv (m³/h),
// with the units the other quantities of each equation take, and the
// reference values. Double precision.

#include <array>
#include <string_view>

namespace iec {

struct NumericalConstant {
    int n;  // N1, N2, ...
    double value;
    std::string_view units;  // of the quantities in the equations that use it
    double ts_C;             // reference temperature of a standard volume, or -1
};

// IEC 60534-2-1:2011, Table 1 — numerical constants N, Kv column.
inline constexpr std::array<NumericalConstant, 18> kConstantsTable = {{
    {1, 1e-1, "Q m³/h, p kPa", -1},
    {2, 1.60e-3, "d mm", -1},
    {4, 7.07e-2, "Q m³/h, ν m²/s", -1},
    {5, 1.80e-3, "d mm", -1},
    {6, 3.16, "W kg/h, p kPa, ρ kg/m³", -1},
    {8, 1.10, "W kg/h, p kPa, T K", -1},
    {9, 2.46e1, "Q m³/h, p kPa, T K", 0},
    {9, 2.60e1, "Q m³/h, p kPa, T K", 15},
    {17, 1.05e-3, "d mm", -1},
    {18, 8.65e-1, "d mm", -1},
    {19, 2.5, "d mm", -1},
    {22, 1.73e1, "Q m³/h, p kPa, T K", 0},
    {22, 1.84e1, "Q m³/h, p kPa, T K", 15},
    {23, 1.96e1, "d mm", -1},
    {26, 1.28e7, "", -1},
    {27, 7.75e-1, "W kg/h, p kPa, T K", -1},
    {31, 2.1e4, "Q m³/h, ν m²/s", -1},
    {32, 1.4e2, "d mm", -1},
}};

// The constant Nn; for N9 and N22 the one for standard volumes at 0 ℃, the
// program's normal state. Not a constant of the table: no value.
constexpr double N(int n) {
    for (const NumericalConstant& row : kConstantsTable)
        if (row.n == n && (row.ts_C == -1 || row.ts_C == 0)) return row.value;
    throw "no such constant";  // only reachable at compile time
}

// Used by these sizings; N17, N19, N23, N26 and N31 belong to the
// standard's other equations.
inline constexpr double N1 = N(1), N2 = N(2), N4 = N(4), N5 = N(5), N6 = N(6), N8 = N(8), N9 = N(9), N18 = N(18),
                        N22 = N(22), N27 = N(27), N32 = N(32);

// Water at 15 ℃, the density of relative density 1.
inline constexpr double kRho0_kgm3 = 999.1;
// Cv (US gal/min at 1 psi) per Kv, as the rest of the program uses.
inline constexpr double kCvPerKv = 1.1561;
// Fγ = γ / 1.40: the ratio of specific heats of air.
inline constexpr double kGammaAir = 1.40;
// Normal state of a standard volume flow: 0 ℃, 101.325 kPa.
inline constexpr double kNormalT_K = 273.15;
inline constexpr double kNormalP_kPa = 101.325;
// Molar gas constant (CODATA 2018, exact), kJ/(kmol K).
inline constexpr double kR_kJkmolK = 8.314462618;
// Molar mass of water (IAPWS), kg/kmol; steam in non-turbulent flow.
inline constexpr double kMWater_kgkmol = 18.015268;
inline constexpr double kZeroCelsius_K = 273.15;

}  // namespace iec
