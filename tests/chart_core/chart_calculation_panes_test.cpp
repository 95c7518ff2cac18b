/*
 * Checks the values inside the panes: at which bar a line starts, which levels a bar carries and
 * how one line follows from another. The tests build a random-walk security, put settings in
 * place, run a pass through the fixture and read the resulting series by index. Settings are
 * shared state that a pass reads, so Set has to come before the calculation it should affect, and
 * loops over settings reset them or overwrite the same key each round. The level tests take the
 * expected band from the trend-factor pane instead of fixed bar numbers.
 */
#include <gtest/gtest.h>

#include <array>
#include <set>

#include "chart_core/chart_calculation_fixture.h"
#include "core/trend_regime.h"

using namespace Quorvant;
using namespace TestSupport;

namespace {

using PanesTest = ChartCalculationTest;

// Default levels per band, band 1 first, as the options windows document them.
struct DefaultLevels {
  // Index 0 is band 1, index 4 is band 5. Bands 4 and 5 share their numbers in both tables below,
  // so a comparison tells apart bands 1, 2, 3 and the pair 4-5.
  std::array<double, 5> buy, sell;
};
const DefaultLevels kRqc1{{50, 35, 15, 15, 15}, {85, 75, 65, 45, 45}};
const DefaultLevels kRqc2{{60, 35, 25, 20, 20}, {80, 70, 65, 45, 45}};

// Every bar holds the default levels of its trend-factor band.
void ExpectLevels(const Series& buy, const Series& sell, const Series& trendFactor,
                  const DefaultLevels& levels) {
  // The loop indexes all three series by the bars of trendFactor, so the sizes must agree first. A
  // failed ASSERT leaves this helper only; the calling test goes on.
  ASSERT_EQ(buy.size(), trendFactor.size());
  ASSERT_EQ(sell.size(), trendFactor.size());
  for (size_t i = 0; i < trendFactor.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "bar " << i);
    // Bands count from 1, the arrays from 0: band 3 reads index 2, for rqc1 a buy level of 15 and
    // a sell level of 65. The index is not checked, so ClassifyTrend has to stay within 1 to 5,
    // for a missing trend factor too.
    const auto band = static_cast<size_t>(ClassifyTrend(trendFactor[i]) - 1);
    EXPECT_EQ(buy[i], levels.buy[band]);
    EXPECT_EQ(sell[i], levels.sell[band]);
  }
}

}  // namespace

TEST_F(PanesTest, FirstValuesWithDefaultSettings) {
  struct Case {
    const char* type;
    int64_t series;
    // Index of the first bar with a value. An averaged line starts its window less one after its
    // source: rudiruzirir 23 + 4 - 1 = 26, stochastic 17 + 3 - 1 = 19, macd 25 + 9 - 1 = 33.
    int64_t first;
  } cases[] = {
      {"candlesticks", 0, 0}, {"candlesticks", 4, 0}, {"trendcandles", 4, 7},
      {"heikinashi", 3, 0},   {"volume", 0, 0},       {"trendfactor", 0, 110},
      {"derosc", 0, 24},      {"rudiruzirir", 0, 23}, {"rudiruzirir", 1, 26},
      {"rqc1", 0, 60},        {"rqc1", 1, 0},         {"rqc2", 0, 44},
      {"rqoscillator", 0, 24}, {"rqoscillator", 1, 32}, {"rqoscillator", 2, 60},
      {"rsi", 0, 10},         {"rsi", 1, 44},         {"rmi", 0, 9},
      {"rmi", 1, 4},          {"macd", 0, 25},        {"macd", 1, 33},
      {"macd", 2, 33},        {"stochastic", 0, 17},  {"stochastic", 1, 19},
  };
  const auto security = DailySecurity(500);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " series " << c.series);
    const Series line = Line(security, c.type, c.series);
    EXPECT_EQ(FirstValue(line), c.first);
    // Without missing prices every bar from the first value on has one.
    for (size_t i = static_cast<size_t>(c.first); i < line.size(); ++i) ASSERT_TRUE(IsPresent(line[i])) << i;
  }
}

TEST_F(PanesTest, FirstValuesFollowThePeriodSettings) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, int64_t>> settings;
    const char* type;
    // The stochastic starts at stochperiod + stochsmoothperiod - 1, so 20 with the default
    // smoothing of 4 gives 23, and its second line two bars later. Each rqoscillator line starts
    // 16 bars after its own period: 20 gives 36, 44 gives 60.
    std::vector<int64_t> firsts;  // per series
  } cases[] = {
      {"rq2period 20", {{"rq2period", 20}}, "rqoscillator", {36, 32, 60}},
      {"descending", {{"rq2period", 44}, {"rq3period", 16}, {"rq4period", 8}}, "rqoscillator", {60, 32, 24}},
      {"stochperiod 20", {{"stochperiod", 20}}, "stochastic", {23, 25}},
      {"smoothing 1", {{"stochsmoothperiod", 1}}, "stochastic", {14, 16}},
      {"smoothing 2", {{"stochsmoothperiod", 2}}, "stochastic", {15, 17}},
      {"stochperiod 1", {{"stochperiod", 1}}, "stochastic", {4, 6}},
      {"rsiperiod 5", {{"rsiperiod", 5}}, "rsi", {6, 44}},
      {"rq1 periods", {{"rq1rsiperiod", 5}, {"rq1demaperiod", 5}}, "rsi", {10, 18}},
      {"rmiperiod 14", {{"rmiperiod", 14}}, "rmi", {14, 4}},
  };
  const auto security = DailySecurity(400);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Settings outlive a pass. Without the reset a stochperiod of 20 would carry over and move the
    // "smoothing 1" case from 14 to 20.
    Platform::Settings::Get().Reset();
    for (const auto& [key, value] : c.settings) Set(key, value);
    const auto stack = Pane(security, c.type);
    ASSERT_EQ(stack->Sequence.size(), c.firsts.size());
    for (size_t i = 0; i < c.firsts.size(); ++i)
      EXPECT_EQ(FirstValue(stack->GetArray(static_cast<int64_t>(i))), c.firsts[i]) << "series " << i;
  }
}

TEST_F(PanesTest, TrendFactorUsesThePeriodsOfTheChartedBars) {
  const std::vector<PeriodBars> periods = ThreePeriods(DailySecurity(3000));
  // Counted in bars of the charted period: 22 weekly bars span the same time as 110 daily ones.
  const int64_t firsts[] = {110, 22, 6};
  for (size_t i = 0; i < periods.size(); ++i) {
    const PeriodBars& p = periods[i];
    SCOPED_TRACE(p.name);
    const Series tf = Line(p.security, "trendfactor", 0, p.weekly, p.monthly);
    EXPECT_EQ(tf.size(), p.security->Close.size());
    EXPECT_EQ(FirstValue(tf), firsts[i]);
  }
}

TEST_F(PanesTest, LevelSeriesFollowTheGeneratorAndThePeriod) {
  const std::vector<PeriodBars> periods = ThreePeriods(DailySecurity(3000, 11));
  struct Case {
    const char* type;
    const char* generator;
    // Index of the buy series; the sell series follows at buy + 1. Four price series precede it in
    // a candle pane, an average comes on top in trendcandles, and a single line precedes it in the
    // rqc panes. Those two get the opposite generator to show that they keep their own levels.
    int64_t buy;
    const DefaultLevels* levels;
  } cases[] = {
      {"candlesticks", "rqc1", 4, &kRqc1}, {"candlesticks", "rqc2", 4, &kRqc2},
      {"trendcandles", "rqc1", 5, &kRqc1}, {"trendcandles", "RQC2", 5, &kRqc2},
      {"rqc1", "rqc2", 1, &kRqc1},         {"rqc2", "rqc1", 1, &kRqc2},
  };
  for (const auto& p : periods) {
    const Series tf = Line(p.security, "trendfactor", 0, p.weekly, p.monthly);
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << p.name << " " << c.type << " " << c.generator);
      Set("signalgenerator", c.generator);
      const auto stack = Pane(p.security, c.type, p.weekly, p.monthly);
      ExpectLevels(stack->GetArray(c.buy), stack->GetArray(c.buy + 1), tf, *c.levels);
      // Warm-up bars of the trend factor carry the band-5 levels.
      EXPECT_EQ(stack->Value(c.buy, 0), c.levels->buy[4]);
      EXPECT_EQ(stack->Value(c.buy + 1, 0), c.levels->sell[4]);
    }
  }
}

TEST_F(PanesTest, LevelsCoverSeveralBands) {
  // Guards the test above: the walk must reach more than one band.
  const auto daily = DailySecurity(3000, 11);
  std::set<TrendRegime> bands;
  // Missing warm-up values are classified as well and can account for one of the three bands.
  for (double t : Line(daily, "trendfactor", 0)) bands.insert(ClassifyTrend(t));
  EXPECT_GE(bands.size(), 3u);
}

TEST_F(PanesTest, DerivedLinesComeFromTheFirstLine) {
  const auto security = DailySecurity(100);
  const auto layout = Calculate(security, Items({"rudiruzirir", "macd", "stochastic"}));
  const auto& fr = *layout->Data[0];
  EXPECT_NEAR(fr.Value(1, 26), (fr.Value(0, 23) + fr.Value(0, 24) + fr.Value(0, 25) + fr.Value(0, 26)) / 4,
              1e-9);
  const auto& macd = *layout->Data[1];
  for (int64_t bar = 33; bar < 100; ++bar)
    EXPECT_NEAR(macd.Value(2, bar), macd.Value(0, bar) - macd.Value(1, bar), 1e-12) << bar;
  // An exponential average over 9 bars weighs the new value with 2 / (9 + 1) = 0.2. The signal
  // starts at bar 33, so bar 34 is the first with a predecessor to check the recursion on.
  EXPECT_NEAR(macd.Value(1, 34), macd.Value(1, 33) * 0.8 + macd.Value(0, 34) * 0.2, 1e-12);
  const auto& stoch = *layout->Data[2];
  EXPECT_NEAR(stoch.Value(1, 19), (stoch.Value(0, 17) + stoch.Value(0, 18) + stoch.Value(0, 19)) / 3,
              1e-9);
  for (int64_t bar = 17; bar < 100; ++bar) {
    EXPECT_GE(stoch.Value(0, bar), 0);
    EXPECT_LE(stoch.Value(0, bar), 100);
  }
}

// Too few bars for an average's warm-up: the library's shortened seed gives the last bar
// a value and leaves every other bar without one.
TEST_F(PanesTest, ShortPeriodsLeaveAtMostTheLastBar) {
  struct Case {
    size_t bars;
    const char* type;
    // With 30 bars the macd line starts normally at 25, but its signal would need bar 33 and gets
    // only the last bar, 29. With 20 bars even the line falls short and has just bar 19. The
    // stochastic would start at 17, so 15 bars leave it empty.
    std::vector<int64_t> firsts;  // the length means no value
  } cases[] = {
      {30, "macd", {25, 29, 29}},
      {20, "macd", {19, 19, 19}},
      {15, "stochastic", {15, 15}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " " << c.bars);
    const auto stack = Pane(DailySecurity(c.bars), c.type);
    for (size_t i = 0; i < c.firsts.size(); ++i)
      EXPECT_EQ(FirstValue(stack->GetArray(static_cast<int64_t>(i))), c.firsts[i]) << "series " << i;
  }
}

// High equals low in each window, so the position within the range would be 0 / 0. The pane must
// give a present 0 there, and the line still starts at bar 17 as with moving prices.
TEST_F(PanesTest, FlatPricesGiveAStochasticOfZero) {
  auto flat = std::make_shared<Security>();
  for (uint32_t i = 0; i < 40; ++i) flat->AddDayRecord(20200101 + i, 5, 5, 5, 5, 10);
  flat->CalculateHeikinAshi();
  const auto stack = Pane(flat, "stochastic");
  EXPECT_EQ(FirstValue(stack->GetArray(0)), 17);
  EXPECT_EQ(stack->Value(0, 17), 0);
  EXPECT_EQ(stack->Value(1, 39), 0);
}

TEST_F(PanesTest, SignalGeneratorLeavesThePlainPanesAlone) {
  const auto security = DailySecurity(300);
  const auto items = Items({"heikinashi", "volume", "trendfactor", "derosc", "rudiruzirir", "macd"});
  const auto rqc1 = Calculate(security, items);
  Set("signalgenerator", "powersignals");
  const auto power = Calculate(security, items);
  for (size_t pane = 0; pane < rqc1->Data.size(); ++pane) {
    SCOPED_TRACE(rqc1->Type[pane]);
    ASSERT_EQ(power->Data[pane]->Sequence.size(), rqc1->Data[pane]->Sequence.size());
    // Whole series are compared, warm-up bars included, so missing values have to compare equal to
    // each other.
    for (size_t i = 0; i < rqc1->Data[pane]->Sequence.size(); ++i)
      EXPECT_EQ(power->Data[pane]->GetArray(static_cast<int64_t>(i)), rqc1->Data[pane]->GetArray(static_cast<int64_t>(i)));
  }
}
