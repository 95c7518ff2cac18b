// The drag after an accepted press: it moves, in memory, what the press picked up (a
// point to the pointer, a whole line, ruler or note by the pointer's travel), or else
// moves the grabbed pane divider or scrolls the chart. Prices are read on the pane the
// flags name, so a drawing moves on the scale it was picked up on. Nothing is saved here:
// the release writes what the gesture changed.
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <limits>

#include "chart/quorvant_chart.h"

namespace {

// a + b in 64-bit arithmetic that wraps instead of overflowing.
int64_t WrappingAdd(int64_t a, int64_t b) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}

}  // namespace

void QuorvantChart::canChart_MouseDrag(ChartCanvas*, int64_t x, int64_t y) {
  if (!mView.TakesPointer()) return;
  // Capped at the last bar shown, with no lower bound: left of bar 0 it is negative.
  const int64_t bar = std::min(mView.BarAt(x), mView.endIndex);
  // The order in which the press tested them: a later kind only when the earlier are null.
  if (mSelectedPoint) return DragPoint(*mSelectedPoint, y, bar);
  if (mSelectedTLine) return DragLine(*mSelectedTLine, y, bar);
  if (mSelectedGRPoint) return DragPoint(*mSelectedGRPoint, y, bar);
  if (mSelectedGRuler) return DragLine(*mSelectedGRuler, y, bar);
  if (mSelectedNote) return DragNote(*mSelectedNote, y, bar);
  DragView(x, y, bar);
}

void QuorvantChart::DragPoint(Quorvant::DrawingPoint& point, int64_t y, int64_t bar) {
  // The point jumps to the pointer at every event, moved or not.
  const double price = mView.PriceAt(SelectedPriceKind(), y);
  if (!std::isfinite(price)) return;
  point.SetBar(bar);
  point.y = price;
  Repaint(SpoiledLayout);
}

bool QuorvantChart::Travel(int64_t y, int64_t bar, int64_t& bars, double& price) const {
  bars = static_cast<int64_t>(static_cast<uint64_t>(bar) - mPrevIndex);
  if (bars == 0 && static_cast<double>(y) == mPrevY) return false;
  // Both rows on the pane's present range and band.
  const PriceScale scale = mView.ScaleOf(SelectedPriceKind());
  price = scale.PriceAt(y) - scale.PriceAt(static_cast<int64_t>(mPrevY));
  return std::isfinite(price);
}

void QuorvantChart::DragLine(Quorvant::LineItem& line, int64_t y, int64_t bar) {
  int64_t bars = 0;
  double price = 0;
  if (!Travel(y, bar, bars, price)) return;
  // Both points get the same deltas: the bar span stays exactly, a level line stays level.
  const double startY = line.Start.y + price;
  const double endY = line.End.y + price;
  if (!std::isfinite(startY) || !std::isfinite(endY)) return;
  line.Start.SetBar(WrappingAdd(line.Start.x, bars));
  line.End.SetBar(WrappingAdd(line.End.x, bars));
  line.Start.y = startY;
  line.End.y = endY;
  Repaint(SpoiledLayout);
  mPrevIndex = static_cast<uint64_t>(bar);
  mPrevY = static_cast<double>(y);
}

void QuorvantChart::DragNote(Quorvant::NoteItem& note, int64_t y, int64_t bar) {
  int64_t bars = 0;
  double price = 0;
  if (!Travel(y, bar, bars, price)) return;
  // The note keeps the offset from the pointer it was grabbed at.
  const double anchorY = price + note.Pos.y;
  if (!std::isfinite(anchorY)) return;
  note.Pos.SetBar(WrappingAdd(note.Pos.x, bars));
  note.Pos.y = anchorY;
  Repaint(SpoiledLayout);
  mPrevIndex = static_cast<uint64_t>(bar);
  mPrevY = static_cast<double>(y);
}

void QuorvantChart::DragView(int64_t x, int64_t y, int64_t bar) {
  if (mDividerIndex >= 0) {
    // MoveChartDivider keeps both panes at their least share and repaints when it moved.
    const auto rows = static_cast<int64_t>(static_cast<double>(y) - mPrevY);
    MoveChartDivider(mDividerIndex, rows);
    // Advanced also when refused, so a refused step is not carried over.
    mPrevY = static_cast<double>(y);
    return;
  }
  if (!mMoveChart) return;
  const auto bars = static_cast<int64_t>(static_cast<uint64_t>(bar) - mPrevIndex);
  if (bars == 0) return;
  // Moving right by k bars brings k earlier bars into view; the scroll bar keeps its
  // range, and its change repaints the chart.
  constexpr auto kMost = static_cast<int64_t>(std::numeric_limits<int>::max());
  const int64_t value = std::clamp(static_cast<int64_t>(mScrollDays->value()) - bars, -kMost, kMost);
  mScrollDays->setValue(static_cast<int>(value));
  // The first bar shown at once, by the paint's own rule.
  UpdateVisibleWindow();
  // The bar grabbed stays under the pointer when the scroll bar took the whole move.
  mPrevIndex = static_cast<uint64_t>(mView.BarAt(x));
}
