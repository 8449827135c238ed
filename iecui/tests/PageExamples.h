#pragma once
// The standard's worked examples and the program's steam case (iec/Examples.h)
// and a few more, typed into a page in units other than the library's,
// beside the same inputs as the library takes them.

#include <functional>

#include "Examples.h"
#include "Fixture.h"
#include "Sizing.h"

struct Example {
    const char* name;
    int page;  // 0 液体, 1 气体, 2 蒸汽
    Texts texts;
    Texts units;
    std::function<iec::Result()> library;
};

inline const std::vector<Example>& examples() {
    static const std::vector<Example> all = {
        // Water at 90 ℃ through a 150 mm globe valve; pressures in bar gauge
        // (680 and 220 kPa absolute), Pc in MPa, the flow as mass: 360 m³/h
        // of 965.4 kg/m³ is 347.544 t/h.
        {"water, non-choked, bar gauge and t/h", 0,
            {{"p1", "5.78675"}, {"p2", "1.18675"}, {"flow", "347.544"}, {"rho", "965.4"}, {"pv", "70.1"},
                {"pc", "22.12"}, {"fl", "0.9"}, {"fd", "0.46"}, {"mu", "0.3147204"}, {"d", "150"}},
            {{"p1", "bar.g"}, {"p2", "bar.g"}, {"flow", "t/h"}, {"pc", "MPa"}},
            [] {
                iec::LiquidInput in = iec::examples::waterGlobeValve();
                in.q_m3h.reset();
                in.w_kgh = 347544;
                return iec::sizeLiquid(in);
            }},
        // The same water through a 100 mm segmented ball valve: choked.
        // Pressures in MPa absolute, Pv in bar.
        {"water, choked, MPa and bar", 0,
            {{"p1", "0.68"}, {"p2", "0.22"}, {"flow", "360"}, {"rho", "965.4"}, {"pv", "0.701"}, {"pc", "22120"},
                {"fl", "0.6"}, {"fd", "0.98"}, {"mu", "0.3147204"}, {"d", "100"}},
            {{"p1", "MPa"}, {"p2", "MPa"}, {"pv", "bar"}},
            [] { return iec::sizeLiquid(iec::examples::waterBallValve()); }},
        // Carbon dioxide at 433 K through a 50 mm rotary valve between 80 and
        // 100 mm pipes; pressures in MPa, the temperature in kelvin as printed.
        {"carbon dioxide with reducers, MPa and K", 1,
            {{"p1", "0.68"}, {"p2", "0.31"}, {"flow", "3800"}, {"t", "433"}, {"m", "44.01"}, {"gamma", "1.30"},
                {"z", "0.988"}, {"xt", "0.60"}, {"fl", "0.85"}, {"fd", "0.42"}, {"mu", "0.014665"}, {"d", "50"},
                {"d1", "80"}, {"d2", "100"}},
            {{"p1", "MPa"}, {"p2", "MPa"}, {"t", "K"}}, [] { return iec::sizeGas(iec::examples::carbonDioxide()); }},
        // Argon at 320 K through a small-flow trim: kPa gauge (280 and 130 kPa
        // absolute), and the flow at inlet conditions: 0.46 Nm³/h at 280 kPa
        // and 320 K is 0.46 × (101.325/280) × (320/273.15) m³/h.
        {"argon, small-flow trim, kPa gauge and m3/h at inlet", 1,
            {{"p1", "178.675"}, {"p2", "28.675"}, {"flow", "0.19501372872048325"}, {"t", "320"}, {"m", "39.95"},
                {"gamma", "1.67"}, {"z", "1"}, {"xt", "0.8"}, {"fl", "0.98"}, {"fd", "0.07"}, {"mu", "0.05625"},
                {"d", "15"}},
            {{"p1", "kPa.g"}, {"p2", "kPa.g"}, {"flow", "m3/h"}, {"t", "K"}},
            [] { return iec::sizeGas(iec::examples::argon()); }},
        // Superheated steam at 10 bar and 250 ℃, 5 t/h, through a 50 mm valve.
        {"superheated steam, bar and t/h", 2,
            {{"p1", "10"}, {"p2", "6"}, {"flow", "5"}, {"t", "250"}, {"xt", "0.7"}, {"fd", "0.46"}, {"fl", "0.9"},
                {"d", "50"}},
            {{"p1", "bar"}, {"p2", "bar"}, {"flow", "t/h"}},
            [] { return iec::sizeSteam(iec::examples::superheatedSteam()); }},
        // Saturated steam (no temperature) at 0.9 MPa gauge, choked, in kelvin
        // units left unused.
        {"saturated steam, MPa gauge, choked", 2,
            {{"p1", "0.898675"}, {"p2", "0.1"}, {"flow", "2000"}, {"t", ""}, {"xt", "0.6"}, {"fl", "0.8"}},
            {{"p1", "MPa.g"}, {"p2", "MPa"}, {"t", "K"}},
            [] {
                iec::SteamInput in;
                in.p1_kPa = 1000;
                in.p2_kPa = 100;
                in.w_kgh = 2000;
                in.xt = 0.6;
                in.fl = 0.8;
                return iec::sizeSteam(in);
            }},
        // The first water example let down below its vapour pressure, to
        // 50 kPa: flashing, and choked. Pressures in kPa gauge.
        {"water flashing, kPa gauge", 0,
            {{"p1", "578.675"}, {"p2", "-51.325"}, {"flow", "360"}, {"rho", "965.4"}, {"pv", "70.1"}, {"pc", "22120"},
                {"fl", "0.9"}},
            {{"p1", "kPa.g"}, {"p2", "kPa.g"}},
            [] {
                iec::LiquidInput in = iec::examples::waterGlobeValve();
                in.p2_kPa = 50;
                in.fd.reset();
                in.mu_mPas.reset();
                in.d_mm.reset();
                return iec::sizeLiquid(in);
            }},
        // The carbon dioxide example by mass, 7.5 t/h, without the pipes.
        {"carbon dioxide by mass in t/h", 1,
            {{"p1", "6.8"}, {"p2", "3.1"}, {"flow", "7.5"}, {"t", "433"}, {"m", "44.01"}, {"gamma", "1.30"},
                {"z", "0.988"}, {"xt", "0.60"}, {"fl", "0.85"}, {"fd", "0.42"}, {"mu", "0.014665"}, {"d", "50"}},
            {{"p1", "bar"}, {"p2", "bar"}, {"flow", "t/h"}, {"t", "K"}},
            [] {
                iec::GasInput in = iec::examples::carbonDioxide();
                in.qn_Nm3h.reset();
                in.w_kgh = 7500;
                in.d1_mm.reset();
                in.d2_mm.reset();
                return iec::sizeGas(in);
            }},
    };
    return all;
}
