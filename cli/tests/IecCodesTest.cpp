// The result texts of the standard's sizings, and the tool's table of their
// codes and fields.

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "IecCodes.h"

namespace {

using kvcli::fourDigitsText;
using kvcli::fullText;

TEST(FourDigits, KeepsFourSignificantDigitsInPlainDecimalsOrExponentForm) {
    const struct {
        const char* name;
        double value;
        const char* text;
    } rows[] = {
        {"hundreds", 164.9954763704956, "165.0"},
        {"hundredths", 0.016498, "0.01650"},
        {"ten thousands", 12345, "12350"},
        {"ones", 1.23449, "1.234"},
        {"exactly four digits", 2.5, "2.500"},
        {"thousands", 1234.4, "1234"},
        // 9.99951 rounds into the next decade, which then has one digit less
        // after the separator.
        {"carry into tens", 9.99951, "10.00"},
        {"carry into thousands", 999.96, "1000"},
        {"millions", 123456789, "123500000"},
        {"last plain", 999949999, "999900000"},
        {"carry into exponent form", 999950000, "1.000E09"},
        {"large", 1.5e20, "1.500E20"},
        {"largest double", 1.7976931348623157e308, "1.798E308"},
        {"smallest plain", 1e-6, "0.000001000"},
        {"carry out of exponent form", 9.99951e-7, "0.000001000"},
        {"tiny", 4.56e-7, "4.560E-07"},
        {"smallest denormal", 5e-324, "4.941E-324"},
        {"zero", 0.0, "0.000"},
        {"negative zero", -0.0, "0.000"},
        {"negative", -0.016498, "-0.01650"},
        // The double nearest 0.016495 is 0.0164949999999999992...: its 18
        // digits end ...99992, below the tie.
        {"below a decimal tie", 0.016495, "0.01649"},
        // and the double nearest 0.12345 is 0.12345000000000000417..., above it.
        {"above a decimal tie", 0.12345, "0.1235"},
        // 17/16 is an exact halfway case: away from zero, not to even.
        {"exact tie", 1.0625, "1.063"},
        {"exact negative tie", -1.0625, "-1.063"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(fourDigitsText(row.value, '.'), row.text) << row.name;
    }
    EXPECT_EQ(fourDigitsText(164.9954763704956, ','), "165,0");
    EXPECT_EQ(fourDigitsText(0.016498, '?'), "0?01650");
    EXPECT_EQ(fourDigitsText(1.5e20, '?'), "1?500E20");
}

// An independent rounding: the C library's printf gives the 18 significant
// digits, and the test rounds them at the fourth by decimal arithmetic on
// the digit string.
std::string roundedByHand(double value) {
    char exact[40];
    std::snprintf(exact, sizeof exact, "%.17e", value);  // d.ddddddddddddddddde+xx
    std::string digits = std::string(1, exact[0]) + std::string(exact + 2, 3);
    int exponent = std::atoi(std::strchr(exact, 'e') + 1);
    if (exact[5] >= '5') {
        int carry = 1;
        for (int i = 3; i >= 0 && carry; --i) {
            const int d = digits[static_cast<std::size_t>(i)] - '0' + carry;
            carry = d / 10;
            digits[static_cast<std::size_t>(i)] = static_cast<char>('0' + d % 10);
        }
        if (carry) {
            digits = "1000";
            ++exponent;
        }
    }
    char text[40];
    std::snprintf(text, sizeof text, "%c.%se%+03d", digits[0], digits.c_str() + 1, exponent);
    return text;
}

TEST(FourDigits, RoundsLikeDecimalArithmeticOverTheWholeRange) {
    std::mt19937_64 random(20261223);
    std::uniform_real_distribution<double> decade(-310, 308);
    std::uniform_int_distribution<int> tail(-4, 4);
    for (int i = 0; i < 200000; ++i) {
        double value = std::pow(10.0, decade(random));
        // Values one or a few ulps around five-digit decimals reach the ties.
        if (i % 2 == 0) {
            char shortText[32];
            std::snprintf(shortText, sizeof shortText, "%.4e", value);
            value = std::strtod(shortText, nullptr);
            for (int step = tail(random); step != 0; step += step > 0 ? -1 : 1)
                value = std::nextafter(value, step > 0 ? INFINITY : 0.0);
        }
        if (!std::isfinite(value) || value == 0) continue;
        const std::string text = fourDigitsText(value, '.');

        // Back to four digits and an exponent: drop the separator, count places.
        std::string digits;
        int point = -1, exponent = 0;
        for (std::size_t k = 0; k < text.size(); ++k) {
            if (text[k] == '.') {
                point = static_cast<int>(digits.size());
            } else if (text[k] == 'E') {
                exponent = std::atoi(text.c_str() + k + 1);
                break;
            } else {
                digits += text[k];
            }
        }
        const std::size_t first = digits.find_first_not_of('0');
        ASSERT_NE(first, std::string::npos) << text;
        const int integerDigits = point < 0 ? static_cast<int>(digits.size()) : point;
        const int decimalExponent = exponent + integerDigits - 1 - static_cast<int>(first);
        std::string significant = digits.substr(first, 4);
        significant.resize(4, '0');
        char got[32];
        std::snprintf(got, sizeof got, "%c.%se%+03d", significant[0], significant.c_str() + 1, decimalExponent);
        ASSERT_EQ(std::string(got), roundedByHand(value)) << text << " for " << value;
        // Plain decimals carry no more than four significant digits.
        ASSERT_EQ(digits.find_first_not_of('0', first + 4), std::string::npos) << text;
    }
}

TEST(FullText, IsTheShortestTextThatReadsBack) {
    const struct {
        double value;
        const char* text;
    } rows[] = {
        {0.1, "0.1"},
        {164.9954763704956, "164.9954763704956"},
        {1e22, "1e+22"},
        {5e-324, "5e-324"},
        {1.0, "1"},
        {0.3333333333333333, "0.3333333333333333"},
    };
    for (const auto& row : rows) EXPECT_EQ(fullText(row.value, '.'), row.text) << row.text;
    EXPECT_EQ(fullText(0.1, ','), "0,1");

    std::mt19937_64 random(7);
    for (int i = 0; i < 100000; ++i) {
        const auto bits = random();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        if (!std::isfinite(value)) continue;
        const std::string text = fullText(value, '.');
        double back = 0;
        const auto read = std::from_chars(text.data(), text.data() + text.size(), back);
        ASSERT_EQ(read.ptr, text.data() + text.size()) << text;
        ASSERT_EQ(back, value) << text;
    }
}

TEST(IecCodes, EveryFieldOfEveryCodeIsAColumnTheToolKnows) {
    ASSERT_EQ(kvcli::iecCodes().size(), 3u);
    for (const kvcli::IecCode& code : kvcli::iecCodes()) {
        EXPECT_EQ(kvcli::findIecCode(code.code), &code);
        ASSERT_EQ(code.inputs.size(), code.fields.size()) << code.code;
        for (std::size_t i = 0; i < code.fields.size(); ++i) {
            EXPECT_EQ(code.inputs[i], code.fields[i].suffix) << code.code;
            const int index = kvcli::toolFieldIndex(code.fields[i].suffix);
            ASSERT_GE(index, 0) << code.code << " " << code.fields[i].suffix;
            EXPECT_EQ(kvcli::kToolSuffixes[static_cast<std::size_t>(index)], code.fields[i].suffix);
        }
    }
    // The eight's suffixes keep the core's own indices.
    for (std::size_t i = 0; i < kv::kFieldSuffixes.size(); ++i)
        EXPECT_EQ(kvcli::toolFieldIndex(kv::kFieldSuffixes[i]), static_cast<int>(i));
    EXPECT_EQ(kvcli::findIecCode("iec"), nullptr);
    EXPECT_EQ(kvcli::findIecCode("olkv"), nullptr);
    EXPECT_EQ(kvcli::toolFieldIndex("result"), -1);
}

}  // namespace
