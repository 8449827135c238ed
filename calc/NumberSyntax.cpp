#include "NumberSyntax.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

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

// 10^n for n >= 0, correctly rounded to extended (nearest, ties to even),
// or infinite past the extended range. Up to 10^27 the power is exact; the
// larger ones are formed once from the exact integer 5^n, so no C library's
// powl (whose accuracy differs from one library to the next) decides a bit.
constexpr std::int64_t kLargestFinitePower = 4932;

// The binary digits of 5^n, least significant word first.
class Power5 {
public:
    void timesFive() {
        std::uint32_t carry = 0;
        for (std::uint32_t& w : words_) {
            const std::uint64_t v = std::uint64_t{w} * 5 + carry;
            w = static_cast<std::uint32_t>(v);
            carry = static_cast<std::uint32_t>(v >> 32);
        }
        if (carry != 0) words_.push_back(carry);
    }
    // The value rounded to 64 significant bits, as significand × 2^shift.
    std::uint64_t rounded(int& shift) const {
        const int bits = bitLength();
        shift = bits > 64 ? bits - 64 : 0;
        std::uint64_t significand = 0;
        for (int b = bits - 1; b >= shift; --b) significand = significand << 1 | bit(b);
        if (shift > 0 && bit(shift - 1) && (anyBelow(shift - 1) || (significand & 1))) {
            ++significand;
            if (significand == 0) {  // carried out of 64 bits: 2^64
                significand = std::uint64_t{1} << 63;
                ++shift;
            }
        }
        return significand;
    }

private:
    std::uint64_t bit(int b) const { return words_[static_cast<std::size_t>(b / 32)] >> (b % 32) & 1; }
    bool anyBelow(int b) const {
        for (int i = 0; i < b / 32; ++i)
            if (words_[static_cast<std::size_t>(i)] != 0) return true;
        return (words_[static_cast<std::size_t>(b / 32)] & ((std::uint32_t{1} << (b % 32)) - 1)) != 0;
    }
    int bitLength() const {
        int bits = static_cast<int>(words_.size() - 1) * 32;
        for (std::uint32_t top = words_.back(); top != 0; top >>= 1) ++bits;
        return bits;
    }
    std::vector<std::uint32_t> words_{1};
};

Extended powerOfTen(std::int64_t n) {
    static const auto exact = [] {
        std::array<Extended, 28> t{};
        Extended p = 1;
        for (Extended& v : t) v = p, p *= 10;
        return t;
    }();
    if (n < static_cast<std::int64_t>(exact.size())) return exact[static_cast<std::size_t>(n)];
    if (n > kLargestFinitePower) return std::numeric_limits<Extended>::infinity();
    // 10^n = 5^n × 2^n: round 5^n to 64 bits, then scale by a power of two,
    // which is exact in the normal range all these powers lie in.
    static const auto large = [] {
        std::vector<Extended> t(static_cast<std::size_t>(kLargestFinitePower + 1));
        Power5 five;
        for (std::size_t k = 0; k < t.size(); ++k) {
            int shift = 0;
            const std::uint64_t significand = five.rounded(shift);
            t[k] = std::ldexp(static_cast<Extended>(significand), shift + static_cast<int>(k));
            five.timesFive();
        }
        return t;
    }();
    return large[static_cast<std::size_t>(n)];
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

Extended detail::fullSyntax(std::string_view text, char decimalSeparator) {
    const auto rejected = [text] {
        fail(Failure::Convert, text);
        return Extended{0};
    };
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
    if (!tookSomething) return rejected();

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
    if (i != end) return rejected();

    // Gathering thousands of digits can overflow before any scaling.
    const Extended gathered = digits.value();
    if (std::isinf(gathered)) return rejected();
    const Extended value = gathered == 0 ? 0 : scale(gathered, exponent - fractionDigits);
    if (std::isinf(value)) return rejected();
    return negative ? -value : value;
}

}  // namespace kv
