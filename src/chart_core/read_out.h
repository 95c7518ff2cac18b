#pragma once
// The read-out beside the pointer: over the first candlestick or trend-candle pane, the
// security's title, the date of the bar under the pointer and the values of every pane at
// that bar, in pane order, then in developer mode the developer series in a fixed order.

#include <QString>
#include <cstdint>

#include "chart_core/chart_item.h"
#include "chart_core/chart_view.h"

namespace Quorvant {

// What the read-out reads besides the view.
struct ReadOutState {
  const ChartItemList* panes = nullptr;  // the chart items, top to bottom; null for none
  // An armed tool or a selection holds the pointer: no read-out.
  bool pointerTaken = false;
  bool devMode = false;  // the developer lines
};

// The read-out for a pointer at canvas (x, y): the title, the date of the bar under x and
// the lines of every pane at that bar, joined by "\n". Empty off the first candlestick
// and trend-candle pane (the candlesticks win where both bands hold y), outside the bar's
// low-to-high range, past the series' end or while the pointer is taken.
QString ReadOutText(const ChartView& view, const ReadOutState& state, int64_t x, int64_t y);

}  // namespace Quorvant
