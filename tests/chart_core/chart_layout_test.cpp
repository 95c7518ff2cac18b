/*
 * Exercises the layout that holds a chart's panes in order, each with a type name, a stack of
 * price series and a vertical band. Panes are added first and their bands set by index afterwards,
 * so a band reads 0 until SetChartDimensions has run. Range queries look a pane up by type and
 * scan its highs and lows over a span of bars. The later tests cover the sharing of series between
 * stacks and their owners, and the JSON form of the chart items.
 */
#include "chart_core/chart_layout.h"

#include <gtest/gtest.h>

#include "chart_core/chart_item.h"

using namespace Quorvant;

namespace {

// A price pane whose highs and lows are the given series (open and close copy them).
DoubleSequenceStackPtr PricePane(const Series& highs, const Series& lows) {
  // The highs are at index 1 and the lows at index 2, the same places as in a full set of open,
  // high, low and close. Both series are shared by two slots, not copied per slot.
  auto stack = std::make_shared<DoubleSequenceStack>();
  auto h = std::make_shared<const Series>(highs);
  auto l = std::make_shared<const Series>(lows);
  stack->Sequence = {h, h, l, l};
  return stack;
}

}  // namespace

TEST(ChartLayout, EmptyLayoutReadsZeroEverywhere) {
  ChartLayout layout;
  // Starting from 5 shows that the call writes zeros and does not merely leave the arguments
  // alone.
  double lo = 5, hi = 5;
  layout.CandlesticksMinMax(0, 3, lo, hi);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 0);
  lo = hi = 5;
  layout.HeikinAshiMinMax(0, 3, lo, hi);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 0);
  for (int64_t v : {layout.CandlesticksY1(), layout.CandlesticksY2(), layout.HeikinAshiY1(),
                    layout.HeikinAshiY2(), layout.TrendCandlesY1(), layout.TrendCandlesY2()})
    EXPECT_EQ(v, 0);
}

TEST(ChartLayout, PriceRangeOverBars) {
  ChartLayout layout;
  // A volume pane without series comes first, so the price pane has to be found by its type and
  // not by being at index 0.
  layout.AddChartData("volume", std::make_shared<DoubleSequenceStack>());
  layout.AddChartData("candlesticks", PricePane({10, 12, 11, 3, 4, 20, 1, 30}, {9, 8, 10, 2, 3, 5, 0, 25}));
  struct Case {
    const char* name;
    int64_t first, last;
    double lo, hi;
  } cases[] = {
      {"three bars", 0, 2, 8, 12},
      {"single bar", 5, 5, 5, 20},
      {"last before first takes the first", 7, 5, 25, 30},
  };
  // Bars 0 to 2 have highs 10, 12, 11 and lows 9, 8, 10, which gives 8 to 12. With first 7 and
  // last 5 only bar 7 is read, which gives 25 to 30.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    double lo = -1, hi = -1;
    layout.CandlesticksMinMax(c.first, c.last, lo, hi);
    EXPECT_EQ(lo, c.lo);
    EXPECT_EQ(hi, c.hi);
  }
}

TEST(ChartLayout, TrendCandlesBeforeCandlesticks) {
  ChartLayout layout;
  layout.AddChartData("trendcandles", PricePane({100}, {90}));
  layout.AddChartData("candlesticks", PricePane({10}, {9}));
  layout.SetChartDimensions(0, 40, 200);
  layout.SetChartDimensions(1, 215, 300);
  double lo, hi;
  // The range comes from the trend candles ahead of the candlesticks, 90 to 100 and not 9 to 10,
  // while the rows below still come from each type's own pane.
  layout.CandlesticksMinMax(0, 0, lo, hi);
  EXPECT_EQ(lo, 90);
  EXPECT_EQ(hi, 100);
  EXPECT_EQ(layout.CandlesticksY1(), 215);
  EXPECT_EQ(layout.CandlesticksY2(), 300);
  EXPECT_EQ(layout.TrendCandlesY1(), 40);
}

TEST(ChartLayout, FirstOfTwoHeikinAshiPanes) {
  ChartLayout layout;
  layout.AddChartData("heikinashi", PricePane({7}, {6}));
  layout.AddChartData("heikinashi", PricePane({70}, {60}));
  EXPECT_EQ(layout.HeikinAshiY1(), 0) << "calculated but not painted";
  layout.SetChartDimensions(0, 40, 100);
  layout.SetChartDimensions(1, 115, 200);
  double lo, hi;
  // Both the range and the rows must come from the same pane, the first one. Mixing them would put
  // prices of one pane on the rows of the other.
  layout.HeikinAshiMinMax(0, 0, lo, hi);
  EXPECT_EQ(lo, 6);
  EXPECT_EQ(hi, 7);
  EXPECT_EQ(layout.HeikinAshiY1(), 40);
  EXPECT_EQ(layout.HeikinAshiY2(), 100);
}

TEST(ChartLayout, OutOfRangeErrorsReachTheCaller) {
  ChartLayout layout;
  layout.AddChartData("candlesticks", PricePane({10, 11}, {9, 8}));
  // There is one pane, so index 1 is refused, and the band of pane 0 stays as it was.
  EXPECT_THROW(layout.SetChartDimensions(1, 40, 50), std::out_of_range);
  EXPECT_EQ(layout.Y1[0], 0);
  double lo = -1, hi = -1;
  // The first bar is already past the two bars of the pane. The outputs were set to 0 before the
  // throw, so a caller that catches the error does not see its old -1.
  EXPECT_THROW(layout.CandlesticksMinMax(5, 6, lo, hi), std::out_of_range);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 0);
  // Here bars 0 and 1 are read before bar 2 fails, so the outputs hold the range so far, 8 to 11.
  // After a throw they are not a valid range for the span asked for.
  EXPECT_THROW(layout.CandlesticksMinMax(0, 3, lo, hi), std::out_of_range);
  EXPECT_EQ(lo, 8);
  EXPECT_EQ(hi, 11);

  ChartLayout shortPane;
  auto stack = std::make_shared<DoubleSequenceStack>();
  // Two series leave index 2, the lows, absent, so even a single bar cannot be read.
  stack->Sequence = {std::make_shared<const Series>(Series{1}), std::make_shared<const Series>(Series{1})};
  shortPane.AddChartData("candlesticks", stack);
  EXPECT_THROW(shortPane.CandlesticksMinMax(0, 0, lo, hi), std::out_of_range);
}

TEST(DoubleSequenceStack, SharesItsSeriesAndRefusesNonSeries) {
  auto owner = std::make_shared<std::pair<int, Series>>(1, Series{1, 2, 3});
  DoubleSequenceStack stack;
  // ShareSeries points at the series inside the owner without copying it. That is why the
  // addresses match and the later write of 42 is seen through the stack.
  stack.Sequence.push_back(ShareSeries(owner, owner->second));
  stack.Sequence.push_back(nullptr);
  EXPECT_EQ(&stack.GetArray(0), &owner->second);
  owner->second[1] = 42;
  EXPECT_EQ(stack.Value(0, 1), 42);
  EXPECT_THROW(stack.Value(0, 3), std::out_of_range);
  EXPECT_THROW(stack.GetArray(2), std::out_of_range);
  // Slot 1 exists but holds null, which is a different error from an index past the end.
  EXPECT_THROW(stack.GetArray(1), std::invalid_argument);
}

TEST(ChartItem, ReadsWritesAndCopies) {
  // The entry without a chart name and the bare 7 are dropped, while the height that is not a
  // number is read as 0 and its item kept. Two of the four entries remain.
  auto items = ChartItemsFromJson(Platform::Json::parse(
      R"([{"chart":"rsi","height":0.1},{"height":2},7,{"chart":"volume","height":"x"}])"));
  ASSERT_TRUE(items);
  ASSERT_EQ(items->size(), 2u);
  EXPECT_EQ(ChartItemsToJson(*items).dump(), R"([{"chart":"rsi","height":0.1},{"chart":"volume","height":0.0}])");
  // The copy has items of its own. If it shared the pointers, the new height of 0.5 would show in
  // the original list.
  auto copy = CopyChartItems(*items);
  (*copy)[0]->Height = 0.5;
  EXPECT_EQ((*items)[0]->Height, 0.1);
  EXPECT_FALSE(ChartItemsFromJson(Platform::Json::object()));
}

TEST(ChartLayout, PriceRangePassesOverAPaneWithoutSeries) {
  ChartLayout layout;
  // Both empty stacks must be skipped without a throw. The price range then falls to the trend
  // candles, and the Heikin-Ashi range, with no other pane to turn to, is 0 to 0.
  layout.AddChartData("candlesticks", std::make_shared<DoubleSequenceStack>());
  layout.AddChartData("heikinashi", std::make_shared<DoubleSequenceStack>());
  layout.AddChartData("trendcandles", PricePane({10, 12}, {9, 8}));
  double lo = -1, hi = -1;
  layout.CandlesticksMinMax(0, 1, lo, hi);
  EXPECT_EQ(lo, 8);
  EXPECT_EQ(hi, 12);
  layout.HeikinAshiMinMax(0, 1, lo, hi);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 0);
}
