/*
 * Turns a failed step into either an exception or a value kept in the thread's innermost trap,
 * with messageOf wording both, so the two paths show the same box text. Each trap links to the one
 * open before it and restores it on closing, so traps must close in reverse order of opening, on
 * their own thread.
 */
#include "Errors.h"

namespace kv {

namespace {

// The innermost open trap of this thread, or null.
thread_local FailureTrap* tTrap = nullptr;

std::string messageOf(Failure failure, std::string_view text) {
    switch (failure) {
    case Failure::Convert:
        break;
    case Failure::ZeroDivide:
        return "Floating point division by zero";
    case Failure::InvalidOp:
        return "Invalid floating point operation";
    case Failure::Overflow:
        return "Floating point overflow";
    }
    return "'" + std::string(text) + "' is not a valid floating point value";
}

std::string withFullStop(std::string message) { return message + "."; }

}  // namespace

EConvertError::EConvertError(std::string_view text) : ECalcError(messageOf(Failure::Convert, text)) {}
EZeroDivide::EZeroDivide() : ECalcError(messageOf(Failure::ZeroDivide, {})) {}
EInvalidOp::EInvalidOp() : ECalcError(messageOf(Failure::InvalidOp, {})) {}
EOverflow::EOverflow() : ECalcError(messageOf(Failure::Overflow, {})) {}

std::string boxText(const ECalcError& error) { return withFullStop(error.message()); }

void fail(Failure failure, std::string_view text) {
    if (FailureTrap* trap = tTrap) {
        // After div(5, 0) keeps ZeroDivide and returns 0, dividing 0 by that result fails as
        // InvalidOp, which must not replace the first failure.
        if (!trap->failed_) {
            trap->failed_ = true;
            trap->failure_ = failure;
            trap->text_.assign(text);
        }
        return;
    }
    switch (failure) {
    case Failure::Convert:
        throw EConvertError(text);
    case Failure::ZeroDivide:
        throw EZeroDivide();
    case Failure::InvalidOp:
        throw EInvalidOp();
    case Failure::Overflow:
        throw EOverflow();
    }
}

FailureTrap::FailureTrap() : outer_(tTrap) { tTrap = this; }

// A kept failure is not handed to the outer trap; read it before this one closes.
FailureTrap::~FailureTrap() { tTrap = outer_; }

std::string FailureTrap::boxText() const { return withFullStop(messageOf(failure_, text_)); }

// Asks the innermost trap only; a failure held by an outer one does not count.
bool trappedFailure() { return tTrap && tTrap->failed(); }

}  // namespace kv
