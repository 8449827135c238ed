#pragma once
// The textbook's new formula (the main window's calculations) on the
// standard's inputs, beside the standard's Kv: how its inputs come from the
// standard's, its value, and the difference in percent.

#include <optional>
#include <string>
#include <string_view>

#include "Calculations.h"
#include "Sizing.h"
#include "Units.h"

namespace iecui {

struct Textbook {
    std::string_view code;  // "nlkv", "nqkv", "nbhqt", "ngrqt"
    std::optional<kv::Result> result;
    double differencePercent = 0;  // (textbook − standard) / standard
    std::string derived;           // how its inputs came from the standard's: "r = ρ1/1000 = 0.9654 g/cm³"
    std::string unavailable;       // why there is no value, when there is none
};

// Each on the inputs in the library's units; standardKv is the standard's
// result. A failure of the textbook's arithmetic is said, not thrown.
Textbook compareLiquid(const iec::LiquidInput& in, double standardKv, char decimalSeparator);
// flow: as the page took it; a flow at inlet conditions is said converted.
Textbook compareGas(const iec::GasInput& in, FlowInput flow, double standardKv, char decimalSeparator);
Textbook compareSteam(const iec::SteamInput& in, double standardKv, char decimalSeparator);

// "液体新公式" for "nlkv", and so on.
std::string_view textbookName(std::string_view code);
// The difference with its sign, two decimals and the percent sign, by
// kv::signedFixedText: "+3.50 %", "-0,25 %"; one that rounds to zero is
// "0.00 %", neither above nor below.
std::string percentText(double percent, char decimalSeparator);

// Molar volume of an ideal gas at the normal state, as the textbook takes
// it, m³/kmol (L/mol).
inline constexpr double kNormalMolarVolume_m3kmol = 22.414;

}  // namespace iecui
