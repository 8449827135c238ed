#pragma once
// StrToFloat: the one number syntax of every field.
//
//   [spaces] [+|-] digits [sep digits] [(E|e) [+|-] digits] [spaces]
//
// Only U+0020 counts as a space. Digits before and after the separator may
// not both be empty, but a lone separator is taken: "." and "-." read as 0.
// Exponent digits are taken while the exponent read so far is below 500;
// a missing exponent reads as 0, so "1e" is 1. Examples, with '.':
//   " 12 " -> 12, "+7" -> 7, "2.5E-1" -> 0.25, "1e" -> 1, "." -> 0
//   "1,5", "1.2.3", "1 000", "0x10", "inf", "\t1", "" -> EConvertError
// The digits are gathered as one integer in extended precision and scaled
// once by the power of ten that the exponent less the fraction digits gives.
// A value that overflows rejects the text; one that underflows is 0 or a
// denormal.
//
// Most texts are a few digits with perhaps a separator and more digits
// ("400", "1.25"): those take a short path that forms the same integer and
// the same exact power, so the same one rounding, as the full syntax.

#include <array>
#include <cstdint>
#include <string_view>

#include "Extended.h"

namespace kv {

namespace detail {
// The full syntax alone, without the short path: StrToFloat must agree with
// it on every text, bit for bit and error for error.
Extended fullSyntax(std::string_view text, char decimalSeparator);

// The exact powers the short path divides by; 10^19 is below 2^64 and so
// exact too. The same values as the full syntax's.
inline constexpr auto kExactPowers = [] {
    std::array<Extended, 20> t{};
    std::uint64_t p = 1;
    for (Extended& v : t) v = static_cast<Extended>(p), p *= 10;
    return t;
}();

// "digits", "digits sep digits", "sep digits" or "digits sep", at most 19
// digits in all: the integer is exact in 64 bits and the power is exact, so
// the quotient is the full syntax's one rounding. False for anything else.
// Inline, so that a formula's reads take it without a call.
inline bool shortText(std::string_view text, char decimalSeparator, Extended& value) {
    const std::size_t size = text.size();
    if (size == 0 || size > 20) return false;
    std::uint64_t digits = 0;
    std::size_t separatorAt = size;
    for (std::size_t i = 0; i < size; ++i) {
        const char c = text[i];
        const auto digit = static_cast<unsigned char>(c - '0');
        if (digit <= 9) {
            digits = digits * 10 + digit;
        } else if (c == decimalSeparator && separatorAt == size) {
            separatorAt = i;
        } else {
            return false;
        }
    }
    // 20 characters are 19 digits only with a separator; a lone one is the
    // full syntax's (it reads as 0, but so does "0").
    if (separatorAt == size ? size > 19 : size == 1) return false;
    const std::size_t fractionDigits = separatorAt == size ? 0 : size - separatorAt - 1;
    // Dividing by 10^0 = 1 changes nothing; an integer skips the division.
    value = static_cast<Extended>(digits);
    if (fractionDigits > 0) value /= kExactPowers[fractionDigits];
    return true;
}
}  // namespace detail

// Fails with EConvertError quoting the whole text (fail(), Errors.h).
inline Extended StrToFloat(std::string_view text, char decimalSeparator) {
    if (Extended value; detail::shortText(text, decimalSeparator, value)) return value;
    return detail::fullSyntax(text, decimalSeparator);
}

}  // namespace kv
