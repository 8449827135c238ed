#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <random>
#include <string>

#include "ExactDecimal.h"
#include "PageTexts.h"
#include "ResultFormat.h"

namespace kv {
namespace {

using test::withSeparator;

struct FormatRow {
    const char* name;
    float value;
    const char* text;  // with '.'
};

const FormatRow kFormatted[] = {
    {"one_and_a_half", 1.5f, " 1.50"},
    {"padding_two_digits", 12.3f, "12.30"},
    {"tie_away_from_zero", 1.125f, " 1.13"},
    {"negative_tie_away_from_zero", -1.125f, "-1.13"},
    {"tie_below_one", 0.625f, " 0.63"},
    {"zero", 0.0f, " 0.00"},
    {"negative_zero", -0.0f, " 0.00"},
    {"negative_rounds_to_zero", -0.004f, " 0.00"},
    // 0.005 as a single is 0.004999999888…: below the tie.
    {"just_below_tie", 0.005f, " 0.00"},
    {"just_above_tie", 0.0051f, " 0.01"},
    {"negative_shows_sign", -0.0051f, "-0.01"},
    {"carry_into_integer", 9.995117f, "10.00"},
    {"thousands_without_separator", 1234.5f, "1234.50"},
    // The single nearest 10^18 lies below it: still fixed notation.
    {"just_below_exponent_form", 1e18f, "999999984306749440.00"},
    // 2^60 and 2^70 have 19 and 22 digits: 18 significant digits remain.
    {"exponent_form", 1152921504606846976.0f, "1.15292150460684698E18"},
    {"exponent_form_trailing_zero_dropped", 1180591620717411303424.0f, "1.1805916207174113E21"},
    {"exponent_form_negative", -1180591620717411303424.0f, "-1.1805916207174113E21"},
    {"largest_single", FLT_MAX, "3.4028234663852886E38"},
    {"smallest_denormal", 1.4e-45f, " 0.00"},
};

TEST(FormatResult, Examples) {
    for (const char separator : {'.', ',', '?'}) {
        for (const FormatRow& row : kFormatted) {
            std::string expected = withSeparator(row.text, separator);
            EXPECT_EQ(FormatResult(row.value, separator), expected) << row.name << " with '" << separator << "'";
        }
    }
}

// An independent rendering: a single's exact decimal expansion rounded to
// 18 significant digits (ties to even), written out as integer digits and
// decimals; then rounded at the second decimal with the third decimal alone
// deciding, half away from zero.
std::string reference(float value) {
    const double magnitude = std::fabs(static_cast<double>(value));
    if (magnitude == 0) return " 0.00";
    const ExactDecimal rounded = roundedToEven(exactDecimal(magnitude), 18);
    const int intDigits = std::max(rounded.exponent + 1, 1);
    std::string digits(static_cast<std::size_t>(intDigits - 1 - rounded.exponent), '0');
    digits += rounded.digits;
    digits.resize(std::max(digits.size(), static_cast<std::size_t>(intDigits) + 3), '0');
    // Hundredths from the 18-digit figure, third decimal decides.
    std::string hundredths = digits.substr(0, static_cast<std::size_t>(intDigits) + 2);
    bool up = digits[static_cast<std::size_t>(intDigits) + 2] >= '5';
    for (std::size_t i = hundredths.size(); up && i-- > 0;) {
        if (hundredths[i] == '9')
            hundredths[i] = '0';
        else {
            ++hundredths[i];
            up = false;
        }
    }
    if (up) hundredths.insert(hundredths.begin(), '1');
    const std::size_t nz = hundredths.find_first_not_of('0');
    hundredths.erase(0, std::min(nz == std::string::npos ? hundredths.size() : nz, hundredths.size() - 3));
    const bool zero = nz == std::string::npos;
    std::string text = (value < 0 && !zero ? "-" : "") + hundredths.substr(0, hundredths.size() - 2) + "." +
                       hundredths.substr(hundredths.size() - 2);
    if (text.size() < 5) text.insert(0, 5 - text.size(), ' ');
    return text;
}

TEST(FormatResult, AgreesWithExactDecimalArithmetic) {
    std::mt19937 random(1225);
    std::uniform_real_distribution<float> magnitude(-6.0f, 17.9f);
    for (int i = 0; i < 100000; ++i) {
        float value = std::pow(10.0f, magnitude(random));
        if (random() % 2) value = -value;
        EXPECT_EQ(FormatResult(value, '.'), reference(value)) << value;
    }
}

// Values within a few units in the last place of every tie k + 0.005.
TEST(FormatResult, NearTies) {
    for (int k = 0; k < 100000; k += 7) {
        const float tie = static_cast<float>(k / 100.0 + 0.005);
        float value = tie;
        for (int step = 0; step < 3; ++step) value = std::nextafter(value, 0.0f);
        for (int step = 0; step < 7; ++step, value = std::nextafter(value, FLT_MAX)) {
            EXPECT_EQ(FormatResult(value, '.'), reference(value)) << value;
            EXPECT_EQ(FormatResult(-value, '.'), reference(-value)) << -value;
        }
    }
}

}  // namespace
}  // namespace kv
