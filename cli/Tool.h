#pragma once
// What kvcalc-cli does once its options are parsed: one calculation from
// SUFFIX=TEXT arguments, or a CSV stream of rows, each a calculation.
//
// Field texts go to the core exactly as given; a field not given is an empty
// text, as an empty edit box would be. The codes of the sizings by IEC
// 60534-2-1 (IecCodes.h) run beside the eight; for them an empty text is a
// field not given.

#include <array>
#include <istream>
#include <ostream>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kvcli {

// Bad arguments: the caller prints the message with the usage, status 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Runs CODE with SUFFIX=TEXT arguments. Prints the result text (with
// `details`, also the flow state and Cv, or a sizing's every factor) and
// returns 0, or prints the message box text (a sizing's message) to `err`
// and returns 1; 2 when the output cannot be written. Throws UsageError.
int runSingle(std::string_view code, std::span<const std::string> assignments, bool details, char separator,
    std::ostream& out, std::ostream& err);

// Answers every row of a CSV stream; `inputName` names the input in
// messages. Returns 0 when every row was well-formed, else 2.
int runBatch(std::istream& in, std::string_view inputName, std::ostream& out, std::ostream& err, char separator);

}  // namespace kvcli
