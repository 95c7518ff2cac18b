#include <cmath>
#include <limits>

#include "chart_fixture.h"

using namespace ChartTestSupport;

// The named conversions answer from the view, each on its own pane kind.
TEST_F(ChartTest, ConversionsAskTheViewOfTheirPane) {
  auto layout = std::make_shared<Quorvant::ChartLayout>();
  const std::pair<const char*, std::pair<int64_t, int64_t>> panes[] = {
      {"trendcandles", {40, 140}}, {"candlesticks", {155, 355}}, {"heikinashi", {370, 420}}};
  for (const auto& [type, band] : panes) {
    auto stack = std::make_shared<Quorvant::DoubleSequenceStack>();
    auto h = std::make_shared<const Quorvant::Series>(Quorvant::Series{500, 110, 104, 900});
    auto l = std::make_shared<const Quorvant::Series>(Quorvant::Series{1, 103, 100, 2});
    stack->Sequence = {l, h, l, h};
    layout->AddChartData(type, stack);
    layout->SetChartDimensions(layout->Count() - 1, band.first, band.second);
  }
  Quorvant::ChartView& view = QuorvantChartProbe::View(chart);
  view.layout = layout;
  view.startIndex = 1;
  view.endIndex = 2;
  using K = Quorvant::PriceKind;
  EXPECT_DOUBLE_EQ(chart.YToCandlesticksScale(200), view.PriceAt(K::Candlesticks, 200));
  EXPECT_DOUBLE_EQ(chart.YToTrendCandlesScale(90), view.PriceAt(K::TrendCandles, 90));
  EXPECT_DOUBLE_EQ(chart.YToHeikinAshiScale(400), view.PriceAt(K::HeikinAshi, 400));
  EXPECT_DOUBLE_EQ(chart.CandlesticksValueToPixels(1), 20);
  EXPECT_DOUBLE_EQ(chart.TrendCandlesValueToPixels(1), 10);
  EXPECT_DOUBLE_EQ(chart.HeikinAshiValueToPixels(1), 5);
}

TEST_F(ChartTest, ConversionBeforeTheFirstCalculationFails) {
  EXPECT_THROW(chart.YToCandlesticksScale(10), std::logic_error);
  EXPECT_THROW(chart.HeikinAshiValueToPixels(1), std::logic_error);
}

TEST(QuorvantChartLabels, FormatDateAndMonthName) {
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
