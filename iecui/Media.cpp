#include "Media.h"

#include <array>
#include <cmath>

#include "Errors.h"
#include "Format.h"
#include "NumberSyntax.h"
#include "Water.h"

namespace iecui {

namespace {

using Q = Quantity;

constexpr FieldSpec kAtmosphere{"atm", "Patm", "大气压力", Q::AbsolutePressure, false, kNormalPressure_kPa};

constexpr std::array kLiquid = {
    FieldSpec{"p1", "P1", "阀前压力", Q::Pressure, false},
    FieldSpec{"p2", "P2", "阀后压力", Q::Pressure, false},
    FieldSpec{"flow", "Q", "流量", Q::LiquidFlow, false},
    FieldSpec{"rho", "ρ1", "液体密度", Q::Density, false},
    FieldSpec{"pv", "Pv", "饱和蒸气压", Q::AbsolutePressure, false},
    FieldSpec{"pc", "Pc", "临界压力", Q::AbsolutePressure, false},
    FieldSpec{"fl", "FL", "压力恢复系数", Q::None, false},
    FieldSpec{"fd", "Fd", "阀门类型修正系数", Q::None, true},
    FieldSpec{"mu", "μ", "动力黏度", Q::Viscosity, true},
    FieldSpec{"d", "d", "阀门通径", Q::Length, true},
    FieldSpec{"d1", "D1", "上游管道内径", Q::Length, true},
    FieldSpec{"d2", "D2", "下游管道内径", Q::Length, true},
    kAtmosphere,
};

constexpr std::array kGas = {
    FieldSpec{"p1", "P1", "阀前压力", Q::Pressure, false},
    FieldSpec{"p2", "P2", "阀后压力", Q::Pressure, false},
    FieldSpec{"flow", "Q", "流量", Q::GasFlow, false},
    FieldSpec{"t", "T1", "阀前温度", Q::Temperature, false},
    FieldSpec{"m", "M", "摩尔质量", Q::MolarMass, false},
    FieldSpec{"gamma", "γ", "比热比", Q::None, false},
    FieldSpec{"z", "Z", "压缩系数", Q::None, false},
    FieldSpec{"xt", "xT", "压差比系数", Q::None, false},
    FieldSpec{"fd", "Fd", "阀门类型修正系数", Q::None, true},
    FieldSpec{"fl", "FL", "压力恢复系数", Q::None, true},
    FieldSpec{"mu", "μ", "动力黏度", Q::Viscosity, true},
    FieldSpec{"d", "d", "阀门通径", Q::Length, true},
    FieldSpec{"d1", "D1", "上游管道内径", Q::Length, true},
    FieldSpec{"d2", "D2", "下游管道内径", Q::Length, true},
    kAtmosphere,
};

constexpr std::array kSteam = {
    FieldSpec{"p1", "P1", "阀前压力", Q::Pressure, false},
    FieldSpec{"p2", "P2", "阀后压力", Q::Pressure, false},
    FieldSpec{"flow", "W", "质量流量", Q::SteamFlow, false},
    FieldSpec{"t", "T1", "阀前温度", Q::Temperature, true},
    FieldSpec{"xt", "xT", "压差比系数", Q::None, false},
    FieldSpec{"fd", "Fd", "阀门类型修正系数", Q::None, true},
    FieldSpec{"fl", "FL", "压力恢复系数", Q::None, true},
    FieldSpec{"d", "d", "阀门通径", Q::Length, true},
    FieldSpec{"d1", "D1", "上游管道内径", Q::Length, true},
    FieldSpec{"d2", "D2", "下游管道内径", Q::Length, true},
    kAtmosphere,
};

const std::array kPages = {
    PageSpec{Medium::Liquid, "liquid", "液体", kLiquid},
    PageSpec{Medium::Gas, "gas", "气体", kGas},
    PageSpec{Medium::Steam, "steam", "蒸汽", kSteam},
};

// The page's fields as the library reads them: the flow field's text goes
// to the input its unit fills (q, qn or w), the others by their suffix.
class PageReader {
public:
    PageReader(const Entries& entries, char decimalSeparator) : entries_(entries), separator_(decimalSeparator) {}

    iec::FieldReader texts() const {
        return [this](std::string_view suffix) -> std::string {
            if (suffix == "q" || suffix == "qn" || suffix == "w")
                return suffix == flowSuffix() ? entries_.at("flow").text : std::string();
            const auto entry = entries_.find(suffix);
            return entry == entries_.end() ? std::string() : entry->second.text;
        };
    }

    const Unit& unit(std::string_view suffix) const { return *entries_.at(std::string(suffix)).unit; }
    FlowInput flow() const { return unit("flow").flow; }

    // A value read in the field's chosen unit, in the library's unit.
    double converted(std::string_view suffix, double value) const {
        const Unit& u = unit(suffix);
        return toLibrary(value, u, u.gauge ? atmosphere_kPa() : 0);
    }
    void convert(std::string_view suffix, double& value) const { value = converted(suffix, value); }
    void convert(std::string_view suffix, std::optional<double>& value) const {
        if (value) value = converted(suffix, *value);
    }

private:
    // The library's input the flow field fills.
    std::string_view flowSuffix() const {
        switch (flow()) {
        case FlowInput::Volume:
            return "q";
        case FlowInput::NormalVolume:
        case FlowInput::ActualVolume:
            return "qn";
        case FlowInput::Mass:
            return "w";
        case FlowInput::None:
            break;
        }
        return {};
    }

    // Read only when some field is in gauge units.
    double atmosphere_kPa() const {
        if (atmosphere_) return *atmosphere_;
        const std::string& text = entries_.at("atm").text;
        if (text.find_first_not_of(' ') == std::string::npos)
            throw iec::Error(iec::ErrorKind::Missing, "atm", "atm: required for gauge pressures");
        double value = 0;
        try {
            value = double(kv::StrToFloat(text, separator_));
        } catch (const kv::ECalcError&) {
            throw iec::Error(iec::ErrorKind::BadNumber, "atm", "atm: '" + text + "' is not a valid number");
        }
        if (!std::isfinite(value))
            throw iec::Error(iec::ErrorKind::BadNumber, "atm", "atm: '" + text + "' is beyond the range of a double");
        value = toLibrary(value, unit("atm"), 0);
        if (!(value > 0)) throw iec::Error(iec::ErrorKind::NotPositive, "atm", "atm: must be above zero");
        atmosphere_ = value;
        return value;
    }

    const Entries& entries_;
    char separator_;
    mutable std::optional<double> atmosphere_;
};

// The library names the q/qn/w input at fault; the page has one flow field.
iec::Error onPage(const iec::Error& error) {
    const std::string& f = error.field();
    if (f == "q" || f == "qn" || f == "w") return iec::Error(error.kind(), "flow", error.message(), error.steamKind());
    return error;
}

// The textbook calculation on texts of the values in its units, kPa
// absolute among them; a failure of its arithmetic is said, not thrown.
Textbook textbook(
    std::string_view code, const std::map<std::string_view, double>& values, double standardKv, std::string derived) {
    Textbook book{code, std::nullopt, 0, std::move(derived), {}};
    const kv::Fields fields(
        [&](std::string_view suffix) {
            const auto value = values.find(suffix);
            return value == values.end() ? std::string() : shortest(value->second, '.');
        },
        '.');
    try {
        book.result = kv::findCalculation(code)->run(fields);
        book.differencePercent = (double(book.result->kv) - standardKv) / standardKv * 100;
    } catch (const kv::ECalcError& error) {
        book.unavailable = "教科书公式无法计算：" + error.message();
    }
    return book;
}

Textbook unavailable(std::string_view code, std::string why) {
    return Textbook{code, std::nullopt, 0, {}, std::move(why)};
}

Sizing sizeLiquid(const PageReader& page, char decimalSeparator) {
    iec::LiquidInput in = iec::readLiquid(page.texts(), decimalSeparator);
    // Read in the chosen units; from here on in the library's.
    page.convert("p1", in.p1_kPa);
    page.convert("p2", in.p2_kPa);
    page.convert("flow", in.q_m3h);
    page.convert("flow", in.w_kgh);
    page.convert("rho", in.rho_kgm3);
    page.convert("pv", in.pv_kPa);
    page.convert("pc", in.pc_kPa);
    page.convert("mu", in.mu_mPas);
    page.convert("d", in.d_mm);
    page.convert("d1", in.d1_mm);
    page.convert("d2", in.d2_mm);
    const iec::Result result = iec::sizeLiquid(in);

    const double q = in.q_m3h ? *in.q_m3h : *in.w_kgh / in.rho_kgm3;
    const double r = in.rho_kgm3 / 1000;
    std::string derived = "r = ρ1/1000 = " + significant(r, decimalSeparator) + " g/cm³";
    if (!in.q_m3h) derived += "，Q = W/ρ1 = " + significant(q, decimalSeparator) + " m³/h";
    return {result, textbook("nlkv",
                        {{"p1", in.p1_kPa}, {"p2", in.p2_kPa}, {"q", q}, {"r", r}, {"fl", in.fl}, {"pc", in.pc_kPa},
                            {"pv", in.pv_kPa}},
                        result.kv, derived)};
}

Sizing sizeGas(const PageReader& page, char decimalSeparator) {
    iec::GasInput in = iec::readGas(page.texts(), decimalSeparator);
    page.convert("p1", in.p1_kPa);
    page.convert("p2", in.p2_kPa);
    page.convert("flow", in.qn_Nm3h);
    page.convert("flow", in.w_kgh);
    page.convert("t", in.t_C);
    page.convert("mu", in.mu_mPas);
    page.convert("d", in.d_mm);
    page.convert("d1", in.d1_mm);
    page.convert("d2", in.d2_mm);
    // A flow at inlet conditions needs a sound P1, T1 and Z to become a
    // normal one; otherwise the library reports the field at fault.
    if (page.flow() == FlowInput::ActualVolume && in.qn_Nm3h && in.p1_kPa > 0 && in.z > 0 &&
        in.t_C > -kNormalTemperature_K)
        in.qn_Nm3h = normalFlow_Nm3h(*in.qn_Nm3h, in.p1_kPa, in.t_C, in.z);
    const iec::Result result = iec::sizeGas(in);

    if (!in.fl) return {result, unavailable("nqkv", "教科书新公式需要 FL（压力恢复系数），未给出")};
    // The textbook's normal-state density, g/L, and its normal flow.
    const double rn = in.M_kgkmol / kNormalMolarVolume_m3kmol;
    const double qn = in.qn_Nm3h ? *in.qn_Nm3h : *in.w_kgh / rn;
    std::string derived = "rn = M/22.414 = " + significant(rn, decimalSeparator) + " g/L";
    if (!in.qn_Nm3h)
        derived += "，Qn = W/rn = " + significant(qn, decimalSeparator) + " m³/h";
    else if (page.flow() == FlowInput::ActualVolume)
        derived += "，Qn = " + significant(qn, decimalSeparator) + " m³/h";
    return {result,
        textbook("nqkv", {{"p1", in.p1_kPa}, {"p2", in.p2_kPa}, {"qn", qn}, {"rn", rn}, {"t", in.t_C}, {"fl", *in.fl}},
            result.kv, derived)};
}

Sizing sizeSteam(const PageReader& page, char decimalSeparator) {
    iec::SteamInput in = iec::readSteam(page.texts(), decimalSeparator);
    page.convert("p1", in.p1_kPa);
    page.convert("p2", in.p2_kPa);
    page.convert("flow", in.w_kgh);
    page.convert("t", in.t_C);
    page.convert("d", in.d_mm);
    page.convert("d1", in.d1_mm);
    page.convert("d2", in.d2_mm);
    const iec::Result result = iec::sizeSteam(in);

    const std::string_view code = in.t_C ? "ngrqt" : "nbhqt";
    if (!in.fl) return {result, unavailable(code, "教科书新公式需要 FL（压力恢复系数），未给出")};
    std::map<std::string_view, double> values = {
        {"p1", in.p1_kPa}, {"p2", in.p2_kPa}, {"gs", in.w_kgh}, {"fl", *in.fl}};
    std::string derived;
    if (in.t_C) {
        // The superheat above the IF97 saturation temperature at P1.
        const double ts_C = water::saturationTemperature_K(in.p1_kPa / 1000) - kNormalTemperature_K;
        values["tsh"] = *in.t_C - ts_C;
        derived = "tsh = T1 − Ts = " + significant(*in.t_C, decimalSeparator) + " − " +
                  significant(ts_C, decimalSeparator) + " = " + significant(values["tsh"], decimalSeparator) + " ℃";
    }
    return {result, textbook(code, values, result.kv, derived)};
}

}  // namespace

const PageSpec& pageSpec(Medium medium) { return kPages[std::size_t(medium)]; }

std::span<const PageSpec> pageSpecs() { return kPages; }

std::string fieldLabel(const FieldSpec& field) { return std::string(field.symbol) + " " + std::string(field.name); }

const FieldSpec* findField(const PageSpec& page, std::string_view suffix) {
    for (const FieldSpec& field : page.fields)
        if (field.suffix == suffix) return &field;
    return nullptr;
}

Sizing size(Medium medium, const Entries& entries, char decimalSeparator) {
    const PageReader page(entries, decimalSeparator);
    try {
        switch (medium) {
        case Medium::Liquid:
            return sizeLiquid(page, decimalSeparator);
        case Medium::Gas:
            return sizeGas(page, decimalSeparator);
        case Medium::Steam:
            return sizeSteam(page, decimalSeparator);
        }
    } catch (const iec::Error& error) {
        throw onPage(error);
    }
    throw std::logic_error("no such medium");
}

}  // namespace iecui
