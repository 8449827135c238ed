// Gas: C from W (eq. 7) or from the normal volume flow Qn (eq. 8), with M,
// T1 and Z; non-turbulent flow from W (eq. 18) or Qn (eq. 19).

#include <cmath>

#include "Detail.h"
#include "NumberText.h"

namespace iec {

using namespace detail;

namespace {

void check(const GasInput& in) {
    requirePressures(in.p1_kPa, in.p2_kPa);
    requireOneFlow(in.qn_Nm3h, "qn", in.w_kgh);
    if (!(in.t_C > -kZeroCelsius_K))
        fail(ErrorKind::BelowAbsoluteZero, "t",
            "must be above absolute zero (-273.15 ℃), not " + kv::shortestText(in.t_C, '.') + " ℃",
            {.value = in.t_C, .limit = -kZeroCelsius_K});
    requirePositive(in.M_kgkmol, "m");
    if (!(in.gamma > 1))
        fail(ErrorKind::NotAboveOne, "gamma", "must be above 1, not " + kv::shortestText(in.gamma, '.'),
            {.value = in.gamma, .limit = 1});
    requirePositive(in.z, "z");
    requireFactor(in.xt, "xt");
    requireOptional(in.fd, "fd", requireFactor);
    requireOptional(in.fl, "fl", requireFactor);
    requireOptional(in.mu_mPas, "mu", requirePositive);
}

}  // namespace

Result sizeGas(const GasInput& in) {
    check(in);
    Result r;
    Compressible c{};
    c.geometry = geometry(in.d_mm, in.d1_mm, in.d2_mm, r);
    const double T = in.t_C + kZeroCelsius_K;
    const double M = in.M_kgkmol;
    const double p1 = in.p1_kPa;
    const double dP = in.p1_kPa - in.p2_kPa;
    const double pSum = in.p1_kPa + in.p2_kPa;
    c.p1_kPa = p1;
    c.p2_kPa = in.p2_kPa;
    c.Fgamma = specificHeatRatioFactor(in.gamma);
    c.xT = in.xt;
    if (in.w_kgh) {
        const double W = *in.w_kgh;
        c.K = W / (N8 * p1) * std::sqrt(T * in.z / M);
        c.plain = Equation::GasMassMolar;
        c.c1NonTurbulent = W / N27 * std::sqrt(T / (dP * pSum * M));
        c.nonTurbulent = Equation::GasNonTurbulentMass;
    } else {
        const double Qn = *in.qn_Nm3h;
        c.K = Qn / (N9 * p1) * std::sqrt(M * T * in.z);
        c.plain = Equation::GasVolume;
        c.c1NonTurbulent = Qn / N22 * std::sqrt(M * T / (dP * pSum));
        c.nonTurbulent = Equation::GasNonTurbulentVolume;
    }
    if (in.mu_mPas) {
        // Q/ν at any one state is W/μ: the Reynolds number needs no density.
        const double normalDensity = kNormalP_kPa * M / (kR_kJkmolK * kNormalT_K);
        const double W = in.w_kgh ? *in.w_kgh : *in.qn_Nm3h * normalDensity;
        c.W_over_mu = W / (*in.mu_mPas * 1e-3);
        r.mu_mPas = in.mu_mPas;
    }
    c.fd = in.fd;
    c.fl = in.fl;
    r.rho1_kgm3 = p1 * M / (in.z * kR_kJkmolK * T);
    r.gamma = in.gamma;
    sizeCompressible(c, r);
    finish(r);
    return r;
}

}  // namespace iec
