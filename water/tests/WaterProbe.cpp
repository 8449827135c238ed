// Prints water-substance properties for a comparison script, one answer line
// per request line on standard input:
//   ps T          -> saturation pressure, MPa
//   ts p          -> saturation temperature, K
//   region1 p T   -> v h u s cp cv w
//   region2 p T   -> v h u s cp cv w
//   steam p T     -> T rho gamma mu saturated   (T "-" for saturated vapour)
//   liquid p T    -> T rho pv pc mu             (p "-" for saturated liquid)
//   mu rho T      -> viscosity, Pa s
// A RangeError prints "error <kind number> <message>".

#include "Water.h"

#include <cstdio>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

namespace {

void print(std::initializer_list<double> values) {
    const char* separator = "";
    for (double x : values) {
        std::printf("%s%.17g", separator, x);
        separator = " ";
    }
    std::printf("\n");
}

void answer(const std::string& line) {
    std::istringstream in(line);
    std::string request, a, b;
    in >> request >> a >> b;
    if (request == "liquid") {
        const double T_K = std::stod(b);
        const water::Liquid l = water::liquidAt(a == "-" ? water::saturationPressure_MPa(T_K) : std::stod(a), T_K);
        print({l.T_K, l.rho_kgm3, l.pv_MPa, l.pc_MPa, l.mu_Pas});
        return;
    }
    const double x = std::stod(a);
    if (request == "ps") {
        print({water::saturationPressure_MPa(x)});
    } else if (request == "ts") {
        print({water::saturationTemperature_K(x)});
    } else if (request == "region1" || request == "region2") {
        const water::Properties r =
            request == "region1" ? water::region1(x, std::stod(b)) : water::region2(x, std::stod(b));
        print({r.v_m3kg, r.h_kJkg, r.u_kJkg, r.s_kJkgK, r.cp_kJkgK, r.cv_kJkgK, r.w_ms});
    } else if (request == "steam") {
        const std::optional<double> T_K = b == "-" ? std::nullopt : std::optional<double>(std::stod(b));
        const water::Steam s = water::steamAt(x, T_K);
        print({s.T_K, s.rho_kgm3, s.gamma, s.mu_Pas, s.saturated ? 1.0 : 0.0});
    } else if (request == "mu") {
        print({water::viscosity_Pas(x, std::stod(b))});
    } else {
        std::printf("unknown request\n");
    }
}

}  // namespace

int main() {
    std::string line;
    while (std::getline(std::cin, line)) {
        try {
            answer(line);
        } catch (const water::RangeError& e) {
            std::printf("error %d %s\n", static_cast<int>(e.kind()), e.what());
        }
    }
    return 0;
}
