#include "NumberSyntax.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace kv {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Digits gathered as one integer: each digit, times ten plus the digit.
class Gatherer {
public:
    void add(int digit) {
        if (!wide_ && small_ < kExactLimit) {
            small_ = small_ * 10 + static_cast<std::uint64_t>(digit);
            return;
        }
        if (!wide_) {
            wide_ = true;
            extended_ = static_cast<Extended>(small_);
        }
        extended_ = extended_ * 10 + digit;
    }
    Extended value() const { return wide_ ? extended_ : static_cast<Extended>(small_); }

private:
    // Below this, ten times the value plus a digit stays below 10^19 < 2^64.
    static constexpr std::uint64_t kExactLimit = 1000000000000000000;
    std::uint64_t small_ = 0;
    Extended extended_ = 0;
    bool wide_ = false;
};

// 10^n for n >= 0. Up to 10^27 the power is exact in extended precision;
// beyond that glibc's powl is within one unit in the last place (binary
// powering compounds its roundings to tens of units), and a power past the
// extended range is infinite.
Extended powerOfTen(std::int64_t n) {
    static const auto exact = [] {
        std::array<Extended, 28> t{};
        Extended p = 1;
        for (Extended& v : t) v = p, p *= 10;
        return t;
    }();
    if (n < static_cast<std::int64_t>(exact.size())) return exact[static_cast<std::size_t>(n)];
    return std::pow(10.0L, static_cast<Extended>(n));
}

// digits × 10^power, with digits a finite, non-zero integer.
Extended scale(Extended digits, std::int64_t power) {
    if (power >= 0) return digits * powerOfTen(power);
    // A 10^-power beyond the extended range still leaves a representable
    // (tiny) quotient: divide by finite powers, only the last underflowing.
    std::int64_t n = -power;
    for (; n > 4900 && digits != 0; n -= 4900) digits /= powerOfTen(4900);
    return digits / powerOfTen(n);
}

}  // namespace

Extended StrToFloat(std::string_view text, char decimalSeparator) {
    const std::size_t end = text.size();
    std::size_t i = 0;
    while (i < end && text[i] == ' ') ++i;

    bool negative = false;
    if (i < end && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }

    // Digits before and after the separator form one integer. While it is
    // below 10^19 every step is exact, so gathering in 64 bits first gives
    // the same extended value, faster.
    Gatherer digits;
    std::int64_t fractionDigits = 0;
    bool tookSomething = false;
    while (i < end && isDigit(text[i])) {
        digits.add(text[i] - '0');
        tookSomething = true;
        ++i;
    }
    if (i < end && text[i] == decimalSeparator) {
        tookSomething = true;
        ++i;
        while (i < end && isDigit(text[i])) {
            digits.add(text[i] - '0');
            ++fractionDigits;
            ++i;
        }
    }
    if (!tookSomething) throw EConvertError(text);

    std::int64_t exponent = 0;
    if (i < end && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        bool negativeExponent = false;
        if (i < end && (text[i] == '+' || text[i] == '-')) {
            negativeExponent = text[i] == '-';
            ++i;
        }
        while (i < end && isDigit(text[i]) && exponent < 500) {
            exponent = exponent * 10 + (text[i] - '0');
            ++i;
        }
        if (negativeExponent) exponent = -exponent;
    }

    while (i < end && text[i] == ' ') ++i;
    if (i != end) throw EConvertError(text);

    // Gathering thousands of digits can overflow before any scaling.
    const Extended gathered = digits.value();
    if (std::isinf(gathered)) throw EConvertError(text);
    const Extended value = gathered == 0 ? 0 : scale(gathered, exponent - fractionDigits);
    if (std::isinf(value)) throw EConvertError(text);
    return negative ? -value : value;
}

}  // namespace kv
