#pragma once
// The sizings by IEC 60534-2-1 as kvcalc-cli codes, beside the eight
// textbook calculations: their table, their result texts and the field
// suffixes the tool knows in all.
//
// Pipeline: field texts -> iec::readLiquid/readGas/readSteam -> iec::size...
// -> Result -> Kv to four significant digits (the result line) or every
// factor at full precision (--details), both written by NumberText.h.
// Failure -> iec::Error, whose message the tool prints with a full stop,
// like the eight's message box text.
// With tp, the noise of that sizing follows (noise::gasNoise, steamNoise,
// liquidNoise): LpAe,1m in --details and in the batch's lpae column;
// failure -> noise::Error, printed the same way.

#include <array>
#include <cstddef>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Calculations.h"
#include "Noise.h"
#include "Sizing.h"

namespace kvcli {

// Suffixes that only the standard's sizings read, the noise's last.
inline constexpr std::array<std::string_view, 18> kIecOnlySuffixes = {
    "w", "rho", "m", "gamma", "z", "xt", "fd", "mu", "d", "d1", "d2", "tp", "rhop", "cp", "an", "stp", "c", "xfz"};

// Every field suffix the tool knows: the eight's, in their order (so an index
// below kv::kFieldSuffixes.size() is the core's own), then the ones above.
inline constexpr auto kToolSuffixes = [] {
    std::array<std::string_view, kv::kFieldSuffixes.size() + kIecOnlySuffixes.size()> all{};
    std::size_t i = 0;
    for (const auto suffix : kv::kFieldSuffixes) all[i++] = suffix;
    for (const auto suffix : kIecOnlySuffixes) all[i++] = suffix;
    return all;
}();

// Index into kToolSuffixes, or -1.
int toolFieldIndex(std::string_view suffix);

// A sizing and, when tp asked for it, its noise.
struct Sizing {
    iec::Result result;
    std::optional<noise::Result> noise;
};

// One sizing as a code of the tool.
struct IecCode {
    std::string_view code;   // "iec-liquid"
    std::string_view title;  // "liquid"
    std::span<const iec::Field> fields;
    std::span<const iec::Field> noiseFields;
    std::vector<std::string_view> inputs;  // the fields' suffixes, then the noise's, in order
    bool liquid;                           // reports flashing
    // Throws iec::Error or noise::Error.
    Sizing (*size)(iec::FieldReader read, char separator);
};

// iec-liquid, iec-gas, iec-steam.
std::span<const IecCode> iecCodes();
// nullptr for any other code.
const IecCode* findIecCode(std::string_view code);

// The message the user sees: the error's message with a full stop.
std::string iecMessageText(const iec::Error& error);
std::string iecMessageText(const noise::Error& error);

// The --details lines after "result: ...": kv, cv, state, flashing (liquids),
// regime, every factor used, iterations, equations, assumptions; with the
// noise, lpae, noise_regime, every quantity used and noise_assumptions.
std::string detailsText(const IecCode& code, const Sizing& sizing, char separator);

// The help's section: the codes, their fields and units.
std::string iecHelpText();

// One sizing on these fields: prints the result line (with `details`, the
// "result: " line and the details) and returns 0, or prints the message to
// `err` and returns 1; 2 when the output cannot be written.
int runIecSingle(
    const IecCode& code, iec::FieldReader read, bool details, char separator, std::ostream& out, std::ostream& err);

// Appends the result, error, state and cv cells of one batch row, with
// `lpaeColumn` the lpae cell (empty without the noise), and the line end.
void appendIecAnswer(std::string& out, const IecCode& code, iec::FieldReader read, char separator, bool lpaeColumn);

}  // namespace kvcli
