#pragma once
// The four failures a calculation can end with. Each carries the message the
// user sees; the message box adds a full stop (see boxText).
//
// The checked arithmetic and the number syntax fail through fail(): it
// throws, unless a FailureTrap is open on the thread, which keeps the first
// failure as a value instead, for a caller that answers many rows and would
// otherwise pay for unwinding on every failing one.

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace kv {

class ECalcError : public std::runtime_error {
public:
    explicit ECalcError(std::string message) : std::runtime_error(message), message_(std::move(message)) {}
    // The whole message; what() stops at a NUL that a field text may hold.
    const std::string& message() const { return message_; }

private:
    std::string message_;
};

// A field text outside the number syntax; the message quotes the whole text.
class EConvertError : public ECalcError {
public:
    explicit EConvertError(std::string_view text);
};

class EZeroDivide : public ECalcError {
public:
    EZeroDivide();
};

class EInvalidOp : public ECalcError {
public:
    EInvalidOp();
};

class EOverflow : public ECalcError {
public:
    EOverflow();
};

// The text of the error message box: the message with a full stop appended.
std::string boxText(const ECalcError& error);

// The failures by kind, as fail() takes them: EConvertError, EZeroDivide,
// EInvalidOp, EOverflow.
enum class Failure : unsigned char { Convert, ZeroDivide, InvalidOp, Overflow };

// Throws the failure's exception (Convert quoting `text`). Inside a
// FailureTrap it returns instead, the trap keeping the failure if it is the
// first: the code that failed then goes on with a value that means nothing,
// which its caller must not use.
[[gnu::cold]] void fail(Failure failure, std::string_view text = {});

// From its construction to its destruction, the failures on this thread are
// kept in it rather than thrown; traps nest, the innermost one catching.
// Only code that cannot see the value of a failed step may run inside one:
// a calculation's formula does not, but a caller that catches an error to
// go on (cvText) would see it.
class FailureTrap {
public:
    FailureTrap();
    ~FailureTrap();
    FailureTrap(const FailureTrap&) = delete;
    FailureTrap& operator=(const FailureTrap&) = delete;

    bool failed() const { return failed_; }
    // The first failure's message box text, as boxText gives it for the
    // exception that fail() would have thrown.
    std::string boxText() const;

private:
    friend void fail(Failure, std::string_view);

    FailureTrap* outer_;
    bool failed_ = false;
    Failure failure_ = Failure::Convert;
    std::string text_;  // a conversion's text, copied: a reader's text is a temporary
};

// True inside a FailureTrap that holds a failure: what is left of the run
// counts for nothing, so a field need not be asked for.
bool trappedFailure();

}  // namespace kv
