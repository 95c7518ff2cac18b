/*
 * Runs ZigZag over a table of high and low series, each row once without and once with
 * interpolation, and compares both results with expected series. NV stands for a bar without a
 * value. In each row that has bars, the last bar holds a value, turn or no turn.
 */
#include "core/zig_zag.h"

#include <gtest/gtest.h>

#include "series_test_support.h"

using Quorvant::Series;
using Quorvant::ZigZag;
using TestSupport::ExpectSeriesNear;
using TestSupport::NV;

TEST(ZigZag, PivotsWithAndWithoutInterpolation) {
  struct Case {
    const char* name;
    Series high, low;
    double percentage;
    Series plain, interpolated;
  };
  // In the first row the low 9.9 lies 17.5 percent under the pivot 12, past the 8 asked for, so it
  // becomes a pivot.
  const std::vector<Case> cases{
      {"swings of eight percent",
       {10, 10.5, 11, 12, 11.8, 11, 10.4, 10.8, 11.9, 12.5, 12.2},
       {9.5, 10, 10.6, 11.5, 11, 10.2, 9.9, 10.3, 11.2, 12, 11.6},
       8,
       {9.5, NV, NV, 12, NV, NV, 9.9, NV, NV, 12.5, 11.6},
       {9.5, 10.3333, 11.1667, 12, 11.3, 10.6, 9.9, 10.7667, 11.6333, 12.5, 11.6}},
      {"first turn at the last bar",
       {10, 10.2, 10.4, 10.6, 11.2},
       {9.9, 10, 10.2, 10.4, 11},
       8,
       {9.9, NV, NV, NV, 11.2},
       {9.9, 10.225, 10.55, 10.875, 11.2}},
      {"no turn at all", {10, 10.1, 10.2}, {9.9, 10, 10.1}, 8, {NV, NV, 10.1}, {NV, NV, 10.1}},
      {"equal high keeps the first pivot",
       {10, 11, 11, 10.8},
       {9, 10.6, 10.7, 10.5},
       5,
       {9, 11, NV, 10.5},
       {9, 11, 10.75, 10.5}},
      {"rise wins over fall", {10, 12}, {9, 8}, 10, {9, 12}, {9, 12}},
      {"first leg down", {10, 9.8, 9.5, 9.9}, {9.8, 9, 8.8, 9.6}, 5, {10, NV, 8.8, 9.9},
       {10, 9.4, 8.8, 9.9}},
      {"percentage 0", {10, 10.5, 10.2, 10.6}, {9.8, 10.1, 9.9, 10.3}, 0,
       {9.8, 10.5, 9.9, 10.6}, {9.8, 10.5, 9.9, 10.6}},
      {"one bar", {5}, {4}, 3, {4}, {4}},
      {"empty", {}, {}, 3, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectSeriesNear(ZigZag(c.high, c.low, c.percentage, false), c.plain, 1e-12);
    // Looser than above because expected values such as 10.3333 are rounded to four decimals, up
    // to 0.00005 off.
    ExpectSeriesNear(ZigZag(c.high, c.low, c.percentage, true), c.interpolated, 5e-5);
  }
}
