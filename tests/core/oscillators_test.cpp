#include "core/oscillators.h"

#include <gtest/gtest.h>

#include "core/window_extremes.h"
#include "series_test_support.h"

using namespace Quorvant;
using TestSupport::ExpectSeriesNear;
using TestSupport::NV;

TEST(Oscillators, RsiCases) {
  using Case = TestSupport::PeriodCase;
  const std::vector<Case> cases{
      {"seed of three changes", {10, 11, 12, 11, 11, 13}, 2,
       {NV, NV, NV, 66.6667, 66.6667, 90.9091}},
      {"behind a missing element", {NV, 10, 11, 12, 11, 11, 13}, 2,
       {NV, NV, NV, NV, 66.6667, 66.6667, 90.9091}},
      {"ends inside the seed", {10, 11, 12}, 5, {NV, NV, 99.9975}},
      {"empty", {}, 3, {0}},
      {"only missing", {NV, NV}, 3, {NV, NV, 0}},
      {"one present element", {NV, NV, 5}, 3, {NV, NV, 0}},
      {"only falls", {10, 9, 8, 7, 6}, 2, {NV, NV, NV, 0, 0}},
      {"period 0", {1, 2, 3}, 0, {NV, NV, NV}},
      {"negative period", {1, 2, 3}, -1, {NV, NV, NV}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectSeriesNear(RSI(c.x, c.n), c.expected, 5e-5);
  }
  // A series that only rises: average loss floored at 0.00001.
  const Series up = RSI({1, 2, 3, 4, 5}, 2);
  EXPECT_LT(up[3], 100);
  EXPECT_GT(up[3], 99.999);
}

TEST(Oscillators, RmiCases) {
  struct Case {
    const char* name;
    Series x;
    int64_t n, m;
    Series expected;
  };
  const Series base{10, 11, 12, 11, 11, 13, 12, 14};
  Series late{NV, NV};
  late.insert(late.end(), base.begin(), base.end());
  const std::vector<Case> cases{
      {"period 3 lookback 2", base, 3, 2,
       {NV, NV, NV, 99.9985, 57.1424, 81.2497, 86.8130, 90.8744}},
      {"behind two missing elements", late, 3, 2,
       {NV, NV, NV, NV, NV, 99.9985, 57.1424, 81.2497, 86.8130, 90.8744}},
      {"lookback above the period", {10, 11, 12, 11, 11, 13}, 2, 3,
       {NV, NV, 0, 99.999, 99.999, 99.9998}},
      {"shorter than the lookback", {10, 11}, 2, 3, {NV, NV, 0}},
      // Padding past the bars reaches no further than for a lookback of bars + 1.
      {"huge lookback", {10, 11}, 2, INT64_MAX, {NV, NV, 0}},
      {"period 0", base, 0, 2, Series(8, NV)},
      {"lookback 0", base, 3, 0, Series(8, NV)},
      {"negative lookback", base, 3, -2, Series(8, NV)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectSeriesNear(RMI(c.x, c.n, c.m), c.expected, 5e-5);
  }
}

TEST(Oscillators, StochasticCases) {
  const Series close{5, 6, 7, 6, 8, 9}, high{6, 7, 8, 7, 9, 10}, low{4, 5, 6, 5, 7, 8};
  struct Case {
    const char* name;
    Series c, h, l;
    int64_t p, s;
    Series expected;
  };
  const Series flat(5, 3.0);
  const std::vector<Case> cases{
      {"smoothing 1", close, high, low, 2, 1, {NV, NV, 66.6667, 33.3333, 75, 66.6667}},
      {"smoothing 2", close, high, low, 2, 2, {NV, NV, NV, 50, 57.1429, 71.4286}},
      {"smoothing 3", close, high, low, 2, 3, {NV, NV, NV, NV, 60, 60}},
      {"two bars, period 3, smoothing 3", {1, 2}, {1, 2}, {1, 2}, 3, 3, {NV, NV, NV, NV}},
      {"ends inside the smoothing", {1, 2, 3}, {1, 2, 3}, {1, 2, 3}, 1, 4, {NV, NV, NV, NV}},
      {"flat series", flat, flat, flat, 2, 2, {NV, NV, NV, 0, 0}},
      {"period 0", close, high, low, 0, 2, Series(6, NV)},
      {"smoothing 0", close, high, low, 2, 0, Series(6, NV)},
      {"negative period", close, high, low, -3, 2, Series(6, NV)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectSeriesNear(Stochastic(c.c, c.h, c.l, c.p, c.s), c.expected, 5e-5);
  }
  EXPECT_EQ(Stochastic({1, 2}, {1, 2}, {1, 2}, INT64_MAX, INT64_MAX), Series(4, NV));
}

namespace {

// The stochastic with a plain window scan at every bar, as a reference for the running one.
Series PlainStochastic(const Series& close, const Series& high, const Series& low, int64_t p,
                       int64_t s) {
  const auto count = static_cast<int64_t>(close.size());
  int64_t f = 0;
  while (f < count && !(IsPresent(close[f]) && IsPresent(high[f]) && IsPresent(low[f]))) ++f;
  Series r(static_cast<size_t>(std::min(count, f + p) + s - 1), NoValue);
  Series num, den;
  for (int64_t k = f + p; k < count; ++k) {
    const double ll = LLV(low, k, p), hh = HHV(high, k, p);
    num.push_back(close[k] - ll);
    den.push_back(hh == ll ? 0.000001 : hh - ll);
  }
  for (int64_t q = s - 1; q < static_cast<int64_t>(num.size()); ++q) {
    double a = 0, b = 0;
    for (int64_t e = q - s + 1; e <= q; ++e) {
      a += num[e];
      b += den[e];
    }
    r.push_back(100 * a / b);
  }
  return r;
}

}  // namespace

TEST(Oscillators, RunningStochasticEqualsPlainScan) {
  TestSupport::Bars b = TestSupport::RandomWalk(600, 3);
  b.low[0] = NV;  // leading missing bar
  b.high[50] = NV;  // missing values later on enter as numbers
  b.low[51] = -2000000;
  for (size_t i = 200; i < 230; ++i) b.high[i] = b.low[i] = b.close[i] = 90;  // flat run
  for (auto [p, s] : std::vector<std::pair<int64_t, int64_t>>{{1, 1}, {2, 3}, {13, 4}, {14, 5},
                                                              {21, 3}, {300, 2}, {700, 1}}) {
    SCOPED_TRACE(testing::Message() << p << "/" << s);
    EXPECT_EQ(Stochastic(b.close, b.high, b.low, p, s),
              PlainStochastic(b.close, b.high, b.low, p, s));
  }
}
