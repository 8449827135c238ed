#include "PageTexts.h"

namespace kv::test {
namespace {

const Texts kChoked{
    {"p1", "500"}, {"p2", "100"}, {"q", "10"}, {"r", "1"}, {"fl", "0.75"}, {"pc", "400"}, {"pv", "100"}};

const ResultRow kLiquidResults[] = {
    {"old", "olkv", {{"p1", "600"}, {"p2", "400"}, {"q", "25"}, {"r", "1"}}, "17.68", FlowState::None},
    {"old_negative_flow", "olkv", {{"p1", "600"}, {"p2", "400"}, {"q", "-25"}, {"r", "1"}}, "-17.68", FlowState::None},
    // P1 below P2 with r zero: the root of -0 is -0, no failure.
    {"old_reversed_zero_density", "olkv", {{"p1", "400"}, {"p2", "600"}, {"q", "25"}, {"r", "0"}}, " 0.00",
        FlowState::None},
    {"new_choked", "nlkv", kChoked, " 6.52", FlowState::Choked},
    {"new_normal", "nlkv", with(kChoked, {{"p2", "400"}}), "10.00", FlowState::Normal},
    // ΔP and ΔPc are both exactly 4: equality is choked.
    {"new_equality", "nlkv",
        {{"p1", "400"}, {"p2", "0"}, {"q", "10"}, {"r", "1"}, {"fl", "1"}, {"pc", "400"}, {"pv", "0"}}, " 5.00",
        FlowState::Choked},
    // ΔPc about -0.18 is below ΔP: choked, and zero density gives zero.
    {"new_negative_limit_zero_density", "nlkv", with(kChoked, {{"p1", "50"}, {"p2", "10"}, {"r", "0"}}), " 0.00",
        FlowState::Choked},
};

TEST(Liquid, WorkedExamples) {
    for (const ResultRow& row : kLiquidResults) expectResult(row);
}

const ErrorRow kLiquidErrors[] = {
    {"old_all_empty", "olkv", {}, kEmpty, "p1"},
    {"old_equal_pressures", "olkv", {{"p1", "500"}, {"p2", "500"}, {"q", "25"}, {"r", "1"}}, kZeroDivide, "r"},
    {"old_equal_pressures_zero_density", "olkv", {{"p1", "500"}, {"p2", "500"}, {"q", "25"}, {"r", "0"}}, kInvalidOp,
        "r"},
    {"old_equal_pressures_bad_density", "olkv", {{"p1", "500"}, {"p2", "500"}, {"q", "25"}, {"r", "x"}},
        "'x' is not a valid floating point value.", "r"},
    {"old_reversed", "olkv", {{"p1", "400"}, {"p2", "600"}, {"q", "25"}, {"r", "1"}}, kInvalidOp, "r"},
    {"old_delta_beyond_single", "olkv", {{"p1", "1e41"}, {"p2", "0"}}, kOverflow, "p2"},
    {"old_kv_beyond_single", "olkv", {{"p1", "600"}, {"p2", "400"}, {"q", "1e38"}, {"r", "100"}}, kOverflow, "r"},
    {"new_zero_pc", "nlkv", with(kChoked, {{"pc", "0"}, {"q", ""}}), kZeroDivide, "pc"},
    {"new_zero_pc_and_pv", "nlkv", with(kChoked, {{"pc", "0"}, {"pv", "0"}}), kInvalidOp, "pc"},
    {"new_opposite_pc_pv", "nlkv", with(kChoked, {{"pc", "-400"}}), kInvalidOp, "pc"},
    {"new_empty_fl", "nlkv", with(kChoked, {{"fl", ""}}), kEmpty, "fl"},
    {"new_zero_fl", "nlkv", with(kChoked, {{"fl", "0"}}), kZeroDivide, "r"},
    {"new_negative_limit", "nlkv", with(kChoked, {{"p1", "50"}, {"p2", "10"}}), kInvalidOp, "r"},
    {"new_reversed_normal", "nlkv", with(kChoked, {{"p1", "400"}, {"p2", "500"}}), kInvalidOp, "r"},
    {"new_limit_beyond_single", "nlkv", with(kChoked, {{"fl", "1e30"}}), kOverflow, "pv"},
    {"new_bad_q_after_limit", "nlkv", with(kChoked, {{"q", "1,5"}}), "'1,5' is not a valid floating point value.", "q"},
};

TEST(Liquid, Failures) {
    for (const ErrorRow& row : kLiquidErrors) expectError(row);
}

TEST(Liquid, ReadOrder) {
    PageTexts page{kChoked, {}};
    nlkv(page.fields());
    const std::vector<std::string> expected{"p1", "p2", "pv", "pc", "fl", "p1", "pv", "q", "r"};
    EXPECT_EQ(page.reads, expected);
}

TEST(Liquid, DeltaPcRoundsFFAndTheProduct) {
    PageTexts page{kChoked, {}};
    const float ff = static_cast<float>(0.96L - 0.5L * (28.0L / 100));  // √0.25 is exact
    const float expected = static_cast<float>((5.0L - 1.0L * ff) * (0.75L * 0.75L));
    EXPECT_EQ(CalcDeltaPc(page.fields()), expected);
    EXPECT_NEAR(expected, 2.35125, 1e-6);
}

TEST(Liquid, ZeroPvDropsFF) {
    PageTexts page{{{"p1", "300"}, {"pv", "0"}, {"pc", "400"}, {"fl", "0.8"}}, {}};
    EXPECT_EQ(CalcDeltaPc(page.fields()), static_cast<float>(3.0L * (0.8L * 0.8L)));
}

}  // namespace
}  // namespace kv::test
