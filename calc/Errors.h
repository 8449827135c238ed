#pragma once
// The four failures a calculation can end with. Each carries the message the
// user sees; the message box adds a full stop (see boxText).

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
    EZeroDivide() : ECalcError("Floating point division by zero") {}
};

class EInvalidOp : public ECalcError {
public:
    EInvalidOp() : ECalcError("Invalid floating point operation") {}
};

class EOverflow : public ECalcError {
public:
    EOverflow() : ECalcError("Floating point overflow") {}
};

// The text of the error message box: the message with a full stop appended.
std::string boxText(const ECalcError& error);

}  // namespace kv
