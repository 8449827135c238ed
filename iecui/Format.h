#pragma once
// Numbers as the window and the report show them.

#include <string>

namespace iecui {

// Four significant digits, trailing zeros kept: 165.0, 0.01650, 2.380e+06
// from a million up and below a thousandth (where fixed digits would run
// long); the separator replaces '.'.
std::string significant(double value, char decimalSeparator);

// The shortest text that reads back to the same double: 0.1, 1e+20.
std::string shortest(double value, char decimalSeparator);

}  // namespace iecui
