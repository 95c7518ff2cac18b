// The hit tests of the drawings: one frame (the pointer's bar, the price pane under the
// pointer with its scale, the newest-first scan of the period's list, the index and the
// pane flags) and each kind's item test. Reaches are vertical rows on the pane's scale,
// compared with "at most": a distance that is not a number or is infinite (a flat range,
// a band of zero height, points on one bar at two prices) never hits.
#include <cmath>

#include "chart/quorvant_chart.h"

namespace {

constexpr double kLineReach = 10;
constexpr double kNoteReach = 15;
// Bars right of a note's anchor that still hit it: the note's text runs to the right.
constexpr double kNoteBars = 10;

// A line's price at bar on the straight line through its points, also beyond them; a
// level line needs no bar difference.
double LinePriceAt(const Quorvant::LineItem& line, int64_t bar) {
  if (line.Start.y == line.End.y) return line.Start.y;
  const double slope = (line.End.y - line.Start.y) / (static_cast<double>(line.End.x) - static_cast<double>(line.Start.x));
  return line.Start.y + slope * (static_cast<double>(bar) - static_cast<double>(line.Start.x));
}

// The point of a line on the pointer's bar within reach, "start" first; null for none.
template <class Spot>
Quorvant::DrawingPoint* PointWithin(Quorvant::LineItem& line, const Spot& spot) {
  for (Quorvant::DrawingPoint* point : {&line.Start, &line.End})
    if (point->x == spot.bar && spot.scale.Pixels(std::abs(point->y - spot.price)) <= kLineReach) return point;
  return nullptr;
}

}  // namespace

template <class Item, class Test>
int64_t QuorvantChart::ScanHits(const std::vector<std::shared_ptr<Item>>* items, int64_t x, int64_t y, Test test) {
  if (!items || items->empty() || !mView.TakesPointer()) return -1;
  // Right of the last bar shown nothing is hit, in any pane.
  const int64_t bar = mView.BarAt(x);
  if (bar > mView.endIndex) return -1;
  const std::optional<PriceKind> kind = mView.PriceKindAt(y);
  if (!kind) return -1;
  HitSpot spot;
  spot.bar = bar;
  spot.scale = mView.ScaleOf(*kind);
  spot.price = spot.scale.PriceAt(y);
  // Newest first: the last item drawn is on top.
  for (auto i = static_cast<int64_t>(items->size()) - 1; i >= 0; --i) {
    Item* item = (*items)[static_cast<size_t>(i)].get();
    if (item && test(*item, spot)) {
      SelectPriceKind(*kind);
      return i;
    }
  }
  return -1;
}

std::shared_ptr<Quorvant::TrendlineItem> QuorvantChart::SelectTrendlineAt(int64_t x, int64_t y, int64_t& index) {
  index = -1;
  Quorvant::TrendlineList* lines = ShownTrendlines();
  index = ScanHits(lines, x, y, [](const Quorvant::TrendlineItem& line, const HitSpot& spot) {
    return spot.scale.Pixels(std::abs(LinePriceAt(line, spot.bar) - spot.price)) <= kLineReach;
  });
  return index >= 0 ? (*lines)[static_cast<size_t>(index)] : nullptr;
}

std::shared_ptr<Quorvant::DrawingPoint> QuorvantChart::FindTrendlinePoint(int64_t x, int64_t y, int64_t& index) {
  Quorvant::TrendlineList* lines = ShownTrendlines();
  Quorvant::DrawingPoint* found = nullptr;
  index = ScanHits(lines, x, y, [&found](Quorvant::TrendlineItem& line, const HitSpot& spot) {
    // A horizontal line is only moved whole.
    if (line.Horizontal) return false;
    found = PointWithin(line, spot);
    return found != nullptr;
  });
  if (index < 0) return nullptr;
  // The handle shares its line's ownership.
  return {(*lines)[static_cast<size_t>(index)], found};
}

std::shared_ptr<Quorvant::DrawingPoint> QuorvantChart::SelectTrendlinePointAt(int64_t x, int64_t y) {
  int64_t index = -1;
  return FindTrendlinePoint(x, y, index);
}

std::shared_ptr<Quorvant::DrawingPoint> QuorvantChart::SelectGainRulerPointAt(int64_t x, int64_t y) {
  Quorvant::GainRulerList* rulers = ShownGainRulers();
  Quorvant::DrawingPoint* found = nullptr;
  const int64_t index = ScanHits(rulers, x, y, [&found](Quorvant::GainRulerItem& ruler, const HitSpot& spot) {
    found = PointWithin(ruler, spot);
    return found != nullptr;
  });
  if (index < 0) return nullptr;
  return {(*rulers)[static_cast<size_t>(index)], found};
}

std::shared_ptr<Quorvant::GainRulerItem> QuorvantChart::SelectGainRulerAt(int64_t x, int64_t y, int64_t& index) {
  index = -1;
  Quorvant::GainRulerList* rulers = ShownGainRulers();
  index = ScanHits(rulers, x, y, [](const Quorvant::GainRulerItem& ruler, const HitSpot& spot) {
    // Only over its own bars, whichever way it was drawn.
    const int64_t from = std::min(ruler.Start.x, ruler.End.x);
    const int64_t to = std::max(ruler.Start.x, ruler.End.x);
    if (spot.bar < from || spot.bar > to) return false;
    return spot.scale.Pixels(std::abs(LinePriceAt(ruler, spot.bar) - spot.price)) <= kLineReach;
  });
  return index >= 0 ? (*rulers)[static_cast<size_t>(index)] : nullptr;
}

std::shared_ptr<Quorvant::NoteItem> QuorvantChart::SelectNoteAt(int64_t x, int64_t y, int64_t& index) {
  index = -1;
  Quorvant::NoteList* notes = ShownNotes();
  index = ScanHits(notes, x, y, [](const Quorvant::NoteItem& note, const HitSpot& spot) {
    // The anchor as a real number: a stored fraction counts.
    const double anchor = note.Pos.RealX();
    const auto bar = static_cast<double>(spot.bar);
    return spot.scale.Pixels(std::abs(note.Pos.y - spot.price)) <= kNoteReach && bar >= anchor &&
           std::trunc(std::abs(anchor - bar)) <= kNoteBars;
  });
  return index >= 0 ? (*notes)[static_cast<size_t>(index)] : nullptr;
}
