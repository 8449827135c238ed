// The texts of regimes, equations, assumptions and error kinds.

#include <array>
#include <cstddef>
#include <utility>

#include "Sizing.h"

namespace iec {

std::string_view regimeName(Regime regime) {
    switch (regime) {
    case Regime::Turbulent:
        return "turbulent";
    case Regime::Transitional:
        return "transitional";
    case Regime::Laminar:
        return "laminar";
    case Regime::AssumedTurbulent:
        return "assumed turbulent";
    }
    return "";
}

namespace {

struct EquationText {
    Equation equation;
    std::string_view number;
    std::string_view name;
};

// The standard's equation numbers, in the order of the enumeration.
constexpr std::array<EquationText, 28> kEquations = {{
    {Equation::LiquidTurbulent, "(1)", "C, incompressible, non-choked turbulent, no fittings"},
    {Equation::LiquidTurbulentFittings, "(2)", "C, incompressible, non-choked turbulent, with fittings"},
    {Equation::LiquidChoked, "(3)", "C, incompressible, choked, no fittings"},
    {Equation::LiquidChokedFittings, "(4)", "C, incompressible, choked, with fittings"},
    {Equation::LiquidNonTurbulent, "(5)", "C, incompressible, non-turbulent"},
    {Equation::GasMassDensity, "(6)", "C, compressible, non-choked, from W and the inlet density"},
    {Equation::GasMassMolar, "(7)", "C, compressible, non-choked, from W, M, T1 and Z"},
    {Equation::GasVolume, "(8)", "C, compressible, non-choked, from the standard volume flow, M, T1 and Z"},
    {Equation::GasMassDensityFittings, "(9)",
        "C, compressible, non-choked, from W and the inlet density, with fittings"},
    {Equation::GasMassMolarFittings, "(10)", "C, compressible, non-choked, from W, M, T1 and Z, with fittings"},
    {Equation::GasVolumeFittings, "(11)", "C, compressible, non-choked, from the standard volume flow, with fittings"},
    {Equation::GasMassDensityChoked, "(12)", "C, compressible, choked, from W and the inlet density"},
    {Equation::GasMassMolarChoked, "(13)", "C, compressible, choked, from W, M, T1 and Z"},
    {Equation::GasVolumeChoked, "(14)", "C, compressible, choked, from the standard volume flow"},
    {Equation::GasMassDensityChokedFittings, "(15)",
        "C, compressible, choked, from W and the inlet density, with fittings"},
    {Equation::GasMassMolarChokedFittings, "(16)", "C, compressible, choked, from W, M, T1 and Z, with fittings"},
    {Equation::GasVolumeChokedFittings, "(17)",
        "C, compressible, choked, from the standard volume flow, with fittings"},
    {Equation::GasNonTurbulentMass, "(18)", "C, compressible, non-turbulent, from W"},
    {Equation::GasNonTurbulentVolume, "(19)", "C, compressible, non-turbulent, from the standard volume flow"},
    {Equation::PipingGeometry, "(20)", "FP, piping geometry factor"},
    {Equation::ReynoldsNumber, "(26)", "Rev, valve Reynolds number"},
    {Equation::ReynoldsFactorFullTrim, "(27)-(29)", "FR, Reynolds number factor, full-size trim"},
    {Equation::ReynoldsFactorReducedTrim, "(30)-(32)", "FR, Reynolds number factor, reduced trim"},
    {Equation::RecoveryWithFittings, "(33)", "FLP, FL with the inlet fittings"},
    {Equation::CriticalPressureRatio, "(35)", "FF, liquid critical pressure ratio factor"},
    {Equation::Expansion, "(36)", "Y, expansion factor"},
    {Equation::SpecificHeatRatio, "(38)", "Fγ, specific heat ratio factor"},
    {Equation::DifferentialRatioFittings, "(39)", "xTP, xT with the fittings"},
}};

constexpr bool inOrder() {
    for (std::size_t i = 0; i < kEquations.size(); ++i)
        if (static_cast<std::size_t>(kEquations[i].equation) != i) return false;
    return true;
}
static_assert(inOrder(), "one row per equation, in the enumeration's order");

// ErrorKind's enumerators by name, in its order.
constexpr std::array<std::pair<ErrorKind, std::string_view>, 17> kErrorKinds = {{
    {ErrorKind::BadNumber, "BadNumber"},
    {ErrorKind::Missing, "Missing"},
    {ErrorKind::NotPositive, "NotPositive"},
    {ErrorKind::Negative, "Negative"},
    {ErrorKind::AboveOne, "AboveOne"},
    {ErrorKind::NotAboveOne, "NotAboveOne"},
    {ErrorKind::BelowAbsoluteZero, "BelowAbsoluteZero"},
    {ErrorKind::BothFlows, "BothFlows"},
    {ErrorKind::NoFlow, "NoFlow"},
    {ErrorKind::NoPressureDrop, "NoPressureDrop"},
    {ErrorKind::BoilingAtInlet, "BoilingAtInlet"},
    {ErrorKind::PvAbovePc, "PvAbovePc"},
    {ErrorKind::PipeBelowValve, "PipeBelowValve"},
    {ErrorKind::NoFixedPoint, "NoFixedPoint"},
    {ErrorKind::NoConvergence, "NoConvergence"},
    {ErrorKind::SteamState, "SteamState"},
    {ErrorKind::Overflow, "Overflow"},
}};

constexpr bool kindsInOrder() {
    for (std::size_t i = 0; i < kErrorKinds.size(); ++i)
        if (static_cast<std::size_t>(kErrorKinds[i].first) != i) return false;
    return static_cast<std::size_t>(ErrorKind::Overflow) + 1 == kErrorKinds.size();
}
static_assert(kindsInOrder(), "one row per error kind, in the enumeration's order");

// Each key once, so that a key names one member.
constexpr bool keysUnique() {
    for (std::size_t i = 0; i < kResultFactors.size(); ++i)
        for (std::size_t j = i + 1; j < kResultFactors.size(); ++j)
            if (kResultFactors[i].key == kResultFactors[j].key) return false;
    return true;
}
static_assert(keysUnique(), "each factor's key once");

}  // namespace

std::string_view errorKindName(ErrorKind kind) { return kErrorKinds[static_cast<std::size_t>(kind)].second; }

std::string_view equationNumber(Equation equation) { return kEquations[static_cast<std::size_t>(equation)].number; }

std::string_view equationName(Equation equation) { return kEquations[static_cast<std::size_t>(equation)].name; }

std::string_view assumptionText(Assumption assumption) {
    switch (assumption) {
    case Assumption::NoReducers:
        return "no d: no reducers or expanders";
    case Assumption::TurbulentNoDiameter:
        return "no d: turbulent flow assumed";
    case Assumption::TurbulentNoViscosity:
        return "no mu: turbulent flow assumed";
    case Assumption::TurbulentNoFd:
        return "no fd: turbulent flow assumed";
    case Assumption::TurbulentNoFl:
        return "no fl: turbulent flow assumed";
    case Assumption::InletPipeIsValveSize:
        return "no d1: upstream pipe of the valve's size";
    case Assumption::OutletPipeIsValveSize:
        return "no d2: downstream pipe of the valve's size";
    case Assumption::FittingsIgnoredNonTurbulent:
        return "non-turbulent flow: the reducers' effect is not known, so not applied";
    case Assumption::SaturatedSteam:
        return "no t: saturated steam at p1";
    }
    return "";
}

}  // namespace iec
