// The difference from the standard as the window and the report write it.

#include <gtest/gtest.h>

#include <string>

#include "TextbookComparison.h"

namespace iecui {
namespace {

TEST(TextbookComparison, SignedPercent) {
    struct Row {
        const char* name;
        double percent;
        const char* expected;  // with '.'; the same with ',' and '?'
    };
    const Row rows[] = {
        {"above", 3.5, "+3.50"},
        {"below", -0.25, "-0.25"},
        {"rounded up", 12.345678, "+12.35"},
        {"large", 1234567.891, "+1234567.89"},
        // The double nearest 0.125 is 0.125: a tie, to even.
        {"tie to even", 0.125, "+0.12"},
        // The double nearest 0.005 lies above it.
        {"just above a tie", 0.005, "+0.01"},
        // Rounded to zero, a difference is neither above nor below.
        {"zero", 0, "0.00"},
        {"negative zero", -0.0, "0.00"},
        {"a little below, rounded to zero", -0.001, "0.00"},
        {"a little above, rounded to zero", 0.004999, "0.00"},
    };
    for (const Row& row : rows) {
        for (const char separator : {'.', ',', '?'}) {
            std::string expected = row.expected;
            for (char& c : expected)
                if (c == '.') c = separator;
            EXPECT_EQ(percentText(row.percent, separator), expected + " %") << row.name << " with " << separator;
        }
    }
    EXPECT_EQ(percentText(-0.25, ','), "-0,25 %");
}

// A flow the standard's double sizes but the textbook's single cannot hold:
// no value, and the reason in the window's words only.
TEST(TextbookComparison, FailedArithmeticSaidInChinese) {
    const iec::LiquidInput in{
        .p1_kPa = 680, .p2_kPa = 220, .q_m3h = 1e300, .rho_kgm3 = 965.4, .pv_kPa = 70.1, .pc_kPa = 22120, .fl = 0.9};
    const Textbook book = compareLiquid(in, iec::sizeLiquid(in).kv, '.');
    EXPECT_FALSE(book.result);
    EXPECT_EQ(book.unavailable, "教科书公式无法计算：单精度浮点数溢出");
}

}  // namespace
}  // namespace iecui
