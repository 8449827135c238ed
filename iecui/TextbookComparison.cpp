#include "TextbookComparison.h"

#include <cmath>
#include <map>

#include "Constants.h"
#include "Errors.h"
#include "NumberText.h"
#include "Water.h"

namespace iecui {

namespace {

// The textbook's arithmetic fails in single precision where the standard's
// double still holds (a flow of 1e300 m³/h overflows a single): said in
// the window's words, not the core's English.
std::string_view failureText(const kv::ECalcError& error) {
    if (dynamic_cast<const kv::EOverflow*>(&error)) return "单精度浮点数溢出";
    if (dynamic_cast<const kv::EZeroDivide*>(&error)) return "除数为零";
    if (dynamic_cast<const kv::EInvalidOp*>(&error)) return "无效的浮点运算";
    return "输入不是有效的数字";
}

// The textbook calculation on texts of the values in its units, kPa
// absolute among them.
Textbook textbook(
    std::string_view code, const std::map<std::string_view, double>& values, double standardKv, std::string derived) {
    Textbook book{code, std::nullopt, 0, std::move(derived), {}};
    const kv::Fields fields(
        [&](std::string_view suffix) {
            const auto value = values.find(suffix);
            return value == values.end() ? std::string() : kv::shortestText(value->second, '.');
        },
        '.');
    try {
        book.result = kv::findCalculation(code)->run(fields);
        book.differencePercent = (double(book.result->kv) - standardKv) / standardKv * 100;
    } catch (const kv::ECalcError& error) {
        book.unavailable = "教科书公式无法计算：" + std::string(failureText(error));
    }
    return book;
}

Textbook unavailable(std::string_view code, std::string why) {
    return Textbook{code, std::nullopt, 0, {}, std::move(why)};
}

}  // namespace

Textbook compareLiquid(const iec::LiquidInput& in, double standardKv, char decimalSeparator) {
    const double q = in.q_m3h ? *in.q_m3h : *in.w_kgh / in.rho_kgm3;
    const double r = in.rho_kgm3 / 1000;
    std::string derived = "r = ρ1/1000 = " + kv::significantText(r, kv::kResultDigits, decimalSeparator) + " g/cm³";
    if (!in.q_m3h) derived += "，Q = W/ρ1 = " + kv::significantText(q, kv::kResultDigits, decimalSeparator) + " m³/h";
    return textbook("nlkv",
        {{"p1", in.p1_kPa}, {"p2", in.p2_kPa}, {"q", q}, {"r", r}, {"fl", in.fl}, {"pc", in.pc_kPa}, {"pv", in.pv_kPa}},
        standardKv, derived);
}

Textbook compareGas(const iec::GasInput& in, FlowInput flow, double standardKv, char decimalSeparator) {
    if (!in.fl) return unavailable("nqkv", "教科书新公式需要 FL（压力恢复系数），未给出");
    // The textbook's normal-state density, g/L, and its normal flow.
    const double rn = in.M_kgkmol / kNormalMolarVolume_m3kmol;
    const double qn = in.qn_Nm3h ? *in.qn_Nm3h : *in.w_kgh / rn;
    std::string derived = "rn = M/22.414 = " + kv::significantText(rn, kv::kResultDigits, decimalSeparator) + " g/L";
    if (!in.qn_Nm3h)
        derived += "，Qn = W/rn = " + kv::significantText(qn, kv::kResultDigits, decimalSeparator) + " m³/h";
    else if (flow == FlowInput::ActualVolume)
        derived += "，Qn = " + kv::significantText(qn, kv::kResultDigits, decimalSeparator) + " m³/h";
    return textbook("nqkv",
        {{"p1", in.p1_kPa}, {"p2", in.p2_kPa}, {"qn", qn}, {"rn", rn}, {"t", in.t_C}, {"fl", *in.fl}}, standardKv,
        derived);
}

Textbook compareSteam(const iec::SteamInput& in, double standardKv, char decimalSeparator) {
    const std::string_view code = in.t_C ? "ngrqt" : "nbhqt";
    if (!in.fl) return unavailable(code, "教科书新公式需要 FL（压力恢复系数），未给出");
    std::map<std::string_view, double> values = {
        {"p1", in.p1_kPa}, {"p2", in.p2_kPa}, {"gs", in.w_kgh}, {"fl", *in.fl}};
    std::string derived;
    if (in.t_C) {
        // The superheat above the IF97 saturation temperature at P1.
        const double ts_C = water::saturationTemperature_K(in.p1_kPa / 1000) - iec::kZeroCelsius_K;
        values["tsh"] = *in.t_C - ts_C;
        derived = "tsh = T1 − Ts = " + kv::significantText(*in.t_C, kv::kResultDigits, decimalSeparator) + " − " +
                  kv::significantText(ts_C, kv::kResultDigits, decimalSeparator) + " = " +
                  kv::significantText(values["tsh"], kv::kResultDigits, decimalSeparator) + " ℃";
    }
    return textbook(code, values, standardKv, derived);
}

std::string_view textbookName(std::string_view code) {
    if (code == "nlkv") return "液体新公式";
    if (code == "nqkv") return "气体新公式";
    if (code == "nbhqt") return "饱和蒸汽新公式";
    if (code == "ngrqt") return "过热蒸汽新公式";
    return code;
}

std::string percentText(double percent, char decimalSeparator) {
    return kv::signedFixedText(percent, 2, decimalSeparator) + " %";
}

}  // namespace iecui
