// One sizing by the standard from field texts to the result line, for each
// code, as kvcalc-cli runs it: without fittings, with reducers (the fittings
// fixed point), and in non-turbulent flow (the Reynolds procedure).
//   build/release/bench/kvcalc_iec_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "IecCodes.h"
#include "NumberText.h"

namespace {

struct Example {
    const char* name;
    const char* code;
    std::vector<std::pair<std::string_view, std::string>> texts;
};

const Example kExamples[] = {
    {"liquid", "iec-liquid",
        {{"p1", "680"}, {"p2", "220"}, {"q", "360"}, {"rho", "965.4"}, {"pv", "70.1"}, {"pc", "22120"}, {"fl", "0.9"}}},
    {"liquid/reducers", "iec-liquid",
        {{"p1", "680"}, {"p2", "220"}, {"q", "360"}, {"rho", "965.4"}, {"pv", "70.1"}, {"pc", "22120"}, {"fl", "0.9"},
            {"fd", "0.46"}, {"mu", "0.31472"}, {"d", "100"}, {"d1", "150"}, {"d2", "150"}}},
    {"liquid/laminar", "iec-liquid",
        {{"p1", "680"}, {"p2", "220"}, {"q", "0.01"}, {"rho", "965.4"}, {"pv", "70.1"}, {"pc", "22120"}, {"fl", "0.9"},
            {"fd", "0.46"}, {"mu", "100"}, {"d", "15"}}},
    {"gas", "iec-gas",
        {{"p1", "680"}, {"p2", "310"}, {"qn", "3800"}, {"t", "159.85"}, {"m", "44.01"}, {"gamma", "1.30"},
            {"z", "0.988"}, {"xt", "0.60"}}},
    {"gas/reducers", "iec-gas",
        {{"p1", "680"}, {"p2", "310"}, {"qn", "3800"}, {"t", "159.85"}, {"m", "44.01"}, {"gamma", "1.30"},
            {"z", "0.988"}, {"xt", "0.60"}, {"fd", "0.42"}, {"fl", "0.85"}, {"mu", "0.014665"}, {"d", "50"},
            {"d1", "80"}, {"d2", "100"}}},
    {"gas/small-flow", "iec-gas",
        {{"p1", "380"}, {"p2", "350"}, {"qn", "0.5"}, {"t", "20"}, {"m", "39.95"}, {"gamma", "1.67"}, {"z", "1"},
            {"xt", "0.8"}, {"fd", "0.1"}, {"fl", "0.9"}, {"mu", "0.0222"}, {"d", "15"}}},
    {"steam", "iec-steam", {{"p1", "1000"}, {"p2", "600"}, {"w", "5000"}, {"xt", "0.7"}, {"t", "250"}}},
    {"steam/saturated", "iec-steam", {{"p1", "1000"}, {"p2", "600"}, {"w", "5000"}, {"xt", "0.7"}}},
    {"steam/reducers", "iec-steam",
        {{"p1", "1000"}, {"p2", "600"}, {"w", "5000"}, {"xt", "0.7"}, {"t", "250"}, {"fd", "0.4"}, {"fl", "0.9"},
            {"d", "80"}, {"d1", "100"}, {"d2", "150"}}},
};

// The example as one batch row, read as kvcalc-cli --batch reads it: the
// header's columns found once by their suffixes, then every read of a field
// its suffix's column and that cell's text in place.
class Row {
public:
    explicit Row(const Example& example) {
        columnOf_.fill(kNoColumn);
        for (const auto& [suffix, text] : example.texts) {
            columnOf_[static_cast<std::size_t>(kvcli::toolFieldIndex(suffix))] = cells_.size();
            cells_.emplace_back(text);
        }
    }
    std::string_view operator()(std::string_view suffix) const {
        const int index = kvcli::toolFieldIndex(suffix);
        const std::size_t column = index < 0 ? kNoColumn : columnOf_[static_cast<std::size_t>(index)];
        return column == kNoColumn ? std::string_view() : cells_[column];
    }

private:
    static constexpr std::size_t kNoColumn = static_cast<std::size_t>(-1);
    std::array<std::size_t, kvcli::kToolSuffixes.size()> columnOf_{};
    std::vector<std::string_view> cells_;
};

void sizing(benchmark::State& state, const Example& example) {
    const kvcli::IecCode* code = kvcli::findIecCode(example.code);
    const Row reader(example);
    // Every run reads the texts afresh, as every batch row does.
    for (auto _ : state) {
        const iec::Result result = code->size(reader, '.').result;
        std::string text = kv::significantText(result.kv, 4, '.');
        benchmark::DoNotOptimize(text);
    }
    const iec::Result result = code->size(reader, '.').result;
    state.counters["fittings_steps"] = result.fittingSteps;
    state.counters["reynolds_trials"] = result.reynoldsTrials;
}

const bool registered = [] {
    for (const Example& example : kExamples) benchmark::RegisterBenchmark(example.name, sizing, example);
    return true;
}();

void fourDigits(benchmark::State& state) {
    double value = 164.9957480948353;
    for (auto _ : state) {
        benchmark::DoNotOptimize(value);
        benchmark::DoNotOptimize(kv::significantText(value, 4, '.'));
    }
}
BENCHMARK(fourDigits);

}  // namespace
