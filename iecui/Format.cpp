#include "Format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace iecui {

namespace {

constexpr int kDigits = 4;

std::string withSeparator(std::string text, char decimalSeparator) {
    std::replace(text.begin(), text.end(), '.', decimalSeparator);
    return text;
}

}  // namespace

std::string significant(double value, char decimalSeparator) {
    // The exponent is that of the value rounded to four digits: 9999.6 is
    // 1.000e+04, written 10000 rather than 10000.0.
    if (!std::isfinite(value)) return std::to_string(value);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*e", kDigits - 1, value);
    const int exponent = value == 0 ? 0 : std::atoi(std::strchr(buffer, 'e') + 1);
    if (exponent >= 6 || exponent < -3) return withSeparator(buffer, decimalSeparator);
    std::snprintf(buffer, sizeof buffer, "%.*f", std::max(0, kDigits - 1 - exponent), value);
    return withSeparator(buffer, decimalSeparator);
}

std::string shortest(double value, char decimalSeparator) {
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return withSeparator(std::string(buffer, end), decimalSeparator);
}

}  // namespace iecui
