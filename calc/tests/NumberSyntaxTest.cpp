#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <string>

#include "NumberSyntax.h"
#include "PageTexts.h"

namespace kv {
namespace {

using test::withSeparator;

// Texts are written with '.' and "e"; each row is also run with ',' and with
// an odd separator, the '.' replaced, so no hard-coded '.' can pass.
struct AcceptRow {
    const char* name;
    const char* text;
    Extended value;
};

const AcceptRow kAccepted[] = {
    {"integer", "12", 12},
    {"spaces_around", "  12  ", 12},
    {"plus", "+7", 7},
    {"minus", "-7", -7},
    {"lone_separator", ".", 0},
    {"signed_lone_separator", "-.", -0.0L},
    {"separator_then_exponent", ".e5", 0},
    {"exponent_without_digits", "1e", 1},
    {"exponent_sign_without_digits", "1e+", 1},
    {"quarter", "2.5E-1", 0.25L},
    {"fraction_only", ".5", 0.5L},
    {"trailing_separator", "5.", 5},
    {"exponent_after_separator", "5.e2", 500},
    {"leading_zeros", "000123.4500", 123.45L},
    {"exponent_leading_zeros", "1e0000000002", 100},
    {"exponent_4999_of_tiny_digits", "0.000e4999", 0},
    {"underflow_to_zero", "1e-4999", 0},
    {"many_fraction_digits_underflow", "0.0000000000000000000000000000000000000000001e-4950", 0},
    {"nineteen_digits_exact", "1234567890123456789", 1234567890123456789.0L},
    {"exact_scaled_down", "1234567890123456789e-27", 1234567890123456789.0L / 1e27L},
    {"exact_scaled_up", "123e27", 123e27L},
    {"negative_zero", "-0", -0.0L},
};

TEST(StrToFloat, AcceptsTheSyntax) {
    for (const char separator : {'.', ',', '?'}) {
        for (const AcceptRow& row : kAccepted) {
            const std::string text = withSeparator(row.text, separator);
            const Extended value = StrToFloat(text, separator);
            EXPECT_EQ(value, row.value) << row.name << " «" << text << "» with '" << separator << "'";
            EXPECT_EQ(std::signbit(value), std::signbit(row.value)) << row.name;
        }
    }
}

struct RejectRow {
    const char* name;
    const char* text;
};

const RejectRow kRejected[] = {
    {"empty", ""},
    {"spaces_only", "   "},
    {"sign_only", "-"},
    {"signs", "+-1"},
    {"other_separator", "1;5"},
    {"two_separators", "1.2.3"},
    {"inner_space", "1 000"},
    {"hex", "0x10"},
    {"inf", "inf"},
    {"nan", "nan"},
    {"leading_tab", "\t1"},
    {"trailing_tab", "1\t"},
    {"exponent_only", "e5"},
    {"double_exponent", "1e5e5"},
    {"exponent_past_500", "1e5000"},
    {"overflow", "1e4933"},
    {"digits_overflow", "1.2e4932"},
    {"trailing_letter", "12a"},
    {"non_ascii_digit", "１２"},
    {"non_ascii_minus", "−5"},
};

TEST(StrToFloat, RejectsWithTheWholeText) {
    for (const char separator : {'.', ',', '?'}) {
        for (const RejectRow& row : kRejected) {
            const std::string text = withSeparator(row.text, separator);
            try {
                StrToFloat(text, separator);
                ADD_FAILURE() << row.name << " «" << text << "» was accepted";
            } catch (const EConvertError& e) {
                EXPECT_EQ(std::string(e.what()), "'" + text + "' is not a valid floating point value") << row.name;
            }
        }
    }
}

// Digits times a power of ten are two roundings (three where the power is
// divided out in steps): within a few units in the last place of the
// correctly rounded value.
TEST(StrToFloat, LargeAndTinyPowersAreClose) {
    struct Row {
        const char* text;
        Extended value;
    };
    const Row rows[] = {
        {"1e499", 1e499L},
        {"1e500", 1e500L},  // the exponent stops being read at 500
        {"1.5e4931", 1.5e4931L},
        {"123456789e-300", 123456789e-300L},
        {"1e-4930", 1e-4930L},
        {"1e4932", 1e4932L},  // binary powering was off by tens of units here
        {"1e-1412", 1e-1412L},
    };
    for (const Row& row : rows) {
        const Extended value = StrToFloat(row.text, '.');
        // A unit in the last place is 2^-63 relative, about 1.1e-19.
        EXPECT_NEAR(static_cast<double>(value / row.value - 1), 0.0, 4e-19) << row.text;
    }
    // A power of ten beyond the extended range still leaves a denormal.
    const std::string denormal = "1" + std::string(60, '0') + "." + std::string(4834, '0') + "e-4999";
    EXPECT_NEAR(static_cast<double>(StrToFloat(denormal, '.') / 1e-4939L), 1.0, 1e-9);
    // A denormal result keeps its order of magnitude.
    const Extended tiny = StrToFloat("1e-4940", '.');
    EXPECT_GT(tiny, 0);
    EXPECT_NEAR(static_cast<double>(tiny / 1e-4940L), 1.0, 1e-9);
}

// "1eN" is the power of ten itself, so it must be the correctly rounded 10^N,
// which the compiler's literal is (GCC rounds literals exactly), on every
// platform alike. C libraries' powl miss many of these: glibc's by a unit at
// 10^43 or 10^255, MinGW-w64's by up to 52 units near the top of the range.
// A negative power divides the digits by the positive one: one rounding more.
TEST(StrToFloat, PowersOfTenAreCorrectlyRounded) {
    struct Row {
        const char* text;
        Extended value;
    };
    const Row rows[] = {
        {"1e27", 1e27L},
        {"1e28", 1e28L},
        {"1e43", 1e43L},
        {"1e70", 1e70L},
        {"1e104", 1e104L},
        {"1e255", 1e255L},
        {"1e307", 1e307L},
        {"1e308", 1e308L},
        {"1e309", 1e309L},
        {"1e1000", 1e1000L},
        {"1e2017", 1e2017L},
        {"1e3333", 1e3333L},
        {"1e4096", 1e4096L},
        {"1e4500", 1e4500L},
        {"1e4931", 1e4931L},
        {"1e4932", 1e4932L},
        {"1000e4929", 1e4932L},
        {"3e4931", 3 * 1e4931L},
        {"1e-43", 1 / 1e43L},
        {"7e-308", 7 / 1e308L},
        {"1e-4096", 1 / 1e4096L},
        {"1e-4932", 1 / 1e4932L},
    };
    for (const Row& row : rows) EXPECT_EQ(StrToFloat(row.text, '.'), row.value) << row.text;
}

// Every power the syntax can form, against the C library's own reading.
TEST(StrToFloat, EveryPowerOfTenAgreesWithStrtold) {
    std::setlocale(LC_NUMERIC, "C");
    for (int n = 0; n <= 4932; ++n) {
        const std::string text = "1e" + std::to_string(n);
        EXPECT_EQ(StrToFloat(text, '.'), std::strtold(text.c_str(), nullptr)) << text;
    }
}

TEST(StrToFloat, SeparatorIsTheParameter) {
    EXPECT_EQ(StrToFloat("1,5", ','), 1.5L);
    EXPECT_THROW(StrToFloat("1.5", ','), EConvertError);
    EXPECT_THROW(StrToFloat("1,5", '.'), EConvertError);
}

TEST(StrToFloat, MessageKeepsTheTextAsTyped) {
    const std::string text = std::string(" 1 2\0 ", 6) + "\xff";
    try {
        StrToFloat(text, '.');
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(boxText(e), "'" + text + "' is not a valid floating point value.");
    }
}

TEST(StrToFloat, ThousandsOfDigits) {
    const std::string zeros(100000, '0');
    EXPECT_EQ(StrToFloat("0." + zeros + "1", '.'), 0);
    EXPECT_EQ(StrToFloat(zeros + "5", '.'), 5);
    // Gathering 6000 nines overflows extended before any scaling.
    EXPECT_THROW(StrToFloat(std::string(6000, '9') + "e-5990", '.'), EConvertError);
}

// Up to 19 digits and powers of ten up to 10^27 both are exact in extended,
// so the one scaling step rounds once: the result is the correctly rounded
// decimal, as glibc's strtold computes it.
TEST(StrToFloat, AgreesWithCorrectRoundingWhereExact) {
    std::mt19937_64 random(20261222);
    std::setlocale(LC_NUMERIC, "C");
    for (int i = 0; i < 200000; ++i) {
        const int digits = 1 + static_cast<int>(random() % 19);
        std::string mantissa;
        for (int d = 0; d < digits; ++d) mantissa += static_cast<char>('0' + random() % 10);
        const int point = static_cast<int>(random() % (digits + 1));
        std::string text = mantissa.substr(0, point) + "." + mantissa.substr(point);
        const int fraction = digits - point;
        const int exponent = static_cast<int>(random() % 55) - 27 + fraction;  // power in [-27, 27]
        const int power = exponent - fraction;
        if (power < -27 || power > 27) continue;
        text += "e" + std::to_string(exponent);
        if (random() % 2) text = "-" + text;
        EXPECT_EQ(StrToFloat(text, '.'), std::strtold(text.c_str(), nullptr)) << text;
    }
}

// StrToFloat's short path against the full syntax alone: the same 80 bits,
// or the same error, for every text. The edge rows sit at the short path's
// limits (19 digits, 20 characters, a lone or doubled separator); the sweep
// mixes short "digits, separator, digits" texts with odd characters.
std::optional<std::string> disagreement(const std::string& text, char separator) {
    std::string fast, full;
    Extended a = 0, b = 0;
    try {
        a = StrToFloat(text, separator);
    } catch (const EConvertError& e) {
        fast = e.message();
    }
    try {
        b = detail::fullSyntax(text, separator);
    } catch (const EConvertError& e) {
        full = e.message();
    }
    if (fast != full) return "error «" + fast + "» against «" + full + "»";
    if (std::memcmp(&a, &b, 10) != 0) return "bits differ";
    return std::nullopt;
}

TEST(StrToFloat, ShortPathIsTheFullSyntaxBitForBit) {
    const char* const edges[] = {"0", "7", "400", "1.25", "0.0", ".5", "5.", ".", "..", "1..2", "1.2.3", "-1.5", "+1",
        " 1", "1 ", "1e5", "1.5e1", "", "9999999999999999999", "99999999999999999999", "18446744073709551615",
        "18446744073709551616", "1844674407370955161.5", "999999999.9999999999", "9999999999.99999999999",
        "0.0000000000000000001", ".0000000000000000001", "0000000000000000000.", "1234567890.123456789",
        "00000000000000000000000001.5", "1,5", "1?5", "12a", "１２"};
    for (const char separator : {'.', ',', '?'}) {
        for (const char* edge : edges) {
            const std::string text = withSeparator(edge, separator);
            const auto wrong = disagreement(text, separator);
            EXPECT_FALSE(wrong) << "«" << text << "» with '" << separator << "': " << *wrong;
        }
    }

    std::mt19937_64 random(20261225);
    const std::string odd = " +-eE.,?x0";
    for (int i = 0; i < 60000; ++i) {
        const char separator = ".,?"[random() % 3];
        std::string text;
        const std::size_t length = random() % 23;
        const std::size_t separatorAt = random() % (length + 2);  // sometimes none
        for (std::size_t k = 0; k < length; ++k) {
            if (k == separatorAt)
                text += separator;
            else if (random() % 16 == 0)
                text += odd[random() % odd.size()];
            else
                text += static_cast<char>('0' + random() % 10);
        }
        const auto wrong = disagreement(text, separator);
        ASSERT_FALSE(wrong) << "«" << text << "» with '" << separator << "': " << *wrong;
    }
}

}  // namespace
}  // namespace kv
