/*
 * Verifies the conversion between pixel rows and prices for each kind of price pane. A view takes
 * its price range from the bars between startIndex and endIndex and maps it on the pane's band,
 * the highest price at the top row and the lowest at the bottom. PriceAt goes from a row to a
 * price, and ScaleOf(...).Pixels goes from a price difference to a length in rows. The last tests
 * fix the results when the pane, the range, the band or the whole layout is missing or empty.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <memory>
#include <stdexcept>
#include <utility>

#include "chart_core/chart_view.h"

namespace {

using Quorvant::ChartView;
using Quorvant::PriceKind;
using Quorvant::Series;

// Open and close copy the lows and the highs here, so the high and low slots at index 1 and 2
// still hold the full range.
Quorvant::DoubleSequenceStackPtr PricePane(const Series& highs, const Series& lows) {
  auto stack = std::make_shared<Quorvant::DoubleSequenceStack>();
  auto h = std::make_shared<const Series>(highs);
  auto l = std::make_shared<const Series>(lows);
  stack->Sequence = {l, h, l, h};
  return stack;
}

// Panes of the given types over the same bars: lows 100 and highs 110 over bars 1..2.
ChartView Panes(std::initializer_list<std::pair<const char*, std::pair<int64_t, int64_t>>> panes) {
  ChartView view;
  view.layout = std::make_shared<Quorvant::ChartLayout>();
  for (const auto& [type, band] : panes) {
    // Bars 0 and 3 carry extremes, highs of 500 and 900 and lows of 1 and 2, which would spoil the
    // range if a bar outside 1 to 2 were read.
    view.layout->AddChartData(type, PricePane({500, 110, 104, 900}, {1, 103, 100, 2}));
    view.layout->SetChartDimensions(view.layout->Count() - 1, band.first, band.second);
  }
  view.startIndex = 1;
  view.endIndex = 2;
  return view;
}

double Pixels(const ChartView& view, PriceKind kind, double difference) {
  return view.ScaleOf(kind).Pixels(difference);
}

}  // namespace

TEST(ChartViewScale, CandlesticksRowsAndPrices) {
  // 200 rows cover 10 price units, so one unit is 20 rows. Row 140 is 100 rows below the top,
  // hence 110 - 100 / 20 = 105. Rows outside the band continue the same line: row 250 gives 99.5.
  const ChartView view = Panes({{"candlesticks", {40, 240}}});
  struct RowCase {
    int64_t y;
    double price;
  } rows[] = {{40, 110}, {240, 100}, {140, 105}, {250, 99.5}, {30, 110.5}};
  for (const auto& c : rows) {
    SCOPED_TRACE(c.y);
    EXPECT_DOUBLE_EQ(view.PriceAt(PriceKind::Candlesticks, c.y), c.price);
  }
  struct LengthCase {
    double difference, pixels;
  } lengths[] = {{1, 20}, {0.25, 5}, {-1, -20}};
  // The length keeps the sign of the difference, so -1 gives -20.
  for (const auto& c : lengths) {
    SCOPED_TRACE(c.difference);
    EXPECT_DOUBLE_EQ(Pixels(view, PriceKind::Candlesticks, c.difference), c.pixels);
  }
}

TEST(ChartViewScale, TrendCandlesAboveCandlesticksShareTheRange) {
  // The two bands have different heights, 100 and 200 rows, over one range of 10 units. One unit
  // is therefore 10 rows on the trend candles and 20 on the candlesticks.
  const ChartView view = Panes({{"trendcandles", {40, 140}}, {"candlesticks", {155, 355}}});
  EXPECT_DOUBLE_EQ(view.PriceAt(PriceKind::TrendCandles, 40), 110);
  EXPECT_DOUBLE_EQ(view.PriceAt(PriceKind::TrendCandles, 140), 100);
  EXPECT_DOUBLE_EQ(Pixels(view, PriceKind::TrendCandles, 1), 10);
  EXPECT_DOUBLE_EQ(view.PriceAt(PriceKind::Candlesticks, 155), 110);
  EXPECT_DOUBLE_EQ(view.PriceAt(PriceKind::Candlesticks, 355), 100);
  EXPECT_DOUBLE_EQ(Pixels(view, PriceKind::Candlesticks, 1), 20);
}

TEST(ChartViewScale, HeikinAshiOwnPane) {
  const ChartView view = Panes({{"candlesticks", {40, 100}}, {"heikinashi", {115, 315}}});
  // Row 215 is 100 rows below the top of a band of 200, halfway down the range.
  EXPECT_DOUBLE_EQ(view.PriceAt(PriceKind::HeikinAshi, 215), 105);
  EXPECT_DOUBLE_EQ(Pixels(view, PriceKind::HeikinAshi, 2), 40);
}

// Each kind reads its own band over the shared range (lows 100, highs 110).
TEST(ChartViewScale, EachKindOnItsOwnPane) {
  const ChartView view =
      Panes({{"trendcandles", {40, 140}}, {"candlesticks", {155, 355}}, {"heikinashi", {370, 420}}});
  EXPECT_DOUBLE_EQ(Pixels(view, PriceKind::Candlesticks, 1), 20);
  EXPECT_DOUBLE_EQ(Pixels(view, PriceKind::TrendCandles, 1), 10);
  EXPECT_DOUBLE_EQ(Pixels(view, PriceKind::HeikinAshi, 1), 5);
  EXPECT_DOUBLE_EQ(view.PriceAt(PriceKind::TrendCandles, 90), 105);
  EXPECT_DOUBLE_EQ(view.PriceAt(PriceKind::HeikinAshi, 420), 100);
}

TEST(ChartViewScale, MissingPaneGivesNotANumber) {
  const ChartView view = Panes({{"candlesticks", {40, 240}}});
  // There is no fallback to the candlesticks. Callers have to check for a finite price before they
  // use the result.
  EXPECT_TRUE(std::isnan(view.PriceAt(PriceKind::HeikinAshi, 100)));
  EXPECT_TRUE(std::isnan(Pixels(view, PriceKind::HeikinAshi, 1)));
}

TEST(ChartViewScale, FlatRangeAndFlatBand) {
  ChartView view;
  view.layout = std::make_shared<Quorvant::ChartLayout>();
  view.layout->AddChartData("candlesticks", PricePane({7}, {7}));
  view.layout->SetChartDimensions(0, 40, 240);
  // With a range of zero height every row has the price 7, while a price difference of 1 is 200 /
  // 0 rows, which is infinity.
  EXPECT_DOUBLE_EQ(view.PriceAt(PriceKind::Candlesticks, 10), 7);
  EXPECT_DOUBLE_EQ(view.PriceAt(PriceKind::Candlesticks, 300), 7);
  EXPECT_EQ(Pixels(view, PriceKind::Candlesticks, 1), std::numeric_limits<double>::infinity());

  view = Panes({{"candlesticks", {50, 50}}});
  // A band without rows is the reverse: any difference is 0 rows long. Row 40 lies 10 rows off the
  // band and divides by zero to infinity, and row 50 lies on it and gives 0 / 0, not a number.
  EXPECT_EQ(Pixels(view, PriceKind::Candlesticks, 1), 0);
  EXPECT_TRUE(std::isinf(view.PriceAt(PriceKind::Candlesticks, 40)));
  EXPECT_TRUE(std::isnan(view.PriceAt(PriceKind::Candlesticks, 50)));
}

TEST(ChartViewScale, NoLayoutFails) {
  const ChartView view;
  // ScaleOf throws when there is no layout, whereas PriceKindAt answers with an empty optional, so
  // a lookup by row can be made before anything is laid out.
  EXPECT_THROW(view.ScaleOf(PriceKind::Candlesticks), std::logic_error);
  EXPECT_FALSE(view.PriceKindAt(10).has_value());
}
