// The hit tests of the drawings: one frame (the pointer's bar, the price pane under the
// pointer with its scale, the newest-first scan of the period's list) and each kind's item
// test. Reaches are vertical rows on the pane's scale, compared with "at most": a distance
// that is not a number or is infinite (a flat range, a band of zero height, points on one
// bar at two prices) never hits.
#include "chart_core/drawing_hits.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace Quorvant::DrawingHits {

namespace {

constexpr double kLineReach = 10;
constexpr double kNoteReach = 15;
// Bars right of a note's anchor that still hit it: the note's text runs to the right.
constexpr double kNoteBars = 10;

// Where the pointer is: its bar, the price pane under it with its scale, and the price
// at its row.
struct Spot {
  int64_t bar = 0;
  PriceScale scale;
  double price = 0;
};

// The frame: test(item, spot) over the items newest first; the first that passes is the hit.
template <class Item, class Test>
Hit Scan(const ChartView& view, const std::vector<std::shared_ptr<Item>>* items, int64_t x, int64_t y, Test test) {
  if (!items || items->empty() || !view.TakesPointer()) return {};
  // Right of the last bar shown nothing is hit, in any pane.
  const int64_t bar = view.BarAt(x);
  if (bar > view.endIndex) return {};
  const std::optional<PriceKind> kind = view.PriceKindAt(y);
  if (!kind) return {};
  Spot spot;
  spot.bar = bar;
  spot.scale = view.ScaleOf(*kind);
  spot.price = spot.scale.PriceAt(y);
  // Newest first: the last item drawn is on top.
  for (auto i = static_cast<int64_t>(items->size()) - 1; i >= 0; --i) {
    Item* item = (*items)[static_cast<size_t>(i)].get();
    Hit hit;
    if (item && test(*item, spot, hit.point)) {
      hit.index = i;
      hit.kind = *kind;
      return hit;
    }
  }
  return {};
}

// A line's price at bar on the straight line through its points, also beyond them; a
// level line needs no bar difference.
double LinePriceAt(const LineItem& line, int64_t bar) {
  if (line.Start.y == line.End.y) return line.Start.y;
  const double slope = (line.End.y - line.Start.y) / (static_cast<double>(line.End.x) - static_cast<double>(line.Start.x));
  return line.Start.y + slope * (static_cast<double>(bar) - static_cast<double>(line.Start.x));
}

bool LineWithin(const LineItem& line, const Spot& spot) {
  return spot.scale.Pixels(std::abs(LinePriceAt(line, spot.bar) - spot.price)) <= kLineReach;
}

// The point of a line on the pointer's bar within reach, "start" first; null for none.
DrawingPoint* PointWithin(LineItem& line, const Spot& spot) {
  for (DrawingPoint* point : {&line.Start, &line.End})
    if (point->x == spot.bar && spot.scale.Pixels(std::abs(point->y - spot.price)) <= kLineReach) return point;
  return nullptr;
}

}  // namespace

Hit TrendlineAt(const ChartView& view, const TrendlineList* lines, int64_t x, int64_t y) {
  return Scan(view, lines, x, y,
              [](const TrendlineItem& line, const Spot& spot, DrawingPoint*&) { return LineWithin(line, spot); });
}

Hit TrendlinePointAt(const ChartView& view, const TrendlineList* lines, int64_t x, int64_t y) {
  return Scan(view, lines, x, y, [](TrendlineItem& line, const Spot& spot, DrawingPoint*& found) {
    // A horizontal line is only moved whole.
    if (line.Horizontal) return false;
    found = PointWithin(line, spot);
    return found != nullptr;
  });
}

Hit GainRulerPointAt(const ChartView& view, const GainRulerList* rulers, int64_t x, int64_t y) {
  return Scan(view, rulers, x, y, [](GainRulerItem& ruler, const Spot& spot, DrawingPoint*& found) {
    found = PointWithin(ruler, spot);
    return found != nullptr;
  });
}

Hit GainRulerAt(const ChartView& view, const GainRulerList* rulers, int64_t x, int64_t y) {
  return Scan(view, rulers, x, y, [](const GainRulerItem& ruler, const Spot& spot, DrawingPoint*&) {
    // Only over its own bars, whichever way it was drawn.
    const int64_t from = std::min(ruler.Start.x, ruler.End.x);
    const int64_t to = std::max(ruler.Start.x, ruler.End.x);
    if (spot.bar < from || spot.bar > to) return false;
    return LineWithin(ruler, spot);
  });
}

Hit NoteAt(const ChartView& view, const NoteList* notes, int64_t x, int64_t y) {
  return Scan(view, notes, x, y, [](const NoteItem& note, const Spot& spot, DrawingPoint*&) {
    // The anchor as a real number: a stored fraction counts.
    const double anchor = note.Pos.RealX();
    const auto bar = static_cast<double>(spot.bar);
    return spot.scale.Pixels(std::abs(note.Pos.y - spot.price)) <= kNoteReach && bar >= anchor &&
           std::trunc(std::abs(anchor - bar)) <= kNoteBars;
  });
}

PriceKind PaneFlags::Kind() const {
  if (trendCandles) return PriceKind::TrendCandles;
  return heikinAshi ? PriceKind::HeikinAshi : PriceKind::Candlesticks;
}

void PaneFlags::Select(PriceKind kind) {
  heikinAshi = kind == PriceKind::HeikinAshi;
  trendCandles = kind == PriceKind::TrendCandles;
}

void PaneFlags::Take(const Hit& hit) {
  if (hit) Select(hit.kind);
}

}  // namespace Quorvant::DrawingHits
