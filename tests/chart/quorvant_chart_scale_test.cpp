#include <cmath>
#include <limits>

#include "chart_fixture.h"

using namespace ChartTestSupport;

namespace {

using Quorvant::Series;

Quorvant::DoubleSequenceStackPtr PricePane(const Series& highs, const Series& lows) {
  auto stack = std::make_shared<Quorvant::DoubleSequenceStack>();
  auto h = std::make_shared<const Series>(highs);
  auto l = std::make_shared<const Series>(lows);
  stack->Sequence = {l, h, l, h};
  return stack;
}

class ScaleTest : public ChartTest {
 protected:
  // Panes of the given types over the same bars: lows 100 and highs 110 over bars 1..2.
  void Panes(std::initializer_list<std::pair<const char*, std::pair<int64_t, int64_t>>> panes) {
    auto layout = std::make_shared<Quorvant::ChartLayout>();
    for (const auto& [type, band] : panes) {
      layout->AddChartData(type, PricePane({500, 110, 104, 900}, {1, 103, 100, 2}));
      layout->SetChartDimensions(layout->Count() - 1, band.first, band.second);
    }
    QuorvantChartProbe::Layout(chart) = layout;
    chart.mStartIndex = 1;
    chart.mEndIndex = 2;
  }
};

}  // namespace

TEST_F(ScaleTest, CandlesticksRowsAndPrices) {
  Panes({{"candlesticks", {40, 240}}});
  struct RowCase {
    int64_t y;
    double price;
  } rows[] = {{40, 110}, {240, 100}, {140, 105}, {250, 99.5}, {30, 110.5}};
  for (const auto& c : rows) {
    SCOPED_TRACE(c.y);
    EXPECT_DOUBLE_EQ(chart.YToCandlesticksScale(c.y), c.price);
  }
  struct LengthCase {
    double difference, pixels;
  } lengths[] = {{1, 20}, {0.25, 5}, {-1, -20}};
  for (const auto& c : lengths) {
    SCOPED_TRACE(c.difference);
    EXPECT_DOUBLE_EQ(chart.CandlesticksValueToPixels(c.difference), c.pixels);
  }
}

TEST_F(ScaleTest, TrendCandlesAboveCandlesticksShareTheRange) {
  Panes({{"trendcandles", {40, 140}}, {"candlesticks", {155, 355}}});
  EXPECT_DOUBLE_EQ(chart.YToTrendCandlesScale(40), 110);
  EXPECT_DOUBLE_EQ(chart.YToTrendCandlesScale(140), 100);
  EXPECT_DOUBLE_EQ(chart.TrendCandlesValueToPixels(1), 10);
  EXPECT_DOUBLE_EQ(chart.YToCandlesticksScale(155), 110);
  EXPECT_DOUBLE_EQ(chart.YToCandlesticksScale(355), 100);
  EXPECT_DOUBLE_EQ(chart.CandlesticksValueToPixels(1), 20);
}

TEST_F(ScaleTest, HeikinAshiOwnPane) {
  Panes({{"candlesticks", {40, 100}}, {"heikinashi", {115, 315}}});
  EXPECT_DOUBLE_EQ(chart.YToHeikinAshiScale(215), 105);
  EXPECT_DOUBLE_EQ(chart.HeikinAshiValueToPixels(2), 40);
}

TEST_F(ScaleTest, MissingPaneGivesNotANumber) {
  Panes({{"candlesticks", {40, 240}}});
  EXPECT_TRUE(std::isnan(chart.YToHeikinAshiScale(100)));
  EXPECT_TRUE(std::isnan(chart.HeikinAshiValueToPixels(1)));
}

TEST_F(ScaleTest, FlatRangeAndFlatBand) {
  auto layout = std::make_shared<Quorvant::ChartLayout>();
  layout->AddChartData("candlesticks", PricePane({7}, {7}));
  layout->SetChartDimensions(0, 40, 240);
  QuorvantChartProbe::Layout(chart) = layout;
  chart.mStartIndex = chart.mEndIndex = 0;
  EXPECT_DOUBLE_EQ(chart.YToCandlesticksScale(10), 7);
  EXPECT_DOUBLE_EQ(chart.YToCandlesticksScale(300), 7);
  EXPECT_EQ(chart.CandlesticksValueToPixels(1), std::numeric_limits<double>::infinity());

  Panes({{"candlesticks", {50, 50}}});
  EXPECT_EQ(chart.CandlesticksValueToPixels(1), 0);
  EXPECT_TRUE(std::isinf(chart.YToCandlesticksScale(40)));
  EXPECT_TRUE(std::isnan(chart.YToCandlesticksScale(50)));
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
