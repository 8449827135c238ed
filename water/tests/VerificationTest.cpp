// The formulations' own verification tables, to the digits printed: IF97
// tables 35 and 36 (region 4), 5 (region 1), 15 (region 2) and the B23 check
// point, and table 4 of the 2008 viscosity release.

#include "Printed.h"
#include "Water.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct SaturationPressureRow {
    double T_K;
    std::string p_MPa;
};

// IF97 table 35.
const SaturationPressureRow table35[] = {
    {300, "0.353658941e-2"},
    {500, "0.263889776e1"},
    {600, "0.123443146e2"},
};

TEST(Region4, SaturationPressureMatchesTable35) {
    for (const auto& row : table35)
        EXPECT_PRINTED(water::saturationPressure_MPa(row.T_K), row.p_MPa) << "T = " << row.T_K << " K";
}

struct SaturationTemperatureRow {
    double p_MPa;
    std::string T_K;
};

// IF97 table 36.
const SaturationTemperatureRow table36[] = {
    {0.1, "0.372755919e3"},
    {1, "0.453035632e3"},
    {10, "0.584149488e3"},
};

TEST(Region4, SaturationTemperatureMatchesTable36) {
    for (const auto& row : table36)
        EXPECT_PRINTED(water::saturationTemperature_K(row.p_MPa), row.T_K) << "p = " << row.p_MPa << " MPa";
}

// Eq. 31 is eq. 30 solved for T: the two agree far beyond the printed digits
// along the whole line, which a wrong coefficient in either would break.
TEST(Region4, SaturationTemperatureInvertsSaturationPressure) {
    for (double T_K = 273.15; T_K <= 647.0; T_K += 7.3) {
        const double p_MPa = water::saturationPressure_MPa(T_K);
        EXPECT_NEAR(water::saturationTemperature_K(p_MPa), T_K, 1e-9 * T_K) << "T = " << T_K << " K";
    }
}

// The check point printed with eqs. 5 and 6.
TEST(Boundary23, MatchesCheckPointBothWays) {
    EXPECT_PRINTED(water::boundary23Pressure_MPa(623.15), "0.165291643e2");
    EXPECT_PRINTED(water::boundary23Temperature_K(0.165291643e2), "0.623150000e3");
}

struct PropertiesRow {
    double T_K;
    double p_MPa;
    std::string v_m3kg, h_kJkg, u_kJkg, s_kJkgK, cp_kJkgK, w_ms;
};

void expectPrinted(const water::Properties& r, const PropertiesRow& row) {
    SCOPED_TRACE("T = " + std::to_string(row.T_K) + " K, p = " + std::to_string(row.p_MPa) + " MPa");
    EXPECT_PRINTED(r.v_m3kg, row.v_m3kg);
    EXPECT_PRINTED(r.h_kJkg, row.h_kJkg);
    EXPECT_PRINTED(r.u_kJkg, row.u_kJkg);
    EXPECT_PRINTED(r.s_kJkgK, row.s_kJkgK);
    EXPECT_PRINTED(r.cp_kJkgK, row.cp_kJkgK);
    EXPECT_PRINTED(r.w_ms, row.w_ms);
}

// IF97 table 5 (it prints no cv; the comparison with python3-iapws checks it).
const PropertiesRow table5[] = {
    {300, 3, "0.100215168e-2", "0.115331273e3", "0.112324818e3", "0.392294792", "0.417301218e1", "0.150773921e4"},
    {300, 80, "0.971180894e-3", "0.184142828e3", "0.106448356e3", "0.368563852", "0.401008987e1", "0.163469054e4"},
    {500, 3, "0.120241800e-2", "0.975542239e3", "0.971934985e3", "0.258041912e1", "0.465580682e1", "0.124071337e4"},
};

TEST(Region1, PropertiesMatchTable5) {
    for (const auto& row : table5) expectPrinted(water::region1(row.p_MPa, row.T_K), row);
}

// IF97 table 15 (it prints no cv; the comparison with python3-iapws checks it).
const PropertiesRow table15[] = {
    {300, 0.0035, "0.394913866e2", "0.254991145e4", "0.241169160e4", "0.852238967e1", "0.191300162e1", "0.427920172e3"},
    {700, 0.0035, "0.923015898e2", "0.333568375e4", "0.301262819e4", "0.101749996e2", "0.208141274e1", "0.644289068e3"},
    {700, 30, "0.542946619e-2", "0.263149474e4", "0.246861076e4", "0.517540298e1", "0.103505092e2", "0.480386523e3"},
};

TEST(Region2, PropertiesMatchTable15) {
    for (const auto& row : table15) expectPrinted(water::region2(row.p_MPa, row.T_K), row);
}

struct ViscosityRow {
    double T_K;
    double rho_kgm3;
    std::string mu_uPas;
};

// Table 4 of the 2008 viscosity release: the correlation with mu2 = 1, which
// is exactly what the industrial form computes, so every row applies. (The
// release's table of points near the critical point includes mu2 and is not
// used.) Some rows lie outside the states steamAt and liquidAt accept
// (1200 kg/m3 at 25 °C, 900 °C); they check the formula, not states.
const ViscosityRow table4[] = {
    {298.15, 998, "889.735100"},
    {298.15, 1200, "1437.649467"},
    {373.15, 1000, "307.883622"},
    {433.15, 1, "14.538324"},
    {433.15, 1000, "217.685358"},
    {873.15, 1, "32.619287"},
    {873.15, 100, "35.802262"},
    {873.15, 600, "77.430195"},
    {1173.15, 1, "44.217245"},
    {1173.15, 100, "47.640433"},
    {1173.15, 400, "64.154608"},
};

TEST(Viscosity, MatchesTable4) {
    for (const auto& row : table4)
        EXPECT_PRINTED(water::viscosity_Pas(row.rho_kgm3, row.T_K) * 1e6, row.mu_uPas)
            << "T = " << row.T_K << " K, rho = " << row.rho_kgm3 << " kg/m3";
}

}  // namespace
