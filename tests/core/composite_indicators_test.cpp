/*
 * Checks composite indicator lines on synthetic bars: where values start, what length comes back
 * for short or empty input, how settings act, and whether fast kernels agree with simple ones.
 * Tests feed open, high, low and close series into the indicators and compare whole series, with
 * NoValue marking bars that have no result. Settings are global state, so loops that change a key
 * reset them first. The Plain helpers rebuild lines with a full window scan per bar and serve as
 * references for exact comparison, so their order of arithmetic matters as much as their formulas.
 */
#include "core/composite_indicators.h"
#include "core/rq_indicators.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/averages.h"
#include "core/oscillators.h"
#include "core/quorvant_util.h"
#include "core/window_extremes.h"
#include "series_test_support.h"

using namespace Quorvant;
using TestSupport::Bars;
using TestSupport::ExpectSeriesNear;
using TestSupport::FirstValue;
using TestSupport::NV;
using TestSupport::RandomWalk;

namespace {

// High equals low at every bar, so price ranges over any window are zero and the divide-by-range
// branches are reached.
Bars Constant(size_t count, double price) {
  return {Series(count, price), Series(count, price), Series(count, price), Series(count, price)};
}

// Drops the missing entries and with them the bar positions, so the result is good for counts and
// value checks but not for indexing by bar.
Series Present(const Series& x) {
  Series r;
  std::copy_if(x.begin(), x.end(), std::back_inserter(r), IsPresent);
  return r;
}

}  // namespace

class CompositeIndicators : public TestSupport::SettingsTest {};

TEST_F(CompositeIndicators, GutsPrice) {
  // 62 is open and close counted twice plus high and low: 2*10 + 12 + 8 + 2*11. The missing high
  // in the middle blanks its own bar and leaves the neighbours alone.
  ExpectSeriesNear(Guts({10, 10, 10}, {12, NV, 12}, {8, 8, 8}, {11, 11, 11}),
                   {62.0 / 6, NV, 62.0 / 6}, 1e-12);
  EXPECT_TRUE(Guts({}, {}, {}, {}).empty());
}

TEST_F(CompositeIndicators, FirstValuePositionsOnDefaultSettings) {
  const Bars b = RandomWalk(300);
  struct Case {
    const char* name;
    Series series;
    int64_t first;
  };
  // The positions follow from the warm-ups. RSI of 9 starts at bar 10, its 9-bar window fills at
  // 18, and a DEMA of 14 adds 2 * 13 bars, giving 44 for RQ1. The OSC sum starts at 16 and the
  // period is added: 24, 32 and 60. RQC1 starts with its latest term, at 60.
  const std::vector<Case> cases{
      {"derivative oscillator", DerivativeOscillator(b.open, b.high, b.low, b.close), 24},
      {"Rudiruzirir", Rudiruzirir(b.open, b.high, b.low, b.close), 23},
      {"MACD", MACD(b.close), 25},
      {"MACD signal", EMA(MACD(b.close), 9), 33},
      {"DemaRSI 9/14", DemaRSI(b.close, 9, 14), 44},
      {"RQ1", RQ1(b.close), 44},
      {"RQ2", OSC(b.close, b.high, b.low, 8), 24},
      {"RQ3", OSC(b.close, b.high, b.low, 16), 32},
      {"RQ4", OSC(b.close, b.high, b.low, 44), 60},
      {"RQ5", RQ5(b.open, b.high, b.low, b.close), 4},
      {"RQC1", RQC1(b.open, b.high, b.low, b.close), 60},
      {"RQC2", RQC2(b.open, b.high, b.low, b.close), 44},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.series.size(), 300u);
    EXPECT_EQ(FirstValue(c.series), c.first);
    // No missing value after the first one.
    EXPECT_EQ(Present(c.series).size(), static_cast<size_t>(300 - c.first));
  }
}

TEST_F(CompositeIndicators, ChangedSettingsMoveTheLinesAtTheNextCall) {
  const Bars b = RandomWalk(300);
  const Series rq1 = RQ1(b.close);
  struct Case {
    const char* key;
    int64_t value;
    const char* line;
    int64_t first;
  };
  // RQ1 with DEMA period 10 starts at 18 + 2 * 9 = 36; with RSI period 5 it starts at 6 + 4 + 26 =
  // 36. For RQC1 the latest term decides: rq4period 30 gives 16 + 30 = 46, but 20 gives 36, so
  // RQ1's 44 takes over. An rq2period of 40 gives 56, still behind RQ4's 60.
  const std::vector<Case> cases{
      {"rq1demaperiod", 10, "RQ1", 36},
      {"rq1rsiperiod", 5, "RQ1", 36},
      {"rq5period", 6, "RQ5", 6},
      {"rq5lookbackperiod", 2, "RQ5", 4},
      {"rq4period", 30, "RQC1", 46},
      {"rq4period", 20, "RQC1", 44},
      {"rq2period", 40, "RQC1", 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.key << " = " << c.value);
    // Without the reset the previous key would stay in force: DEMA period 10 kept while the RSI
    // period becomes 5 would start RQ1 at 28, not 36.
    Platform::Settings::Get().Reset();
    Set(c.key, c.value);
    const std::string line = c.line;
    const Series s = line == "RQ1"   ? RQ1(b.close)
                     : line == "RQ5" ? RQ5(b.open, b.high, b.low, b.close)
                                     : RQC1(b.open, b.high, b.low, b.close);
    EXPECT_EQ(FirstValue(s), c.first);
    // A start position alone would not show that the values changed too, so the last bar is
    // compared with the line on default settings.
    if (line == "RQ1") {
      EXPECT_NE(s.back(), rq1.back());
    }
  }
  // RQC2 reads none of the keys.
  Platform::Settings::Get().Reset();
  const Series rqc2 = RQC2(b.open, b.high, b.low, b.close);
  Set("rq2period", 3);
  Set("rq3period", 4);
  Set("rq4period", 5);
  EXPECT_EQ(RQC2(b.open, b.high, b.low, b.close), rqc2);
}

// A period of zero or less must give a full-length series of missing values, not an empty one. 120
// bars are enough for all these lines on default settings, so the missing values come from the
// period. For RQC1 one term without values blanks the whole line.
TEST_F(CompositeIndicators, StoredPeriodBelowOneGivesNoValue) {
  const Bars b = RandomWalk(120);
  struct Case {
    const char* key;
    const char* line;
  };
  for (const Case& c : std::vector<Case>{{"rq1rsiperiod", "RQ1"},
                                         {"rq1demaperiod", "RQ1"},
                                         {"rq5period", "RQ5"},
                                         {"rq5lookbackperiod", "RQ5"},
                                         {"rq2period", "RQC1"},
                                         {"rq4period", "RQC1"}}) {
    for (int64_t value : {0, -4}) {
      SCOPED_TRACE(testing::Message() << c.key << " = " << value);
      Platform::Settings::Get().Reset();
      Set(c.key, value);
      const std::string line = c.line;
      const Series s = line == "RQ1"   ? RQ1(b.close)
                       : line == "RQ5" ? RQ5(b.open, b.high, b.low, b.close)
                                       : RQC1(b.open, b.high, b.low, b.close);
      // NoValue is an ordinary number that equals itself, so == checks both the length and the
      // missing entries here.
      EXPECT_EQ(s, Series(120, NV));
    }
  }
  EXPECT_EQ(DemaRSI(b.close, 9, 0), Series(120, NV));
  EXPECT_EQ(OSC(b.close, b.high, b.low, 0), Series(120, NV));
  EXPECT_EQ(OSC(b.close, b.high, b.low, -1), Series(120, NV));
}

TEST_F(CompositeIndicators, RqcOneReadsNoTermPastItsEnd) {
  // Short RQ1 periods give RQ1 values on ten bars, where the OSC terms are empty.
  Set("rq1rsiperiod", 1);
  Set("rq1demaperiod", 1);
  const Bars b = RandomWalk(10);
  // These two assertions hold the precondition: RQ1 must have a value while an OSC term has no
  // entries at all, otherwise the final check would not exercise the length difference.
  ASSERT_LT(FirstValue(RQ1(b.close)), 10);
  ASSERT_TRUE(OSC(b.close, b.high, b.low, 8).empty());
  EXPECT_EQ(RQC1(b.open, b.high, b.low, b.close), Series(10, NV));
}

TEST_F(CompositeIndicators, ShortAndEmptySeries) {
  const Bars empty;
  EXPECT_TRUE(Rudiruzirir(empty.open, empty.high, empty.low, empty.close).empty());
  // The empty results differ by line, and callers must not expect one rule: the derivative
  // oscillator returns a single 0, RQC2 returns its fixed lead of 26 missing entries, and the
  // others here return nothing.
  EXPECT_EQ(DerivativeOscillator(empty.open, empty.high, empty.low, empty.close), Series{0});
  EXPECT_TRUE(RQ1(empty.close).empty());
  EXPECT_TRUE(RQC1(empty.open, empty.high, empty.low, empty.close).empty());
  EXPECT_EQ(RQC2(empty.open, empty.high, empty.low, empty.close), Series(26, NV));

  // No bar with all four prices.
  const Bars missing{Series(5, 10), Series(5, NV), Series(5, 9), Series(5, NV)};
  EXPECT_EQ(Guts(missing.open, missing.high, missing.low, missing.close), Series(5, NV));
  // Five bars without a usable price give six entries, the last being 0, so the result is longer
  // than the input.
  Series doExpected(5, NV);
  doExpected.push_back(0);
  EXPECT_EQ(DerivativeOscillator(missing.open, missing.high, missing.low, missing.close),
            doExpected);
  EXPECT_EQ(Rudiruzirir(missing.open, missing.high, missing.low, missing.close), Series(5, NV));

  // The regular first value is at bar 24 and needs 25 bars. Shorter series still get one value,
  // placed at the last bar.
  for (size_t n : {1u, 10u, 24u}) {
    SCOPED_TRACE(testing::Message() << n << " bars");
    const Bars b = RandomWalk(n);
    const Series d = DerivativeOscillator(b.open, b.high, b.low, b.close);
    ASSERT_EQ(d.size(), n);
    EXPECT_EQ(FirstValue(d), static_cast<int64_t>(n - 1));
  }
  // Unlike the derivative oscillator, this line has no value at the last bar of a short series;
  // its first one is at bar 23, which takes 24 bars.
  for (size_t n : {1u, 23u}) {
    const Bars b = RandomWalk(n);
    EXPECT_TRUE(TestSupport::AllMissing(Rudiruzirir(b.open, b.high, b.low, b.close)));
  }
}

TEST_F(CompositeIndicators, RqOneLengthsAndRescaling) {
  // The rescaled RSI under the DEMA starts at bar 18, so 18 bars leave the DEMA nothing to work
  // on.
  EXPECT_EQ(RQ1(RandomWalk(18).close), Series(18, NV));
  // 19 to 44 bars: one value, at the last bar; the flat rescale leaves it as it is.
  for (size_t n : {19u, 30u, 44u}) {
    SCOPED_TRACE(n);
    const Series close = RandomWalk(n).close;
    const Series r = RQ1(close);
    ASSERT_EQ(r.size(), n);
    EXPECT_EQ(FirstValue(r), static_cast<int64_t>(n - 1));
    EXPECT_EQ(r.back(), DemaRSI(close, 9, 14).back());
  }
  const Series r = RQ1(RandomWalk(400).close);
  EXPECT_EQ(QuorvantUtil::ArrayMinValue(r), 0);
  EXPECT_EQ(QuorvantUtil::ArrayMaxValue(r), 100);
}

TEST_F(CompositeIndicators, OscLengths) {
  struct Case {
    size_t bars;
    size_t length;
    bool allMissing;
  };
  // The sum inside OSC first has a value at bar 16, and a period of 8 moves the line's start to
  // 24. With 16 to 24 bars the result is padded to 24 missing entries, which can exceed the bar
  // count; with 10 or 15 bars it is empty. Code that indexes OSC by bar must check its size.
  for (const Case& c : std::vector<Case>{{10, 0, true},
                                         {15, 0, true},
                                         {16, 24, true},
                                         {20, 24, true},
                                         {24, 24, true},
                                         {25, 25, false}}) {
    SCOPED_TRACE(c.bars);
    const Bars b = RandomWalk(c.bars);
    const Series s = OSC(b.close, b.high, b.low, 8);
    EXPECT_EQ(s.size(), c.length);
    EXPECT_EQ(TestSupport::AllMissing(s), c.allMissing);
  }
}

TEST_F(CompositeIndicators, ConstantPrices) {
  const Bars b = Constant(120, 50);
  struct Case {
    const char* name;
    Series series;
  };
  for (const Case& c : std::vector<Case>{
           {"derivative oscillator", DerivativeOscillator(b.open, b.high, b.low, b.close)},
           {"RQ2", OSC(b.close, b.high, b.low, 8)},
           {"RQ5", RQ5(b.open, b.high, b.low, b.close)}}) {
    SCOPED_TRACE(c.name);
    const Series values = Present(c.series);
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(values.empty());
    for (double v : values) EXPECT_EQ(v, 0);
  }
}

TEST_F(CompositeIndicators, RudiruzirirIgnoresTheOpen) {
  Bars b = RandomWalk(100);
  const Series before = Rudiruzirir(b.open, b.high, b.low, b.close);
  // Tripled opens lie far from the other prices, so any use of the open would show in the exact
  // comparison.
  for (double& o : b.open) o *= 3;
  EXPECT_EQ(Rudiruzirir(b.open, b.high, b.low, b.close), before);
  EXPECT_EQ(FirstValue(before), 23);
}

TEST_F(CompositeIndicators, RqcTwoLengthsAndRescaling) {
  // The lead of 26 missing entries does not depend on the input, so a single bar also yields 26
  // entries.
  for (size_t n : {1u, 20u, 26u}) {
    const Bars b = RandomWalk(n);
    EXPECT_EQ(RQC2(b.open, b.high, b.low, b.close), Series(26, NV)) << n;
  }
  // 27 to 44 bars: the DEMA's short-input rule leaves one value, at the last bar, which
  // the flat rescale keeps as it is.
  for (size_t n : {27u, 44u}) {
    const Bars b = RandomWalk(n);
    const Series r = RQC2(b.open, b.high, b.low, b.close);
    ASSERT_EQ(r.size(), n);
    EXPECT_EQ(FirstValue(r), static_cast<int64_t>(n - 1));
    EXPECT_TRUE(std::isfinite(r.back()));
  }
  // RQC1 starts at bar 60, so 60 bars are one short of its first value.
  const Bars b60 = RandomWalk(60);
  EXPECT_EQ(RQC1(b60.open, b60.high, b60.low, b60.close), Series(60, NV));

  const Bars b = RandomWalk(400, 5);
  const Series r = RQC2(b.open, b.high, b.low, b.close);
  EXPECT_EQ(QuorvantUtil::ArrayMinValue(r), 0);
  // Rescaling may round the top value slightly off 100, hence the tolerance.
  EXPECT_NEAR(QuorvantUtil::ArrayMaxValue(r), 100, 1e-9);
  const Series rqc1 = RQC1(b.open, b.high, b.low, b.close);
  for (double v : Present(rqc1)) {
    EXPECT_GE(v, 0);
    EXPECT_LE(v, 100);
  }
}

namespace {

// References with a plain window scan at every bar, for the running windows.
Series PlainDemaRSI(const Series& x, int64_t p, int64_t d) {
  const Series b = RSI(x, p);
  // The first bar whose window of p entries holds only present RSI values: for p = 9 that is 10 +
  // 8 = 18.
  const int64_t k0 = TestSupport::FirstValue(b) + p - 1;
  Series s;
  for (int64_t k = k0; k < static_cast<int64_t>(x.size()); ++k) {
    const double hh = HHV(b, k, p), ll = LLV(b, k, p);
    // A flat window gives 0 here. The other references treat it differently: PlainOSC divides by a
    // tiny constant and PlainRQC2 repeats the previous value.
    s.push_back(hh != ll ? (b[k] - ll) / (hh - ll) * 100 : 0);
  }
  const Series dema = Dema(s, d);
  // The DEMA ran on a series without the leading bars, so the size difference is put back in front
  // to line the values up with x again.
  Series r(x.size() - dema.size(), NoValue);
  r.insert(r.end(), dema.begin(), dema.end());
  return r;
}

Series PlainOSC(const Bars& b, int64_t P) {
  const Series g = QuorvantUtil::AddArrays(Stochastic(b.close, b.high, b.low, 13, 4), RSI(b.close, 9));
  // One bar later than the first full window: with the sum starting at 16 and P = 8, the window is
  // already full at 23, but the line starts at 24.
  const int64_t first = TestSupport::FirstValue(g) + P;
  Series r(first, NoValue);
  for (int64_t k = first; k < static_cast<int64_t>(b.close.size()); ++k) {
    const double hh = HHV(g, k, P), ll = LLV(g, k, P);
    // In a flat window g[k] equals ll, so the small divisor yields 0 rather than 0 / 0.
    r.push_back(hh != ll ? (g[k] - ll) / (hh - ll) * 100 : (g[k] - ll) / 0.000001 * 100);
  }
  return r;
}

Series PlainRQC2(const Bars& b) {
  const Series guts = Guts(b.open, b.high, b.low, b.close);
  const Series m = RSI(b.close, 9);
  Series k(9, NoValue);
  size_t j = 9;
  // Steps on until the oldest entry of the 9-bar window is present. Starting at j = 9 keeps j - 8
  // from going below zero.
  for (; j < m.size() && !IsPresent(m[j - 8]); ++j) k.push_back(NoValue);
  for (; j < m.size(); ++j) {
    const double hh = HHV(m, j, 9), ll = LLV(m, j, 9);
    // If the first computed window is flat, the value repeated is the NoValue before it.
    k.push_back(hh != ll ? (m[j] - ll) / (hh - ll) * 100 : k[j - 1]);
  }
  const Series t = Dema(k, 14);
  const Series dO = DerivativeOscillator(b.open, b.high, b.low, b.close);
  const Series st = Stochastic(b.close, b.high, b.low, 14, 3);
  const Series rm = RMI(guts, 3, 3);
  Series s(26, NoValue);
  for (size_t l = 26; l < st.size(); ++l) {
    // One missing term blanks the bar; the mean is not taken over the remaining ones.
    const bool ok = IsPresent(st[l]) && IsPresent(dO[l]) && IsPresent(t[l]) && IsPresent(rm[l]);
    // The grouping of the additions is part of the reference, because another order could round
    // differently and the test compares exactly.
    s.push_back(ok ? (((st[l] + dO[l]) + t[l]) + rm[l]) * 0.25 : NoValue);
  }
  QuorvantUtil::ScaleArray(s);
  return s;
}

}  // namespace

TEST_F(CompositeIndicators, RunningWindowsEqualPlainScans) {
  Bars b = RandomWalk(500, 21);
  b.close[120] = NV;  // a missing close later on enters as a number
  // Forty bars at a single price give the stochastics windows with no range between high and low.
  for (size_t i = 300; i < 340; ++i) b.open[i] = b.high[i] = b.low[i] = b.close[i] = 80;
  // Period 1 makes every window a single entry, so its high equals its low and the flat branch
  // decides each bar.
  for (auto [p, d] : std::vector<std::pair<int64_t, int64_t>>{{9, 14}, {1, 1}, {5, 10}, {40, 3}}) {
    SCOPED_TRACE(testing::Message() << "DemaRSI " << p << "/" << d);
    EXPECT_EQ(DemaRSI(b.close, p, d), PlainDemaRSI(b.close, p, d));
  }
  for (int64_t P : {1, 8, 16, 44, 400}) {
    SCOPED_TRACE(testing::Message() << "OSC " << P);
    EXPECT_EQ(OSC(b.close, b.high, b.low, P), PlainOSC(b, P));
  }
  EXPECT_EQ(RQC2(b.open, b.high, b.low, b.close), PlainRQC2(b));
}

// A NaN close: the stochastic holds NaN for a few bars, which the sum takes as missing,
// and the lines follow the plain scan for periods on either side of the doubling levels'
// longest window.
TEST_F(CompositeIndicators, OscLinesOverANaNFollowThePlainScan) {
  Bars b = RandomWalk(300, 17);
  b.close[150] = std::nan("");
  for (int64_t P : {1, 8, 16, 44, 63, 64, 100}) {
    SCOPED_TRACE(testing::Message() << "OSC " << P);
    // NaN is unequal to itself, so a plain == on the vectors would fail wherever both hold NaN.
    TestSupport::ExpectSeriesEqual(OSC(b.close, b.high, b.low, P), PlainOSC(b, P));
  }
}

TEST_F(CompositeIndicators, SharedTermsGiveTheSeparateLines) {
  const Bars b = RandomWalk(250, 13);
  // RQC2 works on an RSI of 9 whatever the settings say. At 9 RQ1 uses the same RSI, at 7 it needs
  // its own, so both situations are checked.
  for (int64_t rsiPeriod : {9, 7}) {
    SCOPED_TRACE(rsiPeriod);
    Set("rq1rsiperiod", rsiPeriod);
    Series rqc1, rqc2;
    RQCLines(b.open, b.high, b.low, b.close, rqc1, rqc2);
    EXPECT_EQ(rqc1, RQC1(b.open, b.high, b.low, b.close));
    EXPECT_EQ(rqc2, RQC2(b.open, b.high, b.low, b.close));
    Series rq1 = DemaRSI(b.close, rsiPeriod, 14);
    QuorvantUtil::ScaleArray(rq1);
    EXPECT_EQ(RQ1(b.close), rq1);
  }
}

// The one-pass derivative oscillator against its definition, bit for bit: series too
// short for a warm-up or just long enough, leading missing bars, missing and NaN bars
// later on, seeds at or below NoValue, signed zeros.
TEST_F(CompositeIndicators, DerivativeOscillatorFollowsItsDefinition) {
  struct Case {
    const char* name;
    // The kernel takes any series in place of an RSI, which lets the cases pass prices and extreme
    // values directly.
    Series rsi;
  };
  auto walk = [](size_t count, size_t missing) {
    Series x = RandomWalk(count, 5 + count).close;
    for (size_t i = 0; i < std::min(missing, count); ++i) x[i] = NV;
    return x;
  };
  std::vector<Case> cases;
  // The counts sit around the warm-ups: the 5-bar average starts at bar 4, the 3-bar one at 6 and
  // the 9-bar mean at 14, so 15 bars are the fewest that give a full value.
  for (size_t count : {0, 1, 4, 5, 6, 7, 14, 15, 16, 40, 300}) cases.push_back({"closes", walk(count, 0)});
  for (size_t missing : {1, 3, 20}) cases.push_back({"leading missing", walk(60, missing)});
  Series inside = walk(80, 2);
  inside[30] = NV;
  inside[50] = std::nan("");
  cases.push_back({"missing and NaN later on", inside});
  Series deepInner = walk(60, 0);
  // Five equal values make the first inner average exactly -3e6, which then reads as missing
  // although the input was present.
  for (size_t i = 0; i < 5; ++i) deepInner[i] = -3e6;
  cases.push_back({"inner seed below NoValue", deepInner});
  Series deepOuter = walk(60, 0);
  // Bar 5 lies just past the first five, so the inner average starts normally and the drop reaches
  // the seed of the second average.
  deepOuter[5] = -4e7;
  cases.push_back({"outer seed below NoValue", deepOuter});
  Series nanSeed = walk(60, 0);
  nanSeed[2] = std::nan("");
  cases.push_back({"NaN in the seed", nanSeed});
  Series zeros(40);
  // 0.0 and -0.0 are equal under ==, so only the byte comparison below can tell a wrong sign.
  for (size_t i = 0; i < zeros.size(); ++i) zeros[i] = i % 2 ? -0.0 : 0.0;
  cases.push_back({"signed zeros", zeros});
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << ", " << c.rsi.size() << " bars");
    const Series e3 = EMA(EMA(c.rsi, 5), 3);
    const Series want = QuorvantUtil::SubtractArrays(e3, SMA(e3, 9));
    const Series got = DerivativeOscillatorOfRSI(c.rsi);
    // Must stop the test on a mismatch, since memcmp reads got.size() values from both buffers.
    ASSERT_EQ(got.size(), want.size());
    if (!got.empty()) {
      EXPECT_EQ(std::memcmp(got.data(), want.data(), got.size() * sizeof(double)), 0);
    }
  }
}
