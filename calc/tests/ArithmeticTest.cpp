#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <set>
#include <string>

#include "Calculations.h"
#include "Extended.h"

namespace kv {
namespace {

TEST(Constants, AreTheNearestExtendedValues) {
    // The nearest extended value, not a double widened: the two differ.
    EXPECT_EQ(k0_28, 0.28L);
    EXPECT_NE(k0_28, static_cast<Extended>(0.28));
    EXPECT_EQ(k0_96, 0.96L);
    EXPECT_EQ(k0_148, 0.148L);
    EXPECT_EQ(k1_63, 1.63L);
    EXPECT_EQ(k13_8, 13.8L);
    EXPECT_EQ(k0_0013, 0.0013L);
}

TEST(Single, OverflowEdge) {
    // FLT_MAX plus half a unit in its last place is the tie, which rounds to
    // even: up, to infinity. Anything below it rounds down to FLT_MAX.
    const Extended max = FLT_MAX;
    const Extended halfUlp = std::ldexp(1.0L, 103);
    EXPECT_EQ(single(max), FLT_MAX);
    EXPECT_EQ(single(max + halfUlp - std::ldexp(1.0L, 64)), FLT_MAX);
    EXPECT_THROW(single(max + halfUlp), EOverflow);
    EXPECT_THROW(single(-(max + halfUlp)), EOverflow);
    EXPECT_THROW(single(1e39L), EOverflow);
    EXPECT_EQ(single(1e-50L), 0.0f);  // underflow is no failure
    EXPECT_EQ(single(1.0L / 3), 1.0f / 3);
}

struct OpRow {
    const char* name;
    std::function<Extended()> op;
    const char* error;  // nullptr: no failure
};

TEST(CheckedArithmetic, FailsAtTheStep) {
    const Extended big = LDBL_MAX;
    const OpRow rows[] = {
        {"divide_by_zero", [] { return div(1, 0); }, "Floating point division by zero"},
        {"divide_negative_by_negative_zero", [] { return div(-1, -0.0L); }, "Floating point division by zero"},
        {"zero_over_zero", [] { return div(0, 0); }, "Invalid floating point operation"},
        {"negative_zero_over_zero", [] { return div(-0.0L, 0); }, "Invalid floating point operation"},
        {"root_of_negative", [] { return root(-1e-4000L); }, "Invalid floating point operation"},
        {"quotient_overflow", [big] { return div(big, 0.5L); }, "Floating point overflow"},
        {"product_overflow", [big] { return mul(big, 2); }, "Floating point overflow"},
        {"sum_overflow", [big] { return add(big, big); }, "Floating point overflow"},
        {"difference_overflow", [big] { return sub(-big, big); }, "Floating point overflow"},
        {"tiny_quotient", [] { return div(1e-4900L, 1e100L); }, nullptr},
        {"root_of_zero", [] { return root(0); }, nullptr},
    };
    for (const OpRow& row : rows) {
        try {
            row.op();
            EXPECT_EQ(row.error, nullptr) << row.name << " did not fail";
        } catch (const ECalcError& e) {
            ASSERT_NE(row.error, nullptr) << row.name << " failed: " << e.what();
            EXPECT_EQ(std::string(e.what()), row.error) << row.name;
        }
    }
}

TEST(CheckedArithmetic, RootOfNegativeZeroIsNegativeZero) {
    const Extended r = root(-0.0L);
    EXPECT_EQ(r, 0);
    EXPECT_TRUE(std::signbit(r));
}

TEST(Errors, BoxTextAddsAFullStop) {
    EXPECT_EQ(boxText(EConvertError("1,5")), "'1,5' is not a valid floating point value.");
    EXPECT_EQ(boxText(EZeroDivide()), "Floating point division by zero.");
    EXPECT_EQ(boxText(EInvalidOp()), "Invalid floating point operation.");
    EXPECT_EQ(boxText(EOverflow()), "Floating point overflow.");
}

// In a trap each failure is kept as its exception's box text, the first of
// several only; the innermost of nested traps catches, and once every trap
// is closed failures throw again.
TEST(Errors, ATrapKeepsTheFirstFailureAsItsBoxText) {
    const struct {
        const char* name;
        std::function<void()> fails;
        std::string box;
    } rows[] = {
        {"conversion", [] { StrToFloat("1,5", '.'); }, boxText(EConvertError("1,5"))},
        {"zero divide", [] { div(1, 0); }, boxText(EZeroDivide())},
        {"invalid", [] { root(-1); }, boxText(EInvalidOp())},
        {"overflow", [] { single(1e39L); }, boxText(EOverflow())},
        {"the first of two", [] { div(0, 0), StrToFloat("x", '.'); }, boxText(EInvalidOp())},
    };
    for (const auto& row : rows) {
        const FailureTrap outer;
        {
            const FailureTrap inner;
            EXPECT_FALSE(trappedFailure()) << row.name;
            row.fails();
            EXPECT_TRUE(inner.failed()) << row.name;
            EXPECT_TRUE(trappedFailure()) << row.name;
            EXPECT_EQ(inner.boxText(), row.box) << row.name;
        }
        EXPECT_FALSE(outer.failed()) << row.name;
        EXPECT_FALSE(trappedFailure()) << row.name;
    }
    EXPECT_THROW(div(1, 0), EZeroDivide);
}

TEST(Cv, IsKvTimesTheFactorFormattedLikeTheResult) {
    EXPECT_EQ(cvText(17.677669f, '.'), "20.44");
    EXPECT_EQ(cvText(-17.677669f, ','), "-20,44");
    // Beyond the single range there is no Cv to show; Kv itself still is.
    EXPECT_EQ(cvText(FLT_MAX, '.'), "");
    EXPECT_EQ(cvText(2e38f, '.'), FormatResult(static_cast<float>(2e38L * 1.1561L), '.'));
}

// The suffix list decides which arguments and columns the tool takes as
// fields; it must name exactly those the calculations read.
TEST(FieldSuffixes, AreTheOnesTheCalculationsRead) {
    std::set<std::string_view> read;
    for (const auto& calc : calculations()) read.insert(calc.inputs.begin(), calc.inputs.end());
    const std::set<std::string_view> known(kFieldSuffixes.begin(), kFieldSuffixes.end());
    EXPECT_EQ(known, read);
    for (std::size_t i = 0; i < kFieldSuffixes.size(); ++i)
        EXPECT_EQ(fieldIndex(kFieldSuffixes[i]), static_cast<int>(i));
    for (const char* other : {"", "p", "p3", "q1", "tsh1", "ts", "P1", "result", "code"})
        EXPECT_EQ(fieldIndex(other), -1) << other;
}

}  // namespace
}  // namespace kv
