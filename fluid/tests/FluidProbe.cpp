// Prints Peng-Robinson compressibility factors for a comparison script, one
// answer line per request line on standard input:
//   gas KEY T_K p_kPa              -> Z of the table's gas
//   z T_K p_kPa Tc_K Pc_kPa omega  -> Z of a fluid with these constants
// A StateError prints "error <kind number> <message>".

#include "Fluid.h"

#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

namespace {

double answer(const std::string& line) {
    std::istringstream in(line);
    std::string request;
    in >> request;
    if (request == "gas") {
        std::string key;
        double T_K = 0, p_kPa = 0;
        in >> key >> T_K >> p_kPa;
        const fluid::Gas* gas = fluid::findGas(key);
        if (gas == nullptr) throw std::invalid_argument("unknown gas " + key);
        return fluid::compressibilityPR(T_K, p_kPa, gas->Tc_K, gas->Pc_kPa, gas->omega);
    }
    double T_K = 0, p_kPa = 0, Tc_K = 0, Pc_kPa = 0, omega = 0;
    in >> T_K >> p_kPa >> Tc_K >> Pc_kPa >> omega;
    if (request != "z" || in.fail()) throw std::invalid_argument("unknown request " + line);
    return fluid::compressibilityPR(T_K, p_kPa, Tc_K, Pc_kPa, omega);
}

}  // namespace

int main() {
    std::string line;
    while (std::getline(std::cin, line)) {
        try {
            std::printf("%.17g\n", answer(line));
        } catch (const fluid::StateError& e) {
            std::printf("error %d %s\n", static_cast<int>(e.kind()), e.what());
        } catch (const std::invalid_argument& e) {
            std::printf("bad %s\n", e.what());
        }
    }
    return 0;
}
