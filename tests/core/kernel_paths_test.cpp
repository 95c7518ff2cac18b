// The one-pass kernels against their definitions on the inputs that take them off their
// usual path: too short for a warm-up, a first value at or below NoValue, lines of
// different lengths, NaN inside a window, a smoothing longer than the unrolled ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/averages.h"
#include "core/oscillators.h"
#include "core/window_extremes.h"
#include "series_test_support.h"

using namespace Quorvant;
using TestSupport::NV;

namespace {

bool SameBits(const Series& a, const Series& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

Series Closes(size_t count, size_t missing = 0) {
  Series x = TestSupport::RandomWalk(count).close;
  for (size_t i = 0; i < std::min(missing, count); ++i) x[i] = NV;
  return x;
}

}  // namespace

TEST(KernelPaths, MacdWithSignalIsTheLineAndItsAverage) {
  struct Case {
    const char* name;
    Series x;
  };
  // Present prices whose first line value lies at or below NoValue: the signal's own
  // leading run is then one longer.
  Series deepStart = Closes(80);
  for (size_t i = 0; i < 26; ++i) deepStart[i] = i < 12 ? 1e7 : 0;
  std::vector<Case> cases{{"empty", {}}, {"deep first value", deepStart}};
  for (size_t count : {1, 25, 26, 33, 34, 35, 36, 200}) cases.push_back({"closes", Closes(count)});
  for (size_t missing : {1, 9, 40}) cases.push_back({"leading missing", Closes(120, missing)});
  Series inside = Closes(120);
  inside[60] = NV;
  cases.push_back({"missing inside", inside});
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << ", " << c.x.size() << " bars");
    // The line from the first bar where both averages are present, then its average.
    const Series e12 = EMA(c.x, 12), e26 = EMA(c.x, 26);
    Series line(c.x.size(), NV);
    size_t i = 0;
    while (i < line.size() && !(IsPresent(e12[i]) && IsPresent(e26[i]))) ++i;
    for (; i < line.size(); ++i) line[i] = e12[i] - e26[i];
    if (c.x.size() > 25 && c.x[0] == 1e7) {
      EXPECT_FALSE(IsPresent(line[25]));
    }
    const MACDLines lines = MACDWithSignal(c.x);
    EXPECT_TRUE(SameBits(lines.Line, line));
    EXPECT_TRUE(SameBits(MACD(c.x), line));
    EXPECT_TRUE(SameBits(lines.Signal, EMA(line, 9)));
    // Averages run beside the pass, or alone where they do not fit: SMAs of the closes
    // themselves, of a series missing its first 50 bars, of one a bar short.
    const Series late = [&c] {
      Series y = c.x;
      std::fill(y.begin(), y.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(50, y.size())), NV);
      return y;
    }();
    const Series shorter(c.x.begin(), c.x.end() - (c.x.empty() ? 0 : 1));
    for (int64_t n : {1, 8, 12, 13, 0}) {
      for (const Series* y : {&c.x, &late, &shorter}) {
        SCOPED_TRACE(testing::Message() << "period " << n << ", of " << y->size() << " bars");
        Series ema{1, 2}, first, second{3};
        const MACDLines beside =
            MACDWithSignal(c.x, MACDBeside{n, &ema, y, {n, n + 3}, {&first, &second}});
        EXPECT_TRUE(SameBits(beside.Line, lines.Line));
        EXPECT_TRUE(SameBits(beside.Signal, lines.Signal));
        EXPECT_TRUE(SameBits(ema, EMA(c.x, n)));
        EXPECT_TRUE(SameBits(first, SMA(*y, n)));
        EXPECT_TRUE(SameBits(second, SMA(*y, n + 3)));
        // Only the second average asked for: the others stay as they were.
        Series untouched{4};
        const MACDLines alone = MACDWithSignal(c.x, MACDBeside{n, nullptr, y, {n, n + 1}, {nullptr, &untouched}});
        EXPECT_TRUE(SameBits(alone.Signal, lines.Signal));
        EXPECT_TRUE(SameBits(untouched, SMA(*y, n + 1)));
      }
    }
  }
}

TEST(KernelPaths, DemaIsTwiceTheAverageLessItsAverage) {
  for (int64_t n : {1, 3, 14}) {
    for (size_t count : {0, 1, 13, 14, 26, 27, 28, 90}) {
      SCOPED_TRACE(testing::Message() << "period " << n << ", " << count << " bars");
      const Series x = Closes(count, count / 10);
      const Series e1 = EMA(x, n);
      const Series e2 = EMA(e1, n);
      Series expected(x.size(), NV);
      size_t i = 0;
      while (i < x.size() && !(IsPresent(e1[i]) && IsPresent(e2[i]))) ++i;
      for (; i < x.size(); ++i) expected[i] = e1[i] + e1[i] - e2[i];
      EXPECT_TRUE(SameBits(Dema(x, n), expected));
    }
  }
}

TEST(KernelPaths, StrengthLinesEqualEachLineAlone) {
  const Series a = Closes(300);
  const Series b = Closes(300, 7);
  const Series shorter = Closes(120);
  struct Case {
    const char* name;
    std::vector<StrengthLine> lines;
  };
  const std::vector<Case> cases{
      {"RSI and RMI of one input", {{&a, 9}, {&a, 4, true, 4}}},
      {"two inputs, one with missing bars", {{&a, 9}, {&b, 9}, {&b, 3, true, 3}}},
      {"inputs of different lengths", {{&a, 14}, {&shorter, 14}}},
      {"a period below one", {{&a, 0}, {&a, 9}, {&a, 5, true, 0}}},
      {"more than five", {{&a, 2}, {&a, 3}, {&a, 4}, {&a, 5}, {&b, 6}, {&b, 7}, {&a, 8, true, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Series> together = StrengthLines(c.lines);
    ASSERT_EQ(together.size(), c.lines.size());
    for (size_t i = 0; i < c.lines.size(); ++i) {
      SCOPED_TRACE(i);
      const StrengthLine& l = c.lines[i];
      const Series alone = l.momentum ? RMI(*l.x, l.period, l.lookback) : RSI(*l.x, l.period);
      EXPECT_TRUE(SameBits(together[i], alone));
    }
  }
}

// The stochastic by its plain definition: HHV and LLV of each window, sums of s entries.
Series PlainStochastic(const Series& close, const Series& high, const Series& low, int64_t p,
                       int64_t s) {
  const auto count = static_cast<int64_t>(close.size());
  Series r(static_cast<size_t>(std::max(count, p + s - 1)), NV);
  Series num, den;
  for (int64_t k = p; k < count; ++k) {
    const double hh = HHV(high, k, p), ll = LLV(low, k, p);
    num.push_back(close[static_cast<size_t>(k)] - ll);
    den.push_back(hh == ll ? 0.000001 : hh - ll);
  }
  for (int64_t q = s - 1; q < static_cast<int64_t>(num.size()); ++q) {
    double n = 0, d = 0;
    for (int64_t e = q - s + 1; e <= q; ++e) {
      n += num[static_cast<size_t>(e)];
      d += den[static_cast<size_t>(e)];
    }
    r[static_cast<size_t>(p + q)] = 100 * n / d;
  }
  return r;
}

TEST(KernelPaths, StochasticFollowsItsWindowsOnEveryPath) {
  const TestSupport::Bars bars = TestSupport::RandomWalk(200);
  struct Case {
    const char* name;
    size_t nanAt;  // a NaN high there, or none past the end
    int64_t p, s;
  };
  const std::vector<Case> cases{
      {"usual", 999, 14, 3},   {"long smoothing", 999, 14, 9},   {"smoothing of one", 999, 5, 1},
      {"NaN high", 50, 14, 3}, {"NaN high at a window start", 101, 13, 4}, {"NaN, long smoothing", 77, 21, 20},
      {"long period", 999, 90, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Series high = bars.high;
    if (c.nanAt < high.size()) high[c.nanAt] = std::numeric_limits<double>::quiet_NaN();
    TestSupport::ExpectSeriesEqual(Stochastic(bars.close, high, bars.low, c.p, c.s),
                                   PlainStochastic(bars.close, high, bars.low, c.p, c.s));
  }
}

// The two stochastics of adjacent periods in one walk, against each computed alone: the
// usual case, leading missing bars, a flat stretch, signed zeros that tie in a window, a
// NaN high, series too short for the longer window or the smoothings, other smoothings.
TEST(KernelPaths, AdjacentStochasticsEqualEachAlone) {
  struct Case {
    const char* name;
    size_t count, missing;
    int64_t p, s, t;
    bool flat = false, zeros = false, nan = false;
  };
  const std::vector<Case> cases{
      {"usual", 300, 0, 13, 4, 5},
      {"leading missing bars", 300, 25, 13, 4, 5},
      {"a flat stretch", 300, 0, 13, 4, 5, true},
      {"signed zeros", 300, 0, 13, 4, 5, false, true},
      {"a NaN high", 300, 0, 13, 4, 5, false, false, true},
      {"one bar more than the period", 14, 0, 13, 4, 5},
      {"no bar more than the period", 13, 0, 13, 4, 5},
      {"shorter than the smoothing", 4, 0, 1, 4, 5},
      {"fewer bars than the period", 8, 0, 13, 4, 5},
      {"no bars", 0, 0, 13, 4, 5},
      {"other smoothings", 300, 0, 13, 3, 7},
      {"period of one", 300, 0, 1, 4, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestSupport::Bars bars = TestSupport::RandomWalk(c.count);
    for (size_t i = 0; i < std::min(c.missing, c.count); ++i) bars.close[i] = bars.high[i] = bars.low[i] = NV;
    if (c.flat)
      for (size_t i = 100; i < 160; ++i) bars.close[i] = bars.high[i] = bars.low[i] = 42;
    if (c.zeros) {
      for (size_t i = 120; i < 150; ++i) {
        bars.high[i] = i % 3 == 0 ? 0.0 : -0.0;
        bars.low[i] = i % 2 == 0 ? -0.0 : 0.0;
        bars.close[i] = i % 5 == 0 ? -0.0 : 0.0;
      }
    }
    if (c.nan) bars.high[77] = std::numeric_limits<double>::quiet_NaN();
    const std::array<Series, 2> together = AdjacentStochastics(bars.close, bars.high, bars.low, c.p, c.s, c.t);
    EXPECT_TRUE(SameBits(together[0], Stochastic(bars.close, bars.high, bars.low, c.p, c.s)));
    EXPECT_TRUE(SameBits(together[1], Stochastic(bars.close, bars.high, bars.low, c.p + 1, c.t)));
    // With the wider period's third smoothing from the same walk.
    for (const int64_t u : {int64_t{3}, int64_t{2}}) {
      const std::array<Series, 3> three = AdjacentStochastics(bars.close, bars.high, bars.low, c.p, c.s, c.t, u);
      EXPECT_TRUE(SameBits(three[0], together[0]));
      EXPECT_TRUE(SameBits(three[1], together[1]));
      EXPECT_TRUE(SameBits(three[2], Stochastic(bars.close, bars.high, bars.low, c.p + 1, u))) << "u " << u;
    }
  }
}

// The doubling levels against HHV and LLV, bit for bit, for every window length they serve:
// series shorter and longer than the windows, flat stretches, runs of missing values (taken
// as numbers), signed zeros that tie, values of one bar repeated across a window.
TEST(KernelPaths, WindowLevelsEqualThePlainScan) {
  struct Case {
    const char* name;
    Series x;
  };
  std::vector<Case> cases;
  for (size_t count : {1, 2, 3, 31, 32, 33, 63, 64, 65, 130}) cases.push_back({"random walk", Closes(count)});
  Series flat = Closes(200);
  for (size_t i = 40; i < 120; ++i) flat[i] = 42;
  cases.push_back({"flat stretch", flat});
  Series missing = Closes(200, 20);
  for (size_t i = 90; i < 97; ++i) missing[i] = NV;
  cases.push_back({"missing runs", missing});
  Series zeros(150);
  for (size_t i = 0; i < zeros.size(); ++i) zeros[i] = i % 3 == 0 ? 0.0 : i % 3 == 1 ? -0.0 : (i % 7 == 0 ? 1 : -1);
  cases.push_back({"signed zeros", zeros});
  Series steps(160);
  for (size_t i = 0; i < steps.size(); ++i) steps[i] = static_cast<double>((i * 37) % 11);
  cases.push_back({"repeated values", steps});
  auto bits = [](double v) {
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
  };
  for (const Case& c : cases) {
    const auto count = static_cast<int64_t>(c.x.size());
    WindowLevels levels(c.x.data(), count);
    for (int64_t p = 1; p <= WindowLevels::kLongest; ++p) {
      SCOPED_TRACE(testing::Message() << c.name << ", " << count << " bars, period " << p);
      const WindowLevels::Windows w = levels.Of(p);
      for (int64_t k = p - 1; k < count; ++k) {
        ASSERT_EQ(bits(w.Highest(k)), bits(HHV(c.x, k, p))) << "bar " << k;
        ASSERT_EQ(bits(w.Lowest(k)), bits(LLV(c.x, k, p))) << "bar " << k;
        if (k + 1 < count) {
          const Pair high = w.Highest2(k), low = w.Lowest2(k);
          ASSERT_EQ(bits(high[1]), bits(HHV(c.x, k + 1, p))) << "bar " << k + 1;
          ASSERT_EQ(bits(low[1]), bits(LLV(c.x, k + 1, p))) << "bar " << k + 1;
          ASSERT_EQ(bits(high[0]), bits(w.Highest(k)));
          ASSERT_EQ(bits(low[0]), bits(w.Lowest(k)));
        }
      }
    }
  }
}

// The forms that write into a caller's buffer give the returned series bit for bit,
// whatever the buffer held before: nothing, a longer series, a shorter one, NaN.
TEST(KernelPaths, BufferFormsEqualTheReturnedSeries) {
  const TestSupport::Bars walk = TestSupport::RandomWalk(90);
  struct Input {
    const char* name;
    Series close, high, low;
  };
  Series gapped = walk.close;
  gapped[40] = std::numeric_limits<double>::quiet_NaN();
  const std::vector<Input> inputs{
      {"walk", walk.close, walk.high, walk.low},
      {"leading missing", Closes(90, 7), walk.high, walk.low},
      {"NaN inside", gapped, walk.high, walk.low},
      {"too short", Closes(3), Series(walk.high.begin(), walk.high.begin() + 3),
       Series(walk.low.begin(), walk.low.begin() + 3)},
      {"only missing", Series(30, NV), Series(30, NV), Series(30, NV)},
      {"empty", {}, {}, {}},
  };
  const std::vector<Series> before{{}, Series(200, 7.5), {1, 2}, Series(90, std::numeric_limits<double>::quiet_NaN())};
  for (const Input& in : inputs) {
    for (size_t b = 0; b < before.size(); ++b) {
      SCOPED_TRACE(testing::Message() << in.name << ", buffer " << b);
      for (int64_t n : {0, 1, 3, 14, 20, 200}) {
        SCOPED_TRACE(testing::Message() << "period " << n);
        Series r = before[b];
        SMAInto(in.close, n, r);
        EXPECT_TRUE(SameBits(r, SMA(in.close, n)));
        r = before[b];
        EMAInto(in.close, n, r);
        EXPECT_TRUE(SameBits(r, EMA(in.close, n)));
        r = before[b];
        RSIInto(in.close, n, r);
        EXPECT_TRUE(SameBits(r, RSI(in.close, n)));
        for (int64_t s : {1, 3, 7}) {
          r = before[b];
          StochasticInto(in.close, in.high, in.low, n, s, r);
          EXPECT_TRUE(SameBits(r, Stochastic(in.close, in.high, in.low, n, s))) << "smoothing " << s;
        }
      }
      MACDLines lines{before[b], before[b]};
      MACDWithSignalInto(in.close, lines);
      const MACDLines fresh = MACDWithSignal(in.close);
      EXPECT_TRUE(SameBits(lines.Line, fresh.Line));
      EXPECT_TRUE(SameBits(lines.Signal, fresh.Signal));

      Series ema = before[b], average = before[b], freshEma, freshAverage;
      const Series& line = fresh.Line;
      lines = {before[b], before[b]};
      MACDWithSignalInto(in.close, MACDBeside{8, &ema, &line, {4, 0}, {&average, nullptr}}, lines);
      const MACDLines alone = MACDWithSignal(in.close, MACDBeside{8, &freshEma, &line, {4, 0}, {&freshAverage, nullptr}});
      EXPECT_TRUE(SameBits(lines.Line, alone.Line));
      EXPECT_TRUE(SameBits(lines.Signal, alone.Signal));
      EXPECT_TRUE(SameBits(ema, freshEma));
      EXPECT_TRUE(SameBits(average, freshAverage));
    }
  }
}
