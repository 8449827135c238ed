#include "PageReader.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "Constants.h"

namespace iecui {

namespace {

bool isFlow(std::string_view suffix) { return suffix == "q" || suffix == "qn" || suffix == "w"; }

class PageReader {
public:
    PageReader(Medium medium, const Entries& entries, char decimalSeparator)
        : page_(pageSpec(medium)), entries_(entries), separator_(decimalSeparator) {}

    // The library's reader on the page's texts, with the page's own fields
    // read beside it; the read errors of both at once.
    template <class Input>
    Input read(Input (*readLibrary)(iec::FieldReader, char)) {
        std::vector<iec::Error> errors;
        Input in{};
        try {
            in = readLibrary(*this, separator_);
        } catch (const iec::FieldErrors& read) {
            for (const iec::Error& error : read.errors()) errors.push_back(onPage(error));
        }
        iec::FieldNumbers own(*this, separator_);
        // The liquid and gas readers take q (qn) and w as a pair of which
        // the sizing wants one; the page's one flow field must be given.
        const bool flowSaid =
            std::any_of(errors.begin(), errors.end(), [](const iec::Error& e) { return e.field() == "flow"; });
        if (!flowSaid && entries_.at("flow").text.find_first_not_of(' ') == std::string::npos) own.required("flow");
        const bool gauge = std::any_of(entries_.begin(), entries_.end(),
            [](const auto& entry) { return entry.second.unit && entry.second.unit->gauge; });
        if (gauge) own.required("atm");
        for (const FieldSpec& field : page_.fields)
            if (field.noise) own.optional(field.suffix);
        errors.insert(errors.end(), own.errors().begin(), own.errors().end());
        if (!errors.empty()) {
            std::stable_sort(errors.begin(), errors.end(),
                [this](const iec::Error& a, const iec::Error& b) { return place(a) < place(b); });
            throw iec::FieldErrors(std::move(errors));
        }
        if (gauge) {
            atmosphere_kPa_ = atmosphere_kPa(entries_, separator_);
            if (!(atmosphere_kPa_ > 0)) throw iec::Error(iec::ErrorKind::NotPositive, "atm", "atm: must be above zero");
        }
        return in;
    }

    FlowInput flow() const { return unit("flow").flow; }

    // A value read in the field's chosen unit, in the library's unit.
    void convert(std::string_view suffix, double& value) const {
        const Unit& u = unit(suffix);
        value = toLibrary(value, u, u.gauge ? atmosphere_kPa_ : 0);
    }
    void convert(std::string_view suffix, std::optional<double>& value) const {
        if (value) convert(suffix, *value);
    }

    // The page as the library's reader: the flow field's text goes to the
    // input its unit fills, the others by their suffix.
    std::string_view operator()(std::string_view suffix) const {
        if (isFlow(suffix)) return suffix == flowSuffix() ? entries_.at("flow").text : std::string_view();
        const auto entry = entries_.find(suffix);
        return entry == entries_.end() ? std::string_view() : entry->second.text;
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

    const Unit& unit(std::string_view suffix) const { return *entries_.at(std::string(suffix)).unit; }

    // Where the error's field stands on the page.
    std::size_t place(const iec::Error& error) const {
        const auto fields = page_.fields;
        return std::size_t(std::find_if(fields.begin(), fields.end(), [&](const FieldSpec& field) {
            return field.suffix == error.field();
        }) - fields.begin());
    }

    const PageSpec& page_;
    const Entries& entries_;
    char separator_;
    double atmosphere_kPa_ = 0;
};

}  // namespace

std::string_view pageSuffix(std::string_view librarySuffix) { return isFlow(librarySuffix) ? "flow" : librarySuffix; }

double atmosphere_kPa(const Entries& entries, char decimalSeparator) {
    const auto atm = entries.find("atm");
    if (atm == entries.end() || !atm->second.unit) return 0;
    const auto text = [&](std::string_view) -> std::string_view { return atm->second.text; };
    iec::FieldNumbers numbers(text, decimalSeparator);
    return toLibrary(numbers.required("atm"), *atm->second.unit, 0);
}

iec::Error onPage(const iec::Error& error) {
    if (!isFlow(error.field())) return error;
    return iec::Error(
        error.kind(), std::string(pageSuffix(error.field())), error.message(), error.steamKind(), error.values());
}

iec::LiquidInput readLiquidPage(const Entries& entries, char decimalSeparator) {
    PageReader page(Medium::Liquid, entries, decimalSeparator);
    iec::LiquidInput in = page.read(iec::readLiquid);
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
    return in;
}

iec::GasInput readGasPage(const Entries& entries, char decimalSeparator) {
    PageReader page(Medium::Gas, entries, decimalSeparator);
    iec::GasInput in = page.read(iec::readGas);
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
    // normal one; otherwise the sizing reports the field at fault.
    if (page.flow() == FlowInput::ActualVolume && in.qn_Nm3h && in.p1_kPa > 0 && in.z > 0 &&
        in.t_C > -iec::kZeroCelsius_K)
        in.qn_Nm3h = normalFlow_Nm3h(*in.qn_Nm3h, in.p1_kPa, in.t_C, in.z);
    return in;
}

noise::Options readNoiseFields(Medium medium, const Entries& entries, char decimalSeparator) {
    noise::Options options;
    for (const FieldSpec& field : pageSpec(medium).fields) {
        const auto entry = entries.find(field.suffix);
        if (!field.noise || entry == entries.end()) continue;
        const auto text = [&](std::string_view) -> std::string_view { return entry->second.text; };
        iec::FieldNumbers numbers(text, decimalSeparator);
        std::optional<double> value = numbers.optional(field.suffix);
        numbers.check();
        if (value && entry->second.unit) *value = toLibrary(*value, *entry->second.unit, 0);
        options.*noise::optionOf(field.suffix) = value;
    }
    return options;
}

iec::SteamInput readSteamPage(const Entries& entries, char decimalSeparator) {
    PageReader page(Medium::Steam, entries, decimalSeparator);
    iec::SteamInput in = page.read(iec::readSteam);
    page.convert("p1", in.p1_kPa);
    page.convert("p2", in.p2_kPa);
    page.convert("flow", in.w_kgh);
    page.convert("t", in.t_C);
    page.convert("d", in.d_mm);
    page.convert("d1", in.d1_mm);
    page.convert("d2", in.d2_mm);
    return in;
}

}  // namespace iecui
