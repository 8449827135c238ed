#include "WaterDetail.h"

#include <cmath>

namespace water {

namespace {

using detail::Gibbs;
using detail::Powers;
using detail::R_kJkgK;

// The reducing quantities of region 1, p* = 16.53 MPa and T* = 1386 K.
constexpr double pstar_MPa = 16.53;
constexpr double Tstar_K = 1386.0;

struct IJnRow {
    int I;
    int J;
    double n;
};

// IF97 table 2: the coefficients of region 1, Ii, Ji and ni.
constexpr IJnRow table2[] = {
    {0, -2, 0.14632971213167},
    {0, -1, -0.84548187169114},
    {0, 0, -0.37563603672040e1},
    {0, 1, 0.33855169168385e1},
    {0, 2, -0.95791963387872},
    {0, 3, 0.15772038513228},
    {0, 4, -0.16616417199501e-1},
    {0, 5, 0.81214629983568e-3},
    {1, -9, 0.28319080123804e-3},
    {1, -7, -0.60706301565874e-3},
    {1, -1, -0.18990068218419e-1},
    {1, 0, -0.32529748770505e-1},
    {1, 1, -0.21841717175414e-1},
    {1, 3, -0.52838357969930e-4},
    {2, -3, -0.47184321073267e-3},
    {2, 0, -0.30001780793026e-3},
    {2, 1, 0.47661393906987e-4},
    {2, 3, -0.44141845330846e-5},
    {2, 17, -0.72694996297594e-15},
    {3, -4, -0.31679644845054e-4},
    {3, 0, -0.28270797985312e-5},
    {3, 6, -0.85205128120103e-9},
    {4, -5, -0.22425281908000e-5},
    {4, -2, -0.65171222895601e-6},
    {4, 10, -0.14341729937924e-12},
    {5, -8, -0.40516996860117e-6},
    {8, -11, -0.12734301741641e-8},
    {8, -6, -0.17424871230634e-9},
    {21, -29, -0.68762131295531e-18},
    {23, -31, 0.14478307828521e-19},
    {29, -38, 0.26335781662795e-22},
    {30, -39, -0.11947622640071e-22},
    {31, -40, 0.18228094581404e-23},
    {32, -41, -0.93537087292458e-25},
};

constexpr int maxI = 32;
constexpr int maxJ = 17;
constexpr int minJ = -41;

// IF97 eq. 7: gamma = sum ni (7.1 - pi)^Ii (tau - 1.222)^Ji, and the
// derivatives of table 4. The sums carry (7.1 - pi)^I and (tau - 1.222)^J;
// the divisions by 7.1 - pi and tau - 1.222 that differentiation brings are
// done once, at the end, and d(7.1 - pi)/dpi = -1 gives g_p and g_pt their
// sign. Over region 1 neither base comes near 0 (7.1 - pi >= 1.05,
// tau - 1.222 >= 1.00).
Gibbs gibbs(double pi, double tau) {
    const double a = 7.1 - pi;
    const double b = tau - 1.222;
    const Powers<maxI> aTo(a);
    const Powers<maxJ> bTo(b);
    const Powers<-minJ> bToMinus(1.0 / b);
    Gibbs g;
    for (const IJnRow& row : table2) {
        const double bPower = row.J >= 0 ? bTo.of[row.J] : bToMinus.of[-row.J];
        const double term = row.n * aTo.of[row.I] * bPower;
        g.g += term;
        g.g_p += row.I * term;
        g.g_pp += row.I * (row.I - 1) * term;
        g.g_t += row.J * term;
        g.g_tt += row.J * (row.J - 1) * term;
        g.g_pt += row.I * row.J * term;
    }
    g.g_p /= -a;
    g.g_pp /= a * a;
    g.g_t /= b;
    g.g_tt /= b * b;
    g.g_pt /= -a * b;
    return g;
}

}  // namespace

// IF97 table 3: the properties from gamma (eq. 7).
Region1 region1(double p_MPa, double T_K) {
    const double pi = p_MPa / pstar_MPa;
    const double tau = Tstar_K / T_K;
    const Gibbs g = gibbs(pi, tau);
    const double RT_kJkg = R_kJkgK * T_K;
    const double expansion = g.g_p - tau * g.g_pt;

    Region1 s;
    // RT/p* in kJ/(kg MPa) is 1e-3 m3/kg.
    s.v_m3kg = RT_kJkg / pstar_MPa * g.g_p * 1e-3;
    s.h_kJkg = RT_kJkg * tau * g.g_t;
    s.u_kJkg = RT_kJkg * (tau * g.g_t - pi * g.g_p);
    s.s_kJkgK = R_kJkgK * (tau * g.g_t - g.g);
    s.cp_kJkgK = -R_kJkgK * tau * tau * g.g_tt;
    s.cv_kJkgK = R_kJkgK * (-tau * tau * g.g_tt + expansion * expansion / g.g_pp);
    const double w2 = 1e3 * RT_kJkg * g.g_p * g.g_p / (expansion * expansion / (tau * tau * g.g_tt) - g.g_pp);
    s.w_ms = std::sqrt(w2);
    return s;
}

}  // namespace water
