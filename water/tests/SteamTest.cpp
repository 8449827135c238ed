// steamAt: which states it accepts, which saturated state it picks, and the
// error for every state outside region 2 and the saturation line.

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

const double Ts1_K = water::saturationTemperature_K(1.0);

struct ErrorRow {
    const char* name;
    double p_MPa;
    std::optional<double> T_K;
    Kind kind;
    std::string message;
};

const ErrorRow errorRows[] = {
    {"liquid", 1, 150 + K, Kind::Liquid,
        "steam at 1 MPa and 150 °C is compressed liquid: the saturation temperature at 1 MPa is 179.9 °C"},
    {"liquid_just_beyond_the_tolerance", 1, Ts1_K - 0.06, Kind::Liquid,
        "steam at 1 MPa and 179.826 °C is compressed liquid: the saturation temperature at 1 MPa is 179.9 °C"},
    {"liquid_in_region_1_above_16_5_MPa", 20, 340 + K, Kind::Liquid,
        "steam at 20 MPa and 340 °C is compressed liquid: the saturation temperature at 20 MPa is 365.7 °C"},
    {"region_3_liquid", 20, 360 + K, Kind::NearCritical,
        "steam at 20 MPa and 360 °C is in IAPWS-IF97 region 3, near the critical point, which is not implemented:"
        " at 20 MPa superheated steam is covered from 376.6 °C, the region 2/3 boundary"},
    {"liquid_above_the_critical_pressure", 30, 300 + K, Kind::Liquid,
        "steam at 30 MPa and 300 °C is compressed liquid: at 30 MPa superheated steam is covered from 425.0 °C,"
        " the region 2/3 boundary"},
    {"region_3_vapour", 20, 370 + K, Kind::NearCritical,
        "steam at 20 MPa and 370 °C is in IAPWS-IF97 region 3, near the critical point, which is not implemented:"
        " at 20 MPa superheated steam is covered from 376.6 °C, the region 2/3 boundary"},
    {"region_3_supercritical", 30, 400 + K, Kind::NearCritical,
        "steam at 30 MPa and 400 °C is in IAPWS-IF97 region 3, near the critical point, which is not implemented:"
        " at 30 MPa superheated steam is covered from 425.0 °C, the region 2/3 boundary"},
    {"saturated_in_region_3", 18, std::nullopt, Kind::NearCritical,
        "saturated steam at 18 MPa is in IAPWS-IF97 region 3, near the critical point, which is not implemented:"
        " saturated steam is covered up to 16.529 MPa (350 °C)"},
    {"saturated_by_the_tolerance_in_region_3", 16.53, 623.15, Kind::NearCritical,
        "saturated steam at 16.53 MPa is in IAPWS-IF97 region 3, near the critical point, which is not implemented:"
        " saturated steam is covered up to 16.529 MPa (350 °C)"},
    {"saturated_above_the_critical_pressure", 25, std::nullopt, Kind::BadPressure,
        "saturated steam at 25 MPa does not exist: the pressure is above the critical pressure, 22.064 MPa"},
    {"saturated_below_0_C", 0.0005, std::nullopt, Kind::TooCold,
        "saturated steam at 0.0005 MPa is below 0.000611213 MPa, the saturation pressure at 0 °C,"
        " the lowest of IAPWS-IF97"},
    {"below_0_C", 0.001, -5 + K, Kind::TooCold,
        "steam at 0.001 MPa and -5 °C is below 0 °C, the lowest temperature of IAPWS-IF97"},
    {"above_800_C", 1, 900 + K, Kind::TooHot,
        "steam at 1 MPa and 900 °C is above 800 °C, the highest temperature of superheated steam here"
        " (IAPWS-IF97 region 5 is not implemented)"},
    {"just_above_800_C", 1, 1073.16, Kind::TooHot,
        "steam at 1 MPa and 800.01 °C is above 800 °C, the highest temperature of superheated steam here"
        " (IAPWS-IF97 region 5 is not implemented)"},
    {"zero_pressure", 0, 500, Kind::BadPressure, "steam at 0 MPa: the pressure must be above 0 MPa"},
    {"negative_pressure", -1, std::nullopt, Kind::BadPressure, "steam at -1 MPa: the pressure must be above 0 MPa"},
    {"above_100_MPa", 100.5, 900, Kind::BadPressure,
        "steam at 100.5 MPa is above 100 MPa, the highest pressure of IAPWS-IF97"},
    {"pressure_nan", nan, 500, Kind::BadPressure, "the steam pressure is not a finite number"},
    {"pressure_infinite", inf, std::nullopt, Kind::BadPressure, "the steam pressure is not a finite number"},
    {"temperature_nan", 1, nan, Kind::BadTemperature, "the steam temperature is not a finite number"},
    {"temperature_minus_infinity", 1, -inf, Kind::BadTemperature, "the steam temperature is not a finite number"},
};

TEST(SteamAt, StatesOutsideTheRangeAreErrorsNamingStateAndRange) {
    for (const auto& row : errorRows) {
        SCOPED_TRACE(row.name);
        try {
            water::steamAt(row.p_MPa, row.T_K);
            ADD_FAILURE() << "no error";
        } catch (const water::RangeError& e) {
            EXPECT_EQ(e.kind(), row.kind);
            EXPECT_EQ(std::string(e.what()), row.message);
        }
    }
}

struct AcceptedRow {
    const char* name;
    double p_MPa;
    std::optional<double> T_K;
    bool saturated;
};

// The edges of region 2 and of the saturation tolerance, from inside.
const AcceptedRow acceptedRows[] = {
    {"saturated_at_1_MPa", 1, std::nullopt, true},
    {"saturated_at_the_lowest_pressure", water::saturationPressure_MPa(273.15), std::nullopt, true},
    {"saturated_at_the_highest_pressure", water::saturationPressure_MPa(623.15), std::nullopt, true},
    {"given_the_saturation_temperature", 1, Ts1_K, true},
    {"within_the_tolerance_below_it", 1, Ts1_K - 0.04, true},
    {"just_above_it", 1, Ts1_K + 0.001, false},
    {"at_0_C_below_the_saturation_pressure", 0.0006, 273.15, false},
    {"far_below_the_saturation_pressure", 1e-9, 300, false},
    {"given_the_saturation_temperature_near_350_C", 16.5, water::saturationTemperature_K(16.5), true},
    {"given_the_saturation_temperature_at_0_01_MPa", 0.01, water::saturationTemperature_K(0.01), true},
    {"on_the_region_2_3_boundary", water::boundary23Pressure_MPa(700), 700, false},
    {"at_800_C_and_100_MPa", 100, 1073.15, false},
    {"above_the_boundary_at_100_MPa", 100, 870, false},
};

TEST(SteamAt, AcceptsRegion2AndTheSaturationLineToTheirEdges) {
    for (const auto& row : acceptedRows) {
        SCOPED_TRACE(row.name);
        const water::Steam steam = water::steamAt(row.p_MPa, row.T_K);
        EXPECT_EQ(steam.saturated, row.saturated);
        const double T_K = row.saturated ? water::saturationTemperature_K(row.p_MPa) : *row.T_K;
        EXPECT_EQ(steam.T_K, T_K);
        const water::Region2 r = water::region2(row.p_MPa, T_K);
        EXPECT_DOUBLE_EQ(steam.rho_kgm3 * r.v_m3kg, 1.0);
        EXPECT_DOUBLE_EQ(steam.gamma, r.cp_kJkgK / r.cv_kJkgK);
        EXPECT_DOUBLE_EQ(steam.mu_Pas, water::viscosity_Pas(steam.rho_kgm3, T_K));
        EXPECT_TRUE(steam.gamma > 1.0 && steam.mu_Pas > 0.0);
    }
}

}  // namespace
