#pragma once
// The exact decimal value of a double by integer arithmetic, for tests and
// fuzzers that check a number text against a rounding done by hand: no C
// library formatting (whose point is the locale's) and nothing the product
// uses. A double is m 2^p with m below 2^53, which is m 5^-p 10^p for p < 0.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

struct ExactDecimal {
    std::string digits;  // without leading zeros; empty for zero
    int exponent;        // the power of ten of the first digit
};

// `magnitude` is finite and not negative.
inline ExactDecimal exactDecimal(double magnitude) {
    int e = 0;
    const double fraction = std::frexp(magnitude, &e);  // magnitude = fraction 2^e, fraction in [0.5, 1)
    const auto m = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    const int p = e - 53;
    constexpr std::uint64_t kBase = 1000000000;  // limbs of nine digits, the lowest first
    std::vector<std::uint64_t> limbs = {m % kBase, m / kBase % kBase, m / kBase / kBase};
    const auto multiply = [&](std::uint64_t factor) {
        std::uint64_t carry = 0;
        for (std::uint64_t& limb : limbs) {
            const std::uint64_t product = limb * factor + carry;
            limb = product % kBase;
            carry = product / kBase;
        }
        if (carry) limbs.push_back(carry);
    };
    for (int left = p; left > 0; left -= 29) multiply(std::uint64_t(1) << std::min(left, 29));
    for (int left = -p; left > 0; left -= 12) {
        std::uint64_t factor = 1;
        for (int i = 0; i < std::min(left, 12); ++i) factor *= 5;
        multiply(factor);
    }
    std::string digits;
    for (auto limb = limbs.rbegin(); limb != limbs.rend(); ++limb) {
        char part[9];
        std::uint64_t rest = *limb;
        for (int i = 8; i >= 0; --i, rest /= 10) part[i] = static_cast<char>('0' + rest % 10);
        digits.append(part, sizeof part);
    }
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
    return {digits, static_cast<int>(digits.size()) - 1 + std::min(p, 0)};
}

// Adds one at the last digit, carrying; a carry out of the first digit
// raises the exponent and keeps the count of digits.
inline void roundUp(ExactDecimal& d) {
    std::size_t i = d.digits.size();
    for (; i > 0 && d.digits[i - 1] == '9'; --i) d.digits[i - 1] = '0';
    if (i > 0) {
        ++d.digits[i - 1];
    } else {
        d.digits.insert(0, "1");
        d.digits.pop_back();
        ++d.exponent;
    }
}

// The first `count` significant digits, correctly rounded with ties to even
// (what printf's "%.*e" gives in the default rounding mode), zeros added
// where the value has fewer. Not for zero.
inline ExactDecimal roundedToEven(ExactDecimal d, int count) {
    const auto n = static_cast<std::size_t>(count);
    d.digits.resize(std::max(d.digits.size(), n + 1), '0');
    const std::string rest = d.digits.substr(n);
    d.digits.resize(n);
    const bool half = rest[0] == '5' && rest.find_first_not_of('0', 1) == std::string::npos;
    if (rest[0] > '5' || (rest[0] == '5' && !half) || (half && (d.digits[n - 1] - '0') % 2 == 1)) roundUp(d);
    return d;
}
