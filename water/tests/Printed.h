#pragma once
// A verification value as IAPWS prints it ("0.394913866e2", "889.735100"):
// the computed value must round to the printed digits, that is lie within
// half a unit of the last printed digit.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace water::test {

inline double lastDigitUnit(const std::string& printed) {
    const auto point = printed.find('.');
    const auto e = printed.find_first_of("eE");
    const auto mantissaEnd = e == std::string::npos ? printed.size() : e;
    const int decimals = point == std::string::npos ? 0 : static_cast<int>(mantissaEnd - point - 1);
    const int exponent = e == std::string::npos ? 0 : std::atoi(printed.c_str() + e + 1);
    return std::pow(10.0, exponent - decimals);
}

inline ::testing::AssertionResult roundsTo(
    const char* computedText, const char* printedText, double computed, const std::string& printed) {
    const double value = std::strtod(printed.c_str(), nullptr);
    const double halfUnit = lastDigitUnit(printed) / 2;
    if (std::fabs(computed - value) <= halfUnit) return ::testing::AssertionSuccess();
    char digits[64];
    std::snprintf(digits, sizeof digits, "%.17g", computed);
    return ::testing::AssertionFailure() << computedText << " = " << digits << " does not round to " << printedText
                                         << " = " << printed << " (off by more than " << halfUnit << ")";
}

}  // namespace water::test

#define EXPECT_PRINTED(computed, printed) EXPECT_PRED_FORMAT2(::water::test::roundsTo, computed, printed)
