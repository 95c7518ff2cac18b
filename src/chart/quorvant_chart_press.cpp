// The press on the canvas: the steps every press runs, the right-click, which selects the
// drawings under the pointer for the chart's menu, and the press with no tool armed, which
// picks up a pane divider, a trendline end point, a trendline, a gain ruler (with its end
// point) or a note, or else starts scrolling by drag (Quorvant::PickUp); the armed tools,
// which place a new drawing; and the hit tests, which ask Quorvant::DrawingHits on the view.
// The press's result says whether the drag and the release of this press follow.
#include <utility>

#include "chart/chart_canvas.h"
#include "chart/quorvant_chart.h"
#include "chart_core/drawing_tools.h"
#include "platform/settings.h"

namespace Hits = Quorvant::DrawingHits;

bool QuorvantChart::canChart_MouseDown(ChartCanvas* canvas, int64_t x, int64_t y) {
  // Nothing charted, or no bar slot in the last paint: the canvas takes no press.
  if (!mView.TakesPointer()) return false;
  mSelection.lineIndex = -1;
  mSelection.rulerIndex = -1;
  mMoveChart = false;
  mGesture = Gesture::None;
  if (canvas && canvas->IsContextualClick()) return PressContextual(x, y);
  const int64_t bar = mView.BarAt(x);
  // The first armed tool takes the press: the line tools, the gain ruler, then the note.
  if (mAddingTrendline || mAddingHTrendline) return PressTrendlineTool(bar, y);
  if (mAddingGainRuler) return PressGainRulerTool(bar, y);
  if (mAddingNote) return PressNoteTool(bar, y);
  return PressSelect(x, y);
}

bool QuorvantChart::PressContextual(int64_t x, int64_t y) {
  // Only the sloped-trendline tool is given up; the others wait for the next left press.
  // The host hears of it as of a finished line, so its tool bar shows the tool unarmed.
  if (std::exchange(mAddingTrendline, false)) emit AddedTrendline();
  // The menu's drawing commands act on what lies under the pointer now, notes included.
  mSelection.line = SelectTrendlineAt(x, y, mSelection.lineIndex);
  mSelection.ruler = SelectGainRulerAt(x, y, mSelection.rulerIndex);
  mSelection.note = SelectNoteAt(x, y, mSelection.noteIndex);
  return false;
}

bool QuorvantChart::PressSelect(int64_t x, int64_t y) {
  const Quorvant::Pickup pickup = Quorvant::PickUp(
      mView, {ShownTrendlines(), ShownGainRulers(), ShownNotes()}, mDividerIndex >= 0, x, y, mSelection);
  using Kind = Quorvant::Pickup::Kind;
  switch (pickup.saves) {
    case Kind::None: mGesture = Gesture::None; break;
    case Kind::Trendline: mGesture = Gesture::Trendline; break;
    case Kind::GainRuler: mGesture = Gesture::GainRuler; break;
    case Kind::Note: mGesture = Gesture::Note; break;
  }
  if (pickup.picked && !mLegendStr.isEmpty()) {
    mLegendStr.clear();
    Repaint(SpoiledPointer);
  }
  mMoveChart = pickup.moveChart;
  return true;
}

QuorvantChart::PriceKind QuorvantChart::ToolPane(int64_t y) {
  // Outside every price pane the pane of the last tool press or hit stays.
  if (const std::optional<PriceKind> kind = mView.PriceKindAt(y)) mSelection.pane.Select(*kind);
  return mSelection.pane.Kind();
}

bool QuorvantChart::PressTrendlineTool(int64_t bar, int64_t y) {
  const Quorvant::TrendlineTool tool{mAddingHTrendline};
  const std::shared_ptr<Quorvant::TrendlineItem> line = tool.Press(mView, ToolPane(y), mSelection.drag, bar, y);
  if (!line) return false;
  if (!tool.horizontal) {
    mSelection.point = {line, &line->End};
    mGesture = Gesture::NewTrendline;
  }
  TakeLastStyle("lasttline", *line);
  if (Quorvant::TrendlineList* lines = ShownTrendlines()) lines->push_back(line);
  if (tool.horizontal) {
    // Placed, saved and finished by the press alone.
    SaveTrendlines();
    mAddingHTrendline = false;
    emit AddedTrendline();
    mCanChart->setCursor(Qt::ArrowCursor);
  }
  Repaint(SpoiledLayout);
  return mAddingTrendline;
}

bool QuorvantChart::PressGainRulerTool(int64_t bar, int64_t y) {
  const std::shared_ptr<Quorvant::GainRulerItem> ruler = Quorvant::GainRulerTool::Press(mView, ToolPane(y), mSelection.drag, bar, y);
  if (!ruler) return false;
  mSelection.point = {ruler, &ruler->End};
  mGesture = Gesture::NewGainRuler;
  TakeLastStyle("lastgruler", *ruler);
  if (Quorvant::GainRulerList* rulers = ShownGainRulers()) rulers->push_back(ruler);
  Repaint(SpoiledLayout);
  return true;
}

bool QuorvantChart::PressNoteTool(int64_t bar, int64_t y) {
  const std::shared_ptr<Quorvant::NoteItem> note = Quorvant::NoteTool::Press(mView, ToolPane(y), mSelection.drag, bar, y);
  if (!note) return false;
  // The note is saved and the tool disarmed at once; a drag before the release moves the
  // new note, and the release saves the notes again, unless this save failed: it has been
  // told, and the release's would fail alike.
  mSelection.point = {note, &note->Pos};
  if (Quorvant::NoteList* notes = ShownNotes()) notes->push_back(note);
  mGesture = SaveNotes() ? Gesture::Note : Gesture::UnsavedNote;
  mAddingNote = false;
  emit AddedNote();
  mCanChart->setCursor(Qt::ArrowCursor);
  Repaint(SpoiledLayout);
  return true;
}

void QuorvantChart::TakeLastStyle(const char* key, Quorvant::LineItem& item) {
  const Platform::Json style = Platform::Settings::Get().Lookup(key, Platform::Json());
  if (!style.is_object()) return;
  if (auto it = style.find("color"); it != style.end()) Platform::ToText(*it, item.Color);
  if (auto it = style.find("linewidth"); it != style.end()) Platform::ToInt64(*it, item.LineWidth);
}

std::shared_ptr<Quorvant::TrendlineItem> QuorvantChart::SelectTrendlineAt(int64_t x, int64_t y, int64_t& index) {
  index = -1;
  return mSelection.Take(Hits::TrendlineAt(mView, ShownTrendlines(), x, y), ShownTrendlines(), index);
}

std::shared_ptr<Quorvant::DrawingPoint> QuorvantChart::SelectTrendlinePointAt(int64_t x, int64_t y) {
  return mSelection.TakePoint(Hits::TrendlinePointAt(mView, ShownTrendlines(), x, y), ShownTrendlines());
}

std::shared_ptr<Quorvant::DrawingPoint> QuorvantChart::SelectGainRulerPointAt(int64_t x, int64_t y) {
  return mSelection.TakePoint(Hits::GainRulerPointAt(mView, ShownGainRulers(), x, y), ShownGainRulers());
}

std::shared_ptr<Quorvant::GainRulerItem> QuorvantChart::SelectGainRulerAt(int64_t x, int64_t y, int64_t& index) {
  index = -1;
  return mSelection.Take(Hits::GainRulerAt(mView, ShownGainRulers(), x, y), ShownGainRulers(), index);
}

std::shared_ptr<Quorvant::NoteItem> QuorvantChart::SelectNoteAt(int64_t x, int64_t y, int64_t& index) {
  index = -1;
  return mSelection.Take(Hits::NoteAt(mView, ShownNotes(), x, y), ShownNotes(), index);
}
