#pragma once
// A page's field texts for the calculations, recording every read so tests
// can see the order of reads and that nothing is read after a failure.

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Calculations.h"

namespace kv::test {

struct PageTexts {
    std::map<std::string, std::string, std::less<>> texts;
    mutable std::vector<std::string> reads;

    Fields fields(char separator = '.') const {
        return Fields(
            [this](std::string_view suffix) {
                reads.emplace_back(suffix);
                const auto it = texts.find(suffix);
                return it == texts.end() ? std::string() : it->second;
            },
            separator);
    }
};

using Texts = std::map<std::string, std::string, std::less<>>;

// The texts with some fields changed or added.
inline Texts with(Texts texts, std::initializer_list<std::pair<const std::string, std::string>> changes) {
    for (const auto& [k, v] : changes) texts[k] = v;
    return texts;
}

// A worked example: the texts of a page and the result text it must show.
struct ResultRow {
    const char* name;
    const char* code;
    Texts texts;
    const char* expected;
    FlowState state;
};

// A failing page: the message box text and the last field read before it.
struct ErrorRow {
    const char* name;
    const char* code;
    Texts texts;
    const char* box;
    const char* lastRead;
};

// The same texts as a row of texts read in place, as the batch reads them.
inline FieldTexts inPlace(const Texts& texts) {
    FieldTexts inPlace;
    for (const auto& [suffix, text] : texts) {
        const int index = fieldIndex(suffix);
        EXPECT_GE(index, 0) << suffix;
        if (index >= 0) inPlace[static_cast<std::size_t>(index)] = text;
    }
    return inPlace;
}

// Through the page's reader and through the texts in place alike.
inline void expectResult(const ResultRow& row) {
    SCOPED_TRACE(row.name);
    const Calculation* calc = findCalculation(row.code);
    ASSERT_NE(calc, nullptr) << row.code;
    PageTexts page{row.texts, {}};
    const Result result = calc->run(page.fields());
    EXPECT_EQ(result.text, row.expected);
    EXPECT_EQ(result.state, row.state);
    const FieldTexts texts = inPlace(row.texts);
    const Result again = calc->run(Fields(texts, '.'));
    EXPECT_EQ(again.text, row.expected) << "texts in place";
    EXPECT_EQ(again.state, row.state) << "texts in place";
    // Without exceptions: the same result, and the trap it ran in is gone.
    for (const bool inPlace : {false, true}) {
        PageTexts unthrownPage{row.texts, {}};
        const Calculation::Outcome outcome = calc->runUnthrown(inPlace ? Fields(texts, '.') : unthrownPage.fields());
        EXPECT_FALSE(outcome.failed) << "unthrown, in place " << inPlace << ": " << outcome.boxText;
        EXPECT_EQ(outcome.result.text, row.expected) << "unthrown, in place " << inPlace;
        EXPECT_EQ(outcome.result.state, row.state) << "unthrown, in place " << inPlace;
        if (!inPlace) {
            EXPECT_EQ(unthrownPage.reads, page.reads) << "unthrown";
        }
    }
    EXPECT_THROW(StrToFloat("x", '.'), EConvertError) << "a failure after runUnthrown is thrown again";
}

inline void expectError(const ErrorRow& row) {
    SCOPED_TRACE(row.name);
    const Calculation* calc = findCalculation(row.code);
    ASSERT_NE(calc, nullptr) << row.code;
    PageTexts page{row.texts, {}};
    try {
        const Result result = calc->run(page.fields());
        ADD_FAILURE() << "expected an error, got \"" << result.text << "\"";
    } catch (const ECalcError& e) {
        EXPECT_EQ(boxText(e), row.box);
    }
    ASSERT_FALSE(page.reads.empty());
    EXPECT_EQ(page.reads.back(), row.lastRead) << "fields read after the failure, or too few";
    const FieldTexts texts = inPlace(row.texts);
    try {
        const Result result = calc->run(Fields(texts, '.'));
        ADD_FAILURE() << "texts in place: expected an error, got \"" << result.text << "\"";
    } catch (const ECalcError& e) {
        EXPECT_EQ(boxText(e), row.box) << "texts in place";
    }
    // Without exceptions: the same failure, with no read after it, whether
    // the formula goes on past it through a reader or over texts in place.
    PageTexts unthrownPage{row.texts, {}};
    const Calculation::Outcome outcome = calc->runUnthrown(unthrownPage.fields());
    EXPECT_TRUE(outcome.failed) << "unthrown: got \"" << outcome.result.text << "\"";
    EXPECT_EQ(outcome.boxText, row.box) << "unthrown";
    EXPECT_EQ(unthrownPage.reads, page.reads) << "unthrown";
    const Calculation::Outcome inPlaceOutcome = calc->runUnthrown(Fields(texts, '.'));
    EXPECT_TRUE(inPlaceOutcome.failed) << "unthrown, texts in place";
    EXPECT_EQ(inPlaceOutcome.boxText, row.box) << "unthrown, texts in place";
    EXPECT_THROW(StrToFloat("x", '.'), EConvertError) << "a failure after runUnthrown is thrown again";
}

// A page's whole sequence of reads, second readings included.
struct ReadOrderRow {
    const char* name;
    const char* code;
    Texts texts;
    std::vector<std::string> reads;
};

inline void expectReads(const ReadOrderRow& row) {
    SCOPED_TRACE(row.name);
    const Calculation* calc = findCalculation(row.code);
    ASSERT_NE(calc, nullptr) << row.code;
    PageTexts page{row.texts, {}};
    calc->run(page.fields());
    EXPECT_EQ(page.reads, row.reads) << row.name;
}

// A text written with '.' as it reads with another separator.
inline std::string withSeparator(std::string text, char separator) {
    for (char& c : text)
        if (c == '.') c = separator;
    return text;
}

inline constexpr const char* kEmpty = "'' is not a valid floating point value.";
inline constexpr const char* kZeroDivide = "Floating point division by zero.";
inline constexpr const char* kInvalidOp = "Invalid floating point operation.";
inline constexpr const char* kOverflow = "Floating point overflow.";

}  // namespace kv::test
