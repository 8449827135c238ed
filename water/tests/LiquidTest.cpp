// liquidAt: which states it accepts, up to the saturation line from either
// side, and the error, with the bound it quotes, for every state outside
// region 1.

#include "Water.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace {

using Kind = water::RangeError::Kind;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double K = 273.15;  // 0 °C

const double Ts1_K = water::saturationTemperature_K(1.0);         // 179.885632 °C
const double ps100_MPa = water::saturationPressure_MPa(100 + K);  // 0.101417978 MPa
const double pLowest_MPa = water::saturationPressure_MPa(K);      // 0.000611213 MPa
const double Ts2_K = water::saturationTemperature_K(2.0);
const double ps500_MPa = water::saturationPressure_MPa(500.0);

struct ErrorRow {
    const char* name;
    double p_MPa;
    double T_K;
    Kind kind;
    std::string message;
    water::RangeBound bound;
};

const ErrorRow errorRows[] = {
    {"steam", 1, 200 + K, Kind::Vapour,
        "water at 1 MPa and 200 °C is steam, not liquid: the saturation temperature at 1 MPa is 179.9 °C",
        {.T_K = Ts1_K}},
    {"just_above_the_saturation_temperature", 1, Ts1_K + 0.001, Kind::Vapour,
        "water at 1 MPa and 179.887 °C is steam, not liquid: the saturation temperature at 1 MPa is 179.9 °C",
        {.T_K = Ts1_K}},
    {"just_below_the_saturation_pressure", ps100_MPa*(1 - 1e-9), 100 + K, Kind::Vapour,
        "water at 0.101418 MPa and 100 °C is steam, not liquid: the saturation temperature at 0.101418 MPa is"
        " 100.0 °C",
        {.T_K = water::saturationTemperature_K(ps100_MPa * (1 - 1e-9))}},
    {"steam_above_350_C", 10, 400 + K, Kind::Vapour,
        "water at 10 MPa and 400 °C is steam, not liquid: the saturation temperature at 10 MPa is 311.0 °C",
        {.T_K = water::saturationTemperature_K(10)}},
    {"steam_below_the_saturation_pressure_at_0_C", 0.0005, 20 + K, Kind::Vapour,
        "water at 0.0005 MPa and 20 °C is steam, not liquid: below 0.000611213 MPa, the saturation pressure at"
        " 0 °C, water is steam at every temperature of IAPWS-IF97",
        {.p_MPa = pLowest_MPa}},
    {"region_3_liquid", 20, 360 + K, Kind::TooHotLiquid,
        "water at 20 MPa and 360 °C is above 350 °C, the highest temperature of liquid water here"
        " (IAPWS-IF97 region 3, near the critical point, is not implemented)",
        {.T_K = 623.15}},
    {"just_above_350_C_at_100_MPa", 100, 623.16, Kind::TooHotLiquid,
        "water at 100 MPa and 350.01 °C is above 350 °C, the highest temperature of liquid water here"
        " (IAPWS-IF97 region 3, near the critical point, is not implemented)",
        {.T_K = 623.15}},
    {"below_0_C", 1, -5 + K, Kind::TooCold,
        "water at 1 MPa and -5 °C is below 0 °C, the lowest temperature of IAPWS-IF97", {.T_K = 273.15}},
    {"zero_pressure", 0, 300, Kind::BadPressure, "water at 0 MPa: the pressure must be above 0 MPa", {.p_MPa = 0}},
    {"negative_pressure", -1, 300, Kind::BadPressure, "water at -1 MPa: the pressure must be above 0 MPa",
        {.p_MPa = 0}},
    {"above_100_MPa", 100.5, 300, Kind::BadPressure,
        "water at 100.5 MPa is above 100 MPa, the highest pressure of IAPWS-IF97", {.p_MPa = 100}},
    {"pressure_nan", nan, 300, Kind::BadPressure, "the water pressure is not a finite number", {}},
    {"pressure_infinite", inf, 300, Kind::BadPressure, "the water pressure is not a finite number", {}},
    {"temperature_nan", 1, nan, Kind::BadTemperature, "the water temperature is not a finite number", {}},
    {"temperature_minus_infinity", 1, -inf, Kind::BadTemperature, "the water temperature is not a finite number", {}},
};

TEST(LiquidAt, StatesOutsideRegion1AreErrorsNamingStateAndRange) {
    for (const auto& row : errorRows) {
        SCOPED_TRACE(row.name);
        try {
            water::liquidAt(row.p_MPa, row.T_K);
            ADD_FAILURE() << "no error";
        } catch (const water::RangeError& e) {
            EXPECT_EQ(e.kind(), row.kind);
            EXPECT_EQ(std::string(e.what()), row.message);
            EXPECT_EQ(e.bound().T_K, row.bound.T_K);
            EXPECT_EQ(e.bound().p_MPa, row.bound.p_MPa);
        }
    }
}

struct AcceptedRow {
    const char* name;
    double p_MPa;
    double T_K;
};

// The corners and edges of region 1, from inside.
const AcceptedRow acceptedRows[] = {
    {"at_1_MPa_and_20_C", 1, 20 + K},
    {"on_the_saturation_line_at_100_C", ps100_MPa, 100 + K},
    {"at_0_C_on_the_saturation_line", pLowest_MPa, K},
    {"at_0_C_and_100_MPa", 100, K},
    {"at_350_C_on_the_saturation_line", water::saturationPressure_MPa(623.15), 623.15},
    {"at_350_C_and_100_MPa", 100, 623.15},
    {"above_the_critical_pressure", 30, 300 + K},
    {"given_the_saturation_temperature", 1, Ts1_K},
    // ps(Ts(2 MPa)) rounds above 2 MPa; Ts(ps(500 K)) rounds below 500 K.
    {"given_the_saturation_temperature_at_2_MPa", 2, Ts2_K},
    {"given_the_saturation_pressure_at_500_K", ps500_MPa, 500},
};

TEST(LiquidAt, AcceptsRegion1ToItsEdges) {
    for (const auto& row : acceptedRows) {
        SCOPED_TRACE(row.name);
        const water::Liquid liquid = water::liquidAt(row.p_MPa, row.T_K);
        EXPECT_EQ(liquid.T_K, row.T_K);
        EXPECT_DOUBLE_EQ(liquid.rho_kgm3 * water::region1(row.p_MPa, row.T_K).v_m3kg, 1.0);
        EXPECT_EQ(liquid.pv_MPa, water::saturationPressure_MPa(row.T_K));
        EXPECT_EQ(liquid.pc_MPa, 22.064);
        EXPECT_EQ(liquid.mu_Pas, water::viscosity_Pas(liquid.rho_kgm3, row.T_K));
        EXPECT_GT(liquid.rho_kgm3, 570.0);  // saturated liquid at 350 °C: 574.7 kg/m3
    }
}

// The two rows on the saturation line that rounding puts on its far side
// from one test or the other: the state is liquid when either p >= ps(T) or
// T <= Ts(p) holds. If the rounding ever changes, these rows show nothing.
TEST(LiquidAt, TheSaturationRowsLieAcrossTheLineByRounding) {
    EXPECT_GT(water::saturationPressure_MPa(Ts2_K), 2.0);
    EXPECT_LT(water::saturationTemperature_K(ps500_MPa), 500.0);
}

}  // namespace
