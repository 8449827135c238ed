#pragma once
// Numbers as the window and the report show them.

#include <string>

namespace iecui {

// Four significant digits by kv::significantText, the command line's rule:
// 165.0, 0.01650, 123500, 1.235E09; with this separator.
std::string significant(double value, char decimalSeparator);

// The shortest text that reads back to the same double: 0.1, 1e+20.
std::string shortest(double value, char decimalSeparator);

}  // namespace iecui
