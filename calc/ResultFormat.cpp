#include "ResultFormat.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace kv {
namespace {

constexpr int kSignificant = 18;

struct Decimal {
    char digits[kSignificant];  // d0 d1 … d17, value = d0.d1…d17 × 10^exponent
    int exponent;
};

// The magnitude's 18 significant digits, correctly rounded (ties to even)
// from the binary value. A widened single is exactly a double, so
// std::to_chars sees the value itself.
Decimal significantDigits(double magnitude) {
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                         std::chars_format::scientific, kSignificant - 1);
    (void)ec;  // 64 characters always suffice for 18 digits and an exponent
    Decimal d{};
    d.digits[0] = buffer[0];
    std::string_view rest(buffer + 2, static_cast<std::size_t>(end - buffer - 2));
    for (int i = 1; i < kSignificant; ++i) d.digits[i] = rest[static_cast<std::size_t>(i - 1)];
    const std::string_view exp = rest.substr(kSignificant - 1);  // "e+05", "e-03"
    std::from_chars(exp.data() + 1 + (exp[1] == '+'), exp.data() + exp.size(), d.exponent);
    return d;
}

std::string exponentForm(bool negative, const Decimal& d, char separator) {
    int last = kSignificant - 1;
    while (last > 0 && d.digits[last] == '0') --last;
    std::string text = negative ? "-" : "";
    text += d.digits[0];
    if (last > 0) {
        text += separator;
        text.append(d.digits + 1, d.digits + last + 1);
    }
    text += 'E';
    if (d.exponent < 10) text += '0';
    text += std::to_string(d.exponent);
    return text;
}

}  // namespace

std::string FormatResult(float value, char decimalSeparator) {
    // Calculations never give these; the format still must not misread them.
    if (std::isnan(value)) return "  NAN";
    if (std::isinf(value)) return value < 0 ? " -INF" : "  INF";

    const bool negative = std::signbit(value);
    const Decimal d = significantDigits(std::fabs(static_cast<double>(value)));
    if (value != 0 && d.exponent >= kSignificant) return exponentForm(negative, d, decimalSeparator);

    // Hundredths: the digits down to the second decimal, then half away
    // from zero on the third decimal alone (the 18-digit figure is already
    // rounded once; it is not looked at beyond that digit).
    std::string hundredths;
    const int keep = value == 0 ? 0 : d.exponent + 3;  // digits of weight >= 10^-2
    for (int i = 0; i < keep; ++i) hundredths += i < kSignificant ? d.digits[i] : '0';
    const bool roundUp = keep >= 0 && keep < kSignificant && d.digits[keep] >= '5';
    if (hundredths.empty()) hundredths = "0";
    if (roundUp) {
        std::size_t i = hundredths.size();
        while (i > 0 && hundredths[i - 1] == '9') hundredths[--i] = '0';
        if (i == 0) hundredths.insert(hundredths.begin(), '1');
        else ++hundredths[i - 1];
    }
    while (hundredths.size() < 3) hundredths.insert(hundredths.begin(), '0');

    const bool zero = hundredths.find_first_not_of('0') == std::string::npos;
    std::string text = negative && !zero ? "-" : "";
    text.append(hundredths, 0, hundredths.size() - 2);
    text += decimalSeparator;
    text.append(hundredths, hundredths.size() - 2, 2);
    if (text.size() < 5) text.insert(0, 5 - text.size(), ' ');
    return text;
}

}  // namespace kv
