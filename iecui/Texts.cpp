#include "Texts.h"

#include <array>

namespace iecui {

std::string stateText(const iec::Result& result) {
    std::string text = result.choked ? "阻塞流动" : "一般流动";
    if (result.flashing) text += "，闪蒸";
    return text;
}

std::string_view regimeText(iec::Regime regime) {
    switch (regime) {
    case iec::Regime::Turbulent:
        return "湍流";
    case iec::Regime::Transitional:
        return "过渡流";
    case iec::Regime::Laminar:
        return "层流";
    case iec::Regime::AssumedTurbulent:
        return "假定湍流";
    }
    return "";
}

std::string_view equationText(iec::Equation equation) {
    using iec::Equation;
    switch (equation) {
    case Equation::LiquidTurbulent:
        return "流量系数 C，不可压缩流体，非阻塞流，无附接管件";
    case Equation::LiquidTurbulentFittings:
        return "流量系数 C，不可压缩流体，非阻塞流，有附接管件";
    case Equation::LiquidChoked:
        return "流量系数 C，不可压缩流体，阻塞流，无附接管件";
    case Equation::LiquidChokedFittings:
        return "流量系数 C，不可压缩流体，阻塞流，有附接管件";
    case Equation::LiquidNonTurbulent:
        return "流量系数 C，不可压缩流体，非湍流";
    case Equation::GasMassDensity:
        return "流量系数 C，可压缩流体，质量流量与阀前密度，非阻塞流，无附接管件";
    case Equation::GasMassMolar:
        return "流量系数 C，可压缩流体，质量流量与摩尔质量，非阻塞流，无附接管件";
    case Equation::GasVolume:
        return "流量系数 C，可压缩流体，标准状态体积流量，非阻塞流，无附接管件";
    case Equation::GasMassDensityFittings:
        return "流量系数 C，可压缩流体，质量流量与阀前密度，非阻塞流，有附接管件";
    case Equation::GasMassMolarFittings:
        return "流量系数 C，可压缩流体，质量流量与摩尔质量，非阻塞流，有附接管件";
    case Equation::GasVolumeFittings:
        return "流量系数 C，可压缩流体，标准状态体积流量，非阻塞流，有附接管件";
    case Equation::GasMassDensityChoked:
        return "流量系数 C，可压缩流体，质量流量与阀前密度，阻塞流，无附接管件";
    case Equation::GasMassMolarChoked:
        return "流量系数 C，可压缩流体，质量流量与摩尔质量，阻塞流，无附接管件";
    case Equation::GasVolumeChoked:
        return "流量系数 C，可压缩流体，标准状态体积流量，阻塞流，无附接管件";
    case Equation::GasMassDensityChokedFittings:
        return "流量系数 C，可压缩流体，质量流量与阀前密度，阻塞流，有附接管件";
    case Equation::GasMassMolarChokedFittings:
        return "流量系数 C，可压缩流体，质量流量与摩尔质量，阻塞流，有附接管件";
    case Equation::GasVolumeChokedFittings:
        return "流量系数 C，可压缩流体，标准状态体积流量，阻塞流，有附接管件";
    case Equation::GasNonTurbulentMass:
        return "流量系数 C，可压缩流体，非湍流，质量流量";
    case Equation::GasNonTurbulentVolume:
        return "流量系数 C，可压缩流体，非湍流，体积流量";
    case Equation::PipingGeometry:
        return "管道几何形状系数 FP";
    case Equation::ReynoldsNumber:
        return "阀门雷诺数 Rev";
    case Equation::ReynoldsFactorFullTrim:
        return "雷诺数系数 FR，全尺寸阀内件";
    case Equation::ReynoldsFactorReducedTrim:
        return "雷诺数系数 FR，缩径阀内件";
    case Equation::RecoveryWithFittings:
        return "带附接管件的液体压力恢复系数 FLP";
    case Equation::CriticalPressureRatio:
        return "液体临界压力比系数 FF";
    case Equation::Expansion:
        return "膨胀系数 Y";
    case Equation::SpecificHeatRatio:
        return "比热比系数 Fγ";
    case Equation::DifferentialRatioFittings:
        return "带附接管件的压差比系数 xTP";
    }
    return "";
}

std::string_view assumptionText(iec::Assumption assumption) {
    using iec::Assumption;
    switch (assumption) {
    case Assumption::NoReducers:
        return "未给出 d：假定阀门两端无渐缩管或渐扩管";
    case Assumption::TurbulentNoDiameter:
        return "未给出 d：假定湍流";
    case Assumption::TurbulentNoViscosity:
        return "未给出 μ：假定湍流";
    case Assumption::TurbulentNoFd:
        return "未给出 Fd：假定湍流";
    case Assumption::TurbulentNoFl:
        return "未给出 FL：假定湍流";
    case Assumption::InletPipeIsValveSize:
        return "未给出 D1：假定上游管道与阀门同径";
    case Assumption::OutletPipeIsValveSize:
        return "未给出 D2：假定下游管道与阀门同径";
    case Assumption::FittingsIgnoredNonTurbulent:
        return "非湍流：标准未给出渐缩管对其的影响，未计入";
    case Assumption::SaturatedSteam:
        return "未给出温度：按 P1 下的饱和蒸汽计算";
    }
    return "";
}

namespace {

std::string_view steamStateText(water::RangeError::Kind kind) {
    using Kind = water::RangeError::Kind;
    switch (kind) {
    case Kind::Liquid:
        return "温度低于 P1 下的饱和温度：阀前为水，不是蒸汽";
    case Kind::Wet:
        return "温度低于饱和温度：湿蒸汽不在计算范围内";
    case Kind::NearCritical:
        return "接近临界点（IF97 区域 3），不在计算范围内";
    case Kind::TooHot:
        return "温度高于 800 ℃：超出 IF97 区域 2";
    case Kind::TooCold:
        return "温度低于 0 ℃ 或压力过低：超出 IF97 的范围";
    case Kind::BadPressure:
        return "压力超出 IF97 的范围";
    case Kind::BadTemperature:
        return "温度不是有限的数值";
    }
    return "";
}

}  // namespace

std::string errorText(const iec::Error& error, std::string_view typed) {
    using iec::ErrorKind;
    switch (error.kind()) {
    case ErrorKind::BadNumber:
        return "不是有效的数字，或超出范围：「" + std::string(typed) + "」";
    case ErrorKind::Missing:
        return "必须填写";
    case ErrorKind::NotPositive:
        return "必须大于零";
    case ErrorKind::Negative:
        return "不能小于零";
    case ErrorKind::AboveOne:
        return "必须大于 0 且不大于 1";
    case ErrorKind::NotAboveOne:
        return "必须大于 1";
    case ErrorKind::BelowAbsoluteZero:
        return "必须高于绝对零度（-273.15 ℃）";
    case ErrorKind::BothFlows:
        return "只能给出一种流量";
    case ErrorKind::NoFlow:
        return "必须填写";
    case ErrorKind::NoPressureDrop:
        return "必须低于阀前压力 P1";
    case ErrorKind::BoilingAtInlet:
        return "必须低于阀前压力 P1：液体在阀前已汽化";
    case ErrorKind::PvAbovePc:
        return "必须低于临界压力 Pc";
    case ErrorKind::PipeBelowValve:
        return "管道内径不能小于阀门通径 d：标准没有这种管件的公式";
    case ErrorKind::NoFixedPoint:
        return "附接管件的迭代无解：阀门相对管道过大（" + error.message() + "）";
    case ErrorKind::NoConvergence:
        return "迭代未收敛（" + error.message() + "）";
    case ErrorKind::SteamState:
        if (error.steamKind()) return std::string(steamStateText(*error.steamKind())) + "（" + error.message() + "）";
        return "蒸汽状态不在计算范围内（" + error.message() + "）";
    case ErrorKind::Overflow:
        return "输入导致数值超出范围（" + error.message() + "）";
    }
    return error.message();
}

namespace {

using R = iec::Result;
constexpr std::array kFactors = {
    Factor{"FF", "液体临界压力比系数", "", &R::ff},
    Factor{"FP", "管道几何形状系数", "", &R::fp},
    Factor{"FLP", "带附接管件的液体压力恢复系数", "", &R::flp},
    Factor{"x", "压差比 ΔP/P1", "", &R::x},
    Factor{"Fγ", "比热比系数", "", &R::fgamma},
    Factor{"xTP", "带附接管件的压差比系数", "", &R::xtp},
    Factor{"Y", "膨胀系数", "", &R::y},
    Factor{"Rev", "阀门雷诺数", "", &R::rev},
    Factor{"FR", "雷诺数系数", "", &R::fr},
    Factor{"Ci", "非湍流的试算流量系数", "m³/h", &R::ci},
    Factor{"ρ1", "阀前密度", "kg/m³", &R::rho1_kgm3},
    Factor{"γ", "比热比", "", &R::gamma},
    Factor{"μ", "动力黏度", "mPa·s", &R::mu_mPas},
    Factor{"T1", "阀前温度", "℃", &R::t1_C},
};

}  // namespace

std::span<const Factor> factors() { return kFactors; }

}  // namespace iecui
