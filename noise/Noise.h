#pragma once
// Valve noise: the A-weighted sound pressure level LpAe,1m at 1 m from the
// wall of the downstream pipe, by IEC 60534-8-3:2010 for gas and steam and by
// IEC 60534-8-4:2015 for liquids, from a valve sized by IEC 60534-2-1 (the
// required C, the flow and the state at the operating point) and the pipe
// after it. The result carries the flow regime and every intermediate
// quantity, so that a window or a report can print the calculation.
//
// Pipeline: the sizing's input and iec::Result (or typed values) -> GasInput
// / LiquidInput -> predictGas / predictLiquid -> Result. Failure -> Error,
// which names the field and its kind; no NaN leaves.
//
// Double precision; SI inside. Units are in the names where a value crosses
// this boundary, as in iec/: pressures absolute in kPa, diameters and wall
// thickness in mm, flows in kg/h.
//
// Readings this code takes (the first, and each default taken for an input
// left out, reported in Result::assumptions):
//   - gas: the outlet temperature is the inlet's (a throttled ideal gas),
//     ρ2 = ρ1 p2/p1 and c2 = √(γ R T2 / M); steam is treated the same way,
//     with the molar mass of water;
//   - gas: with fittings FLP/FP takes FL's place (FLP with the inlet
//     fittings only); it never exceeds FL's own bound of 1, since the
//     outlet's Σζ − ζi = ζ2 − ζB2 is never positive;
//   - the annex examples work in Cv (US gal/min), so C is the sizing's Kv
//     times 1.1561, with the Cv column's N14 = 4.6e-3 and N34 = 1.17;
//   - the air around the pipe is the annex examples' 1.293 kg/m³ and
//     343 m/s (gas: ρa ca = 415 Rayl, as the standard writes it);
//   - the frequency bands are the 33 third octaves from 12.5 Hz to 20 kHz.

#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "Sizing.h"

namespace noise {

// ---- Inputs ---------------------------------------------------------------

// The pipe after the valve. Each optional left out is the standard's steel.
struct Pipe {
    double di_mm = 0;                  // Di, inside diameter
    double tp_mm = 0;                  // tp, wall thickness
    std::optional<double> rho_kgm3{};  // ρp, wall material density; 7800 kg/m³
    std::optional<double> c_ms{};      // cp, speed of sound in the wall; 5000 m/s
};

struct GasInput {
    double w_kgh = 0;      // mass flow
    double p1_kPa = 0;     // inlet pressure
    double p2_kPa = 0;     // outlet pressure
    double t1_C = 0;       // inlet temperature
    double rho1_kgm3 = 0;  // inlet density
    double gamma = 0;      // ratio of specific heats
    double M_kgkmol = 0;   // molar mass
    double kv = 0;         // the required flow coefficient, m³/h
    double fl = 0;         // FL, or FLP/FP where the valve has fittings
    double fd = 0;         // Fd, valve style modifier
    double d_mm = 0;       // valve outlet diameter
    Pipe pipe;
    std::optional<double> an{};   // An, acoustic efficiency factor; -3.8 for a standard valve
    std::optional<double> stp{};  // Stp, Strouhal number at the peak; 0.2 for a standard valve
};

struct LiquidInput {
    double w_kgh = 0;
    double p1_kPa = 0;
    double p2_kPa = 0;
    double pv_kPa = 0;    // vapour pressure at inlet temperature
    double rho_kgm3 = 0;  // density
    double kv = 0;        // the required flow coefficient, m³/h
    double fl = 0;        // FL
    double fd = 0;        // Fd
    double d_mm = 0;      // valve outlet diameter
    Pipe pipe;
    std::optional<double> c_ms{};  // speed of sound in the liquid; water's 1400 m/s
    std::optional<double> xfz{};   // xFz, incipient cavitation; estimated from Fd and C when left out
    std::optional<double> an{};    // An; -4.6 for a standard valve
};

// What an input left out is taken to be; a window shows them beside the
// empty fields.
inline constexpr double kSteelDensity_kgm3 = 7800;     // ρp
inline constexpr double kSteelSpeedOfSound_ms = 5000;  // cp
inline constexpr double kGasStandardAn = -3.8;         // An, gas and steam
inline constexpr double kLiquidStandardAn = -4.6;      // An, liquid
inline constexpr double kStandardStp = 0.2;            // Stp
inline constexpr double kWaterSpeedOfSound_ms = 1400;  // c, liquid

// ---- Result ---------------------------------------------------------------

// Gas: the five regimes of IEC 60534-8-3 by x against xC, xvcc, xB and xCE.
// Liquid: turbulent, or cavitating beyond xFzp1.
enum class Regime { I, II, III, IV, V, Turbulent, Cavitating };

// "I" ... "V", "turbulent", "cavitating".
std::string_view regimeName(Regime regime);

enum class Assumption {
    OutletTemperatureIsInlet,  // gas: T2 = T1, ρ2 = ρ1 p2/p1
    SteamAsIdealGas,           // steam: c2 from γ, T2 and the molar mass of water
    SteelPipe,                 // ρp or cp not given: steel, 7800 kg/m³ and 5000 m/s
    StandardValveAn,           // An not given: the standard valve's
    StandardValveStp,          // Stp not given: 0.2
    WaterSpeedOfSound,         // liquid, c not given: 1400 m/s
    EstimatedXfz,              // liquid, xFz not given: estimated from Fd and C
    ExpanderNoise,             // gas, M2 above 0.3: the expander's noise added
};

// A sound level or limit as every output writes it: dB(A) to one decimal
// with this separator, 87.65 -> "87.7" (kv::fixedText).
std::string levelText(double level_dBA, char decimalSeparator);

// A short English sentence, as "noise: no c: speed of sound in the liquid 1400 m/s".
std::string_view assumptionText(Assumption assumption);

struct Result {
    Regime regime = Regime::I;
    double lpae_dBA = 0;  // LpAe,1m, A-weighted, 1 m from the pipe wall

    // Every quantity the equations used, given or computed; empty when unused.
    std::optional<double> x;         // gas: x = ΔP/p1
    std::optional<double> xvcc;      // gas: x at sonic vena contracta
    std::optional<double> xc;        // gas: x at the start of critical flow
    std::optional<double> xb;        // gas: x at the regime III/IV break
    std::optional<double> xce;       // gas: x at the start of constant acoustic efficiency
    std::optional<double> xf;        // liquid: xF = ΔP/(p1 − pv)
    std::optional<double> xfz;       // liquid: xFz, given or estimated
    std::optional<double> xfzp1;     // liquid: xFz at p1
    std::optional<double> dj_mm;     // Dj, jet diameter
    std::optional<double> uvc_ms;    // liquid: Uvc, vena contracta velocity
    std::optional<double> mvc;       // gas, regime I: Mvc, vena contracta Mach number
    std::optional<double> mj;        // gas, regimes II–V: Mj, freely expanded jet Mach number
    std::optional<double> mo;        // gas: Mo, valve outlet Mach number
    std::optional<double> m2;        // gas: M2, downstream pipe Mach number
    std::optional<double> eta;       // η, acoustic efficiency (liquid: ηturb + ηcav)
    std::optional<double> etaCav;    // liquid, cavitating: ηcav
    std::optional<double> wm_W;      // Wm, stream power of the flow
    std::optional<double> wa_W;      // Wa, sound power
    std::optional<double> lg_dB;     // gas: Lg, Mach number correction
    std::optional<double> lpi_dB;    // Lpi, internal sound pressure level
    std::optional<double> fp_Hz;     // fp, peak frequency (liquid: fp,turb)
    std::optional<double> fpCav_Hz;  // liquid, cavitating: fp,cav
    std::optional<double> lpiR_dB;   // gas, M2 > 0.3: LpiR, the expander's level
    std::optional<double> fpR_Hz;    // gas, M2 > 0.3: fpR, the expander's peak frequency
    std::optional<double> fr_Hz;     // fr, ring frequency of the pipe
    std::optional<double> tl_dB;     // TL, transmission loss at fp

    std::vector<Assumption> assumptions;
};

// One number of a result: its key (kvcalc-cli --details), its symbol, its
// unit and where the result holds it.
struct ResultQuantity {
    std::string_view key;     // "noise_eta"
    std::string_view symbol;  // "η"
    std::string_view unit;    // "W"
    std::optional<double> Result::*value;
};

// Every quantity, in the order --details lists them; each key once, none a
// key of iec::kResultFactors.
inline constexpr std::array<ResultQuantity, 26> kResultQuantities = {{
    {"noise_x", "x", "", &Result::x},
    {"noise_xvcc", "xvcc", "", &Result::xvcc},
    {"noise_xc", "xC", "", &Result::xc},
    {"noise_xb", "xB", "", &Result::xb},
    {"noise_xce", "xCE", "", &Result::xce},
    {"noise_xf", "xF", "", &Result::xf},
    {"noise_xfz", "xFz", "", &Result::xfz},
    {"noise_xfzp1", "xFzp1", "", &Result::xfzp1},
    {"noise_dj", "Dj", "mm", &Result::dj_mm},
    {"noise_uvc", "Uvc", "m/s", &Result::uvc_ms},
    {"noise_mvc", "Mvc", "", &Result::mvc},
    {"noise_mj", "Mj", "", &Result::mj},
    {"noise_mo", "Mo", "", &Result::mo},
    {"noise_m2", "M2", "", &Result::m2},
    {"noise_eta", "η", "", &Result::eta},
    {"noise_eta_cav", "ηcav", "", &Result::etaCav},
    {"noise_wm", "Wm", "W", &Result::wm_W},
    {"noise_wa", "Wa", "W", &Result::wa_W},
    {"noise_lg", "Lg", "dB", &Result::lg_dB},
    {"noise_lpi", "Lpi", "dB", &Result::lpi_dB},
    {"noise_fp", "fp", "Hz", &Result::fp_Hz},
    {"noise_fp_cav", "fp,cav", "Hz", &Result::fpCav_Hz},
    {"noise_lpir", "LpiR", "dB", &Result::lpiR_dB},
    {"noise_fpr", "fpR", "Hz", &Result::fpR_Hz},
    {"noise_fr", "fr", "Hz", &Result::fr_Hz},
    {"noise_tl", "TL", "dB", &Result::tl_dB},
}};

// ---- Errors ---------------------------------------------------------------

enum class ErrorKind {
    Missing,         // a field the noise needs is not given (d, d2, fd, fl with tp)
    NotPositive,     // must be above zero (t: above absolute zero)
    NoPressureDrop,  // p2 at or above p1
    AboveOne,        // FL, Fd, xFz: must lie in (0, 1]
    NotNegative,     // An: must be below zero
    PipeBelowValve,  // Di smaller than d
    Flashing,        // liquid: p2 at or below pv, which the standard does not cover
    OutletSonic,     // gas: Mo above 1, which the standard does not cover
    Overflow,        // the inputs lead to a value outside double's range
};

// The enumerator's own name: "Missing", "OutletSonic".
std::string_view errorKindName(ErrorKind kind);

// The numbers the message quotes, so that a window can word it itself.
struct ErrorValues {
    std::optional<double> value{};  // the value at fault, in its field's unit
    std::optional<double> limit{};  // the bound it broke, same unit
};

class Error : public std::runtime_error {
public:
    Error(ErrorKind kind, std::string field, std::string message, ErrorValues values = {})
        : std::runtime_error(message), kind_(kind), field_(std::move(field)), message_(std::move(message)),
          values_(values) {}

    ErrorKind kind() const { return kind_; }
    // The input's suffix ("tp", "d2"), or empty when no one input is at fault.
    const std::string& field() const { return field_; }
    // English, naming the field, no final full stop: "d2: needed for the noise (tp given)".
    const std::string& message() const { return message_; }
    const ErrorValues& values() const { return values_; }

private:
    ErrorKind kind_;
    std::string field_;
    std::string message_;
    ErrorValues values_;
};

// ---- Prediction -----------------------------------------------------------

// Each checks its input (throwing Error with the field at fault) and
// predicts the noise.
//
// The annex's examples, Cv 90 (Kv 77.85) unless said, p1 = 1000 kPa,
// T1 = 176.85 ℃, ρ1 = 5.3 kg/m³, γ = 1.22, M = 19.8, FLP/FP = 0.792/0.98,
// Fd = 0.296, d = 100 mm, Di = 203.1 mm, tp = 8 mm, ρp = 8000 (each pinned
// by a test of its name, AnnexExample.*):
//   gasRegimeI    w = 7992 kg/h, p2 = 720 kPa     LpAe,1m 91.7 dB(A)
//   gasRegimeII   w = 8244, p2 = 690              92.8
//   gasRegimeIII  w = 9324, p2 = 480              97.7
//   gasRegimeIV   w = 4248, p2 = 420, Cv 40, d = 203.1               94.2
//   gasRegimeV    w = 4284, p2 = 50, Cv 40, d = 203.1                97.5
//   gasExpander   w = 3204, p2 = 50, Cv 30, Di = 150 (M2 above 0.3)  93.4
// and water, ρ 997 kg/m³, pv 2.32 kPa, Cv 90, FL 0.92, Fd 0.42,
// d = 100 mm, Di = 107.1 mm, tp = 3.6 mm:
//   liquidTurbulent     w = 108000 kg/h, p1 = 1000, p2 = 800    65.5
//   liquidCavitating    w = 144000, p2 = 650                     81.6
//   liquidTypedXfz      the same with xFz = 0.3543                69.9
Result predictGas(const GasInput& in);
Result predictLiquid(const LiquidInput& in);

// ---- From a sizing and its fields -----------------------------------------

// The noise fields of kvcalc-cli and the window, after the sizing's.
extern const std::array<iec::Field, 5> kGasFields;     // tp rhop cp an stp
extern const std::array<iec::Field, 6> kLiquidFields;  // tp rhop cp an c xfz

// The noise of a sizing at its operating point: empty when no noise field
// is given; tp asks for the noise, and then d, d2 and fd (gas and steam: fl)
// must be given. The fields are read by iec::FieldNumbers (iec::FieldErrors
// when one cannot be read); C is the sizing's Kv, and with fittings the gas
// takes FLP/FP with FLP from the inlet fittings.
std::optional<Result> gasNoise(
    iec::FieldReader read, char decimalSeparator, const iec::GasInput& sizing, const iec::Result& result);
std::optional<Result> steamNoise(
    iec::FieldReader read, char decimalSeparator, const iec::SteamInput& sizing, const iec::Result& result);
std::optional<Result> liquidNoise(
    iec::FieldReader read, char decimalSeparator, const iec::LiquidInput& sizing, const iec::Result& result);

// The same from numbers: the noise fields' values, each empty when not
// given (the window's and the workbench's way in).
struct Options {
    std::optional<double> tp_mm{};      // "tp": asks for the noise
    std::optional<double> rhop_kgm3{};  // "rhop"
    std::optional<double> cp_ms{};      // "cp"
    std::optional<double> an{};         // "an"
    std::optional<double> stp{};        // "stp", gas and steam
    std::optional<double> c_ms{};       // "c", liquid
    std::optional<double> xfz{};        // "xfz", liquid
};
// The option a noise field sets, by its suffix ("tp" -> &Options::tp_mm);
// null for a suffix of no noise field.
std::optional<double> Options::*optionOf(std::string_view suffix);
std::optional<Result> gasNoise(const Options& options, const iec::GasInput& sizing, const iec::Result& result);
std::optional<Result> steamNoise(const Options& options, const iec::SteamInput& sizing, const iec::Result& result);
std::optional<Result> liquidNoise(const Options& options, const iec::LiquidInput& sizing, const iec::Result& result);

}  // namespace noise
