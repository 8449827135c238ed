#pragma once
// The standard's worked examples (IEC 60534-2-1:2011, Annex E; their results
// are in Sizing.h), and one steam case of the program's own, for which the
// standard has none: each written once, as kvcalc-cli and the readers take
// them, field texts in the library's units. The sizing's tests pin them by
// name; the window's tests, the screenshots and the desktop test use them.

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "Sizing.h"

namespace iec::examples {

struct FieldText {
    std::string_view suffix;
    std::string_view text;
};

struct Example {
    std::string_view name;  // "waterGlobeValve"
    std::span<const FieldText> fields;

    // The text of a field by its suffix, so that an example is a reader;
    // the fields not listed are not given.
    std::string_view operator()(std::string_view suffix) const {
        for (const FieldText& field : fields)
            if (field.suffix == suffix) return field.text;
        return {};
    }
    // "p1=680 p2=220 ...", the arguments of kvcalc-cli.
    std::string arguments() const {
        std::string text;
        for (const FieldText& field : fields)
            (((text += text.empty() ? "" : " ") += field.suffix) += '=') += field.text;
        return text;
    }
};

// Water at 90 ℃ through a 150 mm globe valve (parabolic plug, flow to
// open); μ = ν ρ1 with ν = 3.26e-7 m²/s.
inline constexpr std::array<FieldText, 10> kWaterGlobeValveFields = {
    {{"p1", "680"}, {"p2", "220"}, {"q", "360"}, {"rho", "965.4"}, {"pv", "70.1"}, {"pc", "22120"}, {"fl", "0.9"},
        {"fd", "0.46"}, {"mu", "0.3147204"}, {"d", "150"}}};
// The same water through a 100 mm segmented ball valve: choked.
inline constexpr std::array<FieldText, 10> kWaterBallValveFields = {
    {{"p1", "680"}, {"p2", "220"}, {"q", "360"}, {"rho", "965.4"}, {"pv", "70.1"}, {"pc", "22120"}, {"fl", "0.6"},
        {"fd", "0.98"}, {"mu", "0.3147204"}, {"d", "100"}}};
// Carbon dioxide at 433 K through a 50 mm rotary eccentric plug valve
// between an 80 mm inlet and a 100 mm outlet pipe.
inline constexpr std::array<FieldText, 14> kCarbonDioxideFields = {
    {{"p1", "680"}, {"p2", "310"}, {"qn", "3800"}, {"t", "159.85"}, {"m", "44.01"}, {"gamma", "1.30"}, {"z", "0.988"},
        {"xt", "0.60"}, {"fd", "0.42"}, {"fl", "0.85"}, {"mu", "0.014665"}, {"d", "50"}, {"d1", "80"}, {"d2", "100"}}};
// Argon at 320 K through a small-flow trim (tapered needle plug) in a
// 15 mm valve.
inline constexpr std::array<FieldText, 12> kArgonFields = {
    {{"p1", "280"}, {"p2", "130"}, {"qn", "0.46"}, {"t", "46.85"}, {"m", "39.95"}, {"gamma", "1.67"}, {"z", "1"},
        {"xt", "0.8"}, {"fd", "0.07"}, {"fl", "0.98"}, {"mu", "0.05625"}, {"d", "15"}}};
// Not the standard's: superheated steam at 1 MPa and 250 ℃, 5 t/h, through
// a 50 mm globe valve.
inline constexpr std::array<FieldText, 8> kSuperheatedSteamFields = {{{"p1", "1000"}, {"p2", "600"}, {"w", "5000"},
    {"t", "250"}, {"xt", "0.7"}, {"fd", "0.46"}, {"fl", "0.9"}, {"d", "50"}}};

inline constexpr Example kWaterGlobeValve{"waterGlobeValve", kWaterGlobeValveFields};
inline constexpr Example kWaterBallValve{"waterBallValve", kWaterBallValveFields};
inline constexpr Example kCarbonDioxide{"carbonDioxide", kCarbonDioxideFields};
inline constexpr Example kArgon{"argon", kArgonFields};
inline constexpr Example kSuperheatedSteam{"superheatedSteam", kSuperheatedSteamFields};

inline constexpr std::array<const Example*, 5> kAll = {
    &kWaterGlobeValve, &kWaterBallValve, &kCarbonDioxide, &kArgon, &kSuperheatedSteam};

// The inputs, read as kvcalc-cli reads them.
inline LiquidInput waterGlobeValve() { return readLiquid(kWaterGlobeValve, '.'); }
inline LiquidInput waterBallValve() { return readLiquid(kWaterBallValve, '.'); }
inline GasInput carbonDioxide() { return readGas(kCarbonDioxide, '.'); }
inline GasInput argon() { return readGas(kArgon, '.'); }
inline SteamInput superheatedSteam() { return readSteam(kSuperheatedSteam, '.'); }

}  // namespace iec::examples
