// StrToFloat against an independent reading of the number syntax.
//
// Input: one byte that picks the separator ('.', ',' or '?'), then the field
// text. The fuzzer recognises the syntax on its own, then checks that
// StrToFloat accepts exactly the texts the syntax allows (bar overflow) and
// that each accepted value is the decimal number glibc's correctly rounded
// strtold finds for the same digits:
//   - exactly, where the gathered integer (at most 19 significant digits) and
//     the power of ten (within ±27) are both exact in extended precision, so
//     the one scaling is the only rounding;
//   - with more digits the gathered integer itself carries the rounding of
//     each "times ten plus the digit", as the syntax prescribes. That integer
//     is modelled here and its exact decimal scaled by strtold: for a power
//     within ±27 the core must give that correctly rounded value exactly;
//     beyond, its power of ten is itself rounded, and it must come within
//     2^-60 (a few units in the last place). Denormal results are compared
//     in absolute terms (two of the smallest denormals: the last division
//     rounds once more there), and results within 2^-56 of the overflow
//     limit may go either way, since a last-place error there decides
//     acceptance.

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "Errors.h"
#include "NumberSyntax.h"

namespace {

struct Number {
    bool negative = false;
    std::string digits;  // before and after the separator, as written
    std::size_t fractionDigits = 0;
    std::int64_t exponent = 0;
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::optional<Number> recognise(std::string_view text, char separator) {
    Number n;
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) n.negative = text[i++] == '-';
    bool took = false;
    for (; i < text.size() && isDigit(text[i]); ++i, took = true) n.digits += text[i];
    if (i < text.size() && text[i] == separator) {
        took = true;
        for (++i; i < text.size() && isDigit(text[i]); ++i, ++n.fractionDigits) n.digits += text[i];
    }
    if (!took) return std::nullopt;
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) negativeExponent = text[i++] == '-';
        // The exponent takes digits only while what it has read is below 500.
        for (; i < text.size() && isDigit(text[i]) && n.exponent < 500; ++i)
            n.exponent = n.exponent * 10 + (text[i] - '0');
        if (negativeExponent) n.exponent = -n.exponent;
    }
    while (i < text.size() && text[i] == ' ') ++i;
    if (i != text.size()) return std::nullopt;
    return n;
}

[[noreturn]] void finding(const char* what, std::string_view text, long double got, long double want) {
    std::fprintf(stderr, "%s\n  text: \"", what);
    for (unsigned char c : text) std::fprintf(stderr, c >= 0x20 && c < 0x7F && c != '"' ? "%c" : "\\x%02X", c);
    std::fprintf(stderr, "\" (%zu bytes)\n  StrToFloat: %.21Lg (%La)\n  expected:   %.21Lg (%La)\n", text.size(), got,
        got, want, want);
    std::abort();
}

long double strtoldOf(const std::string& text) { return std::strtold(text.c_str(), nullptr); }

std::string exactDecimal(long double integer) {
    std::string s(6000, '\0');
    s.resize(static_cast<std::size_t>(std::snprintf(s.data(), s.size(), "%.0Lf", integer)));
    return s;
}

constexpr long double kTightRelative = 0x1p-60L;
constexpr long double kOverflowBand = LDBL_MAX * (1 - 0x1p-56L);

void check(std::string_view text, char separator) {
    const std::optional<Number> number = recognise(text, separator);
    std::optional<long double> value;
    try {
        value = kv::StrToFloat(text, separator);
    } catch (const kv::EConvertError& e) {
        const std::string message = "'" + std::string(text) + "' is not a valid floating point value";
        if (e.message() != message) finding("conversion message does not quote the text", text, 0, 0);
    }
    if (!number) {
        if (value) finding("accepted a text outside the syntax", text, *value, NAN);
        return;
    }

    const std::size_t firstNonZero = number->digits.find_first_not_of('0');
    if (firstNonZero == std::string::npos) {
        // No digit or only zeros (".", "-0.e7"): zero with the text's sign.
        if (!value) finding("rejected a zero", text, NAN, 0);
        if (*value != 0 || std::signbit(*value) != number->negative)
            finding("zero read wrongly", text, *value, number->negative ? -0.0L : 0.0L);
        return;
    }
    const std::size_t significant = number->digits.size() - firstNonZero;
    const std::int64_t power = number->exponent - static_cast<std::int64_t>(number->fractionDigits);
    const char* sign = number->negative ? "-" : "";

    if (significant <= 19 && power >= -27 && power <= 27) {
        const long double want = strtoldOf(sign + number->digits.substr(firstNonZero) + "e" + std::to_string(power));
        if (!value) finding("rejected an exact number", text, NAN, want);
        if (*value != want) finding("exact number not correctly rounded", text, *value, want);
        return;
    }

    long double gathered = 0;
    for (char c : number->digits) gathered = gathered * 10 + (c - '0');
    if (std::isinf(gathered)) {
        if (value) finding("accepted digits that overflow while gathered", text, *value, INFINITY);
        return;
    }
    const long double want = strtoldOf(sign + exactDecimal(gathered) + "e" + std::to_string(power));
    if (power >= -27 && power <= 27) {
        // An exact power: one rounding of the gathered integer's product or
        // quotient, which also decides overflow exactly as strtold does.
        if (!value) {
            if (std::isfinite(want)) finding("rejected a number in range", text, NAN, want);
        } else if (*value != want) {
            finding("gathered digits not scaled with a single rounding", text, *value, want);
        }
        return;
    }
    const long double magnitude = std::fabs(want);
    if (!value) {
        if (magnitude < kOverflowBand) finding("rejected a number in range", text, NAN, want);
        return;
    }
    if (std::isinf(want)) {
        if (std::fabs(*value) < kOverflowBand) finding("accepted a number beyond range", text, *value, want);
        return;
    }
    if (std::signbit(*value) != number->negative) finding("wrong sign", text, *value, want);
    const long double difference = std::fabs(*value - want);
    const long double allowed =
        magnitude >= LDBL_MIN ? magnitude * kTightRelative : 2 * std::numeric_limits<long double>::denorm_min();
    if (!(difference <= allowed)) finding("value off by more than the rounding allows", text, *value, want);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static constexpr char kSeparators[] = {'.', ',', '?'};
    const char separator = kSeparators[data[0] % 3];
    check(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1), separator);
    return 0;
}
