#include "PointPage.h"

#include <optional>
#include <string_view>
#include <type_traits>

#include "Constants.h"
#include "NumberText.h"

namespace iecui {

namespace {

template <class In>
std::optional<double> valueOf(const In& in, std::string_view suffix) {
    if (suffix == "p1") return in.p1_kPa;
    if (suffix == "p2") return in.p2_kPa;
    if (suffix == "fl") return in.fl;
    if (suffix == "fd") return in.fd;
    if (suffix == "d") return in.d_mm;
    if (suffix == "d1") return in.d1_mm;
    if (suffix == "d2") return in.d2_mm;
    if (suffix == "xt") {
        if constexpr (!std::is_same_v<In, iec::LiquidInput>) return in.xt;
    }
    if (suffix == "t") {
        if constexpr (std::is_same_v<In, iec::GasInput>) return in.t_C;
        if constexpr (std::is_same_v<In, iec::SteamInput>) return in.t_C;
    }
    if constexpr (std::is_same_v<In, iec::LiquidInput>) {
        if (suffix == "rho") return in.rho_kgm3;
        if (suffix == "pv") return in.pv_kPa;
        if (suffix == "pc") return in.pc_kPa;
        if (suffix == "mu") return in.mu_mPas;
    }
    if constexpr (std::is_same_v<In, iec::GasInput>) {
        if (suffix == "m") return in.M_kgkmol;
        if (suffix == "gamma") return in.gamma;
        if (suffix == "z") return in.z;
        if (suffix == "mu") return in.mu_mPas;
    }
    if (suffix == "atm") return iec::kNormalP_kPa;
    return std::nullopt;
}

// The flow the input holds, with the page's unit that feeds it.
template <class In>
std::pair<double, FlowInput> inputFlow(const In& in) {
    if constexpr (std::is_same_v<In, iec::LiquidInput>) {
        if (in.q_m3h) return {*in.q_m3h, FlowInput::Volume};
    }
    if constexpr (std::is_same_v<In, iec::GasInput>) {
        if (in.qn_Nm3h) return {*in.qn_Nm3h, FlowInput::NormalVolume};
    }
    if constexpr (std::is_same_v<In, iec::SteamInput>)
        return {in.w_kgh, FlowInput::Mass};
    else
        return {in.w_kgh.value_or(0), FlowInput::Mass};
}

const Unit& libraryUnitFor(Quantity quantity, FlowInput flow) {
    for (const Unit& unit : unitsOf(quantity))
        if (unit.flow == flow && unit.scale == 1 && unit.offset == 0 && !unit.gauge) return unit;
    return unitsOf(quantity).front();
}

}  // namespace

Medium pageMedium(project::Medium medium) {
    switch (medium) {
    case project::Medium::Liquid:
        return Medium::Liquid;
    case project::Medium::Gas:
        return Medium::Gas;
    case project::Medium::Steam:
        return Medium::Steam;
    }
    return Medium::Liquid;
}

std::optional<double> inputValue(const workbench::PointInput& input, std::string_view suffix) {
    return std::visit([&](const auto& in) { return valueOf(in, suffix); }, input);
}

Entries pageEntries(const workbench::PointInput& input, char decimalSeparator) {
    return std::visit(
        [&](const auto& in) {
            using In = std::decay_t<decltype(in)>;
            const Medium medium = std::is_same_v<In, iec::LiquidInput> ? Medium::Liquid
                                  : std::is_same_v<In, iec::GasInput>  ? Medium::Gas
                                                                       : Medium::Steam;
            Entries entries;
            for (const FieldSpec& field : pageSpec(medium).fields) {
                std::optional<double> value;
                const Unit* unit = &unitsOf(field.quantity).front();
                if (field.suffix == "flow") {
                    const auto [flow, feeds] = inputFlow(in);
                    value = flow;
                    unit = &libraryUnitFor(field.quantity, feeds);
                } else {
                    value = valueOf(in, field.suffix);
                }
                entries[std::string(field.suffix)] =
                    Entry{value ? kv::shortestText(*value, decimalSeparator) : std::string(), unit};
            }
            return entries;
        },
        input);
}

Sizing pointSizing(const workbench::PointInput& input, const iec::Result& result, char decimalSeparator) {
    return std::visit(
        [&](const auto& in) -> Sizing {
            using In = std::decay_t<decltype(in)>;
            if constexpr (std::is_same_v<In, iec::LiquidInput>)
                return {result, compareLiquid(in, result.kv, decimalSeparator)};
            else if constexpr (std::is_same_v<In, iec::GasInput>)
                return {result, compareGas(in, in.qn_Nm3h ? FlowInput::NormalVolume : FlowInput::Mass, result.kv,
                                    decimalSeparator)};
            else
                return {result, compareSteam(in, result.kv, decimalSeparator)};
        },
        input);
}

}  // namespace iecui
