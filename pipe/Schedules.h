#pragma once
// Steel pipe sizes from DN15 to DN300: outside diameter and wall thickness
// of a series, so that a tag's pipe can take its inside diameter and wall
// from the nominal size instead of typed numbers.
//
//   sch40, sch80   ASME B36.10M (welded and seamless wrought steel pipe),
//                  schedules 40 and 80, NPS 1/2 to 12
//   metric         the metric outside diameters of Chinese practice
//                  (HG/T 20553 series II: 18, 25, 32, ... 325 mm) with the
//                  walls commonly taken for carbon steel in process lines:
//                  typical values, not a standard's table
//
// Inside diameter = outside diameter - 2 x wall.

#include <optional>
#include <span>
#include <string_view>

namespace pipes {

enum class Series { Sch40, Sch80, Metric };

// "sch40", "sch80", "metric": the project file's words.
std::string_view seriesKey(Series series);
std::optional<Series> findSeries(std::string_view key);

struct PipeSize {
    int dn = 0;
    double od_mm = 0;
    double wall_mm = 0;
    double inside_mm() const { return od_mm - 2 * wall_mm; }
};

// The series' sizes, by rising DN.
std::span<const PipeSize> sizes(Series series);
// Empty when the series has no such DN.
std::optional<PipeSize> findSize(Series series, int dn);

}  // namespace pipes
