#include "IecCodes.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "Csv.h"
#include "NumberText.h"

namespace kvcli {

namespace {

std::vector<std::string_view> suffixesOf(std::span<const iec::Field> fields, std::span<const iec::Field> noise) {
    std::vector<std::string_view> suffixes;
    for (const iec::Field& field : fields) suffixes.push_back(field.suffix);
    for (const iec::Field& field : noise) suffixes.push_back(field.suffix);
    return suffixes;
}

const std::array<IecCode, 3>& table() {
    static const std::array<IecCode, 3> codes{{
        {"iec-liquid", "liquid", iec::kLiquidFields, noise::kLiquidFields,
            suffixesOf(iec::kLiquidFields, noise::kLiquidFields), true,
            [](iec::FieldReader read, char separator) {
                const iec::LiquidInput in = iec::readLiquid(read, separator);
                const iec::Result result = iec::sizeLiquid(in);
                return Sizing{result, noise::liquidNoise(read, separator, in, result)};
            }},
        {"iec-gas", "gas or vapour", iec::kGasFields, noise::kGasFields, suffixesOf(iec::kGasFields, noise::kGasFields),
            false,
            [](iec::FieldReader read, char separator) {
                const iec::GasInput in = iec::readGas(read, separator);
                const iec::Result result = iec::sizeGas(in);
                return Sizing{result, noise::gasNoise(read, separator, in, result)};
            }},
        {"iec-steam", "steam, properties by IAPWS-IF97", iec::kSteamFields, noise::kGasFields,
            suffixesOf(iec::kSteamFields, noise::kGasFields), false,
            [](iec::FieldReader read, char separator) {
                const iec::SteamInput in = iec::readSteam(read, separator);
                const iec::Result result = iec::sizeSteam(in);
                return Sizing{result, noise::steamNoise(read, separator, in, result)};
            }},
    }};
    return codes;
}

std::string_view stateOf(const iec::Result& result) {
    return kv::stateText(result.choked ? kv::FlowState::Choked : kv::FlowState::Normal);
}

}  // namespace

namespace {

// The batch asks a row's field by its suffix at every read, some twenty for
// a sizing, so the suffix is found by one hash of it, not by comparing it
// with each of the tool's thirty.
constexpr std::size_t kLongestSuffix = std::ranges::max(kToolSuffixes, {}, &std::string_view::size).size();
static_assert(kLongestSuffix < 8, "a suffix and its length make one 64-bit key");

// The suffix's bytes and its length as one number, the same for two
// suffixes only when they are the same.
constexpr std::uint64_t keyOf(std::string_view suffix) {
    std::uint64_t key = suffix.size();
    for (const char c : suffix) key = key << 8 | static_cast<unsigned char>(c);
    return key;
}

constexpr int kSlotBits = 7;

constexpr std::size_t slotOf(std::uint64_t key, std::uint64_t multiplier) {
    return static_cast<std::size_t>((key * multiplier) >> (64 - kSlotBits));
}

// Each slot the index of the one suffix that hashes there, or -1: the
// multiplier is the first of a pseudo-random sequence (Knuth's MMIX
// generator from 2^64 / φ, made odd) that gives every suffix a slot of its
// own.
struct SuffixHash {
    std::uint64_t multiplier = 0;
    std::array<std::int8_t, std::size_t{1} << kSlotBits> index{};
    std::array<std::uint64_t, kToolSuffixes.size()> keys{};
};

constexpr SuffixHash kSuffixHash = [] {
    SuffixHash hash;
    for (std::size_t i = 0; i < kToolSuffixes.size(); ++i) hash.keys[i] = keyOf(kToolSuffixes[i]);
    for (std::uint64_t multiplier = 0x9e3779b97f4a7c15;;
         multiplier = (multiplier * 6364136223846793005u + 1442695040888963407u) | 1) {
        hash.multiplier = multiplier;
        hash.index.fill(-1);
        bool shared = false;
        for (std::size_t i = 0; i < kToolSuffixes.size() && !shared; ++i) {
            std::int8_t& slot = hash.index[slotOf(hash.keys[i], multiplier)];
            shared = slot >= 0;
            slot = static_cast<std::int8_t>(i);
        }
        if (!shared) return hash;
    }
}();

}  // namespace

int toolFieldIndex(std::string_view suffix) {
    if (suffix.empty() || suffix.size() > kLongestSuffix) return -1;
    const std::uint64_t key = keyOf(suffix);
    const int index = kSuffixHash.index[slotOf(key, kSuffixHash.multiplier)];
    return index >= 0 && kSuffixHash.keys[static_cast<std::size_t>(index)] == key ? index : -1;
}

std::span<const IecCode> iecCodes() { return table(); }

const IecCode* findIecCode(std::string_view code) {
    for (const IecCode& c : table())
        if (c.code == code) return &c;
    return nullptr;
}

std::string iecMessageText(const iec::Error& error) { return error.message() + "."; }
std::string iecMessageText(const noise::Error& error) { return error.message() + "."; }

std::string detailsText(const IecCode& code, const Sizing& sizing, char separator) {
    const iec::Result& result = sizing.result;
    std::string text;
    const auto line = [&text](std::string_view key, std::string_view value) {
        ((((text += key) += ": ") += value) += '\n');
    };
    const auto number = [&](std::string_view key, const std::optional<double>& value) {
        if (value) line(key, kv::shortestText(*value, separator));
    };
    line("kv", kv::shortestText(result.kv, separator));
    line("cv", kv::shortestText(result.cv, separator));
    line("state", stateOf(result));
    if (code.liquid) line("flashing", result.flashing ? "yes" : "no");
    line("regime", iec::regimeName(result.regime));
    for (const iec::ResultFactor& factor : iec::kResultFactors) number(factor.key, result.*factor.value);
    line("iterations",
        "fittings " + std::to_string(result.fittingSteps) + ", reynolds " + std::to_string(result.reynoldsTrials));
    std::string equations;
    for (const iec::Equation equation : result.equations) {
        if (!equations.empty()) equations += "; ";
        ((equations += iec::equationNumber(equation)) += ' ') += iec::equationName(equation);
    }
    line("equations", equations);
    std::string assumptions;
    for (const iec::Assumption assumption : result.assumptions) {
        if (!assumptions.empty()) assumptions += "; ";
        assumptions += iec::assumptionText(assumption);
    }
    line("assumptions", assumptions.empty() ? std::string_view("none") : assumptions);
    if (!sizing.noise) return text;
    const noise::Result& n = *sizing.noise;
    line("lpae", noise::levelText(n.lpae_dBA, separator));
    line("noise_regime", noise::regimeName(n.regime));
    for (const noise::ResultQuantity& quantity : noise::kResultQuantities) number(quantity.key, n.*quantity.value);
    std::string noiseAssumptions;
    for (const noise::Assumption assumption : n.assumptions) {
        if (!noiseAssumptions.empty()) noiseAssumptions += "; ";
        noiseAssumptions += noise::assumptionText(assumption);
    }
    line("noise_assumptions", noiseAssumptions.empty() ? std::string_view("none") : noiseAssumptions);
    return text;
}

namespace {

// The sizing's fields, then the noise's.
std::vector<iec::Field> allFields(const IecCode& code) {
    std::vector<iec::Field> fields(code.fields.begin(), code.fields.end());
    fields.insert(fields.end(), code.noiseFields.begin(), code.noiseFields.end());
    return fields;
}

// "p1 p2 (q|w) rho ... [fd mu d d1 d2 tp ...]": the flows of which exactly one is
// given in parentheses, the optional fields in brackets.
std::string usageOf(const IecCode& code) {
    const auto isFlow = [](const iec::Field& field) {
        return !field.required && (field.suffix == "q" || field.suffix == "qn" || field.suffix == "w");
    };
    std::string required, optional, flows;
    for (const iec::Field& field : allFields(code)) {
        if (isFlow(field)) {
            if (flows.empty()) required += "(#) ";
            (flows += flows.empty() ? "" : "|") += field.suffix;
        } else if (field.required) {
            (required += field.suffix) += ' ';
        } else {
            (optional += optional.empty() ? "" : " ") += field.suffix;
        }
    }
    if (const auto mark = required.find('#'); mark != std::string::npos) required.replace(mark, 1, flows);
    if (optional.empty()) required.pop_back();
    return optional.empty() ? required : required + "[" + optional + "]";
}

std::string padded(std::string text, std::size_t width) {
    text.resize(std::max(width, text.size() + 1), ' ');
    return text;
}

}  // namespace

std::string iecHelpText() {
    std::string text = "Sizing by IEC 60534-2-1 (CODE) and the fields they read:\n";
    for (const IecCode& code : table())
        text += padded("  " + std::string(code.code), 14) + padded(std::string(code.title), 33) + usageOf(code) + '\n';
    text +=
        "\nExactly one flow in (...) is given; fields in [...] are optional. A field left\n"
        "out or empty is not given. Their units:\n";
    // One line per field; a field whose meaning differs between the codes
    // gets one line for each meaning, naming the codes.
    struct Meaning {
        const iec::Field* field;
        std::string codes;
    };
    std::vector<Meaning> meanings;
    for (const IecCode& code : table()) {
        const auto sizing = code.fields, noise = code.noiseFields;
        std::vector<const iec::Field*> fields;
        for (const iec::Field& field : sizing) fields.push_back(&field);
        for (const iec::Field& field : noise) fields.push_back(&field);
        for (const iec::Field* fieldOf : fields) {
            const iec::Field& field = *fieldOf;
            Meaning* same = nullptr;
            for (Meaning& m : meanings)
                if (m.field->suffix == field.suffix && m.field->quantity == field.quantity &&
                    m.field->unit == field.unit)
                    same = &m;
            if (!same) same = &meanings.emplace_back(Meaning{&field, {}});
            (same->codes += same->codes.empty() ? "" : ", ") += code.code;
        }
    }
    for (const Meaning& m : meanings) {
        bool shared = false;
        for (const Meaning& other : meanings) shared |= &other != &m && other.field->suffix == m.field->suffix;
        std::string line = padded("  " + std::string(m.field->suffix), 10);
        if (shared) line += m.codes + ": ";
        line += m.field->quantity;
        if (!m.field->unit.empty()) ((line += " (") += m.field->unit) += ')';
        text += line + '\n';
    }
    text += R"(
The result line is Kv (m3/h) to four significant digits, trailing zeros
kept, a fifth digit of 5 rounding up: "165.0", "0.01650", "12350"; from 1E09
up and below 1E-06 in exponent form, "1.235E09", "4.560E-07". With
--details, "result: TEXT" and then one "key: value" line each, numbers at
full precision (the shortest text that reads back to the same value):
  kv, cv       Kv in m3/h, Cv = 1.1561 Kv in US gal/min at 1 psi
  state        阻塞流动 or 一般流动, as the choked-flow test decided
  flashing     yes or no (iec-liquid only): p2 below pv
  regime       turbulent, transitional, laminar or assumed turbulent
  ff fp flp x fgamma xtp y rev fr
               the factors the equations used, each only when used
  rho1 gamma mu t1
               inlet density (kg/m3), ratio of specific heats, viscosity
               (mPa s), steam inlet temperature (C); given or computed
  ci c_fr      non-turbulent flow: the accepted trial coefficient Ci, which
               is Kv, and the non-turbulent equation's C/FR at it (m3/h)
  iterations   "fittings N, reynolds N": steps of the fittings fixed
               point and trials of the non-turbulent procedure
  equations    the standard's equations used, in order: "(1) name; ..."
  assumptions  what was assumed for fields not given, or "none"
With tp, the valve noise by IEC 60534-8-3 (gas, steam) or 60534-8-4
(liquid) at the required C, in the pipe d2 after the valve (d and fd, for
gas and steam fl, needed too):
  lpae         LpAe,1m in dB(A), 1 m from the pipe wall, to one decimal
  noise_regime gas I to V, or turbulent or cavitating
  noise_...    its quantities: noise_eta, noise_wa (W), noise_lpi (dB),
               noise_fp (Hz), noise_tl (dB, at fp), noise_mo, noise_m2,
               noise_xfz and the others used
  noise_assumptions  what the noise assumed
In batch mode these codes fill the same result, error, state and cv columns,
and an lpae column when the header has a tp column (empty without tp).

)";
    return text;
}

int runIecSingle(
    const IecCode& code, iec::FieldReader read, bool details, char separator, std::ostream& out, std::ostream& err) {
    Sizing sizing;
    try {
        sizing = code.size(read, separator);
    } catch (const iec::Error& error) {
        err << iecMessageText(error) << '\n';
        return 1;
    } catch (const noise::Error& error) {
        err << iecMessageText(error) << '\n';
        return 1;
    }
    const iec::Result& result = sizing.result;
    if (details) {
        out << "result: " << kv::significantText(result.kv, kv::kResultDigits, separator) << '\n'
            << detailsText(code, sizing, separator);
    } else {
        out << kv::significantText(result.kv, kv::kResultDigits, separator) << '\n';
    }
    out.flush();
    if (!out) {
        err << "kvcalc-cli: cannot write the output\n";
        return 2;
    }
    return 0;
}

void appendIecAnswer(std::string& out, const IecCode& code, iec::FieldReader read, char separator, bool lpaeColumn) {
    const auto failed = [&](const std::string& message) {
        out += ',';
        appendCsvCell(out, message);
        out += lpaeColumn ? ",,,\n" : ",,\n";
    };
    try {
        const Sizing sizing = code.size(read, separator);
        const iec::Result& result = sizing.result;
        appendCsvCell(out, kv::significantText(result.kv, kv::kResultDigits, separator));
        out += ",,";
        out += stateOf(result);
        out += ',';
        appendCsvCell(out, kv::significantText(result.cv, kv::kResultDigits, separator));
        if (lpaeColumn) {
            out += ',';
            if (sizing.noise) appendCsvCell(out, noise::levelText(sizing.noise->lpae_dBA, separator));
        }
        out += '\n';
    } catch (const iec::Error& error) {
        failed(iecMessageText(error));
    } catch (const noise::Error& error) {
        failed(iecMessageText(error));
    }
}

}  // namespace kvcli
