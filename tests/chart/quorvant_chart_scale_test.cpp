/*
 * Checks that turning a y coordinate into a price, and a value into pixels, goes through the scale
 * of the right price pane, and that date labels and text colours come out as expected. The
 * conversions read a view filled by a calculation and a paint, so a test charts a security and
 * paints first, or expects an exception. The date helpers are static and need no chart.
 */
#include <cmath>
#include <limits>
#include <utility>

#include "chart_fixture.h"

using namespace ChartTestSupport;

// The named conversions answer from the view, each on its own pane kind: three price
// panes of different heights, laid out by a paint, give three different scales.
TEST_F(ChartTest, ConversionsAskTheViewOfTheirPane) {
  auto items = std::make_shared<Quorvant::ChartItemList>();
  const std::pair<const char*, double> panes[] = {{"trendcandles", 0.2}, {"candlesticks", 0.5}, {"heikinashi", 0.3}};
  for (const auto& [type, share] : panes)
    items->push_back(std::make_shared<Quorvant::ChartItem>(Quorvant::ChartItem{type, share}));
  chart.SetChartItems(items);
  auto security = MakeSecurity(60);
  security->CalculateHeikinAshi();
  Chart(security);
  Paint();
  const Quorvant::ChartView& view = chart.View();
  using K = Quorvant::PriceKind;
  const double candles = view.ScaleOf(K::Candlesticks).Pixels(1);
  const double trend = view.ScaleOf(K::TrendCandles).Pixels(1);
  const double heikin = view.ScaleOf(K::HeikinAshi).Pixels(1);
  // Were two scales equal, a conversion that asked the wrong pane would still pass the comparisons
  // below, so the test stops here.
  ASSERT_TRUE(candles != trend && trend != heikin && candles != heikin) << candles << " " << trend << " " << heikin;
  EXPECT_DOUBLE_EQ(chart.YToCandlesticksScale(200), view.PriceAt(K::Candlesticks, 200));
  EXPECT_DOUBLE_EQ(chart.YToTrendCandlesScale(90), view.PriceAt(K::TrendCandles, 90));
  EXPECT_DOUBLE_EQ(chart.YToHeikinAshiScale(400), view.PriceAt(K::HeikinAshi, 400));
  EXPECT_DOUBLE_EQ(chart.CandlesticksValueToPixels(1), candles);
  EXPECT_DOUBLE_EQ(chart.TrendCandlesValueToPixels(1), trend);
  EXPECT_DOUBLE_EQ(chart.HeikinAshiValueToPixels(1), heikin);
}

TEST_F(ChartTest, ConversionBeforeTheFirstCalculationFails) {
  EXPECT_THROW(chart.YToCandlesticksScale(10), std::logic_error);
  EXPECT_THROW(chart.HeikinAshiValueToPixels(1), std::logic_error);
}

TEST(QuorvantChartLabels, FormatDateAndMonthName) {
  // Dates are packed as year, month, day: 20240305 gives month 3 and day 5, printed without a
  // leading zero. Odd values are not rejected: day 0 prints as 0, and month 13 has an empty name,
  // which leaves only the space before the 5.
  struct Case {
    int64_t date;
    const char* text;
  } cases[] = {{20240305, "Mar 5"}, {19991231, "Dec 31"}, {20250100, "Jan 0"}, {20251305, " 5"}, {20250910, "Sep 10"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.date);
    EXPECT_EQ(QuorvantChart::formatDate(c.date), c.text);
  }
  EXPECT_EQ(QuorvantChart::monthName(0), "");
  EXPECT_EQ(QuorvantChart::monthName(13), "");
  EXPECT_EQ(QuorvantChart::monthName(9), "Sep");
}

TEST_F(ChartTest, TextColorStandsOut) {
  constexpr uint32_t kWhite = 0x22FFFFFF, kBlack = 0x22000000;
  // Pairs one step apart pin the switch: grey 115 (0x73) still gets white, grey 116 (0x74) gets
  // black. The top byte of the background plays no part, so 0xFF737373 answers like 0x00737373.
  struct Case {
    const char* name;
    uint32_t background;
    uint32_t text;
  } cases[] = {
      {"red 199", 0x00C70000, kWhite},      {"red 200", 0x00C80000, kBlack},
      {"grey 115", 0x00737373, kWhite},     {"grey 116", 0x00747474, kBlack},
      {"pure blue", 0x000000FF, kBlack},    {"transparency ignored", 0xFF737373, kWhite},
      {"black", 0x00000000, kWhite},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(chart.TextColorFor(c.background), c.text);
  }
}
