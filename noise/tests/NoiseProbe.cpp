// Predicts from KEY=VALUE arguments after a code (gas, liquid), the keys
// the members of noise::GasInput and LiquidInput in the library's units,
// and prints every number of the result as key=value, one a line, with 17
// significant digits, the quantities by their keys in
// noise::kResultQuantities; an error prints error=KIND, field=SUFFIX and
// message=TEXT. Reads lines of such arguments from standard input with "-",
// each answer ending with "end".

#include <cstdio>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Noise.h"

namespace {

using Fields = std::map<std::string, double, std::less<>>;

double need(const Fields& f, const char* key) {
    const auto it = f.find(key);
    if (it == f.end()) throw std::runtime_error(std::string("no ") + key);
    return it->second;
}

std::optional<double> maybe(const Fields& f, const char* key) {
    const auto it = f.find(key);
    return it == f.end() ? std::nullopt : std::optional<double>(it->second);
}

noise::Pipe pipeOf(const Fields& f) { return {need(f, "di"), need(f, "tp"), maybe(f, "rhop"), maybe(f, "cp")}; }

int run(const std::vector<std::string>& args) {
    if (args.empty()) return 2;
    Fields f;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::size_t eq = args[i].find('=');
        if (eq == std::string::npos) return 2;
        f[args[i].substr(0, eq)] = std::stod(args[i].substr(eq + 1));
    }
    try {
        noise::Result r;
        if (args[0] == "gas")
            r = noise::predictGas({need(f, "w"), need(f, "p1"), need(f, "p2"), need(f, "t1"), need(f, "rho1"),
                need(f, "gamma"), need(f, "m"), need(f, "kv"), need(f, "fl"), need(f, "fd"), need(f, "d"), pipeOf(f),
                maybe(f, "an"), maybe(f, "stp")});
        else if (args[0] == "liquid")
            r = noise::predictLiquid({need(f, "w"), need(f, "p1"), need(f, "p2"), need(f, "pv"), need(f, "rho"),
                need(f, "kv"), need(f, "fl"), need(f, "fd"), need(f, "d"), pipeOf(f), maybe(f, "c"), maybe(f, "xfz"),
                maybe(f, "an")});
        else
            return 2;
        std::printf("lpae=%.17g\nregime=%s\n", r.lpae_dBA, std::string(noise::regimeName(r.regime)).c_str());
        for (const noise::ResultQuantity& q : noise::kResultQuantities)
            if (const auto& v = r.*q.value) std::printf("%s=%.17g\n", std::string(q.key).c_str(), *v);
        return 0;
    } catch (const noise::Error& e) {
        std::printf("error=%s\nfield=%s\nmessage=%s\n", std::string(noise::errorKindName(e.kind())).c_str(),
            e.field().c_str(), e.message().c_str());
        return 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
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
    return run(std::vector<std::string>(argv + 1, argv + argc)) == 2 ? 2 : 0;
}
