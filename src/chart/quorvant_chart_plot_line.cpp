// One series as a connected line over the visible bars, from one bar left of the first
// visible bar (bar 1 at the start) so that the line enters from the pane's left edge.
#include "chart/graphics.h"
#include "chart/quorvant_chart.h"
#include "chart/quorvant_chart_plot_support.h"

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
    std::vector<QLineF> segments;
    segments.reserve(static_cast<size_t>(std::max<int64_t>(0, end - first)));
    QPointF from = point(first);
    for (int64_t bar = first + 1; bar <= end; ++bar) {
      const QPointF to = point(bar);
      segments.emplace_back(from, to);
      from = to;
    }
    g.DrawLines(segments);
  }
  g.SetPenSize(1);
}
