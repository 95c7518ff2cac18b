#pragma once
// What the presses selected, which the drag, the release, the double-click and the chart's
// menu act on, and the press with no tool armed that picks a drawing up.

#include <cstdint>
#include <memory>
#include <vector>

#include "chart_core/chart_view.h"
#include "chart_core/drawing_drag.h"
#include "chart_core/drawing_hits.h"
#include "store/drawing_items.h"

namespace Quorvant {

// The lists of the period shown; null where no period is shown.
struct ShownDrawings {
  const TrendlineList* lines = nullptr;
  const GainRulerList* rulers = nullptr;
  const NoteList* notes = nullptr;
};

struct DrawingSelection {
  // The drawings (a point as a handle that keeps its item alive). point: a trendline's
  // end point, the end of a line or gain ruler being drawn, or a new note's anchor;
  // rulerPoint: a gain ruler's end point. The release clears point.
  std::shared_ptr<DrawingPoint> point;
  std::shared_ptr<TrendlineItem> line;
  std::shared_ptr<DrawingPoint> rulerPoint;
  std::shared_ptr<GainRulerItem> ruler;
  std::shared_ptr<NoteItem> note;
  // Their places in the shown period's lists, -1 for none.
  int64_t lineIndex = -1;
  int64_t rulerIndex = -1;
  int64_t noteIndex = -1;
  // The pane of the drawing hit last or placed.
  DrawingHits::PaneFlags pane;
  // The drag's reference at the press, moved on by the drag.
  DrawingDrag drag;

  // A hit on the list: the pane flags set to its pane and index to its place (-1 for
  // none); the list's own item, or null. A miss keeps the flags.
  template <class Item>
  std::shared_ptr<Item> Take(const DrawingHits::Hit& hit, const std::vector<std::shared_ptr<Item>>* items,
                             int64_t& index) {
    index = hit.index;
    pane.Take(hit);
    if (!hit) return nullptr;
    return (*items)[static_cast<size_t>(hit.index)];
  }
  // The hit point as a handle that shares its item's ownership, or null.
  template <class Item>
  std::shared_ptr<DrawingPoint> TakePoint(const DrawingHits::Hit& hit,
                                          const std::vector<std::shared_ptr<Item>>* items) {
    int64_t index = -1;
    const std::shared_ptr<Item> item = Take(hit, items, index);
    if (!item) return nullptr;
    return {item, hit.point};
  }
};

// What a press with no tool armed picked up.
struct Pickup {
  enum class Kind { None, Trendline, GainRuler, Note };
  // The drawings the release saves.
  Kind saves = Kind::None;
  // A drawing was picked up: the read-out goes.
  bool picked = false;
  // Nothing was (or only a gain ruler's end point): the drag scrolls the chart.
  bool moveChart = false;
};

// The press at canvas (x, y) with no tool armed; the trendline and gain-ruler indexes
// start at -1, as on every press. It picks up, in this order, the divider
// under the pointer (onDivider: the drag moves it, and no drawing), a trendline's end
// point, a trendline, a gain ruler (with its end point) or a note, or else nothing. Each
// step writes the references it tests and those tested before it, so the drag and the
// release (which test them in this order) act on what this press picked up. The drag's
// reference is set to the pointer except on a divider (its row only) and on an end point
// (kept: the point is set where the pointer is, not shifted).
Pickup PickUp(const ChartView& view, const ShownDrawings& shown, bool onDivider, int64_t x, int64_t y,
              DrawingSelection& selection);

}  // namespace Quorvant
