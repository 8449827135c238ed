#include "NumberText.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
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
// powerOfTenText's narrower range, for a table read by eye.
constexpr int kPowerFixedFrom = -3;
constexpr int kPowerFixedBelow = 6;

std::string withSeparator(const char* begin, const char* end, char decimalSeparator) {
    std::string text(begin, end);
    std::replace(text.begin(), text.end(), '.', decimalSeparator);
    return text;
}

// A value's `digits` significant digits as the rule of significantText
// rounds them, and the decimal exponent of the first: in place, so that a
// result text is made without a string of its own for the digits.
struct Rounded {
    char digits[kMostSignificant + 1];
    std::size_t size = 0;
    int exponent = 0;

    std::string_view kept() const { return {digits, size}; }
};

// The text being written, in place: room for the longest, "-", 17 digits,
// the separator and "×10⁻³²⁴" (33 bytes in UTF-8).
class Text {
public:
    void add(char c) { *end_++ = c; }
    // A loop, not a copy: the pieces are a few bytes each, too few for a call.
    void add(std::string_view s) {
        for (const char c : s) *end_++ = c;
    }
    void add(std::size_t count, char c) {
        for (std::size_t i = 0; i < count; ++i) *end_++ = c;
    }
    std::string string() const { return std::string(text_, static_cast<std::size_t>(end_ - text_)); }

private:
    char text_[40];
    char* end_ = text_;
};

// 10^k for k in [0, 27], each exact in extended precision (5^27 < 2^64).
constexpr auto kExactTens = [] {
    std::array<long double, 28> t{};
    long double p = 1;
    for (long double& v : t) v = p, p *= 10;
    return t;
}();

// rounded() without the 18 digits, where that cannot change the outcome:
// s = |value| × 10^(digits − 1 − E), with one rounding in extended precision
// (its error below 2^-64 s), has the kept digits as its integer part q and
// the rest as its fraction f. The 18 digits round up at the digits-th when f
// ≥ 1/2; they also do when f lies at most half a unit of the 18th digit
// below 1/2, so that band, widened by the error, is left to rounded(). A
// carry past the kept digits (f near 1, or s at a power of ten) comes out
// the same either way. False where it cannot decide.
bool roundedFast(double magnitude, int digits, Rounded& r) {
    const auto bits = std::bit_cast<std::uint64_t>(magnitude);
    const int binaryExponent = static_cast<int>(bits >> 52) - 1023;
    if (binaryExponent == -1023 || binaryExponent == 1024) return false;  // zero, subnormal or not finite
    // floor(binaryExponent × log10 2), or one below the decimal exponent.
    int exponent = (binaryExponent * 78913) >> 18;
    const long double lowest = kExactTens[static_cast<std::size_t>(digits - 1)];
    const long double highest = kExactTens[static_cast<std::size_t>(digits)];
    long double s = 0;
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int k = digits - 1 - exponent;
        if (k > 27 || k < -27) return false;
        s = k >= 0 ? magnitude * kExactTens[static_cast<std::size_t>(k)]
                   : magnitude / kExactTens[static_cast<std::size_t>(-k)];
        if (s >= highest) {
            ++exponent;
        } else if (s < lowest) {
            --exponent;
        } else {
            break;
        }
    }
    if (s < lowest || s >= highest) return false;
    auto q = static_cast<std::uint64_t>(s);
    const long double f = s - static_cast<long double>(q);
    const long double error = highest * 0x1p-62L;
    const long double band = 0.5L / kExactTens[static_cast<std::size_t>(kExactDigits - digits)];
    if (f >= 0.5L - band - error && f < 0.5L + error) return false;
    if (f >= 0.5L) ++q;
    if (q == static_cast<std::uint64_t>(highest)) {
        q /= 10;
        ++exponent;
    }
    r.size = static_cast<std::size_t>(std::to_chars(r.digits, r.digits + sizeof r.digits, q).ptr - r.digits);
    r.exponent = exponent;
    return true;
}

Rounded rounded(double value, int digits) {
    if (Rounded r; roundedFast(std::fabs(value), digits, r)) return r;
    const auto n = static_cast<std::size_t>(digits);
    // exact: d.ddddddddddddddddde(+|-)xx[x], the 18 digits of the magnitude.
    char exact[40];
    const auto written =
        std::to_chars(exact, exact + sizeof exact, std::fabs(value), std::chars_format::scientific, kExactDigits - 1);
    const std::string_view text(exact, static_cast<std::size_t>(written.ptr - exact));
    const std::size_t e = text.find('e');
    Rounded r;
    std::from_chars(text.data() + e + 2, text.data() + text.size(), r.exponent);
    if (text[e + 1] == '-') r.exponent = -r.exponent;

    r.digits[0] = text[0];
    text.copy(r.digits + 1, n - 1, 2);
    r.size = n;
    if (text[n + 1] >= '5') {
        std::size_t i = n;
        for (; i > 0 && r.digits[i - 1] == '9'; --i) r.digits[i - 1] = '0';
        if (i > 0) {
            ++r.digits[i - 1];
        } else {
            r.digits[0] = '1';  // 9.9995.. -> 10.00: one digit more before the point
            ++r.exponent;
        }
    }
    return r;
}

void appendExponent(Text& text, int exponent) {
    text.add('E');
    if (exponent < 0) text.add('-');
    const int magnitude = std::abs(exponent);
    if (magnitude < 10) text.add('0');
    char buffer[8];
    text.add(std::string_view(
        buffer, static_cast<std::size_t>(std::to_chars(buffer, buffer + sizeof buffer, magnitude).ptr - buffer)));
}

// The rounded digits without an exponent: "2380000", "165.0", "0.01650".
void appendFixed(Text& out, const Rounded& r, char decimalSeparator) {
    const int digits = static_cast<int>(r.size);
    const std::string_view kept = r.kept();
    if (r.exponent >= digits - 1) {
        out.add(kept);
        out.add(static_cast<std::size_t>(r.exponent - digits + 1), '0');
    } else if (r.exponent >= 0) {
        const auto before = static_cast<std::size_t>(r.exponent) + 1;
        out.add(kept.substr(0, before));
        out.add(decimalSeparator);
        out.add(kept.substr(before));
    } else {
        out.add('0');
        out.add(decimalSeparator);
        out.add(static_cast<std::size_t>(-r.exponent - 1), '0');
        out.add(kept);
    }
}

// The rounded digits as a mantissa: "2.967", or "2" for one digit.
void appendMantissa(Text& out, const Rounded& r, char decimalSeparator) {
    out.add(r.digits[0]);
    if (r.size > 1) {
        out.add(decimalSeparator);
        out.add(r.kept().substr(1));
    }
}

// "×10⁶", "×10⁻⁷": the exponent in superscript digits, in UTF-8.
void appendPowerOfTen(Text& out, int exponent) {
    static constexpr std::string_view kSuperscript[] = {"⁰", "¹", "²", "³", "⁴", "⁵", "⁶", "⁷", "⁸", "⁹"};
    out.add("×10");
    if (exponent < 0) out.add("⁻");
    char buffer[8];
    const char* end = std::to_chars(buffer, buffer + sizeof buffer, std::abs(exponent)).ptr;
    for (const char* c = buffer; c != end; ++c) out.add(kSuperscript[*c - '0']);
}

}  // namespace

std::string significantText(double value, int digits, char decimalSeparator) {
    if (!std::isfinite(value)) return shortestText(value, decimalSeparator);
    const Rounded r = rounded(value, std::clamp(digits, 1, kMostSignificant));
    Text out;
    if (value < 0) out.add('-');
    if (r.exponent < kFixedFrom || r.exponent >= kFixedBelow) {
        appendMantissa(out, r, decimalSeparator);
        appendExponent(out, r.exponent);
    } else {
        appendFixed(out, r, decimalSeparator);
    }
    return out.string();
}

std::string powerOfTenText(double value, int digits, char decimalSeparator) {
    if (!std::isfinite(value)) return shortestText(value, decimalSeparator);
    const Rounded r = rounded(value, std::clamp(digits, 1, kMostSignificant));
    Text out;
    if (value < 0) out.add('-');
    if (r.exponent < kPowerFixedFrom || r.exponent >= kPowerFixedBelow) {
        appendMantissa(out, r, decimalSeparator);
        appendPowerOfTen(out, r.exponent);
    } else {
        appendFixed(out, r, decimalSeparator);
    }
    return out.string();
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

std::string fixedText(double value, int decimals, char decimalSeparator) {
    std::string text = signedFixedText(value, decimals, decimalSeparator);
    if (!text.empty() && text.front() == '+') text.erase(0, 1);
    return text;
}

}  // namespace kv
