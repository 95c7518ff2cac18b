#pragma once
// The drawing tools. A press of an armed tool at canvas (bar, y) places a new drawing at
// the pointer: the bar under x and the price at row y on the pane kind given (the pane
// the press chose), and starts the drag there. Each press gives the new drawing, or null
// with nothing changed when that price is not a finite number (a band of zero height).
// The release of a sloped trendline or gain ruler being drawn keeps or drops it.

#include <cstdint>
#include <memory>

#include "chart_core/chart_view.h"
#include "chart_core/drawing_drag.h"
#include "store/drawing_items.h"

namespace Quorvant {

// The sloped and the horizontal trendline. A sloped line is drawn in one gesture: the
// press puts both points at the pointer and the drag sets the end. A horizontal line is
// placed whole by the press: its end lies one bar right at the same price, so the line
// through its points is level.
struct TrendlineTool {
  bool horizontal = false;

  std::shared_ptr<TrendlineItem> Press(const ChartView& view, PriceKind kind, DrawingDrag& drag, int64_t bar,
                                       int64_t y) const;
  // The release of the sloped line being drawn, the last of lines: a line over no bar is
  // dropped (the files never held it); one drawn leftwards gets its start on the earlier
  // bar, each point with its own price. True when a line was kept: the lines are saved.
  static bool Release(TrendlineList* lines);
};

// The gain ruler: drawn as the sloped trendline, but kept as drawn, also leftwards (a ruler
// measures from its earlier point either way).
struct GainRulerTool {
  static std::shared_ptr<GainRulerItem> Press(const ChartView& view, PriceKind kind, DrawingDrag& drag, int64_t bar,
                                              int64_t y);
  static bool Release(GainRulerList* rulers);
};

// The note: an "Untitled" black note (the record's own defaults) anchored at the pointer.
struct NoteTool {
  static std::shared_ptr<NoteItem> Press(const ChartView& view, PriceKind kind, DrawingDrag& drag, int64_t bar,
                                         int64_t y);
};

// Where a tool press puts its first point; false when the price there is not finite.
// A finite price starts the drag at the press.
bool ToolPoint(const ChartView& view, PriceKind kind, DrawingDrag& drag, int64_t bar, int64_t y, DrawingPoint& at);

}  // namespace Quorvant
