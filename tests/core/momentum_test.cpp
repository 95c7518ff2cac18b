#include "core/momentum.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/averages.h"
#include "series_test_support.h"

using namespace Quorvant;
using TestSupport::ExpectSeriesNear;
using TestSupport::NV;

TEST(Momentum, MoCases) {
  using Case = TestSupport::PeriodCase;
  const std::vector<Case> cases{
      {"ratio in percent", {8, 10, 12, 9}, 2, {NV, NV, 150, 90}},
      {"zero base repeats the previous element", {0, 5, 10}, 1, {NV, NV, 200}},
      {"zero base after a value", {4, 0, 5, 6}, 2, {NV, NV, 125, 125}},
      {"leading missing run", {NV, 4, 6}, 1, {NV, NV, 150}},
      {"too short", {1, 2}, 2, {NV, NV}},
      {"empty", {}, 3, {}},
      {"period 0", {1, 2, 3}, 0, {NV, NV, NV}},
      {"negative period", {1, 2, 3}, -2, {NV, NV, NV}},
      {"huge period", {1, 2, 3}, INT64_MAX, {NV, NV, NV}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectSeriesNear(MO(c.x, c.n), c.expected, 1e-9);
  }
}

TEST(Momentum, MoEqualsTheRatioAtEveryBar) {
  // Zero bases on either bar of a pair and side by side, then a leading missing run.
  Series x = TestSupport::RandomWalk(301, 4).close;
  for (size_t i : {10u, 11u, 57u, 200u, 203u}) x[i] = 0;
  Series late = x;
  late[0] = late[1] = late[2] = NV;
  for (const Series* series : {&x, &late}) {
    for (int64_t n : {1, 2, 3, 7, 300, 301}) {
      SCOPED_TRACE(n);
      const size_t first = static_cast<size_t>(LeadingMissing(*series) + n);
      Series expected(series->size(), NV);
      for (size_t i = first; i < series->size(); ++i) {
        const double base = (*series)[i - static_cast<size_t>(n)];
        expected[i] = base != 0 ? (*series)[i] / base * 100 : expected[i - 1];
      }
      EXPECT_EQ(MO(*series, n), expected);
    }
  }
}

TEST(Momentum, CciCases) {
  const Series ramp{1, 2, 3, 4};
  ExpectSeriesNear(CCI(ramp, ramp, ramp, 3), {NV, NV, 100, 100}, 1e-9);
  const Series flat(6, 5.0);
  ExpectSeriesNear(CCI(flat, flat, flat, 4), {NV, NV, NV, 0, 0, 0}, 0);
  // Fewer typical prices than the period: one value, the deviations of all of them / n.
  const Series two{3, 6};
  const double mean = 9.0 / 3;
  const double denominator = ((3 - mean) + (6 - mean)) / 3 * 0.015;
  ExpectSeriesNear(CCI(two, two, two, 3), {NV, (6 - mean) / denominator}, 1e-9);
  EXPECT_TRUE(CCI({}, {}, {}, 3).empty());
  EXPECT_EQ(CCI(ramp, ramp, ramp, 0), Series(4, NV));
}

TEST(Momentum, TrendFactorCases) {
  Series daily(111, 100.0);
  daily[110] = 125;
  Series expected(110, NV);
  expected.push_back(10);
  ExpectSeriesNear(TrendFactor(daily, false, false), expected, 1e-9);

  // A zero base leaves its term out; the next bar has a base again.
  Series zero(112, 100.0);
  zero[1] = 0;
  zero[111] = 110;
  const Series tf = TrendFactor(zero, false, false);
  EXPECT_EQ(tf[110], 0);
  EXPECT_NEAR(tf[111], 4, 1e-9);

  // Monthly on seven bars: one value from the first term, based on x[1].
  const Series monthly{100, 50, 60, 70, 80, 90, 75};
  ExpectSeriesNear(TrendFactor(monthly, false, true), {NV, NV, NV, NV, NV, NV, 20}, 1e-9);

  // The weekly flag wins: first value at 22, second term joins at 43.
  Series weekly(50, 200.0);
  weekly[43] = 220;
  const Series w = TrendFactor(weekly, true, true);
  EXPECT_EQ(TestSupport::FirstValue(w), 22);
  EXPECT_EQ(w[22], 0);
  EXPECT_NEAR(w[43], (10.0 * 4 + 10.0 * 3) / 10, 1e-9);

  // A leading missing run: 0 where all bases fall inside it.
  Series late(4, NV);
  late.resize(14, 100.0);
  const Series l = TrendFactor(late, false, true);
  EXPECT_EQ(TestSupport::FirstValue(l), 6);
  EXPECT_EQ(l[6], 0);
  EXPECT_EQ(l[13], 0);
  EXPECT_TRUE(TrendFactor({}, false, false).empty());
}

TEST(Momentum, CciEqualsWindowSummedAtEveryBar) {
  TestSupport::Bars b = TestSupport::RandomWalk(300, 9);
  b.high[2] = NV;  // inside the leading typical prices: summed as a number
  for (int64_t n : {1, 2, 3, 5, 21, 299, 300, 400}) {
    SCOPED_TRACE(n);
    Series tp;
    for (size_t i = 0; i < b.close.size(); ++i) tp.push_back(((b.high[i] + b.low[i]) + b.close[i]) / 3);
    const Series m = SMA(tp, n);
    Series expected;
    for (int64_t j = 0; j < static_cast<int64_t>(m.size()); ++j) {
      if (!IsPresent(m[j])) {
        expected.push_back(NV);
        continue;
      }
      double d = 0;
      for (int64_t k = std::max<int64_t>(0, j - n + 1); k <= j; ++k) d += std::abs(tp[k] - m[j]);
      expected.push_back((tp[j] - m[j]) / (d == 0 ? 0.015 * 0.0000001 : (d / n) * 0.015));
    }
    EXPECT_EQ(CCI(b.high, b.low, b.close, n), expected);
  }
}
