#pragma once
// Sizing a control valve by IEC 60534-2-1:2011 (GB/T 17213.2-2017): the flow
// coefficient Kv of a valve passing a liquid, a gas or steam, with every
// factor the standard's equations used, the flow state, the regime, the
// equations and the assumptions, so that a window or a report can print the
// calculation without knowing its equations.
//
// Pipeline: field texts -> StrToFloat (the program's one number syntax) ->
// double -> input struct -> sizeLiquid / sizeGas / sizeSteam -> Result.
// Failure anywhere -> iec::Error, which names the field and its kind.
//
// Double precision throughout; none of the textbook calculations' x87 and
// single rules apply. Units are in the names where a value crosses this
// boundary; pressures are absolute.
//
// What is assumed when an input is left out (each reported in
// Result::assumptions):
//   - no d: no reducers or expanders, and turbulent flow;
//   - d given, d1 or d2 not: that pipe has the valve's size (no fitting there);
//   - no mu (liquid, gas), or no fd (or, for gas and steam, no fl): turbulent
//     flow, since the valve Reynolds number cannot be formed;
//   - steam without t: saturated vapour at p1.
// Reducers around a valve in non-turbulent flow: the standard gives no
// equation for their effect, so they are not applied (and that is reported).
// A pipe narrower than the valve is an error: the standard's loss
// coefficients are those of reducers and expanders to a smaller valve.
//
// Readings of the standard this code takes:
//   - with reducers, xTP takes xT's place in Y as in the choked test; at and
//     beyond the choked limit Y is 2/3 exactly (the standard's 0.667);
//   - FP, FLP and xTP are evaluated at the C they produce (a fixed point to
//     1e-10), not at a first estimate;
//   - the Reynolds number uses D1 as its pipe diameter, and for gas and
//     steam Q/ν = W/μ (the same at every state), not a standard volume over
//     an inlet viscosity;
//   - the non-turbulent procedure starts from the turbulent C without
//     fittings, and its result is the accepted trial Ci, the first whose
//     C/FR does not exceed it (see Result).

#include <algorithm>
#include <array>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "NumberSyntax.h"
#include "Water.h"

namespace iec {

// ---- Inputs, as kvcalc-cli and the window take them ----------------------
// Every member has a default, so designated initializers may leave out what
// is not given.

// Exactly one of q_m3h and w_kgh.
struct LiquidInput {
    double p1_kPa = 0;                // inlet pressure, absolute
    double p2_kPa = 0;                // outlet pressure, absolute
    std::optional<double> q_m3h{};    // volume flow at inlet conditions
    std::optional<double> w_kgh{};    // mass flow
    double rho_kgm3 = 0;              // inlet density
    double pv_kPa = 0;                // vapour pressure at inlet temperature, absolute
    double pc_kPa = 0;                // critical pressure (thermodynamic), absolute
    double fl = 0;                    // FL, liquid pressure-recovery factor, without fittings
    std::optional<double> fd{};       // Fd, valve style modifier
    std::optional<double> mu_mPas{};  // dynamic viscosity at inlet
    std::optional<double> d_mm{};     // valve size
    std::optional<double> d1_mm{};    // inner diameter of the upstream pipe
    std::optional<double> d2_mm{};    // inner diameter of the downstream pipe
};

// Exactly one of qn_Nm3h and w_kgh.
struct GasInput {
    double p1_kPa = 0;
    double p2_kPa = 0;
    std::optional<double> qn_Nm3h{};  // volume flow at 0 ℃ and 101.325 kPa
    std::optional<double> w_kgh{};
    double t_C = 0;       // inlet temperature
    double M_kgkmol = 0;  // molar mass
    double gamma = 0;     // ratio of specific heats
    double z = 0;         // compressibility factor at inlet
    double xt = 0;        // xT, pressure differential ratio factor, without fittings
    std::optional<double> fd{};
    std::optional<double> fl{};  // only for the Reynolds number
    std::optional<double> mu_mPas{};
    std::optional<double> d_mm{};
    std::optional<double> d1_mm{};
    std::optional<double> d2_mm{};
};

// Density, ratio of specific heats and viscosity come from water::steamAt.
struct SteamInput {
    double p1_kPa = 0;
    double p2_kPa = 0;
    double w_kgh = 0;
    double xt = 0;
    std::optional<double> t_C{};  // not given: saturated vapour at p1
    std::optional<double> fd{};
    std::optional<double> fl{};
    std::optional<double> d_mm{};
    std::optional<double> d1_mm{};
    std::optional<double> d2_mm{};
};

// ---- Result ---------------------------------------------------------------

enum class Regime { Turbulent, Transitional, Laminar, AssumedTurbulent };

// "turbulent", "transitional", "laminar", "assumed turbulent".
std::string_view regimeName(Regime regime);

// The standard's equations a sizing can use, in the order the standard
// numbers them.
enum class Equation {
    LiquidTurbulent,          // C, incompressible, non-choked, no fittings
    LiquidTurbulentFittings,  // C, incompressible, non-choked, with fittings
    LiquidChoked,             // C, incompressible, choked, no fittings
    LiquidChokedFittings,     // C, incompressible, choked, with fittings
    LiquidNonTurbulent,       // C, incompressible, non-turbulent
    GasMassDensity,           // C from W and ρ1, non-choked, no fittings
    GasMassMolar,             // C from W, M, T1, Z, non-choked, no fittings
    GasVolume,                // C from Qn, M, T1, Z, non-choked, no fittings
    GasMassDensityFittings,   // the same three with FP and xTP
    GasMassMolarFittings,
    GasVolumeFittings,
    GasMassDensityChoked,  // the same six, choked: x = Fγ·xT (xTP), Y = 2/3
    GasMassMolarChoked,
    GasVolumeChoked,
    GasMassDensityChokedFittings,
    GasMassMolarChokedFittings,
    GasVolumeChokedFittings,
    GasNonTurbulentMass,        // C from W, non-turbulent
    GasNonTurbulentVolume,      // C from Qn, non-turbulent
    PipingGeometry,             // FP, with Σζ, ζ1, ζ2, ζB1, ζB2
    ReynoldsNumber,             // Rev
    ReynoldsFactorFullTrim,     // FR with n1
    ReynoldsFactorReducedTrim,  // FR with n2
    RecoveryWithFittings,       // FLP, with the inlet fittings only
    CriticalPressureRatio,      // FF
    Expansion,                  // Y, with x
    SpecificHeatRatio,          // Fγ
    DifferentialRatioFittings,  // xTP, with the inlet fittings only
};

// The standard's number, as "(1)"; and a short English name, as
// "C, incompressible, non-choked, no fittings".
std::string_view equationNumber(Equation equation);
std::string_view equationName(Equation equation);

enum class Assumption {
    NoReducers,                   // no d: no reducers or expanders
    TurbulentNoDiameter,          // no d: turbulent flow
    TurbulentNoViscosity,         // no mu: turbulent flow
    TurbulentNoFd,                // no fd: turbulent flow
    TurbulentNoFl,                // gas and steam, no fl: turbulent flow
    InletPipeIsValveSize,         // no d1: D1 = d
    OutletPipeIsValveSize,        // no d2: D2 = d
    FittingsIgnoredNonTurbulent,  // reducers not applied to non-turbulent flow
    SaturatedSteam,               // steam, no t: saturated vapour at p1
};

// A short English sentence, as "no d: no reducers or expanders".
std::string_view assumptionText(Assumption assumption);

// The few equations or assumptions a result lists, held in the result
// itself, so that a sizing allocates nothing for them: a sizing lists at
// most six equations and six assumptions. One more than the room is a
// fault of the sizing's code, std::length_error.
template <class T, std::size_t N>
class ShortList {
public:
    using value_type = T;
    using iterator = const T*;
    using const_iterator = const T*;

    ShortList() = default;
    ShortList(std::initializer_list<T> items) {
        for (const T item : items) push_back(item);
    }

    void push_back(T item) {
        if (size_ == N) throw std::length_error("iec::ShortList: more than its room");
        items_[size_++] = item;
    }
    const T* begin() const { return items_.data(); }
    const T* end() const { return items_.data() + size_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const T& operator[](std::size_t i) const { return items_[i]; }
    const T& front() const { return items_[0]; }
    const T& back() const { return items_[size_ - 1]; }

    friend bool operator==(const ShortList& a, const ShortList& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    std::array<T, N> items_{};
    std::size_t size_ = 0;
};

// In non-turbulent flow, kv is the accepted trial Ci, the first of the
// trials (each 1.3 times the last) at which the non-turbulent equation's
// C/FR does not exceed it; c_fr is that C/FR (so c_fr ≤ kv = ci), and rev
// and fr are those at Ci. The flow state is the choked test without
// fittings.
struct Result {
    double kv = 0;          // m³/h at 1 bar of water
    double cv = 0;          // 1.1561 · kv
    bool choked = false;    // the standard's choked-flow test (阻塞流动)
    bool flashing = false;  // liquids: p2 below pv
    Regime regime = Regime::AssumedTurbulent;

    // The factors the equations used, given or computed; empty when unused.
    std::optional<double> ff;         // FF, liquid critical pressure ratio factor
    std::optional<double> fp;         // FP, piping geometry factor
    std::optional<double> flp;        // FLP, FL with the inlet fittings (liquids)
    std::optional<double> x;          // x = ΔP/p1
    std::optional<double> fgamma;     // Fγ = γ/1.40
    std::optional<double> xtp;        // xTP, xT with the fittings
    std::optional<double> y;          // Y, expansion factor
    std::optional<double> rev;        // Rev, valve Reynolds number (at the accepted C)
    std::optional<double> fr;         // FR, Reynolds number factor
    std::optional<double> rho1_kgm3;  // inlet density
    std::optional<double> gamma;      // ratio of specific heats
    std::optional<double> mu_mPas;    // dynamic viscosity
    std::optional<double> t1_C;       // steam: the inlet temperature used
    std::optional<double> ci;         // non-turbulent: the accepted trial Ci, the result
    std::optional<double> c_fr;       // non-turbulent: the equation's C/FR at Ci

    // Steps of the fittings fixed point (0 without fittings) and trials of
    // the non-turbulent procedure (0 when turbulent).
    int fittingSteps = 0;
    int reynoldsTrials = 0;

    ShortList<Equation, 8> equations;  // in the order used
    ShortList<Assumption, 8> assumptions;
};

// One number a result can carry besides Kv and Cv: its key (kvcalc-cli
// --details, the probe), its symbol, its unit ("" for a ratio) and where
// the result holds it.
struct ResultFactor {
    std::string_view key;     // "fgamma"
    std::string_view symbol;  // "Fγ"
    std::string_view unit;    // "kg/m³"
    std::optional<double> Result::*value;
};

// Every factor, in the order --details lists them; each key once. The
// window's names and the finiteness check of a result are taken from here.
inline constexpr std::array<ResultFactor, 15> kResultFactors = {{
    {"ff", "FF", "", &Result::ff},
    {"fp", "FP", "", &Result::fp},
    {"flp", "FLP", "", &Result::flp},
    {"x", "x", "", &Result::x},
    {"fgamma", "Fγ", "", &Result::fgamma},
    {"xtp", "xTP", "", &Result::xtp},
    {"y", "Y", "", &Result::y},
    {"rev", "Rev", "", &Result::rev},
    {"fr", "FR", "", &Result::fr},
    {"rho1", "ρ1", "kg/m³", &Result::rho1_kgm3},
    {"gamma", "γ", "", &Result::gamma},
    {"mu", "μ", "mPa·s", &Result::mu_mPas},
    {"t1", "T1", "℃", &Result::t1_C},
    {"ci", "Ci", "m³/h", &Result::ci},
    {"c_fr", "C/FR", "m³/h", &Result::c_fr},
}};

// ---- Errors ---------------------------------------------------------------

enum class ErrorKind {
    BadNumber,          // a text outside the number syntax, or beyond double's range
    Missing,            // a required field is empty or left out; d1 or d2 without d: field "d"
    NotPositive,        // must be above zero
    Negative,           // must not be below zero (pv)
    AboveOne,           // FL, Fd, xT: must lie in (0, 1]
    NotAboveOne,        // γ: must be above 1
    BelowAbsoluteZero,  // t at or below -273.15 ℃
    BothFlows,          // q (qn) and w both given; field "w"
    NoFlow,             // neither given; field "q" or "qn"
    NoPressureDrop,     // p2 at or above p1; field "p2"
    BoilingAtInlet,     // liquid: pv above p1 (pv = p1, saturated liquid, is sized); field "pv"
    PvAbovePc,          // liquid: pv at or above pc; field "pv"
    PipeBelowValve,     // d1 or d2 smaller than d: no reducer equation for it
    NoFixedPoint,       // fittings: no C satisfies the equations (valve too big for its pipe)
    NoConvergence,      // an iteration reached its step limit, or FR left its equations' range
    SteamState,         // water::steamAt refused the state; see steamKind()
    Overflow,           // the inputs lead to a value outside double's range
};

// The enumerator's own name: "BadNumber", "SteamState".
std::string_view errorKindName(ErrorKind kind);

// The numbers an error's message quotes, so that a window can word the
// error in its own language; each empty where the message quotes none.
struct ErrorValues {
    std::optional<double> value{};  // the value at fault, in its field's unit
    std::optional<double> limit{};  // the bound it broke (p1 for p2, pc for pv, d for d1), same unit
    // SteamState: the state refused; no temperature for saturated steam.
    std::optional<double> steamP_kPa{};
    std::optional<double> steamT_C{};
    // NoConvergence of the non-turbulent procedure (empty for the fittings
    // iteration): the last trial Ci, its Ci/d² in (m³/h)/mm², and FR there
    // when FR left its equations' range.
    std::optional<double> ci{};
    std::optional<double> ciPerD2{};
    std::optional<double> fr{};
    std::optional<int> steps{};  // NoConvergence: the iteration's step or trial limit
};

class Error : public std::runtime_error {
public:
    Error(ErrorKind kind, std::string field, std::string message,
        std::optional<water::RangeError::Kind> steamKind = std::nullopt, ErrorValues values = {})
        : std::runtime_error(message), kind_(kind), field_(std::move(field)), message_(std::move(message)),
          steamKind_(steamKind), values_(values) {}

    ErrorKind kind() const { return kind_; }
    // The input's suffix ("p2", "d1"), or empty when no one input is at fault.
    const std::string& field() const { return field_; }
    // English, naming the field, no final full stop: "p2: must be below p1 (80 kPa)".
    // The whole message; what() stops at a NUL that a field text may hold.
    const std::string& message() const { return message_; }
    std::optional<water::RangeError::Kind> steamKind() const { return steamKind_; }
    const ErrorValues& values() const { return values_; }

private:
    ErrorKind kind_;
    std::string field_;
    std::string message_;
    std::optional<water::RangeError::Kind> steamKind_;
    ErrorValues values_;
};

// ---- Sizing ---------------------------------------------------------------

// Each checks its input (throwing Error with the field at fault), sizes the
// valve and returns the result; no number leaves unless every iteration
// converged.
//
// The annex's four worked examples (Examples.h, in kvcalc-cli's fields;
// each pinned by a test of its name, WorkedExample.*):
//   waterGlobeValve   kvcalc-cli iec-liquid p1=680 p2=220 q=360 rho=965.4 pv=70.1
//                     pc=22120 fl=0.9 fd=0.46 mu=0.3147204 d=150
//                     Kv 165.0, FF 0.9442, non-choked, turbulent (Rev 2967000);
//                     the annex prints Kv 165 and FF 0.944
//   waterBallValve    the same with fl=0.6 fd=0.98 d=100
//                     Kv 238.1, choked, turbulent; the annex prints 238
//   carbonDioxide     kvcalc-cli iec-gas p1=680 p2=310 qn=3800 t=159.85 m=44.01
//                     gamma=1.30 z=0.988 xt=0.60 fd=0.42 fl=0.85 mu=0.014665
//                     d=50 d1=80 d2=100
//                     Kv 70.89, FP 0.8669, xTP 0.6253, Y 0.6876, non-choked,
//                     turbulent
//   argon             kvcalc-cli iec-gas p1=280 p2=130 qn=0.46 t=46.85 m=39.95
//                     gamma=1.67 z=1 xt=0.8 fd=0.07 fl=0.98 mu=0.05625 d=15
//                     Kv 0.02145, the accepted trial Ci, transitional (Rev 497.6,
//                     FR 0.6007 at Ci), C/FR 0.02018
// The last two are this code's values, checked step by step by hand in the
// tests and against python3-fluids.
Result sizeLiquid(const LiquidInput& in);
Result sizeGas(const GasInput& in);
Result sizeSteam(const SteamInput& in);

// ---- Fields: one parsing path for kvcalc-cli and the window ---------------

// One input of a sizing, for help texts and forms.
struct Field {
    std::string_view suffix;    // "p1"
    std::string_view unit;      // "kPa", "" for a plain factor
    std::string_view quantity;  // English: "inlet pressure, absolute"
    bool required;              // false: optional, or one of a q/w pair
};

extern const std::array<Field, 13> kLiquidFields;  // p1 p2 q w rho pv pc fl fd mu d d1 d2
extern const std::array<Field, 15> kGasFields;     // p1 p2 qn w t m gamma z xt fd fl mu d d1 d2
extern const std::array<Field, 10> kSteamFields;   // p1 p2 w xt t fd fl d d1 d2

class FieldReader;

// A reader of texts in place: given a suffix, a std::string_view or a
// reference to a text it keeps.
template <class Read>
concept ReadsInPlace =
    !std::is_same_v<std::remove_cvref_t<Read>, FieldReader> &&
    (std::is_same_v<std::invoke_result_t<const Read&, std::string_view>, std::string_view> ||
        (std::is_lvalue_reference_v<std::invoke_result_t<const Read&, std::string_view>> &&
            std::is_convertible_v<std::invoke_result_t<const Read&, std::string_view>, std::string_view>));

// The text of the field with this suffix; an empty text (or one of spaces
// only) means "not given". A reference to the caller's reader, not a copy
// of it, as a parameter: pass the reader (a lambda, a member) straight to
// the call that reads; a reader kept beyond the call's own expression, as
// FieldNumbers keeps it, is a named one. The texts are the caller's own,
// read in place (a CSV cell, an argument, a page's text), so a reader gives
// a std::string_view or a reference; one that would give a string it makes
// does not compile, since the view of it would outlive it. Not explicit:
// a lambda passes as a reader.
class FieldReader {
public:
    template <ReadsInPlace Read>
    FieldReader(const Read& read) noexcept
        : read_(&read), call_([](const void* r, std::string_view suffix) -> std::string_view {
              return (*static_cast<const Read*>(r))(suffix);
          }) {}

    std::string_view operator()(std::string_view suffix) const { return call_(read_, suffix); }

private:
    const void* read_;
    std::string_view (*call_)(const void*, std::string_view);
};

// Every field that could not be read, in the order read. It is itself the
// first of them, so that a caller who says one error at a time (kvcalc-cli)
// catches it as an Error; a window says each beside its field.
class FieldErrors : public Error {
public:
    // Not empty.
    explicit FieldErrors(std::vector<Error> errors) : Error(errors.at(0)), errors_(std::move(errors)) {}
    const std::vector<Error>& errors() const { return errors_; }

private:
    std::vector<Error> errors_;
};

// A reader made for one call alone (a lambda written in it), which is gone
// when the call's expression ends.
template <class Read>
concept MadeForTheCall = !std::is_lvalue_reference_v<Read> && !std::is_same_v<std::remove_cvref_t<Read>, FieldReader>;

// The one number reader of fields: the program's number syntax
// (kv::StrToFloat with this decimal separator), converted to double. A text
// outside the syntax, or a value beyond double's range, is Error{BadNumber,
// suffix} whose message quotes the text; a required field not given is
// Error{Missing, suffix}. Neither stops the reading: each error is kept, and
// check() throws them together, so that every bad field is known at once.
//
// It keeps the reader, a reference: one made for the constructor alone (a
// lambda written in its call) would be gone at the first read, so that does
// not compile.
class FieldNumbers {
public:
    FieldNumbers(FieldReader read, char decimalSeparator) : read_(read), separator_(decimalSeparator) {}
    template <MadeForTheCall Read>
    FieldNumbers(Read&& temporary, char decimalSeparator) = delete;

    // Empty when not given or not readable.
    std::optional<double> optional(std::string_view suffix) {
        const std::string_view text = read_(suffix);
        if (double value; quick(text, value)) return value;
        if (text.empty()) return std::nullopt;
        return parsed(suffix, text);
    }
    // 0 when not given or not readable.
    double required(std::string_view suffix) {
        const std::string_view text = read_(suffix);
        if (double value; quick(text, value)) return value;
        return requiredParsed(suffix, text);
    }

    const std::vector<Error>& errors() const { return errors_; }
    // Throws FieldErrors when some field could not be read.
    void check() const;

private:
    // The number syntax's own short path, kv::StrToFloat's first step,
    // inline: most texts given are a few digits, and their value lies far
    // inside double's range. False for any other text, which parsed() reads.
    bool quick(std::string_view text, double& value) const {
        kv::Extended extended;
        if (!kv::detail::shortText(text, separator_, extended)) return false;
        value = static_cast<double>(extended);
        return true;
    }
    // Any text: not given when blank, else kv::StrToFloat and double's range.
    std::optional<double> parsed(std::string_view suffix, std::string_view text);
    double requiredParsed(std::string_view suffix, std::string_view text);

    FieldReader read_;
    char separator_;
    std::vector<Error> errors_;
};

// Read every field of a sizing by FieldNumbers and throw FieldErrors when
// any could not be read. The values themselves are checked by the sizing.
LiquidInput readLiquid(FieldReader read, char decimalSeparator);
GasInput readGas(FieldReader read, char decimalSeparator);
SteamInput readSteam(FieldReader read, char decimalSeparator);

}  // namespace iec
