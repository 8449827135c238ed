#include "Schedules.h"

#include <array>

namespace pipes {

namespace {

// ASME B36.10M-2018, Table 1: outside diameter and the walls of schedules
// 40 and 80, in mm, for NPS 1/2, 3/4, 1, 1 1/4, 1 1/2, 2, 2 1/2, 3, 4, 5, 6,
// 8, 10, 12.
constexpr std::array<PipeSize, 14> kSch40{{
    {15, 21.3, 2.77},
    {20, 26.7, 2.87},
    {25, 33.4, 3.38},
    {32, 42.2, 3.56},
    {40, 48.3, 3.68},
    {50, 60.3, 3.91},
    {65, 73.0, 5.16},
    {80, 88.9, 5.49},
    {100, 114.3, 6.02},
    {125, 141.3, 6.55},
    {150, 168.3, 7.11},
    {200, 219.1, 8.18},
    {250, 273.1, 9.27},
    {300, 323.9, 10.31},
}};

constexpr std::array<PipeSize, 14> kSch80{{
    {15, 21.3, 3.73},
    {20, 26.7, 3.91},
    {25, 33.4, 4.55},
    {32, 42.2, 4.85},
    {40, 48.3, 5.08},
    {50, 60.3, 5.54},
    {65, 73.0, 7.01},
    {80, 88.9, 7.62},
    {100, 114.3, 8.56},
    {125, 141.3, 9.53},
    {150, 168.3, 10.97},
    {200, 219.1, 12.70},
    {250, 273.1, 15.09},
    {300, 323.9, 17.48},
}};

// Series II outside diameters with typical carbon-steel walls (e.g. 57 x 3.5,
// 108 x 4, 219 x 6).
constexpr std::array<PipeSize, 14> kMetric{{
    {15, 18.0, 3.0},
    {20, 25.0, 3.0},
    {25, 32.0, 3.5},
    {32, 38.0, 3.5},
    {40, 45.0, 3.5},
    {50, 57.0, 3.5},
    {65, 76.0, 4.0},
    {80, 89.0, 4.0},
    {100, 108.0, 4.0},
    {125, 133.0, 4.5},
    {150, 159.0, 4.5},
    {200, 219.0, 6.0},
    {250, 273.0, 7.0},
    {300, 325.0, 8.0},
}};

}  // namespace

std::string_view seriesKey(Series series) {
    switch (series) {
    case Series::Sch40:
        return "sch40";
    case Series::Sch80:
        return "sch80";
    case Series::Metric:
        return "metric";
    }
    return "";
}

std::optional<Series> findSeries(std::string_view key) {
    for (const Series series : {Series::Sch40, Series::Sch80, Series::Metric})
        if (seriesKey(series) == key) return series;
    return std::nullopt;
}

std::span<const PipeSize> sizes(Series series) {
    switch (series) {
    case Series::Sch40:
        return kSch40;
    case Series::Sch80:
        return kSch80;
    case Series::Metric:
        return kMetric;
    }
    return {};
}

std::optional<PipeSize> findSize(Series series, int dn) {
    for (const PipeSize& size : sizes(series))
        if (size.dn == dn) return size;
    return std::nullopt;
}

}  // namespace pipes
