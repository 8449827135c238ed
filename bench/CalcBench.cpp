// One calculation from field texts to result text, for each code: the
// worked example of its page, its texts read in place as the batch reads
// them, and (CODE/reader) asked of a reader as the window reads.
//   build/dev/bench/kvcalc_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "Calculations.h"

namespace {

using Page = std::array<std::pair<std::string_view, std::string>, 7>;

struct Example {
    const char* code;
    Page texts;
};

const Example kExamples[] = {
    {"olkv", {{{"p1", "600"}, {"p2", "400"}, {"q", "25"}, {"r", "1"}}}},
    {"nlkv", {{{"p1", "500"}, {"p2", "100"}, {"q", "10"}, {"r", "1"}, {"fl", "0.75"}, {"pc", "400"}, {"pv", "100"}}}},
    {"oqkv", {{{"p1", "500"}, {"p2", "400"}, {"qn", "190"}, {"rn", "1.25"}, {"t", "20"}}}},
    {"nqkv", {{{"p1", "500"}, {"p2", "250"}, {"qn", "100"}, {"rn", "1.25"}, {"t", "20"}, {"fl", "0.9"}}}},
    {"obhqt", {{{"p1", "500"}, {"p2", "400"}, {"gs", "800"}}}},
    {"nbhqt", {{{"p1", "400"}, {"p2", "100"}, {"gs", "500"}, {"fl", "0.9"}}}},
    {"ogrqt", {{{"p1", "500"}, {"p2", "400"}, {"gs", "800"}, {"tsh", "100"}}}},
    {"ngrqt", {{{"p1", "400"}, {"p2", "100"}, {"gs", "500"}, {"tsh", "100"}, {"fl", "0.9"}}}},
};

// Texts read in place, as the batch reads a row's cells.
void calculation(benchmark::State& state, const Example& example) {
    const kv::Calculation* calc = kv::findCalculation(example.code);
    kv::FieldTexts texts;
    for (const auto& [name, text] : example.texts)
        if (!name.empty()) texts[static_cast<std::size_t>(kv::fieldIndex(name))] = text;
    // A fresh page every time, as every row starts from the field texts.
    for (auto _ : state) {
        benchmark::DoNotOptimize(texts);
        const kv::Fields fields(texts, '.');
        kv::Result result = calc->run(fields);
        benchmark::DoNotOptimize(result);
    }
}

// Texts asked of a reader at every read, each a copy, as the window reads.
void throughReader(benchmark::State& state, const Example& example) {
    const kv::Calculation* calc = kv::findCalculation(example.code);
    std::array<std::string, kv::kFieldSuffixes.size()> texts;
    for (const auto& [name, text] : example.texts)
        if (!name.empty()) texts[static_cast<std::size_t>(kv::fieldIndex(name))] = text;
    const auto reader = [&texts](std::string_view suffix) {
        return texts[static_cast<std::size_t>(kv::fieldIndex(suffix))];
    };
    for (auto _ : state) {
        const kv::Fields fields(reader, '.');
        kv::Result result = calc->run(fields);
        benchmark::DoNotOptimize(result);
    }
}

const bool registered = [] {
    for (const Example& example : kExamples) benchmark::RegisterBenchmark(example.code, calculation, example);
    for (const Example& example : kExamples)
        benchmark::RegisterBenchmark((std::string(example.code) + "/reader").c_str(), throughReader, example);
    return true;
}();

}  // namespace

namespace {

void parse(benchmark::State& state) {
    std::string_view text = "1.25";
    for (auto _ : state) {
        benchmark::DoNotOptimize(text);
        benchmark::DoNotOptimize(kv::StrToFloat(text, '.'));
    }
}
BENCHMARK(parse);

void format(benchmark::State& state) {
    float value = 17.677669f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(value);
        benchmark::DoNotOptimize(kv::FormatResult(value, '.'));
    }
}
BENCHMARK(format);

}  // namespace
