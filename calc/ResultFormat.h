#pragma once
// The result text, "%5.2f": the value's 18 significant digits (correctly
// rounded from the binary value), rounded again at the second decimal with
// ties away from zero; no "-0.00"; padded on the left to 5 characters.
// From 10^18 on the exponent form is used: "1.5E20".
// Examples, with '.': 1.5 -> " 1.50", 12.3 -> "12.30", 1.125 -> " 1.13",
// -0.004 -> " 0.00", 1234.5 -> "1234.50".

#include <string>

namespace kv {

std::string FormatResult(float value, char decimalSeparator);

}  // namespace kv
