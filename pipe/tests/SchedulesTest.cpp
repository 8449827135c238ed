#include "Schedules.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using pipes::Series;

// The same pipes in inches (outside diameter by NPS; the walls of schedules
// 40 and 80), as the inch tables print them: each millimetre value is the
// inch value converted (1 in = 25.4 mm) and rounded to the table's digits.
constexpr struct {
    int dn;
    double od_in, sch40_in, sch80_in;
} kInches[] = {
    {15, 0.840, 0.109, 0.147},
    {20, 1.050, 0.113, 0.154},
    {25, 1.315, 0.133, 0.179},
    {32, 1.660, 0.140, 0.191},
    {40, 1.900, 0.145, 0.200},
    {50, 2.375, 0.154, 0.218},
    {65, 2.875, 0.203, 0.276},
    {80, 3.500, 0.216, 0.300},
    {100, 4.500, 0.237, 0.337},
    {125, 5.563, 0.258, 0.375},
    {150, 6.625, 0.280, 0.432},
    {200, 8.625, 0.322, 0.500},
    {250, 10.750, 0.365, 0.594},
    {300, 12.750, 0.406, 0.688},
};

TEST(Schedules, AsmeSizesAreTheInchTablesInMillimetres) {
    ASSERT_EQ(pipes::sizes(Series::Sch40).size(), std::size(kInches));
    ASSERT_EQ(pipes::sizes(Series::Sch80).size(), std::size(kInches));
    for (const auto& row : kInches) {
        const auto sch40 = pipes::findSize(Series::Sch40, row.dn);
        const auto sch80 = pipes::findSize(Series::Sch80, row.dn);
        ASSERT_TRUE(sch40 && sch80) << "DN" << row.dn;
        // Half a unit of the last digit, and a hair for the binary values.
        EXPECT_NEAR(sch40->od_mm, row.od_in * 25.4, 0.05 + 1e-9) << "DN" << row.dn;
        EXPECT_EQ(sch80->od_mm, sch40->od_mm) << "DN" << row.dn;
        EXPECT_NEAR(sch40->wall_mm, row.sch40_in * 25.4, 0.005 + 1e-9) << "DN" << row.dn;
        EXPECT_NEAR(sch80->wall_mm, row.sch80_in * 25.4, 0.005 + 1e-9) << "DN" << row.dn;
    }
    // Inside diameters the handbooks print: 2" sch 40 2.067 in, 6" sch 80 5.761 in.
    EXPECT_NEAR(pipes::findSize(Series::Sch40, 50)->inside_mm(), 2.067 * 25.4, 0.05);
    EXPECT_NEAR(pipes::findSize(Series::Sch80, 150)->inside_mm(), 5.761 * 25.4, 0.05);
}

TEST(Schedules, EverySeriesRisesInSizeAndKeepsABore) {
    for (const Series series : {Series::Sch40, Series::Sch80, Series::Metric}) {
        const auto sizes = pipes::sizes(series);
        ASSERT_FALSE(sizes.empty());
        EXPECT_EQ(sizes.front().dn, 15);
        EXPECT_EQ(sizes.back().dn, 300);
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            EXPECT_GT(sizes[i].wall_mm, 0) << pipes::seriesKey(series) << " DN" << sizes[i].dn;
            // The bore is near the nominal size: from 0.6 (DN15 sch 80) to 1.1 of it.
            EXPECT_GT(sizes[i].inside_mm(), 0.6 * sizes[i].dn) << pipes::seriesKey(series) << " DN" << sizes[i].dn;
            EXPECT_LT(sizes[i].inside_mm(), 1.1 * sizes[i].dn) << pipes::seriesKey(series) << " DN" << sizes[i].dn;
            if (i > 0) {
                EXPECT_GT(sizes[i].inside_mm(), sizes[i - 1].inside_mm()) << pipes::seriesKey(series);
            }
        }
        EXPECT_EQ(pipes::findSeries(pipes::seriesKey(series)), series);
    }
    EXPECT_FALSE(pipes::findSeries("sch160"));
    EXPECT_FALSE(pipes::findSize(Series::Sch40, 90));
    EXPECT_EQ(pipes::findSize(Series::Metric, 100)->inside_mm(), 100);
}

}  // namespace
