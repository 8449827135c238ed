#include "Calculations.h"

#include <array>

#include "ResultFormat.h"

namespace kv {
namespace {

using namespace std::string_view_literals;

constexpr std::array olkvInputs{"p1"sv, "p2"sv, "q"sv, "r"sv};
constexpr std::array nlkvInputs{"p1"sv, "p2"sv, "q"sv, "r"sv, "fl"sv, "pc"sv, "pv"sv};
constexpr std::array oqkvInputs{"p1"sv, "p2"sv, "qn"sv, "rn"sv, "t"sv};
constexpr std::array nqkvInputs{"p1"sv, "p2"sv, "qn"sv, "rn"sv, "t"sv, "fl"sv};
constexpr std::array obhqtInputs{"p1"sv, "p2"sv, "gs"sv};
constexpr std::array nbhqtInputs{"p1"sv, "p2"sv, "gs"sv, "fl"sv};
constexpr std::array ogrqtInputs{"p1"sv, "p2"sv, "gs"sv, "tsh"sv};
constexpr std::array ngrqtInputs{"p1"sv, "p2"sv, "gs"sv, "tsh"sv, "fl"sv};

const std::array<Calculation, 8> kCalculations{{
    {"olkv", "liquid, old formula", olkvInputs, olkv},
    {"nlkv", "liquid, new formula", nlkvInputs, nlkv},
    {"oqkv", "gas, old formula", oqkvInputs, oqkv},
    {"nqkv", "gas, new formula", nqkvInputs, nqkv},
    {"obhqt", "saturated steam, old formula", obhqtInputs, obhqt},
    {"nbhqt", "saturated steam, new formula", nbhqtInputs, nbhqt},
    {"ogrqt", "superheated steam, old formula", ogrqtInputs, ogrqt},
    {"ngrqt", "superheated steam, new formula", ngrqtInputs, ngrqt},
}};

}  // namespace

// After a failure in a trap nothing is read: the reader sees the reads that
// run makes before it throws, and no more.
Extended Fields::readThroughReader(std::string_view suffix) const {
    if (trappedFailure()) return 0;
    return StrToFloat(reader_(suffix), separator_);
}

Result Calculation::run(const Fields& f) const {
    const Fields::Run run(f);
    const KvAndState answer = formula(f);
    return {answer.kv, answer.state, FormatResult(answer.kv, f.separator())};
}

Calculation::Outcome Calculation::runUnthrown(const Fields& f) const {
    KvAndState answer;
    {
        const FailureTrap trap;
        const Fields::Run run(f);
        answer = formula(f);
        if (trap.failed()) return {true, {}, trap.boxText()};
    }
    return {false, {answer.kv, answer.state, FormatResult(answer.kv, f.separator())}, {}};
}

std::span<const Calculation> calculations() { return kCalculations; }

const Calculation* findCalculation(std::string_view code) {
    // The codes are four or five bytes and differ in their first two; a
    // batch looks one up on every row.
    if (code.size() < 2) return nullptr;
    for (const Calculation& c : kCalculations)
        if (c.code[0] == code[0] && c.code[1] == code[1] && c.code == code) return &c;
    return nullptr;
}

std::string_view stateText(FlowState state) {
    switch (state) {
    case FlowState::Choked:
        return "阻塞流动";
    case FlowState::Normal:
        return "一般流动";
    case FlowState::None:
        break;
    }
    return {};
}

std::string cvText(float kv, char decimalSeparator) {
    try {
        return FormatResult(single(mul(kv, kCvPerKv)), decimalSeparator);
    } catch (const EOverflow&) {
        return {};
    }
}

}  // namespace kv
