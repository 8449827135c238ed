#include "PageTexts.h"

namespace kv::test {
namespace {

const Texts kNormal{{"p1", "500"}, {"p2", "400"}, {"gs", "800"}};
const Texts kChoked{{"p1", "400"}, {"p2", "100"}, {"gs", "500"}};
const Texts kCriterion{{"p1", "200"}, {"p2", "100"}};

const ResultRow kSteamResults[] = {
    {"saturated_old_normal", "obhqt", kNormal, "16.67", FlowState::Normal},
    {"saturated_old_choked", "obhqt", with(kChoked, {{"gs", "276"}}), " 5.00", FlowState::Choked},
    // Exactly 0.5: choked gives 10.00 where the normal formula gives 9.96.
    {"saturated_old_at_criterion", "obhqt", with(kCriterion, {{"gs", "276"}}), "10.00", FlowState::Choked},
    {"saturated_old_negative_flow", "obhqt", with(kNormal, {{"gs", "-800"}}), "-16.67", FlowState::Normal},
    {"saturated_old_zero_flow", "obhqt", with(kNormal, {{"gs", "0"}}), " 0.00", FlowState::Normal},
    {"saturated_new_normal", "nbhqt", with(kNormal, {{"fl", "0.9"}}), "16.67", FlowState::Normal},
    {"saturated_new_choked", "nbhqt", with(kChoked, {{"fl", "0.9"}}), "10.09", FlowState::Choked},
    {"saturated_new_choked_negative_fl", "nbhqt", with(kChoked, {{"fl", "-0.9"}}), "10.09", FlowState::Choked},
    {"saturated_new_at_criterion", "nbhqt", with(kCriterion, {{"gs", "20"}, {"fl", "1"}}), " 0.78", FlowState::Choked},
    {"saturated_new_small_fl", "nbhqt", with(kChoked, {{"fl", "0.3"}}), "-2.82", FlowState::Choked},
    {"saturated_new_tiny_negative", "nbhqt", with(kChoked, {{"fl", "0.002"}}), " 0.00", FlowState::Choked},
    {"superheated_old", "ogrqt", with(kNormal, {{"tsh", "100"}}), "18.83", FlowState::None},
    // The one formula serves a ratio of 0.75 too.
    {"superheated_old_high_ratio", "ogrqt", with(kChoked, {{"gs", "160"}, {"tsh", "100"}}), " 2.92", FlowState::None},
    {"superheated_new_normal", "ngrqt", with(kNormal, {{"tsh", "100"}, {"fl", "0.9"}}), "18.83", FlowState::Normal},
    {"superheated_new_choked", "ngrqt", with(kChoked, {{"tsh", "100"}, {"fl", "0.9"}}), "11.40", FlowState::Choked},
    {"superheated_new_choked_negative_fl", "ngrqt", with(kChoked, {{"tsh", "100"}, {"fl", "-0.9"}}), "11.40",
        FlowState::Choked},
    {"superheated_new_at_criterion", "ngrqt", with(kCriterion, {{"gs", "100"}, {"tsh", "100"}, {"fl", "1"}}), " 4.42",
        FlowState::Choked},
    {"superheated_new_small_fl", "ngrqt", with(kChoked, {{"tsh", "100"}, {"fl", "0.3"}}), "-3.18", FlowState::Choked},
};

TEST(Steam, WorkedExamples) {
    for (const ResultRow& row : kSteamResults) expectResult(row);
}

const ErrorRow kSteamErrors[] = {
    {"saturated_old_equal_pressures", "obhqt", with(kNormal, {{"p2", "500"}}), kZeroDivide, "gs"},
    {"saturated_old_reversed", "obhqt", with(kNormal, {{"p1", "400"}, {"p2", "500"}}), kInvalidOp, "gs"},
    {"saturated_old_zero_p1", "obhqt", with(kNormal, {{"p1", "0"}}), kZeroDivide, "gs"},
    {"saturated_old_zero_p1_and_p2", "obhqt", with(kNormal, {{"p1", "0"}, {"p2", "0"}}), kInvalidOp, "gs"},
    // The empty Gs is read before the division by zero happens.
    {"saturated_old_zero_p1_empty_gs", "obhqt", with(kNormal, {{"p1", "0"}, {"gs", ""}}), kEmpty, "gs"},
    {"saturated_old_flow_beyond_single", "obhqt", with(kNormal, {{"gs", "1e39"}}), kOverflow, "gs"},
    {"saturated_new_bad_fl_equal_pressures", "nbhqt", with(kNormal, {{"p2", "500"}, {"fl", "x"}}),
        "'x' is not a valid floating point value.", "fl"},
    {"saturated_new_equal_pressures", "nbhqt", with(kNormal, {{"p2", "500"}, {"fl", "0.9"}}), kZeroDivide, "fl"},
    {"saturated_new_zero_fl", "nbhqt", with(kChoked, {{"fl", "0"}}), kZeroDivide, "p1"},
    {"saturated_new_reversed", "nbhqt", with(kNormal, {{"p1", "400"}, {"p2", "500"}, {"fl", "0.9"}}), kInvalidOp, "fl"},
    {"superheated_old_zero_p1", "ogrqt", with(kNormal, {{"p1", "0"}, {"tsh", "100"}}), kInvalidOp, "tsh"},
    {"superheated_old_zero_pressures", "ogrqt", with(kNormal, {{"p1", "0"}, {"p2", "0"}, {"tsh", "100"}}), kZeroDivide,
        "tsh"},
    {"superheated_old_equal_pressures", "ogrqt", with(kNormal, {{"p2", "500"}, {"tsh", "100"}}), kZeroDivide, "tsh"},
    {"superheated_new_bad_tsh_and_fl", "ngrqt", with(kNormal, {{"tsh", "a"}, {"fl", "b"}}),
        "'a' is not a valid floating point value.", "tsh"},
    {"superheated_new_zero_fl", "ngrqt", with(kChoked, {{"tsh", "100"}, {"fl", "0"}}), kZeroDivide, "p1"},
    {"superheated_new_zero_p1", "ngrqt", with(kNormal, {{"p1", "0"}, {"tsh", "100"}, {"fl", "0.9"}}), kZeroDivide,
        "fl"},
};

TEST(Steam, Failures) {
    for (const ErrorRow& row : kSteamErrors) expectError(row);
}

TEST(Steam, ReadOrder) {
    const ReadOrderRow rows[] = {
        {"saturated_old", "obhqt", kNormal, {"p1", "p2", "p1", "p2", "gs"}},
        {"saturated_new_normal", "nbhqt", with(kNormal, {{"fl", "0.9"}}), {"p1", "p2", "gs", "fl"}},
        {"saturated_new_choked", "nbhqt", with(kChoked, {{"fl", "0.9"}}), {"p1", "p2", "gs", "fl", "fl", "p1"}},
        {"superheated_old", "ogrqt", with(kNormal, {{"tsh", "100"}}), {"p1", "p2", "p1", "p2", "gs", "tsh"}},
        {"superheated_new_choked", "ngrqt", with(kChoked, {{"tsh", "100"}, {"fl", "0.9"}}),
            {"p1", "p2", "p1", "p2", "gs", "tsh", "fl", "fl", "p1"}},
    };
    for (const ReadOrderRow& row : rows) expectReads(row);
}

}  // namespace
}  // namespace kv::test
