#include "WaterDetail.h"

#include <cmath>

namespace water {

namespace {

// IF97 table 34: the coefficients of the saturation equation, n[1] to n[10]
// as printed (n[0] is unused).
constexpr double n[] = {
    0.0,
    0.11670521452767e4,
    -0.72421316703206e6,
    -0.17073846940092e2,
    0.12020824702470e5,
    -0.32325550322333e7,
    0.14915108613530e2,
    -0.48232657361591e4,
    0.40511340542057e6,
    -0.23855557567849,
    0.65017534844798e3,
};

}  // namespace

// IF97 eq. 30, with T* = 1 K and p* = 1 MPa.
double saturationPressure_MPa(double T_K) {
    const double theta = T_K + n[9] / (T_K - n[10]);
    const double A = (theta + n[1]) * theta + n[2];
    const double B = (n[3] * theta + n[4]) * theta + n[5];
    const double C = (n[6] * theta + n[7]) * theta + n[8];
    const double root = 2.0 * C / (-B + std::sqrt(B * B - 4.0 * A * C));
    const double square = root * root;
    return square * square;
}

// IF97 eq. 31, with p* = 1 MPa and T* = 1 K.
double saturationTemperature_K(double p_MPa) {
    const double beta = std::sqrt(std::sqrt(p_MPa));
    const double E = (beta + n[3]) * beta + n[6];
    const double F = (n[1] * beta + n[4]) * beta + n[7];
    const double G = (n[2] * beta + n[5]) * beta + n[8];
    const double D = 2.0 * G / (-F - std::sqrt(F * F - 4.0 * E * G));
    const double sum = n[10] + D;
    return (sum - std::sqrt(sum * sum - 4.0 * (n[9] + n[10] * D))) / 2.0;
}

namespace detail {

const SaturationEnds& saturationEnds() {
    static const SaturationEnds ends;
    return ends;
}

}  // namespace detail

}  // namespace water
