#pragma once
// Gases for sizing: a table of common gases (molar mass, ideal-gas ratio of
// specific heats, critical constants, acentric factor, viscosity) and their
// compressibility factor by the Peng-Robinson equation. Double precision,
// SI units with the unit in every name that crosses this boundary; no Qt.

#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace fluid {

// One component of a mixture row, by its key in the table.
struct Component {
    std::string_view key;
    double moleFraction;
};

// A row of the table. A mixture (air, natural gas) has no formula and a
// composition; its M, Tc, Pc and omega are mole-fraction averages of its
// components' rows (Kay's rule, pseudo-critical constants) and its gamma is
// that of the averaged ideal-gas cp.
struct Gas {
    std::string_view key;      // English name, lower case, words joined by '-'
    std::string_view name_zh;  // 二氧化碳
    std::string_view name_en;  // carbon dioxide
    std::string_view formula;  // "CO2"; empty for a mixture
    std::span<const Component> composition;
    double M_kgkmol;                   // molar mass
    double gamma;                      // cp/cv of the ideal gas at kGammaReference_C
    double Tc_K;                       // critical temperature
    double Pc_kPa;                     // critical pressure
    double omega;                      // acentric factor
    double mu_mPas;                    // dynamic viscosity at kViscosityReference_C and 1 atm
    std::string_view criticalSource;   // of M, Tc, Pc, omega
    std::string_view transportSource;  // of gamma and mu
};

// The states the table's gamma and mu are given at; they are used as they
// are at any inlet state.
inline constexpr double kGammaReference_C = 25.0;  // ideal gas, p -> 0
inline constexpr double kViscosityReference_C = 20.0;
inline constexpr double kViscosityReference_kPa = 101.325;

// Every row, in the table's order.
std::span<const Gas> gases();
// The row with this key, or nullptr.
const Gas* findGas(std::string_view key);

// A state compressibilityPR does not answer. The message names the state in
// English; kind lets a window say it in its own language.
//   Liquid          below Tc, at or above the vapour pressure the equation
//                   implies: the stable root is the liquid one
//   BadTemperature  T not a finite number above 0
//   BadPressure     p not a finite number above 0
//   BadConstants    Tc or Pc not a finite number above 0, omega not finite
//   Unsolvable      T/Tc or p/Pc so far from 1 that the cubic's
//                   coefficients overflow (T = 1e-300 K, p = 1e300 kPa)
class StateError : public std::runtime_error {
public:
    enum class Kind { Liquid, BadTemperature, BadPressure, BadConstants, Unsolvable };
    StateError(Kind kind, std::string message, double T_K, double p_kPa)
        : std::runtime_error(std::move(message)), kind_(kind), T_K_(T_K), p_kPa_(p_kPa) {}
    Kind kind() const { return kind_; }
    double T_K() const { return T_K_; }
    double p_kPa() const { return p_kPa_; }

private:
    Kind kind_;
    double T_K_;
    double p_kPa_;
};

// The Peng-Robinson equation (Peng and Robinson, 1976), with its original
//   kappa = 0.37464 + 1.54226 omega - 0.26992 omega^2
// for every omega (the table's largest is 0.257, far below the 0.49 where
// the 1978 form departs):
//   p = RT/(v - b) - a alpha/(v^2 + 2bv - b^2),
//   a = 0.45724 R^2 Tc^2/Pc, b = 0.07780 R Tc/Pc,
//   alpha = (1 + kappa (1 - sqrt(T/Tc)))^2,
// as the cubic in Z = pv/RT with A = a alpha p/(RT)^2, B = b p/(RT):
//   Z^3 - (1 - B) Z^2 + (A - 3B^2 - 2B) Z - (AB - B^2 - B^3) = 0,
// where R cancels: A = 0.45724 alpha pr/Tr^2, B = 0.07780 pr/Tr.
// Returns the vapour root, the largest real root, from the closed form
// (Cardano, or the trigonometric form for three real roots), polished by
// Newton steps on the cubic.
//
// Throws StateError(Liquid) where the state is not a gas by the equation,
// only below Tc (above it every state is taken as gas):
//   - three real roots: the liquid (smallest) root has the smaller fugacity,
//     so the state lies at or above the equation's vapour pressure;
//   - one real root on the liquid branch, beyond the vapour spinodal: its
//     phase identification parameter (Venkatarathnam and Oellrich, 2011)
//     is above 1.
//
// Against reference equations of real gases (tests/
// compare_with_reference_gases.py) Z is within 4 % for air from 200 K to
// 20 MPa and for ammonia and water vapour up to near saturation. Hydrogen
// and helium, whose negative omega makes alpha rise with T, come out some
// 2 % low at room temperature and 10 MPa.
double compressibilityPR(double T_K, double p_kPa, double Tc_K, double Pc_kPa, double omega);

// Where a property at the inlet came from.
enum class Origin {
    Table,         // the row's value, whatever the inlet state (M; gamma at
                   // kGammaReference_C; mu at kViscosityReference_C, 1 atm)
    PengRobinson,  // compressibilityPR at the inlet T and p
};

// A gas's properties at a valve's inlet, as iec::GasInput takes them.
struct InletGas {
    const Gas* gas;
    double M_kgkmol;
    double gamma;
    double z;
    double mu_mPas;
    Origin M_from = Origin::Table;
    Origin gamma_from = Origin::Table;
    Origin z_from = Origin::PengRobinson;
    Origin mu_from = Origin::Table;
};

// Throws StateError as compressibilityPR does.
InletGas gasAt(const Gas& gas, double T_K, double p_kPa);

}  // namespace fluid
