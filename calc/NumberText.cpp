#include "NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace kv {

namespace {

// The exact digits the rounding starts from, and the most it can keep: one
// digit beyond the kept ones decides the rounding.
constexpr int kExactDigits = 18;
constexpr int kMostSignificant = kExactDigits - 1;
constexpr int kMostDecimals = 17;

// Fixed form for decimal exponents in [kFixedFrom, kFixedBelow).
constexpr int kFixedFrom = -6;
constexpr int kFixedBelow = 9;

std::string withSeparator(const char* begin, const char* end, char decimalSeparator) {
    std::string text(begin, end);
    std::replace(text.begin(), text.end(), '.', decimalSeparator);
    return text;
}

void appendExponent(std::string& text, int exponent) {
    text += 'E';
    if (exponent < 0) text += '-';
    const int magnitude = std::abs(exponent);
    if (magnitude < 10) text += '0';
    char buffer[8];
    text.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, magnitude).ptr);
}

}  // namespace

std::string significantText(double value, int digits, char decimalSeparator) {
    if (!std::isfinite(value)) return shortestText(value, decimalSeparator);
    digits = std::clamp(digits, 1, kMostSignificant);
    const auto n = static_cast<std::size_t>(digits);

    // exact: d.ddddddddddddddddde(+|-)xx[x], the 18 digits of the magnitude.
    char exact[40];
    const auto written =
        std::to_chars(exact, exact + sizeof exact, std::fabs(value), std::chars_format::scientific, kExactDigits - 1);
    const std::string_view text(exact, static_cast<std::size_t>(written.ptr - exact));
    const std::size_t e = text.find('e');
    int exponent = 0;
    std::from_chars(text.data() + e + 2, text.data() + text.size(), exponent);
    if (text[e + 1] == '-') exponent = -exponent;

    std::string kept(1, text[0]);
    kept.append(text.substr(2, n - 1));
    if (text[n + 1] >= '5') {
        std::size_t i = n;
        for (; i > 0 && kept[i - 1] == '9'; --i) kept[i - 1] = '0';
        if (i > 0) {
            ++kept[i - 1];
        } else {
            kept[0] = '1';  // 9.9995.. -> 10.00: one digit more before the point
            ++exponent;
        }
    }

    std::string out = value < 0 ? "-" : "";
    if (exponent < kFixedFrom || exponent >= kFixedBelow) {
        out += kept[0];
        if (n > 1) (out += decimalSeparator).append(kept, 1);
        appendExponent(out, exponent);
    } else if (exponent >= digits - 1) {
        out += kept;
        out.append(static_cast<std::size_t>(exponent - digits + 1), '0');
    } else if (exponent >= 0) {
        const auto before = static_cast<std::size_t>(exponent) + 1;
        out.append(kept, 0, before);
        (out += decimalSeparator).append(kept, before);
    } else {
        out += '0';
        out += decimalSeparator;
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += kept;
    }
    return out;
}

std::string shortestText(double value, char decimalSeparator) {
    char buffer[32];
    return withSeparator(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr, decimalSeparator);
}

std::string signedFixedText(double value, int decimals, char decimalSeparator) {
    if (std::isnan(value)) return "nan";
    // Room for the 309 integer digits of the largest double, the point and
    // the decimals.
    char buffer[340];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::fixed,
        std::clamp(decimals, 0, kMostDecimals));
    const std::string_view digits(buffer, static_cast<std::size_t>(written.ptr - buffer));
    const std::string text = withSeparator(buffer, written.ptr, decimalSeparator);
    if (digits.find_first_not_of("0.") == std::string_view::npos) return text;
    return (value < 0 ? "-" : "+") + text;
}

}  // namespace kv
