// Field texts to input structs, by the program's one number syntax.

#include <cfloat>
#include <cmath>

#include "Detail.h"
#include "Errors.h"
#include "NumberSyntax.h"

namespace iec {

const std::array<Field, 13> kLiquidFields = {{
    {"p1", "kPa", "inlet pressure, absolute", true},
    {"p2", "kPa", "outlet pressure, absolute", true},
    {"q", "m³/h", "volume flow (or w)", false},
    {"w", "kg/h", "mass flow (or q)", false},
    {"rho", "kg/m³", "inlet density", true},
    {"pv", "kPa", "vapour pressure at inlet temperature, absolute", true},
    {"pc", "kPa", "critical pressure, absolute", true},
    {"fl", "", "liquid pressure recovery factor FL", true},
    {"fd", "", "valve style modifier Fd", false},
    {"mu", "mPa·s", "dynamic viscosity", false},
    {"d", "mm", "valve size", false},
    {"d1", "mm", "upstream pipe inner diameter", false},
    {"d2", "mm", "downstream pipe inner diameter", false},
}};

const std::array<Field, 15> kGasFields = {{
    {"p1", "kPa", "inlet pressure, absolute", true},
    {"p2", "kPa", "outlet pressure, absolute", true},
    {"qn", "m³/h", "volume flow at 0 ℃ and 101.325 kPa (or w)", false},
    {"w", "kg/h", "mass flow (or qn)", false},
    {"t", "℃", "inlet temperature", true},
    {"m", "kg/kmol", "molar mass", true},
    {"gamma", "", "ratio of specific heats γ", true},
    {"z", "", "compressibility factor Z at inlet", true},
    {"xt", "", "pressure differential ratio factor xT", true},
    {"fd", "", "valve style modifier Fd", false},
    {"fl", "", "liquid pressure recovery factor FL", false},
    {"mu", "mPa·s", "dynamic viscosity", false},
    {"d", "mm", "valve size", false},
    {"d1", "mm", "upstream pipe inner diameter", false},
    {"d2", "mm", "downstream pipe inner diameter", false},
}};

const std::array<Field, 10> kSteamFields = {{
    {"p1", "kPa", "inlet pressure, absolute", true},
    {"p2", "kPa", "outlet pressure, absolute", true},
    {"w", "kg/h", "mass flow", true},
    {"xt", "", "pressure differential ratio factor xT", true},
    {"t", "℃", "inlet temperature (none: saturated steam)", false},
    {"fd", "", "valve style modifier Fd", false},
    {"fl", "", "liquid pressure recovery factor FL", false},
    {"d", "mm", "valve size", false},
    {"d1", "mm", "upstream pipe inner diameter", false},
    {"d2", "mm", "downstream pipe inner diameter", false},
}};

std::optional<double> FieldNumbers::parsed(std::string_view suffix, std::string_view text) {
    if (text.find_first_not_of(' ') == std::string_view::npos) return std::nullopt;
    kv::Extended value;
    try {
        value = kv::StrToFloat(text, separator_);
    } catch (const kv::EConvertError& e) {
        errors_.push_back(detail::fieldError(ErrorKind::BadNumber, suffix, e.message()));
        return std::nullopt;
    }
    // Checked before the conversion, which is undefined beyond double's range.
    if (std::fabs(value) > static_cast<kv::Extended>(DBL_MAX)) {
        errors_.push_back(detail::fieldError(
            ErrorKind::BadNumber, suffix, "'" + std::string(text) + "' is beyond the range of a double"));
        return std::nullopt;
    }
    return static_cast<double>(value);
}

double FieldNumbers::requiredParsed(std::string_view suffix, std::string_view text) {
    const std::size_t before = errors_.size();
    const std::optional<double> value = parsed(suffix, text);
    if (!value && errors_.size() == before)
        errors_.push_back(detail::fieldError(ErrorKind::Missing, suffix, "required, but empty or not given"));
    return value.value_or(0);
}

void FieldNumbers::check() const {
    if (!errors_.empty()) throw FieldErrors(errors_);
}

LiquidInput readLiquid(FieldReader read, char decimalSeparator) {
    FieldNumbers f(read, decimalSeparator);
    LiquidInput in;
    in.p1_kPa = f.required("p1");
    in.p2_kPa = f.required("p2");
    in.q_m3h = f.optional("q");
    in.w_kgh = f.optional("w");
    in.rho_kgm3 = f.required("rho");
    in.pv_kPa = f.required("pv");
    in.pc_kPa = f.required("pc");
    in.fl = f.required("fl");
    in.fd = f.optional("fd");
    in.mu_mPas = f.optional("mu");
    in.d_mm = f.optional("d");
    in.d1_mm = f.optional("d1");
    in.d2_mm = f.optional("d2");
    f.check();
    return in;
}

GasInput readGas(FieldReader read, char decimalSeparator) {
    FieldNumbers f(read, decimalSeparator);
    GasInput in;
    in.p1_kPa = f.required("p1");
    in.p2_kPa = f.required("p2");
    in.qn_Nm3h = f.optional("qn");
    in.w_kgh = f.optional("w");
    in.t_C = f.required("t");
    in.M_kgkmol = f.required("m");
    in.gamma = f.required("gamma");
    in.z = f.required("z");
    in.xt = f.required("xt");
    in.fd = f.optional("fd");
    in.fl = f.optional("fl");
    in.mu_mPas = f.optional("mu");
    in.d_mm = f.optional("d");
    in.d1_mm = f.optional("d1");
    in.d2_mm = f.optional("d2");
    f.check();
    return in;
}

SteamInput readSteam(FieldReader read, char decimalSeparator) {
    FieldNumbers f(read, decimalSeparator);
    SteamInput in;
    in.p1_kPa = f.required("p1");
    in.p2_kPa = f.required("p2");
    in.w_kgh = f.required("w");
    in.xt = f.required("xt");
    in.t_C = f.optional("t");
    in.fd = f.optional("fd");
    in.fl = f.optional("fl");
    in.d_mm = f.optional("d");
    in.d1_mm = f.optional("d1");
    in.d2_mm = f.optional("d2");
    f.check();
    return in;
}

}  // namespace iec
