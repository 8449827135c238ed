// FormatResult on any single bit pattern.
//
// Input: four bytes, the float's bits (little end first), then an optional
// byte that picks the separator ('.', ',' or '?'). Every finite value's text
// must
//   - fit the grammar: below 10^18 [spaces] [-] digits sep two digits, padded
//     on the left to 5; from 10^18 on [-] digit [sep digits] E exponent;
//   - read back (strtold, the separator made '.') to within 0.005 of the
//     value, plus the 18-digit rounding's tiny relative slack;
//   - equal the text built here: the exact binary value's decimal digits,
//     by integer arithmetic (ExactDecimal.h), rounded to 18 significant
//     digits with ties to even; the second rounding, half away from zero on
//     the third decimal alone, is done on that 18-digit integer in exact
//     integer arithmetic.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ExactDecimal.h"
#include "ResultFormat.h"

namespace {

[[noreturn]] void finding(
    const char* what, float value, char separator, const std::string& text, const std::string& want = "") {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    std::fprintf(stderr, "%s\n  value: %.9g (bits 0x%08X, %a), separator '%c'\n  FormatResult: \"%s\"\n", what,
        static_cast<double>(value), bits, static_cast<double>(value), separator, text.c_str());
    if (!want.empty()) std::fprintf(stderr, "  expected:     \"%s\"\n", want.c_str());
    std::abort();
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool fitsFixedGrammar(const std::string& text, char separator) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    if (i > 0 && text.size() != 5) return false;  // padding only up to 5
    if (i < text.size() && text[i] == '-') ++i;
    const std::size_t integerStart = i;
    while (i < text.size() && isDigit(text[i])) ++i;
    const std::size_t integerDigits = i - integerStart;
    if (integerDigits == 0 || (integerDigits > 1 && text[integerStart] == '0')) return false;
    return text.size() >= 5 && i + 3 == text.size() && text[i] == separator && isDigit(text[i + 1]) &&
           isDigit(text[i + 2]);
}

bool fitsExponentGrammar(const std::string& text, char separator) {
    std::size_t i = text.empty() || text[0] != '-' ? 0 : 1;
    if (i >= text.size() || text[i] < '1' || text[i] > '9') return false;
    ++i;
    if (i < text.size() && text[i] == separator) {
        const std::size_t start = ++i;
        while (i < text.size() && isDigit(text[i])) ++i;
        if (i == start || text[i - 1] == '0') return false;  // trailing zeros are dropped
    }
    if (i >= text.size() || text[i] != 'E') return false;
    const std::string exponent = text.substr(i + 1);
    if (exponent.size() < 2 || exponent[0] == '0') return false;  // at least 10^18: two digits, no padding
    for (char c : exponent)
        if (!isDigit(c)) return false;
    return std::stoi(exponent) >= 18;
}

std::string expectedText(float value, char separator) {
    const bool negative = std::signbit(value);
    if (value == 0) return " 0" + std::string(1, separator) + "00";
    // A single widens exactly to a double.
    const ExactDecimal rounded = roundedToEven(exactDecimal(std::fabs(static_cast<double>(value))), 18);
    const std::string& digits = rounded.digits;
    const int exponent = rounded.exponent;  // value = d0.d1…d17 × 10^exponent

    if (exponent >= 18) {
        std::string rest = digits.substr(1);
        rest.erase(rest.find_last_not_of('0') + 1);
        return (negative ? "-" : "") + digits.substr(0, 1) + (rest.empty() ? "" : separator + rest) + "E" +
               std::to_string(exponent);
    }
    // The 18-digit integer D has weight 10^(exponent-17); thousandths are
    // D·10^(exponent-14), cut (not rounded) below the third decimal.
    using u128 = unsigned __int128;
    u128 thousandths = static_cast<u128>(std::stoull(digits));
    for (int k = exponent - 14; k > 0; --k) thousandths *= 10;
    for (int k = exponent - 14; k < 0 && thousandths > 0; ++k) thousandths /= 10;
    const u128 hundredths = thousandths / 10 + (thousandths % 10 >= 5 ? 1 : 0);

    std::string integer;
    for (u128 whole = hundredths / 100; whole > 0 || integer.empty(); whole /= 10)
        integer.insert(integer.begin(), static_cast<char>('0' + static_cast<int>(whole % 10)));
    const int cents = static_cast<int>(hundredths % 100);
    std::string text = (negative && hundredths != 0 ? "-" : "") + integer + separator +
                       static_cast<char>('0' + cents / 10) + static_cast<char>('0' + cents % 10);
    if (text.size() < 5) text.insert(0, 5 - text.size(), ' ');
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    static constexpr char kSeparators[] = {'.', ',', '?'};
    float value;
    const std::uint32_t bits = data[0] | data[1] << 8 | data[2] << 16 | static_cast<std::uint32_t>(data[3]) << 24;
    std::memcpy(&value, &bits, sizeof value);
    const char separator = size > 4 ? kSeparators[data[4] % 3] : '.';

    const std::string text = kv::FormatResult(value, separator);
    if (!std::isfinite(value)) return 0;  // calculations never give these

    const long double magnitude = std::fabs(static_cast<long double>(value));
    const bool exponentForm = magnitude >= 1e18L;
    if (!(exponentForm ? fitsExponentGrammar(text, separator) : fitsFixedGrammar(text, separator)))
        finding("text outside the result grammar", value, separator, text);

    std::string readable = text;
    for (char& c : readable)
        if (c == separator) c = '.';
    const long double back = std::strtold(readable.c_str(), nullptr);
    const long double slack = magnitude * 0x1p-55L;
    if (!(std::fabs(back - value) <= (exponentForm ? 0 : 0.005L) + slack))
        finding("text does not read back as the value", value, separator, text);

    const std::string want = expectedText(value, separator);
    if (text != want) finding("text differs from the 18-digit rounding", value, separator, text, want);
    return 0;
}
