#pragma once
// Drawing tests on a view built by value: the three price panes and an indicator pane,
// every price pane spanning the prices 0 to 256 on 256 rows: one row a price unit, and
// every row's price and every distance exact in binary.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "chart_core/chart_view.h"
#include "chart_core/drawing_makers.h"

namespace ChartTestSupport {

// A price pane of the view: its place in the layout, its band and its kind.
struct PricePaneRows {
  const char* name;
  int pane;
  int64_t top, bottom;
  Quorvant::PriceKind kind;
  // The row of a price: the bottom row is 0, the top row 256.
  int64_t Row(double price) const { return bottom - static_cast<int64_t>(price); }
};

inline const std::vector<PricePaneRows>& ViewPricePanes() {
  using Quorvant::PriceKind;
  static const std::vector<PricePaneRows> panes = {{"candlesticks", 0, 40, 296, PriceKind::Candlesticks},
                                                   {"heikinashi", 1, 316, 572, PriceKind::HeikinAshi},
                                                   {"trendcandles", 2, 592, 848, PriceKind::TrendCandles}};
  return panes;
}

// A price pane's four series (open, high, low, close) over bars, highs at high and lows at low.
inline Quorvant::DoubleSequenceStackPtr PriceStack(size_t bars, double high, double low) {
  auto stack = std::make_shared<Quorvant::DoubleSequenceStack>();
  const auto highs = std::make_shared<const Quorvant::Series>(bars, high);
  const auto lows = std::make_shared<const Quorvant::Series>(bars, low);
  stack->Sequence = {lows, highs, lows, highs};
  return stack;
}

// A daily series of the given number of bars (only its length is read here).
inline Quorvant::SecurityPtr Bars(int bars) {
  auto security = std::make_shared<Quorvant::Security>();
  for (int i = 0; i < bars; ++i) security->AddDayRecord(static_cast<uint32_t>(20240101 + i), 100, 200, 0, 100, 1000);
  return security;
}

// Candlesticks over rows 40..296, Heikin-Ashi 316..572, trend candles 592..848 and rsi
// 868..968, dividers 7 rows below each band but the last (303, 579, 855); bars 0..149 of
// 300 in columns of 5. The highs are 256 and the lows 0 in both price ranges.
inline Quorvant::ChartView PricePaneView() {
  Quorvant::ChartView view;
  view.period = Bars(300);
  view.startIndex = 0;
  view.endIndex = 149;
  view.dayWidth = 5;
  view.graphWidth = 750;
  view.layout = std::make_shared<Quorvant::ChartLayout>();
  const char* types[] = {"candlesticks", "heikinashi", "trendcandles", "rsi"};
  const std::pair<int64_t, int64_t> bands[] = {{40, 296}, {316, 572}, {592, 848}, {868, 968}};
  for (size_t i = 0; i < 4; ++i) {
    view.layout->AddChartData(types[i], PriceStack(300, 256, 0));
    view.layout->SetChartDimensions(static_cast<int64_t>(i), bands[i].first, bands[i].second);
    if (i < 3) view.dividers.push_back(bands[i].second + 7);
  }
  return view;
}

// The price range of pane p's kind made flat at 100 (trend candles share the candlesticks' range).
inline void FlatRange(Quorvant::ChartView& view, const PricePaneRows& p) {
  const size_t pane = p.kind == Quorvant::PriceKind::HeikinAshi ? 1 : 0;
  view.layout->Data.at(pane) = PriceStack(300, 100, 100);
}

// A drawing point as (bar, price).
using Point = std::pair<int64_t, double>;
inline Point Of(const Quorvant::DrawingPoint& p) { return {p.x, p.y}; }

// A pointer at the middle of bar's column.
inline int64_t XOf(const Quorvant::ChartView& view, int64_t bar) {
  return static_cast<int64_t>((static_cast<double>(bar - view.startIndex) + 0.5) * view.dayWidth);
}

}  // namespace ChartTestSupport
