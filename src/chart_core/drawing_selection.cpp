// The press with no tool armed: the pick-up order over the hit tests.
#include "chart_core/drawing_selection.h"

namespace Quorvant {

namespace Hits = DrawingHits;

Pickup PickUp(const ChartView& view, const ShownDrawings& shown, bool onDivider, int64_t x, int64_t y,
              DrawingSelection& s) {
  using Kind = Pickup::Kind;
  s.lineIndex = -1;
  s.rulerIndex = -1;
  if (onDivider) {
    // The drag moves the divider, not a drawing that an earlier press selected.
    s.point.reset();
    s.line.reset();
    s.rulerPoint.reset();
    s.ruler.reset();
    s.note.reset();
    s.drag.prevY = static_cast<double>(y);
    return {};
  }

  int64_t lineIndex = -1;
  const Hits::Hit point = Hits::TrendlinePointAt(view, shown.lines, x, y);
  s.point = s.TakePoint(point, shown.lines);
  if (s.point) {
    // The point's line is the one a double-click there edits.
    s.line = s.Take(point, shown.lines, lineIndex);
    s.lineIndex = lineIndex;
    s.rulerPoint.reset();
    s.ruler.reset();
    s.note.reset();
    return {Kind::Trendline, true, false};
  }

  s.drag.Start(view.BarAt(x), y);
  s.line = s.Take(Hits::TrendlineAt(view, shown.lines, x, y), shown.lines, s.lineIndex);
  if (s.line) return {Kind::Trendline, true, false};
  // An end point's bar lies on its ruler, so the ruler test normally finds the ruler too.
  s.rulerPoint = s.TakePoint(Hits::GainRulerPointAt(view, shown.rulers, x, y), shown.rulers);
  s.ruler = s.Take(Hits::GainRulerAt(view, shown.rulers, x, y), shown.rulers, s.rulerIndex);
  if (s.ruler) return {Kind::GainRuler, true, false};
  s.note = s.Take(Hits::NoteAt(view, shown.notes, x, y), shown.notes, s.noteIndex);
  // The drag serves the gain-ruler end point first, even when its ruler was missed (both
  // points on one bar), so the release saves the gain rulers then.
  const Kind kept = s.rulerPoint ? Kind::GainRuler : Kind::Note;
  if (s.note) return {kept, true, false};
  return {s.rulerPoint ? kept : Kind::None, false, true};
}

}  // namespace Quorvant
