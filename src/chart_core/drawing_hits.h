#pragma once
// The hit tests of the drawings on a view, at canvas (x, y). Each looks only in the first
// price pane (candlesticks, Heikin-Ashi, trend candles, in this order) whose band holds y,
// and only while the bar under x is at most the last visible bar; it tries the items
// newest first and gives the first within reach. Reaches are vertical, measured on that
// pane's scale: 10 pixels, 15 for notes. A null or empty list, or a view that takes no
// pointer, gives no hit.

#include <cstdint>

#include "chart_core/chart_view.h"
#include "store/drawing_items.h"

namespace Quorvant::DrawingHits {

// What a test found: the item's place in its list (-1 for none), the pane it was hit in,
// and for the point tests the point hit, which lies in the item at index.
struct Hit {
  int64_t index = -1;
  PriceKind kind = PriceKind::Candlesticks;
  DrawingPoint* point = nullptr;
  explicit operator bool() const { return index >= 0; }
};

// The price pane of the drawing hit last or the last tool press: the Heikin-Ashi and the
// trend-candle flag, both false for candlesticks.
struct PaneFlags {
  bool heikinAshi = false;
  bool trendCandles = false;
  // The pane the flags name; the trend-candle flag wins where both are set.
  PriceKind Kind() const;
  void Select(PriceKind kind);
  // A hit sets the flags to its pane; a miss keeps them.
  void Take(const Hit& hit);
  bool operator==(const PaneFlags&) const = default;
};

Hit TrendlineAt(const ChartView& view, const TrendlineList* lines, int64_t x, int64_t y);
// An end point of a sloped trendline on the bar under x, "start" first.
Hit TrendlinePointAt(const ChartView& view, const TrendlineList* lines, int64_t x, int64_t y);
Hit GainRulerPointAt(const ChartView& view, const GainRulerList* rulers, int64_t x, int64_t y);
// A gain ruler whose bars (both ends included) hold the bar under x.
Hit GainRulerAt(const ChartView& view, const GainRulerList* rulers, int64_t x, int64_t y);
// A note anchored on the bar under x or up to ten bars left of it.
Hit NoteAt(const ChartView& view, const NoteList* notes, int64_t x, int64_t y);

}  // namespace Quorvant::DrawingHits
