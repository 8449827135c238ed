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

}  // namespace
}  // namespace iecui
