/*
 * Pins down how a trend value is turned into a band from 1 to 5, and how the band and the
 * generator name then choose the buy and sell levels. BuildSignalLines is expected to return one
 * level of each kind per trend value, taken from a stored setting when it holds a number and from
 * a default otherwise. The last tests follow the signalgenerator setting from its stored text to
 * the series that a Security calculates.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/signal_generator.h"
#include "core/trend_regime.h"
#include "core/security.h"
#include "core/series_test_support.h"

using namespace Quorvant;
using namespace TestSupport;

namespace {

using TrendRegimeTest = SettingsTest;

}  // namespace

TEST(TrendRegime, BoundsBelongToTheHigherBand) {
  struct Case {
    double t;
    TrendRegime band;
  } cases[] = {{1000, 1}, {40, 1},  {39.99, 2}, {20, 2},     {19.99, 3},   {0, 3},
               {-0.01, 4}, {-12, 4}, {-12.01, 5}, {NoValue, 5}, {-5e6, 5},
               {std::numeric_limits<double>::quiet_NaN(), 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.t);
    EXPECT_EQ(ClassifyTrend(c.t), c.band);
  }
}

// The six trend values fall in bands 1, 2, 3, 4, 5 and 5, so a value that is missing gets the
// levels of the lowest band.
TEST_F(TrendRegimeTest, DefaultLevelsPerBand) {
  const Series tf{45, 25, 5, -5, -20, NoValue};
  struct Case {
    const char* generator;
    Series buy, sell;
  } cases[] = {
      {"rqc1", {50, 35, 15, 15, 15, 15}, {85, 75, 65, 45, 45, 45}},
      {"rqc2", {60, 35, 25, 20, 20, 20}, {80, 70, 65, 45, 45, 45}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.generator);
    const SignalLines lines = BuildSignalLines(c.generator, tf);
    EXPECT_EQ(lines.Buy, c.buy);
    EXPECT_EQ(lines.Sell, c.sell);
  }
  const SignalLines none = BuildSignalLines("rqc1", {});
  EXPECT_TRUE(none.Buy.empty());
  EXPECT_TRUE(none.Sell.empty());
}

TEST_F(TrendRegimeTest, StoredLevelsAreUsedAsStored) {
  Set("rqc1tf2buyline", 90);    // above the band's sell level
  Set("rqc1tf2sellline", 0);
  Set("rqc1tf1sellline", 150);  // above 100
  Set("rqc2tf5buyline", 33);    // another generator's key
  Set("rqc1tf3buyline", "abc");  // not a number: the default
  Set("rqc1tf3sellline", 61.5);
  // These values fall in bands 2, 1, 3 and 5. The last bar keeps the default buy level 15, because
  // the 33 is stored for rqc2 only.
  const SignalLines lines = BuildSignalLines("rqc1", {25, 45, 10, NoValue});
  EXPECT_EQ(lines.Buy, (Series{90, 50, 15, 15}));
  EXPECT_EQ(lines.Sell, (Series{0, 150, 61.5, 45}));
  EXPECT_EQ(BuildSignalLines("rqc2", {NoValue}).Buy, (Series{33}));
}

TEST(TrendRegime, LevelKeys) {
  EXPECT_EQ(SignalLevelKey("rqc1", 2, true), "rqc1tf2buyline");
  EXPECT_EQ(SignalLevelKey("rqc2", 5, false), "rqc2tf5sellline");
}

TEST_F(TrendRegimeTest, SignalGeneratorIgnoresLetterCase) {
  struct Case {
    const char* stored;  // nullptr: absent
    const char* read;
    int64_t number;
  } cases[] = {{nullptr, "rqc1", 1},   {"rqc2", "rqc2", 2}, {"RQC2", "rqc2", 2},
               {" Rqc1\t", "rqc1", 1}, {"None", "none", 0}, {"PowerSignals2", "powersignals2", 0},
               {"macd", "macd", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.read);
    // Without the reset, the setting stored by one case would still be there for the next.
    Platform::Settings::Get().Reset();
    if (c.stored) Set("signalgenerator", c.stored);
    EXPECT_EQ(SignalGenerator(), QString(c.read));
    EXPECT_EQ(CyclicGeneratorNumber(SignalGenerator()), c.number);
  }
}

// The security's own signal series follow the same reading of the setting.
TEST_F(TrendRegimeTest, SecuritySignalSeriesUseTheSameGenerator) {
  const Bars bars = RandomWalk(200);
  Security s;
  s.Open = bars.open;
  s.High = bars.high;
  s.Low = bars.low;
  s.Close = bars.close;
  Set("signalgenerator", "MACD");
  // The name is stored in capitals, so the MACD series is filled only if the calculation ignores
  // letter case too.
  s.CalculateRQC();
  EXPECT_EQ(s.MACD.size(), 200u);
  EXPECT_TRUE(s.RQC.empty());
}
