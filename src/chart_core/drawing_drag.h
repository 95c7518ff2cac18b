#pragma once
// The drag of a drawing after an accepted press: it moves, in memory, what the press
// picked up (a point to the pointer; a whole line, ruler or note by the pointer's travel
// since the reference). Prices are read on the pane kind given, the pane the drawing was
// picked up on. bar is the pointer's bar capped at the last visible bar, with no lower
// bound. Each move gives whether the drawing changed; nothing is saved here.

#include <cstdint>

#include "chart_core/chart_view.h"
#include "store/drawing_items.h"

namespace Quorvant {

struct DrawingDrag {
  // The reference: the bar (two's complement left of bar 0) and the row.
  uint64_t prevIndex = 0;
  double prevY = 0;

  void Start(int64_t bar, int64_t y) {
    prevIndex = static_cast<uint64_t>(bar);
    prevY = static_cast<double>(y);
  }
  // Whole bars from the reference to bar, wrapping.
  int64_t BarsSince(int64_t bar) const { return static_cast<int64_t>(static_cast<uint64_t>(bar) - prevIndex); }

  // The point jumps to the pointer at every call, moved or not; the reference stays.
  static bool MovePoint(const ChartView& view, PriceKind kind, DrawingPoint& point, int64_t y, int64_t bar);
  // Both points by the same travel, so the bar span stays exactly and a level line stays
  // level; the reference follows the pointer when the line moved.
  bool MoveLine(const ChartView& view, PriceKind kind, LineItem& line, int64_t y, int64_t bar);
  // The note keeps the offset from the pointer it was grabbed at.
  bool MoveNote(const ChartView& view, PriceKind kind, NoteItem& note, int64_t y, int64_t bar);

 private:
  // The bars and the price travelled since the reference; false when the pointer did not
  // move or the price difference is not finite.
  bool Travel(const ChartView& view, PriceKind kind, int64_t y, int64_t bar, int64_t& bars, double& price) const;
};

}  // namespace Quorvant
