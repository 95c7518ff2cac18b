// One series as a connected line over the visible bars, from one bar left of the first
// visible bar (bar 1 at the start) so that the line enters from the pane's left edge.
#include <cmath>
#include <vector>

#include "chart/graphics.h"
#include "chart/quorvant_chart.h"
#include "chart/quorvant_chart_plot_support.h"

namespace {

// The line through the points of bars first..end when several bars share a pixel
// column: in each column one stroke, a rectangle on whole pixels of the pen's width,
// from its highest to its lowest point and on to the last point of the column before,
// which takes the place of the segment that joined them. So the line reaches every
// value's extremes and its neighbours with one rectangle per column instead of one
// segment per bar. A point that is not a finite number breaks the line there, as the
// segments touching it are left out when drawn one by one.
struct ColumnStrokes {
  std::vector<QRectF> columns;
};

template <typename Point>
ColumnStrokes ColumnLine(int64_t first, int64_t end, Point point, double pen) {
  using Quorvant::PanePaint::PixelOf;
  ColumnStrokes strokes;
  struct Column {
    int64_t key = 0;
    double tail = 0;  // the row of its last point
    double low = 0, high = 0;
  };
  Column open;
  double beforeTail = 0;
  bool isOpen = false, hasBefore = false;
  const int64_t width = std::max<int64_t>(1, static_cast<int64_t>(pen));
  const int64_t reach = (width - 1) / 2;  // pixels left of and above the stroke's centre pixel
  auto close = [&] {
    if (!isOpen) return;
    if (hasBefore) {
      open.low = std::min(open.low, beforeTail);
      open.high = std::max(open.high, beforeTail);
    }
    const int64_t top = PixelOf(open.low) - reach;
    const int64_t bottom = PixelOf(open.high) - reach + width;
    strokes.columns.emplace_back(static_cast<double>(open.key - reach), static_cast<double>(top),
                                 static_cast<double>(width), static_cast<double>(bottom - top));
    beforeTail = open.tail;
    hasBefore = true;
    isOpen = false;
  };
  const auto finite = [](const QPointF& p) { return std::isfinite(p.x()) && std::isfinite(p.y()); };
  for (int64_t bar = first; bar <= end;) {
    const QPointF p = point(bar);
    if (!finite(p)) {
      close();
      hasBefore = false;
      ++bar;
      continue;
    }
    const int64_t key = PixelOf(p.x());
    if (isOpen && key != open.key) close();
    double low = p.y(), high = p.y();
    if (isOpen) {
      low = std::min(open.low, p.y());
      high = std::max(open.high, p.y());
    }
    isOpen = true;
    open.key = key;
    double tail = p.y();
    // The column's further points, kept in registers.
    for (++bar; bar <= end; ++bar) {
      const QPointF q = point(bar);
      if (!finite(q) || PixelOf(q.x()) != key) break;
      low = std::min(low, q.y());
      high = std::max(high, q.y());
      tail = q.y();
    }
    open.low = low;
    open.high = high;
    open.tail = tail;
  }
  close();
  return strokes;
}

}  // namespace

void QuorvantChart::plotLine(Quorvant::Graphics& g, uint32_t color, int64_t penSize, const Quorvant::Series& values,
                             double valueBase, double xOffset, double yScale) const {
  const int64_t last = static_cast<int64_t>(values.size()) - 1;
  if (last < 1) return;
  g.SetColor(color);
  g.SetPenSize(static_cast<double>(penSize));
  const double height = g.Height();
  // Only leading missing values are skipped; a later one is drawn at its value, far below.
  const auto point = [&](int64_t bar) {
    return QPointF(static_cast<double>(bar - mStartIndex) * mDayWidth + 1 + xOffset,
                   height - (values[static_cast<size_t>(bar)] - valueBase) * yScale);
  };
  const int64_t first = Quorvant::PanePaint::FirstDrawnBar(values, mStartIndex);
  const int64_t end = Quorvant::PanePaint::LastDrawnBar(values, mEndIndex);
  if (first <= last) {
    if (mDayWidth >= 1) {
      std::vector<QLineF> segments;
      segments.reserve(static_cast<size_t>(std::max<int64_t>(0, end - first)));
      QPointF from = point(first);
      for (int64_t bar = first + 1; bar <= end; ++bar) {
        const QPointF to = point(bar);
        segments.emplace_back(from, to);
        from = to;
      }
      g.DrawLines(segments);
    } else {
      const ColumnStrokes strokes = ColumnLine(first, end, point, static_cast<double>(penSize));
      g.FillRects(strokes.columns);
    }
  }
  g.SetPenSize(1);
}
