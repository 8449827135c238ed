// Field texts to inputs: every field through the program's number syntax,
// with the field named in every failure.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "Sizing.h"

namespace iec {
namespace {

using Texts = std::map<std::string, std::string, std::less<>>;

// A reader of these texts, passed to one call.
auto reader(const Texts& texts) {
    return [&texts](std::string_view suffix) {
        const auto it = texts.find(suffix);
        return it == texts.end() ? std::string_view() : std::string_view(it->second);
    };
}

const Texts kLiquid = {{"p1", "680"}, {"p2", "220"}, {"q", "360"}, {"rho", "965.4"}, {"pv", "70.1"}, {"pc", "22120"},
    {"fl", "0.9"}, {"fd", "0.46"}, {"mu", "0.3147"}, {"d", "150"}, {"d1", "150"}, {"d2", "150"}};
const Texts kGas = {{"p1", "680"}, {"p2", "310"}, {"qn", "3800"}, {"t", "160"}, {"m", "44.01"}, {"gamma", "1.3"},
    {"z", "0.988"}, {"xt", "0.6"}, {"fd", "0.42"}, {"fl", "0.85"}, {"mu", "0.014665"}, {"d", "50"}, {"d1", "80"},
    {"d2", "100"}};
const Texts kSteam = {{"p1", "1000"}, {"p2", "600"}, {"w", "5000"}, {"xt", "0.7"}, {"t", "250"}, {"fd", "0.46"},
    {"fl", "0.9"}, {"d", "80"}, {"d1", "100"}, {"d2", "150"}};

TEST(Fields, EveryFieldIsRead) {
    // Each text in its place: a value that differs per field shows a mix-up.
    Texts texts;
    for (const Field& f : kGasFields) texts[std::string(f.suffix)] = "";
    int i = 1;
    for (auto& [suffix, text] : texts) text = std::to_string(i++) + ".5";
    const GasInput in = readGas(reader(texts), '.');
    EXPECT_EQ(in.d_mm, 1.5);
    EXPECT_EQ(in.d1_mm, 2.5);
    EXPECT_EQ(in.d2_mm, 3.5);
    EXPECT_EQ(in.fd, 4.5);
    EXPECT_EQ(in.fl, 5.5);
    EXPECT_EQ(in.gamma, 6.5);
    EXPECT_EQ(in.M_kgkmol, 7.5);
    EXPECT_EQ(in.mu_mPas, 8.5);
    EXPECT_EQ(in.p1_kPa, 9.5);
    EXPECT_EQ(in.p2_kPa, 10.5);
    EXPECT_EQ(in.qn_Nm3h, 11.5);
    EXPECT_EQ(in.t_C, 12.5);
    EXPECT_EQ(in.w_kgh, 13.5);
    EXPECT_EQ(in.xt, 14.5);
    EXPECT_EQ(in.z, 15.5);
}

TEST(Fields, DecimalSeparatorAndOptionalFields) {
    Texts texts = kLiquid;
    for (auto& [suffix, text] : texts) std::replace(text.begin(), text.end(), '.', ',');
    texts["fl"] = " 0,9 ";
    texts["mu"] = "";     // left empty: not given
    texts["d1"] = "   ";  // spaces only: not given
    texts.erase("d2");    // left out: not given
    texts["q"] = "3,6e2";
    const LiquidInput in = readLiquid(reader(texts), ',');
    EXPECT_EQ(in.fl, 0.9);
    EXPECT_EQ(in.q_m3h, 360);
    EXPECT_FALSE(in.mu_mPas);
    EXPECT_FALSE(in.d1_mm);
    EXPECT_FALSE(in.d2_mm);
    EXPECT_FALSE(in.w_kgh);
}

// Hostile texts in every field of every code: each fails with BadNumber and
// the field's suffix, quoting the text; an empty required field is Missing.
TEST(Fields, HostileTextsNameTheirField) {
    const std::string hostile[] = {
        "abc", "1,5", "1.2.3", "\t1", "0x10", "inf", "nan", "1e400", "-1e4000", std::string("1\0", 2), "1 000", "--1"};
    struct Code {
        const char* name;
        const Texts* texts;
        void (*read)(FieldReader);
        std::vector<Field> fields;
    };
    const Code codes[] = {
        {"liquid", &kLiquid, [](FieldReader r) { readLiquid(r, '.'); }, {kLiquidFields.begin(), kLiquidFields.end()}},
        {"gas", &kGas, [](FieldReader r) { readGas(r, '.'); }, {kGasFields.begin(), kGasFields.end()}},
        {"steam", &kSteam, [](FieldReader r) { readSteam(r, '.'); }, {kSteamFields.begin(), kSteamFields.end()}},
    };
    for (const Code& code : codes) {
        for (const Field& field : code.fields) {
            const std::string suffix(field.suffix);
            for (const std::string& text : hostile) {
                Texts texts = *code.texts;
                texts[suffix] = text;
                try {
                    code.read(reader(texts));
                    ADD_FAILURE() << code.name << " " << suffix << "=" << text;
                } catch (const Error& e) {
                    EXPECT_EQ(e.kind(), ErrorKind::BadNumber) << code.name << " " << suffix;
                    EXPECT_EQ(e.field(), suffix) << code.name;
                    EXPECT_NE(e.message().find("'" + text + "'"), std::string::npos) << e.message();
                }
            }
            Texts texts = *code.texts;
            texts[suffix] = "";
            if (field.required) {
                try {
                    code.read(reader(texts));
                    ADD_FAILURE() << code.name << " " << suffix << " empty";
                } catch (const Error& e) {
                    EXPECT_EQ(e.kind(), ErrorKind::Missing) << code.name << " " << suffix;
                    EXPECT_EQ(e.field(), suffix);
                }
            } else {
                EXPECT_NO_THROW(code.read(reader(texts))) << code.name << " " << suffix;
            }
        }
    }
}

// Every field that cannot be read is known at once, in the order read; as
// an Error the whole is the first of them, which kvcalc-cli says alone. A
// value out of range (fd above one) is no read error: the sizing says it.
TEST(Fields, EveryUnreadableFieldAtOnce) {
    Texts texts = kLiquid;
    texts["p1"] = "";
    texts["q"] = "abc";
    texts["rho"] = "1e400";
    texts.erase("fl");
    texts["fd"] = "1.5";
    struct Expected {
        ErrorKind kind;
        const char* field;
        const char* message;
    };
    const Expected expected[] = {
        {ErrorKind::Missing, "p1", "p1: required, but empty or not given"},
        {ErrorKind::BadNumber, "q", "q: 'abc' is not a valid floating point value"},
        {ErrorKind::BadNumber, "rho", "rho: '1e400' is beyond the range of a double"},
        {ErrorKind::Missing, "fl", "fl: required, but empty or not given"},
    };
    try {
        readLiquid(reader(texts), '.');
        ADD_FAILURE() << "no error";
    } catch (const FieldErrors& e) {
        ASSERT_EQ(e.errors().size(), std::size(expected));
        for (std::size_t i = 0; i < std::size(expected); ++i) {
            EXPECT_EQ(e.errors()[i].kind(), expected[i].kind) << expected[i].field;
            EXPECT_EQ(e.errors()[i].field(), expected[i].field);
            EXPECT_EQ(e.errors()[i].message(), expected[i].message);
        }
        const Error& first = e;
        EXPECT_EQ(first.kind(), ErrorKind::Missing);
        EXPECT_EQ(first.field(), "p1");
        EXPECT_EQ(first.message(), expected[0].message);
        EXPECT_STREQ(first.what(), expected[0].message);
    }
}

// Every text reads as the number syntax reads it, whether it takes the
// syntax's short path inline (a few digits and a separator) or the whole
// way (spaces, signs, exponents, twenty digits); blank is not given. With
// '?' as the separator a reader that took '.' for granted cannot pass.
TEST(Fields, EveryTextReadsAsTheNumberSyntaxReadsIt) {
    const char* const texts[] = {"680", "0?9", "1?", "?5", "0", "00012", "1234567890?123456789", "1234567890123456789",
        "12345678901234567890", "99999999999999999999?", " 12", "12 ", "1e3", "+5", "-0?5", "?", "1?5e-2", "", "   "};
    for (const char* text : texts) {
        const auto read = [text](std::string_view) { return std::string_view(text); };
        FieldNumbers numbers(read, '?');
        const std::string_view typed = text;
        const std::optional<double> want = typed.find_first_not_of(' ') == std::string_view::npos
                                               ? std::nullopt
                                               : std::optional<double>(static_cast<double>(kv::StrToFloat(typed, '?')));
        EXPECT_EQ(numbers.optional("x"), want) << "'" << text << "'";
        EXPECT_EQ(numbers.required("x"), want.value_or(0)) << "'" << text << "'";
        EXPECT_EQ(numbers.errors().size(), want ? 0u : 1u) << "'" << text << "'";
    }
}

// A reader is a reference to the caller's: one that would hand out a
// string it makes (the view would outlive it) is no reader, and a
// FieldNumbers, which keeps its reader, takes no reader made for its
// constructor alone.
struct MakesItsText {
    std::string operator()(std::string_view) const;
};
struct GivesItsText {
    std::string_view operator()(std::string_view) const;
};
static_assert(!std::is_constructible_v<FieldReader, const MakesItsText&>);
static_assert(std::is_constructible_v<FieldReader, const GivesItsText&>);
static_assert(!std::is_constructible_v<FieldNumbers, GivesItsText, char>);
static_assert(std::is_constructible_v<FieldNumbers, const GivesItsText&, char>);

// The whole path, texts to Kv, for each code.
TEST(Fields, TextsToResult) {
    EXPECT_NEAR(sizeLiquid(readLiquid(reader(kLiquid), '.')).kv, 165, 0.5);
    EXPECT_GT(sizeGas(readGas(reader(kGas), '.')).kv, 0);
    EXPECT_GT(sizeSteam(readSteam(reader(kSteam), '.')).kv, 0);
}

}  // namespace
}  // namespace iec
