// The drag of a drawing: a point set to the pointer, or a line, ruler or note moved by
// the pointer's travel on the scale of the pane it was picked up on.
#include "chart_core/drawing_drag.h"

#include <cmath>

namespace Quorvant {

namespace {

// a + b in 64-bit arithmetic that wraps instead of overflowing.
int64_t WrappingAdd(int64_t a, int64_t b) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}

}  // namespace

bool DrawingDrag::MovePoint(const ChartView& view, PriceKind kind, DrawingPoint& point, int64_t y, int64_t bar) {
  const double price = view.PriceAt(kind, y);
  if (!std::isfinite(price)) return false;
  point.SetBar(bar);
  point.y = price;
  return true;
}

bool DrawingDrag::Travel(const ChartView& view, PriceKind kind, int64_t y, int64_t bar, int64_t& bars,
                         double& price) const {
  bars = BarsSince(bar);
  if (bars == 0 && static_cast<double>(y) == prevY) return false;
  // Both rows on the pane's present range and band.
  const PriceScale scale = view.ScaleOf(kind);
  price = scale.PriceAt(y) - scale.PriceAt(static_cast<int64_t>(prevY));
  return std::isfinite(price);
}

bool DrawingDrag::MoveLine(const ChartView& view, PriceKind kind, LineItem& line, int64_t y, int64_t bar) {
  int64_t bars = 0;
  double price = 0;
  if (!Travel(view, kind, y, bar, bars, price)) return false;
  const double startY = line.Start.y + price;
  const double endY = line.End.y + price;
  if (!std::isfinite(startY) || !std::isfinite(endY)) return false;
  line.Start.SetBar(WrappingAdd(line.Start.x, bars));
  line.End.SetBar(WrappingAdd(line.End.x, bars));
  line.Start.y = startY;
  line.End.y = endY;
  Start(bar, y);
  return true;
}

bool DrawingDrag::MoveNote(const ChartView& view, PriceKind kind, NoteItem& note, int64_t y, int64_t bar) {
  int64_t bars = 0;
  double price = 0;
  if (!Travel(view, kind, y, bar, bars, price)) return false;
  const double anchorY = price + note.Pos.y;
  if (!std::isfinite(anchorY)) return false;
  note.Pos.SetBar(WrappingAdd(note.Pos.x, bars));
  note.Pos.y = anchorY;
  Start(bar, y);
  return true;
}

}  // namespace Quorvant
