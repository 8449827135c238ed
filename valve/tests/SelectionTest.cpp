#include "Selection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

using valve::BrokenLimit;
using valve::CatalogueValve;
using valve::Characteristic;
using valve::Limits;
using valve::OpeningState;
using valve::PointKv;

CatalogueValve equalPercentage(double kvs, double r) {
    CatalogueValve v;
    v.type = "t";
    v.dn = 50;
    v.kvs_m3h = kvs;
    v.characteristic = Characteristic::EqualPercentage;
    v.rangeability = r;
    v.fl = 0.9;
    v.xt = 0.72;
    v.fd = 0.46;
    return v;
}

CatalogueValve linear(int dn, double kvs, std::string type = "t") {
    CatalogueValve v = equalPercentage(kvs, 0);
    v.type = std::move(type);
    v.dn = dn;
    v.characteristic = Characteristic::Linear;
    return v;
}

CatalogueValve table() {
    CatalogueValve v = linear(50, 200);
    v.characteristic = Characteristic::Table;
    v.table = {0.02, 0.05, 0.09, 0.15, 0.23, 0.33, 0.46, 0.62, 0.8, 1};
    return v;
}

struct OpeningRow {
    const char* name;
    CatalogueValve valve;
    double kv;
    OpeningState state;
    double travel;
};

// Each end from both sides; the equal-percentage rows from Kv = Kvs·R^(h-1).
const double kBelow = 1 - 1e-9;
const double kAbove = 1 + 1e-9;
const OpeningRow kOpeningRows[] = {
    {"equal-percentage, Kvs", equalPercentage(100, 50), 100, OpeningState::Within, 1},
    {"equal-percentage, just above Kvs", equalPercentage(100, 50), 100 * kAbove, OpeningState::AboveKvs, 1},
    {"equal-percentage, just below Kvs", equalPercentage(100, 50), 100 * kBelow, OpeningState::Within,
        1 + std::log(kBelow) / std::log(50)},
    {"equal-percentage, half travel", equalPercentage(100, 50), 100 * std::pow(50, -0.5), OpeningState::Within, 0.5},
    {"equal-percentage, 10 %", equalPercentage(63, 30), 63 * std::pow(30, -0.9), OpeningState::Within, 0.1},
    {"equal-percentage, the curve's start", equalPercentage(100, 50), 100.0 / 50, OpeningState::Within, 0},
    {"equal-percentage, just above the start", equalPercentage(100, 50), 2 * kAbove, OpeningState::Within,
        std::log(kAbove) / std::log(50)},
    {"equal-percentage, just below the start", equalPercentage(100, 50), 2 * kBelow, OpeningState::BelowRange, 0},
    {"equal-percentage, no flow", equalPercentage(100, 50), 0, OpeningState::BelowRange, 0},
    {"linear, Kvs", linear(50, 40), 40, OpeningState::Within, 1},
    {"linear, just above Kvs", linear(50, 40), 40 * kAbove, OpeningState::AboveKvs, 1},
    {"linear, 30 %", linear(50, 40), 12, OpeningState::Within, 0.3},
    {"linear, no flow", linear(50, 40), 0, OpeningState::Within, 0},
    {"table, Kvs", table(), 200, OpeningState::Within, 1},
    {"table, just above Kvs", table(), 200 * kAbove, OpeningState::AboveKvs, 1},
    {"table, halfway from 90 % to 100 %", table(), 180, OpeningState::Within, 0.95},
    {"table, on the 50 % point", table(), 46, OpeningState::Within, 0.5},
    {"table, a quarter from 60 % to 70 %", table(), 200 * (0.33 + 0.25 * (0.46 - 0.33)), OpeningState::Within, 0.625},
    {"table, halfway to the 10 % point", table(), 2, OpeningState::Within, 0.05},
    {"table, no flow", table(), 0, OpeningState::Within, 0},
};

TEST(Opening, FollowsTheInherentCharacteristic) {
    for (const OpeningRow& row : kOpeningRows) {
        const valve::Opening opening = valve::opening(row.valve, row.kv);
        EXPECT_EQ(opening.state, row.state) << row.name;
        EXPECT_NEAR(opening.travel, row.travel, 1e-12) << row.name;
    }
}

// The curve the other way: every within-travel row read back from its
// travel, the table's rows landing on and between its 10 % points.
TEST(Opening, RelativeKvIsTheCurveItInverts) {
    for (const OpeningRow& row : kOpeningRows) {
        if (row.state != OpeningState::Within || row.kv == 0) continue;
        EXPECT_NEAR(valve::relativeKv(row.valve, row.travel) * row.valve.kvs_m3h, row.kv, 1e-9 * row.kv) << row.name;
    }
    EXPECT_EQ(valve::relativeKv(table(), 0), 0);
    EXPECT_EQ(valve::relativeKv(linear(50, 40), 1.5), 1);
}

TEST(Opening, RefusesAKvThatNoFlowGives) {
    for (const double kv : {-1e-300, std::numeric_limits<double>::infinity(), std::nan("")})
        EXPECT_THROW(valve::opening(linear(50, 40), kv), std::invalid_argument) << kv;
}

TEST(Limits, DefaultOpeningsFollowTheCharacteristic) {
    const Limits defaults;
    EXPECT_EQ(valve::minOpening(defaults, Characteristic::EqualPercentage), 0.10);
    EXPECT_EQ(valve::minOpening(defaults, Characteristic::Table), 0.10);
    EXPECT_EQ(valve::maxOpening(defaults, Characteristic::EqualPercentage), 0.90);
    EXPECT_EQ(valve::maxOpening(defaults, Characteristic::Linear), 0.80);
    EXPECT_EQ(valve::maxOpening(defaults, Characteristic::Table), 0.80);
    const Limits given{.minOpening = 0.2, .maxOpening = 0.7};
    EXPECT_EQ(valve::minOpening(given, Characteristic::Linear), 0.2);
    EXPECT_EQ(valve::maxOpening(given, Characteristic::EqualPercentage), 0.7);
}

iec::Error pipeBelowValve() { return iec::Error(iec::ErrorKind::PipeBelowValve, "d1", "d1: below the valve's size"); }

// One point of each fault on an equal-percentage valve, R 50, Kvs 100.
TEST(Check, ListsEveryBrokenLimitWithItsValues) {
    const CatalogueValve v = equalPercentage(100, 50);
    const double at95 = 100 * std::pow(50, -0.05);
    const std::vector<PointKv> kvs = {20.0, at95, 100 * std::pow(50, -0.95), 120.0, 1.0, pipeBelowValve()};
    const valve::Check check = valve::check(v, Limits{}, kvs);
    ASSERT_EQ(check.points.size(), kvs.size());
    EXPECT_NEAR(check.points[1].opening->travel, 0.95, 1e-12);
    EXPECT_FALSE(check.points[5].kv_m3h);
    EXPECT_FALSE(check.points[5].opening);
    EXPECT_FALSE(check.fits());

    struct Expected {
        BrokenLimit limit;
        std::size_t point;
        double value, bound;
    };
    const Expected expected[] = {
        {BrokenLimit::KvsMargin, 3, 100, 150},
        {BrokenLimit::MaxOpening, 1, 0.95, 0.9},
        {BrokenLimit::MinOpening, 2, 0.05, 0.1},
        {BrokenLimit::AboveKvs, 3, 120, 100},
        {BrokenLimit::BelowRange, 4, 1, 2},
        {BrokenLimit::NotSized, 5, 0, 0},
    };
    ASSERT_EQ(check.broken.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(check.broken[i].limit, expected[i].limit);
        EXPECT_EQ(check.broken[i].point, expected[i].point);
        EXPECT_NEAR(check.broken[i].value, expected[i].value, 1e-12);
        EXPECT_NEAR(check.broken[i].bound, expected[i].bound, 1e-12);
    }
    ASSERT_TRUE(check.broken[5].error);
    EXPECT_EQ(check.broken[5].error->kind(), iec::ErrorKind::PipeBelowValve);
}

// Linear valves of type "t", listed out of size order, and one of another
// type that would fit every case.
const valve::Catalogue kCatalogue = {
    "test.csv", {linear(80, 100), linear(25, 10), linear(40, 25, "u"), linear(50, 40)}};

struct SelectRow {
    const char* name;
    std::vector<double> kvs;  // each point's required Kv, the same for every size
    Limits limits;
    double d1_mm = 100;
    int notSizedAt = 0;  // a DN at which the last point cannot be sized (0: none, -1: every DN)
    int dn = 0;          // the valve chosen, 0 for none
    bool fits = false;
    std::vector<std::pair<BrokenLimit, std::size_t>> broken{};
};

const Limits kWide{.maxOpening = 0.9};

const SelectRow kSelectRows[] = {
    {"the smallest that holds every point", {2, 8}, {}, 100, 0, 25, true},
    {"Kvs margin met exactly", {5, 8}, kWide, 100, 0, 25, true},
    {"Kvs margin just broken: the next size", {5, 8.001}, kWide, 100, 0, 50, true},
    {"maximum opening met exactly", {5, 8}, {.kvsMargin = 1}, 100, 0, 25, true},
    {"maximum opening just broken: the next size", {5, 8.001}, {.kvsMargin = 1}, 100, 0, 50, true},
    {"minimum opening met exactly", {1, 8}, kWide, 100, 0, 25, true},
    {"minimum opening just broken everywhere: the smallest holding Kv", {0.999, 8}, kWide, 100, 0, 25, false,
        {{BrokenLimit::MinOpening, 0}}},
    {"DN equal to D1", {5, 8}, kWide, 25, 0, 25, true},
    {"DN just above D1: no size", {5, 8}, kWide, 24.9, 0, 0, false},
    {"D1 holds the size that fits", {20, 30}, {}, 50, 0, 50, true},
    {"D1 below the size that fits: the largest below it", {20, 30}, {}, 49.9, 0, 25, false,
        {{BrokenLimit::KvsMargin, 1}, {BrokenLimit::AboveKvs, 0}, {BrokenLimit::AboveKvs, 1}}},
    {"none holds Kv: the largest", {90, 150}, {}, 100, 0, 80, false,
        {{BrokenLimit::KvsMargin, 1}, {BrokenLimit::MaxOpening, 0}, {BrokenLimit::AboveKvs, 1}}},
    {"a point not sized at the smallest: the next size", {5, 8}, kWide, 100, 25, 50, true},
    {"a point not sized at the size that would fit: the next size", {12, 24}, kWide, 100, 50, 80, true},
    {"a point not sized at any size: the largest", {5, 8}, kWide, 100, -1, 80, false,
        {{BrokenLimit::MinOpening, 0}, {BrokenLimit::NotSized, 1}}},
    {"a type the catalogue lacks", {5, 8}, kWide, 100, 0, 0, false},
};

TEST(Select, TakesTheSmallestSizeWithinEveryLimit) {
    for (const SelectRow& row : kSelectRows) {
        SCOPED_TRACE(row.name);
        std::vector<int> tried;
        const auto sizeAt = [&](const CatalogueValve& candidate) {
            tried.push_back(candidate.dn);
            std::vector<PointKv> kvs(row.kvs.begin(), row.kvs.end());
            if (candidate.dn == row.notSizedAt || row.notSizedAt < 0) kvs.back() = pipeBelowValve();
            return kvs;
        };
        const std::string_view type = std::string_view(row.name) == "a type the catalogue lacks" ? "v" : "t";
        const valve::Selection selection = valve::select(kCatalogue, type, row.d1_mm, row.limits, sizeAt);
        EXPECT_EQ(selection.valve ? selection.valve->dn : 0, row.dn);
        EXPECT_EQ(selection.fits, row.fits);
        std::vector<std::pair<BrokenLimit, std::size_t>> broken;
        for (const auto& b : selection.check.broken) broken.emplace_back(b.limit, b.point);
        EXPECT_EQ(broken, row.broken);
        // Smallest first, stopping at the one that fits.
        EXPECT_TRUE(std::is_sorted(tried.begin(), tried.end()));
        if (row.fits) {
            EXPECT_EQ(tried.back(), row.dn);
        }
        for (const int dn : tried) EXPECT_LE(dn, row.d1_mm);
    }
}

TEST(Select, NearestHoldsEveryPointSized) {
    // At DN25 Kv 9 is held, but the other point cannot be sized there; at
    // DN50 and DN80 the openings are too small.
    const auto sizeAt = [](const CatalogueValve& candidate) {
        std::vector<PointKv> kvs = {1.0, 9.0};
        if (candidate.dn == 25) kvs.front() = pipeBelowValve();
        return kvs;
    };
    const valve::Selection selection = valve::select(kCatalogue, "t", 100, kWide, sizeAt);
    ASSERT_TRUE(selection.valve);
    EXPECT_EQ(selection.valve->dn, 50);
    EXPECT_FALSE(selection.fits);
    ASSERT_EQ(selection.check.broken.size(), 1u);
    EXPECT_EQ(selection.check.broken[0].limit, BrokenLimit::MinOpening);
}

}  // namespace
