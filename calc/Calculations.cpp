#include "Calculations.h"

#include <array>
#include <cstdint>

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

// A text of at most seven bytes as one integer: its bytes in order after its
// length, so that two texts are equal exactly when their integers are, and
// a look-up compares one word per code. 0 for a longer text (or an empty
// one), which no code is.
std::uint64_t packedCode(std::string_view text) {
    if (text.size() > 7) return 0;
    std::uint64_t packed = text.size();
    for (const char c : text) packed = packed << 8 | static_cast<unsigned char>(c);
    return packed;
}

const std::array<std::uint64_t, kCalculations.size()> kPackedCodes = [] {
    std::array<std::uint64_t, kCalculations.size()> packed{};
    for (std::size_t i = 0; i < packed.size(); ++i) packed[i] = packedCode(kCalculations[i].code);
    return packed;
}();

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
    // A batch looks a code up on every row.
    const std::uint64_t packed = packedCode(code);
    if (packed == 0) return nullptr;
    for (std::size_t i = 0; i < kPackedCodes.size(); ++i)
        if (kPackedCodes[i] == packed) return &kCalculations[i];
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
