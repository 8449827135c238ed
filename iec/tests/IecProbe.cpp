// Sizes from SUFFIX=TEXT arguments after a code (liquid, gas, steam) and
// prints every number of the result as key=value, one a line, with 17
// significant digits, the factors by their keys in iec::kResultFactors; an
// error prints error=KIND, field=SUFFIX and message=TEXT and exits 1.
// Reads lines of such arguments from standard input with "-".
// "--factors" prints the factors' keys, one a line, in the table's order.
// "--arguments NAME" prints the arguments of the worked example NAME
// (Examples.h, without the code), for the tests that run kvcalc-cli on it.

#include <cstdio>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Examples.h"
#include "Sizing.h"

namespace {

void print(std::string_view key, const std::optional<double>& v) {
    if (v) std::printf("%.*s=%.17g\n", static_cast<int>(key.size()), key.data(), *v);
}

int run(const std::vector<std::string>& args) {
    if (args.empty()) return 2;
    std::map<std::string, std::string, std::less<>> fields;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::size_t eq = args[i].find('=');
        if (eq == std::string::npos) return 2;
        fields[args[i].substr(0, eq)] = args[i].substr(eq + 1);
    }
    const auto read = [&](std::string_view suffix) {
        const auto it = fields.find(suffix);
        return it == fields.end() ? std::string_view() : std::string_view(it->second);
    };
    try {
        iec::Result r;
        if (args[0] == "liquid")
            r = iec::sizeLiquid(iec::readLiquid(read, '.'));
        else if (args[0] == "gas")
            r = iec::sizeGas(iec::readGas(read, '.'));
        else if (args[0] == "steam")
            r = iec::sizeSteam(iec::readSteam(read, '.'));
        else
            return 2;
        print("kv", r.kv);
        print("cv", r.cv);
        std::printf("choked=%d\nflashing=%d\nregime=%s\n", r.choked, r.flashing,
            std::string(iec::regimeName(r.regime)).c_str());
        for (const iec::ResultFactor& factor : iec::kResultFactors) print(factor.key, r.*factor.value);
        std::printf("fittingSteps=%d\nreynoldsTrials=%d\n", r.fittingSteps, r.reynoldsTrials);
        for (iec::Equation e : r.equations) std::printf("equation=%s\n", std::string(iec::equationNumber(e)).c_str());
        return 0;
    } catch (const iec::Error& e) {
        std::printf("error=%s\nfield=%s\nmessage=%s\n", std::string(iec::errorKindName(e.kind())).c_str(),
            e.field().c_str(), e.message().c_str());
        return 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--factors") {
        for (const iec::ResultFactor& factor : iec::kResultFactors)
            std::printf("%.*s\n", static_cast<int>(factor.key.size()), factor.key.data());
        return 0;
    }
    if (argc == 3 && std::string(argv[1]) == "--arguments") {
        for (const iec::examples::Example* example : iec::examples::kAll)
            if (example->name == argv[2]) {
                std::printf("%s\n", example->arguments().c_str());
                return 0;
            }
        return 2;
    }
    if (argc == 2 && std::string(argv[1]) == "-") {
        std::string line;
        while (std::getline(std::cin, line)) {
            std::istringstream words(line);
            std::vector<std::string> args;
            for (std::string w; words >> w;) args.push_back(w);
            if (run(args) == 2) return 2;
            std::printf("end\n");
        }
        std::fflush(stdout);
        return 0;
    }
    return run(std::vector<std::string>(argv + 1, argv + argc));
}
