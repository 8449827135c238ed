#pragma once
// Extended precision and the checked arithmetic every calculation uses.
//
// Floating-point failures are found by looking at operands and results, not
// at the FPU's sticky flags: the optimiser may move an operation past a
// fetestexcept, but it cannot move a test of the operation's own value.
// A failure goes to fail() (Errors.h), which throws; inside a FailureTrap it
// returns, and the operation gives a value that means nothing. The
// operations are always inlined: an extended operand passed to a call goes
// through memory, which costs more than the operation.

#include <cfloat>
#include <cmath>

#include "Errors.h"

namespace kv {

// x87 80-bit format: 64-bit significand, 15-bit exponent.
using Extended = long double;
static_assert(LDBL_MANT_DIG == 64, "Extended must be the x87 80-bit format");
static_assert(FLT_MANT_DIG == 24, "float must be IEEE 754 binary32");

// The decimal constants, as the nearest extended values (exact quotients,
// so no double rounding through a double literal).
inline constexpr Extended k0_28 = 28.0L / 100;
inline constexpr Extended k0_96 = 96.0L / 100;
inline constexpr Extended k0_148 = 148.0L / 1000;
inline constexpr Extended k1_63 = 163.0L / 100;
inline constexpr Extended k13_8 = 138.0L / 10;
inline constexpr Extended k0_0013 = 13.0L / 10000;

// Rounds to single precision (nearest, ties to even). A value that rounds
// beyond the largest finite single fails; one that rounds down to it passes.
[[gnu::always_inline]] inline float single(Extended x) {
    const float s = static_cast<float>(x);
    if (std::isinf(s)) fail(Failure::Overflow);
    return s;
}

// Every operand reaching these is finite: field values are finite and every
// result is checked here, so an infinite result can only be an overflow.
// r − r is 0 for a finite r and NaN for an infinite one: the same test as
// std::isinf here, without loading the largest extended value from memory.
[[gnu::always_inline]] inline Extended checked(Extended r) {
    if (r - r != 0) fail(Failure::Overflow);
    return r;
}

[[gnu::always_inline]] inline Extended add(Extended a, Extended b) { return checked(a + b); }
[[gnu::always_inline]] inline Extended sub(Extended a, Extended b) { return checked(a - b); }
[[gnu::always_inline]] inline Extended mul(Extended a, Extended b) { return checked(a * b); }

[[gnu::always_inline]] inline Extended div(Extended a, Extended b) {
    if (b == 0) {
        fail(a == 0 ? Failure::InvalidOp : Failure::ZeroDivide);
        return 0;
    }
    return checked(a / b);
}

// A pressure typed in kPa, in the bar that the formulas work in. Not
// rounded: where a bar value is single, the caller rounds it.
[[gnu::always_inline]] inline Extended bar(Extended kPa) { return div(kPa, 100); }

// The root of -0 is -0, as IEEE 754 says; only values below zero fail.
[[gnu::always_inline]] inline Extended root(Extended x) {
    if (x < 0) {
        fail(Failure::InvalidOp);
        return 0;
    }
    return std::sqrt(x);
}

}  // namespace kv
