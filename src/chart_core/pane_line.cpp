// One series as a connected line over the visible bars, from one bar left of the first
// visible bar (bar 1 at the start) so that the line enters from the pane's left edge.
#include <algorithm>
#include <cmath>
#include <vector>

#include "chart_core/graphics.h"
#include "chart_core/pane_plots.h"
#include "chart_core/pixel_columns.h"
#include "chart_core/quorvant_chart_plot_support.h"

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

// runs gives the bars first..end of each column; y(value) gives a point's y, which never
// falls or never rises with its argument (it scales and shifts), so the highest and
// lowest point of a column are those of its largest and smallest value. height is the
// pane's: a stroke's ends beyond it are drawn just off the pane, as nothing of them shows.
template <typename Y>
ColumnStrokes ColumnLine(const Quorvant::Series& values, int64_t first, int64_t end,
                         const std::vector<Quorvant::PanePaint::BarRun>& runs, Y y, double pen, double height) {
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
  // Rows a pen's width and one more beyond the pane's edges, whose strokes cover nothing of
  // it: a point's row, finite but as far as ±1.7e308 can take it, is held within them before
  // it becomes a pixel.
  const double offAbove = -static_cast<double>(width + 1);
  const double offBelow = std::max(0.0, height) + static_cast<double>(width + 1);
  const auto row = [&](double y) { return PixelOf(std::clamp(y, offAbove, offBelow)); };
  auto close = [&] {
    if (!isOpen) return;
    if (hasBefore) {
      open.low = std::min(open.low, beforeTail);
      open.high = std::max(open.high, beforeTail);
    }
    const int64_t top = row(open.low) - reach;
    const int64_t bottom = row(open.high) - reach + width;
    strokes.columns.emplace_back(static_cast<double>(open.key - reach), static_cast<double>(top),
                                 static_cast<double>(width), static_cast<double>(bottom - top));
    beforeTail = open.tail;
    hasBefore = true;
    isOpen = false;
  };
  // Without runs the ends' x are not finite, and no point is placed.
  if (first > end || runs.empty()) return strokes;
  strokes.columns.reserve(static_cast<size_t>(std::min<double>(static_cast<double>(end - first + 1), 1 << 16)));
  const auto value = [&](int64_t bar) { return values[static_cast<size_t>(bar)]; };
  // Bars are asked for from left to right.
  size_t run = 0;
  const auto runOf = [&](int64_t bar) -> const Quorvant::PanePaint::BarRun& {
    while (runs[run].last < bar) ++run;
    return runs[run];
  };
  const auto column = [&](int64_t bar) { return runOf(bar).column; };
  int64_t key = column(first);
  for (int64_t bar = first; bar <= end;) {
    const double py = y(value(bar));
    if (!std::isfinite(py)) {
      close();
      hasBefore = false;
      ++bar;
      if (bar <= end) key = column(bar);
      continue;
    }
    if (isOpen && key != open.key) close();
    // The run of bars in this column: its extremes from those of its values where none is
    // missing (an infinite one makes an extreme's row infinite).
    const int64_t last = std::min(runOf(bar).last, end);
    double smallest = value(bar), largest = smallest;
    bool missing = false;
    for (int64_t i = bar + 1; i <= last; ++i) {
      const double v = value(i);
      missing |= v != v;
      smallest = std::min(smallest, v);
      largest = std::max(largest, v);
    }
    const double ya = y(smallest), yb = y(largest);
    double low = std::min(ya, yb), high = std::max(ya, yb), tail = y(value(last));
    int64_t after = last + 1;
    if (missing || !std::isfinite(ya) || !std::isfinite(yb)) {
      // A value that breaks the line: point by point up to it.
      low = high = tail = py;
      for (after = bar + 1; after <= last; ++after) {
        const double q = y(value(after));
        if (!std::isfinite(q)) break;
        low = std::min(low, q);
        high = std::max(high, q);
        tail = q;
      }
    }
    if (isOpen) {
      low = std::min(open.low, low);
      high = std::max(open.high, high);
    }
    isOpen = true;
    open.key = key;
    open.low = low;
    open.high = high;
    open.tail = tail;
    bar = after;
    if (bar <= end) key = column(bar);
  }
  close();
  return strokes;
}

}  // namespace

void Quorvant::PanePaint::plotLine(Quorvant::Graphics& g, const Quorvant::ChartView& v, uint32_t color, int64_t penSize,
                                   const Quorvant::Series& values, double valueBase, double xOffset, double yScale) {
  plotLines(g, v, {PlotLine{color, penSize, &values, valueBase, xOffset, yScale}});
}

void Quorvant::PanePaint::plotLines(Quorvant::Graphics& g, const Quorvant::ChartView& v,
                                    const std::vector<PlotLine>& lines) {
  const double height = g.Height();
  // Only leading missing values are skipped; a later one is drawn at its value, far below.
  struct Drawn {
    const PlotLine* line;
    int64_t first, end;
  };
  std::vector<Drawn> drawn;
  for (const PlotLine& line : lines) {
    const Series& values = *line.values;
    const int64_t last = static_cast<int64_t>(values.size()) - 1;
    if (last < 1) continue;
    drawn.push_back({&line, FirstDrawnBar(values, v.startIndex), LastDrawnBar(values, v.endIndex)});
    if (drawn.back().first > last) drawn.back().end = drawn.back().first - 1;  // nothing to draw
  }
  if (drawn.empty()) return;
  // Segments from point to point, as the painter strokes them.
  const auto segments = [&](Graphics& on) {
    for (const Drawn& d : drawn) {
      const PlotLine& line = *d.line;
      on.SetColor(line.color);
      on.SetPenSize(static_cast<double>(line.penSize));
      const auto x = [&](int64_t bar) {
        return static_cast<double>(bar - v.startIndex) * v.dayWidth + 1 + line.xOffset;
      };
      const auto point = [&](int64_t bar) {
        return QPointF(x(bar), height - ((*line.values)[static_cast<size_t>(bar)] - line.valueBase) * line.yScale);
      };
      std::vector<QLineF> lineSegments;
      lineSegments.reserve(static_cast<size_t>(std::max<int64_t>(0, d.end - d.first)));
      if (d.first <= d.end) {
        QPointF from = point(d.first);
        for (int64_t bar = d.first + 1; bar <= d.end; ++bar) {
          const QPointF to = point(bar);
          lineSegments.emplace_back(from, to);
          from = to;
        }
      }
      on.DrawLines(lineSegments);
      on.SetPenSize(1);
    }
  };
  if (v.dayWidth >= 1) {
    // A few segments are drawn each paint; many are kept for the view as their pixels.
    double strokes = 0;
    for (const Drawn& d : drawn) strokes += static_cast<double>(std::max<int64_t>(0, d.end - d.first));
    if (!KeepingPays(g, strokes)) {
      segments(g);
      return;
    }
  }
  // What the lines follow from, whatever the zoom.
  FillKey key(v.dayWidth >= 1 ? "line segments" : "line columns");
  key.Add(height);
  key.Add(static_cast<double>(v.startIndex));
  key.Add(v.dayWidth);
  for (const Drawn& d : drawn) {
    const PlotLine& line = *d.line;
    for (double k : {static_cast<double>(line.color), static_cast<double>(line.penSize), line.valueBase,
                     line.xOffset, line.yScale, static_cast<double>(d.first), static_cast<double>(d.end)})
      key.Add(k);
    key.Add(*line.values, d.first, d.end);
  }
  if (v.dayWidth >= 1) {
    const auto after = [&](Graphics& on) {
      on.SetColor(drawn.back().line->color);
      on.SetPenSize(1);
    };
    DrawKept(g, *v.columns, std::move(key), segments, after);
    return;
  }
  // Dense: each line one stroke per pixel column, all of them kept together for the view.
  FillKept(g, *v.columns, std::move(key), true, [&] {
    std::vector<FillRun> runs;
    for (const Drawn& d : drawn) {
      const PlotLine& line = *d.line;
      const auto y = [&](double value) { return height - (value - line.valueBase) * line.yScale; };
      runs.push_back({ColorFromValue(line.color), {}});
      if (d.first > d.end) continue;
      const std::vector<BarRun>& runsOfBars = v.columns->Runs(v.startIndex, v.dayWidth, line.xOffset, d.first, d.end);
      runs.back().rects =
          ColumnLine(*line.values, d.first, d.end, runsOfBars, y, static_cast<double>(line.penSize), height).columns;
    }
    return runs;
  });
  g.SetPenSize(1);
}
