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

#include <string_view>

#include "Extended.h"

namespace kv {

// Throws EConvertError quoting the whole text.
Extended StrToFloat(std::string_view text, char decimalSeparator);

namespace detail {
// The full syntax alone, without the short path: StrToFloat must agree with
// it on every text, bit for bit and error for error.
Extended fullSyntax(std::string_view text, char decimalSeparator);
}  // namespace detail

}  // namespace kv
