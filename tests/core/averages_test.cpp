/*
 * Checks moving averages on series where NV marks a bar without a value. Small hand-worked tables
 * fix the values, the warm-up and the handling of short or empty inputs, while longer walks are
 * checked against a plain recomputation or against another of the averages. Where two routes must
 * agree exactly, bit patterns are compared.
 */
#include "core/averages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "series_test_support.h"

using namespace Quorvant;
using TestSupport::ExpectSeriesNear;
using TestSupport::FirstValue;
using TestSupport::NV;

TEST(Averages, SmaAndEmaCases) {
  struct Case {
    const char* name;
    Series x;
    int64_t n;
    Series sma, ema;
  };
  // NV enters the arithmetic as a number: a leading run is skipped, but a later one is averaged
  // in. An input shorter than the period still gets a figure on its last bar, its sum over n: (2 +
  // 4) / 3 = 2. EMA starts from the first window's average, then weights each new value by 2 / (n
  // + 1): with n = 3, 2 is followed by 4 * 0.5 + 2 * 0.5 = 3.
  const std::vector<Case> cases{
      {"warm-up of three", {1, 2, 3, 4, 5}, 3, {NV, NV, 2, 3, 4}, {NV, NV, 2, 3, 4}},
      {"leading missing run", {NV, NV, 1, 2, 3, 4}, 2, {NV, NV, NV, 1.5, 2.5, 3.5},
       {NV, NV, NV, 1.5, 2.5, 3.5}},
      {"too short divides by n", {2, 4}, 3, {NV, 2}, {NV, 2}},
      {"only missing", {NV, NV, NV}, 3, {NV, NV, 0}, {NV, NV, 0}},
      {"empty", {}, 3, {}, {}},
      {"period 1 copies", {NV, 4, 6, 5}, 1, {NV, 4, 6, 5}, {NV, 4, 6, 5}},
      {"later missing averaged in", {2, 4, NV}, 2, {NV, 3, (4 + NV) / 2}, {NV, 3, 3 * (1 - 2.0 / 3) + NV * (2.0 / 3)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectSeriesNear(SMA(c.x, c.n), c.sma, 1e-9);
    ExpectSeriesNear(EMA(c.x, c.n), c.ema, 1e-9);
  }
}

// A window of one gives the series bit for bit, also past a missing value, whose size
// would leave rounding in a running sum.
TEST(Averages, SmaOfOneIsTheSeriesItself) {
  const Series x{2.1, NV, 2.1, 3.3, 0.7, NV, 1e-3, 5.55};
  const Series sma = SMA(x, 1);
  ASSERT_EQ(sma.size(), x.size());
  for (size_t i = 0; i < x.size(); ++i) EXPECT_EQ(std::bit_cast<uint64_t>(sma[i]), std::bit_cast<uint64_t>(x[i])) << i;
}

// The running sum keeps to each window's own average over a long walk: its rounding stays
// in units of the largest price it has passed, far below what a chart or a scan reads.
TEST(Averages, SmaKeepsToEachWindowsAverageOverALongWalk) {
  const Series x = TestSupport::RandomWalk(20000, 11).close;
  for (int64_t n : {2, 20, 200}) {
    SCOPED_TRACE(n);
    const Series sma = SMA(x, n);
    ASSERT_EQ(sma.size(), x.size());
    double largest = 0;
    for (size_t i = 0; i < x.size(); ++i) {
      // Warm-up prices count too, since the running sum has passed them.
      largest = std::max(largest, std::fabs(x[i]));
      // Adding to i keeps the unsigned arithmetic from wrapping below zero. With n = 20 the first
      // bar compared is 19, over bars 0 to 19.
      if (i + 1 < static_cast<size_t>(n)) continue;
      long double window = 0;
      for (size_t k = i + 1 - static_cast<size_t>(n); k <= i; ++k) window += x[k];
      const double average = static_cast<double>(window / static_cast<long double>(n));
      ASSERT_NEAR(sma[i], average, 1e-12 * largest) << "bar " << i;
    }
  }
}

// Positions count from zero, and an EMA of period n starts n - 1 bars after its input does: 2 + 2
// = 4 for two of period 3, 13 + 13 = 26 for Dema over 14, 25 + 8 = 33 for the EMA over MACD. Five
// leading missing bars move MACD from 25 to 30.
TEST(Averages, FirstValuePositionsAddUp) {
  Series x;
  for (int i = 0; i < 60; ++i) x.push_back(100 + (i % 7) * 1.5);
  EXPECT_EQ(FirstValue(EMA(EMA(x, 3), 3)), 4);
  EXPECT_EQ(FirstValue(Dema(x, 14)), 26);
  EXPECT_EQ(FirstValue(MACD(x)), 25);
  EXPECT_EQ(FirstValue(EMA(MACD(x), 9)), 33);
  Series late(5, NV);
  late.insert(late.end(), x.begin(), x.end());
  EXPECT_EQ(FirstValue(MACD(late)), 30);
  EXPECT_EQ(MACD(x).size(), x.size());
}

TEST(Averages, DemaIsTwiceEmaMinusEmaOfEma) {
  const Series x = TestSupport::RandomWalk(80).close;
  const Series e1 = EMA(x, 5);
  const Series e2 = EMA(e1, 5);
  const Series d = Dema(x, 5);
  ASSERT_EQ(d.size(), x.size());
  // Both EMAs have values only from bar 4 + 4 = 8 on.
  for (size_t i = 8; i < x.size(); ++i) EXPECT_DOUBLE_EQ(d[i], e1[i] + e1[i] - e2[i]);
}

namespace {

// Equal to the last bit, NaN included.
void ExpectSameBits(const Series& actual, const Series& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i) {
    SCOPED_TRACE(i);
    // A plain comparison would fail on equal NaNs and let 0.0 pass for -0.0.
    EXPECT_EQ(std::bit_cast<uint64_t>(actual[i]), std::bit_cast<uint64_t>(expected[i]));
  }
}

Series Behind(size_t missing, double value, const Series& x) {
  Series r(missing, value);
  r.insert(r.end(), x.begin(), x.end());
  return r;
}

}  // namespace

TEST(Averages, DemaPairEqualsTwoDemas) {
  const Series walk = TestSupport::RandomWalk(90).close;
  const Series other = TestSupport::RandomWalk(70, 11).close;
  const Series shortWalk(walk.begin(), walk.begin() + 20);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    Series a;
    int64_t na;
    Series b;
    int64_t nb;
  };
  // The two inputs may start, end or run out at different bars. Twenty bars are too few for period
  // 14, whose first value would fall on bar 26.
  const std::vector<Case> cases{
      {"same length, periods apart", walk, 14, walk, 5},
      {"leading missing runs apart", Behind(9, NV, walk), 14, Behind(3, NV, walk), 14},
      {"lengths apart", walk, 9, other, 14},
      {"a starts after b ends", Behind(60, NV, shortWalk), 3, shortWalk, 2},
      {"leading NaN run", Behind(4, nan, walk), 5, walk, 14},
      {"NaN inside", [&] { Series x = walk; x[40] = nan; return x; }(), 6, walk, 6},
      {"one too short for the steps", shortWalk, 14, walk, 14},
      {"both too short", Series{1, 2, 3}, 2, Series{4, 5}, 3},
      {"period one", walk, 1, other, 1},
      {"period below one", walk, 0, other, 4},
      {"empty", Series{}, 14, walk, 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto [a, b] = DemaPair(c.a, c.na, c.b, c.nb);
    ExpectSameBits(a, Dema(c.a, c.na));
    ExpectSameBits(b, Dema(c.b, c.nb));
  }
}

TEST(Averages, PeriodBelowOneGivesNoValueOfInputLength) {
  const Series x{1, 2, 3, 4};
  for (int64_t n : {0, -1, -100}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(SMA(x, n), Series(4, NV));
    EXPECT_EQ(EMA(x, n), Series(4, NV));
    EXPECT_EQ(Dema(x, n), Series(4, NV));
  }
  EXPECT_TRUE(SMA({}, 0).empty());
}

TEST(Averages, HugePeriodStaysInWarmUp) {
  const Series x{1, 2, 3};
  // The last bar still gets the sum 1 + 2 + 3 over n, however large n is.
  EXPECT_EQ(SMA(x, INT64_MAX), (Series{NV, NV, 6.0 / static_cast<double>(INT64_MAX)}));
  EXPECT_EQ(EMA(x, INT64_MAX).size(), 3u);
}
