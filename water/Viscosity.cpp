#include "Water.h"

#include <cmath>

namespace water {

namespace {

// The reducing quantities of the viscosity formulation: T*, rho*, mu*.
constexpr double Tstar_K = 647.096;
constexpr double rhostar_kgm3 = 322.0;
constexpr double mustar_Pas = 1.00e-6;

// Table 1 of the 2008 viscosity release: Hi of the dilute-gas term mu0.
constexpr double H[] = {1.67752, 2.20462, 0.6366564, -0.241605};

struct IJHRow {
    int i;
    int j;
    double H;
};

// Table 2 of the 2008 viscosity release: the nonzero Hij of the residual
// term mu1.
constexpr IJHRow Hij[] = {
    {0, 0, 5.20094e-1},
    {1, 0, 8.50895e-2},
    {2, 0, -1.08374},
    {3, 0, -2.89555e-1},
    {0, 1, 2.22531e-1},
    {1, 1, 9.99115e-1},
    {2, 1, 1.88797},
    {3, 1, 1.26613},
    {5, 1, 1.20573e-1},
    {0, 2, -2.81378e-1},
    {1, 2, -9.06851e-1},
    {2, 2, -7.72479e-1},
    {3, 2, -4.89837e-1},
    {4, 2, -2.57040e-1},
    {0, 3, 1.61913e-1},
    {1, 3, 2.57399e-1},
    {0, 4, -3.25372e-2},
    {3, 4, 6.98452e-2},
    {4, 5, 8.72102e-3},
    {3, 6, -4.35673e-3},
    {5, 6, -5.93264e-4},
};

constexpr int maxi = 5;
constexpr int maxj = 6;

// Eq. 11: the viscosity in the dilute-gas limit, reduced.
double mu0(double Tbar) {
    double sum = 0.0;
    double power = 1.0;  // Tbar^i
    for (double Hi : H) {
        sum += Hi / power;
        power *= Tbar;
    }
    return 100.0 * std::sqrt(Tbar) / sum;
}

// Eq. 12: the contribution of finite density, reduced.
double mu1(double rhobar, double Tbar) {
    double x[maxi + 1];  // (1/Tbar - 1)^i
    double y[maxj + 1];  // (rhobar - 1)^j
    x[0] = y[0] = 1.0;
    for (int k = 1; k <= maxi; ++k) x[k] = x[k - 1] * (1.0 / Tbar - 1.0);
    for (int k = 1; k <= maxj; ++k) y[k] = y[k - 1] * (rhobar - 1.0);
    double sum = 0.0;
    for (const IJHRow& row : Hij) sum += row.H * x[row.i] * y[row.j];
    return std::exp(rhobar * sum);
}

}  // namespace

// Eq. 10, mu = mu* mu0 mu1 mu2, with mu2 = 1 as recommended for industrial use.
double viscosity_Pas(double rho_kgm3, double T_K) {
    const double Tbar = T_K / Tstar_K;
    const double rhobar = rho_kgm3 / rhostar_kgm3;
    return mustar_Pas * mu0(Tbar) * mu1(rhobar, Tbar);
}

}  // namespace water
