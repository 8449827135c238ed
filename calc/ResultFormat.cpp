#include "ResultFormat.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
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
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, kSignificant - 1);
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

// A fixed text's characters, at most 32 of them, written from the right so
// that the text ends at `end`: two decimals, the separator, the integer
// part, a minus unless the text is all zeros, then spaces up to five
// characters. Returns where the text starts.
// The digits are written two at a time, from a table of "00" to "99".
constexpr auto kTwoDigits = [] {
    std::array<char, 200> t{};
    for (std::size_t i = 0; i < 100; ++i) {
        t[2 * i] = static_cast<char>('0' + i / 10);
        t[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return t;
}();

char* writeTwoDigits(std::uint64_t n, char* p) {
    p -= 2;
    std::memcpy(p, &kTwoDigits[2 * n], 2);
    return p;
}

char* writeFixed(bool negative, std::uint64_t hundredths, char separator, char* end) {
    const bool zero = hundredths == 0;
    std::uint64_t integer = hundredths / 100;
    char* p = writeTwoDigits(hundredths % 100, end);
    *--p = separator;
    for (; integer >= 100; integer /= 100) p = writeTwoDigits(integer % 100, p);
    if (integer >= 10) {
        p = writeTwoDigits(integer, p);
    } else {
        *--p = static_cast<char>('0' + integer);
    }
    if (negative && !zero) *--p = '-';
    while (end - p < 5) *--p = ' ';
    return p;
}

// 10^k for k in [0, 19], exact in 64 bits.
constexpr auto kPowersOfTen = [] {
    std::array<std::uint64_t, 20> t{};
    std::uint64_t p = 1;
    for (std::uint64_t& v : t) v = p, p *= 10;
    return t;
}();

// Whether the fraction below / 2^bits (bits < 54) lies below 1 − 10^−k,
// k >= 1, decided exactly in integers: (2^bits − below)·10^k > 2^bits. From
// k = 20 on, 10^k alone exceeds 2^bits.
bool belowOneLess(std::uint64_t below, int bits, int k) {
    if (k >= 20) return true;
    const std::uint64_t whole = std::uint64_t{1} << bits;
    const unsigned __int128 gap = whole - below;
    return gap * kPowersOfTen[static_cast<std::size_t>(k)] > whole;
}

// Below 10^13 the 18th significant digit lies below the thousandths, so the
// first rounding can change the third decimal only by a carry from a run of
// nines. Away from that, the third decimal of the exact value decides, and
// exact integer arithmetic on the single's bits finds it. Returns null
// where the slow path must decide; else the text ends at `end`, and the
// start is returned. The one string is made by the caller, so no copy or
// move of it follows.
char* fastFixed(float value, char separator, char* end) {
    const float magnitude = std::fabs(value);
    if (!(magnitude < 1e13f) || magnitude < 1e-30f) return nullptr;
    // A normal single, taken apart as frexp would: magnitude = m / 2^shift
    // with m its 24-bit significand and exponent = 24 − shift.
    const auto bits = std::bit_cast<std::uint32_t>(magnitude);
    const int exponent = static_cast<int>(bits >> 23) - 126;
    const std::uint64_t m = (bits & 0x7FFFFF) | 0x800000;
    const int shift = 24 - exponent;
    std::uint64_t thousandths;
    // The exact fraction of a thousandth left over, below / 2^fractionBits.
    std::uint64_t below = 0;
    int fractionBits = 0;
    if (shift <= 0) {
        thousandths = (m << -shift) * 1000;
    } else if (shift < 64 - 10) {
        const std::uint64_t scaled = m * 1000;  // below 2^34
        thousandths = scaled >> shift;
        below = scaled & ((std::uint64_t{1} << shift) - 1);
        fractionBits = shift;
    } else {
        return nullptr;
    }
    // The weight of the 18th significant digit in thousandths is
    // 10^(E - 14) for 10^E <= magnitude; 2^exponent bounds the magnitude, so
    // the ceiling of exponent·log10(2) gives a bound at or above E and the
    // band of doubt only grows. That ceiling is taken of exponent·30103 /
    // 100000 in integers: the same as of exponent·0.30103 in doubles, which
    // is an integer only at 0, far from any rounding's reach.
    const int scaledLog = exponent * 30103;
    const int upperE = (scaledLog > 0 ? (scaledLog + 99999) / 100000 : -(-scaledLog / 100000)) + 1;
    // Clear of the band when the fraction lies below 1 − 10^(upperE − 14).
    if (upperE - 14 >= 0 || !belowOneLess(below, fractionBits, 14 - upperE)) return nullptr;
    const std::uint64_t hundredths = thousandths / 10 + (thousandths % 10 >= 5);
    return writeFixed(std::signbit(value), hundredths, separator, end);
}

}  // namespace

std::string FormatResult(float value, char decimalSeparator) {
    char buffer[32];
    char* const end = buffer + sizeof buffer;
    if (const char* start = fastFixed(value, decimalSeparator, end)) return std::string(start, end - start);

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
    if (hundredths.empty()) hundredths.push_back('0');
    if (roundUp) {
        std::size_t i = hundredths.size();
        while (i > 0 && hundredths[i - 1] == '9') hundredths[--i] = '0';
        if (i == 0)
            hundredths.insert(hundredths.begin(), '1');
        else
            ++hundredths[i - 1];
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
