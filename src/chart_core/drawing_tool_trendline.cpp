// The sloped and the horizontal trendline tools, and the first point every tool press
// places.
#include <cmath>
#include <utility>

#include "chart_core/drawing_tools.h"

namespace Quorvant {

bool ToolPoint(const ChartView& view, PriceKind kind, DrawingDrag& drag, int64_t bar, int64_t y, DrawingPoint& at) {
  const double price = view.PriceAt(kind, y);
  // This test comes before any write, so a refused press leaves both drag and at untouched.
  if (!std::isfinite(price)) return false;
  drag.Start(bar, y);
  at = {bar, price};
  return true;
}

std::shared_ptr<TrendlineItem> TrendlineTool::Press(const ChartView& view, PriceKind kind, DrawingDrag& drag,
                                                    int64_t bar, int64_t y) const {
  DrawingPoint at;
  if (!ToolPoint(view, kind, drag, bar, y, at)) return nullptr;
  auto line = std::make_shared<TrendlineItem>();
  line->Start = at;
  line->End = at;
  if (horizontal) {
    line->Horizontal = true;
    // A press on bar 40 gives points on bars 40 and 41, so the two never share a bar.
    line->End.x = line->Start.x + 1;
  }
  return line;
}

bool TrendlineTool::Release(TrendlineList* lines) {
  if (!lines || lines->empty() || !lines->back()) return false;
  TrendlineItem& line = *lines->back();
  // Only the bars are compared: a drag straight up or down one bar is dropped, however far apart
  // its prices.
  if (line.End.x == line.Start.x) {
    lines->pop_back();
    return false;
  }
  // Drawn from bar 12 to bar 8, the line ends with Start on 8 and End on 12. The values are
  // exchanged in place, so a pointer to End now sees the former start.
  if (line.End.x < line.Start.x) std::swap(line.Start, line.End);
  return true;
}

}  // namespace Quorvant
