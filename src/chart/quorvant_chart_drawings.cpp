// Drawing tools, the lists of the period shown, the selection, the removal of drawings
// and their saving through the drawing store.
#include <stdexcept>

#include "app/app.h"
#include "chart/chart_canvas.h"
#include "chart/quorvant_chart.h"
#include "chart_core/price_plots.h"
#include "store/database.h"

namespace {

// The list of the selected period row: 0 daily, 1 weekly, 2 monthly, else none.
template <class List>
List* PeriodList(int row, List& daily, List& weekly, List& monthly) {
  return row == 0 ? &daily : row == 1 ? &weekly : row == 2 ? &monthly : nullptr;
}

template <class List>
void RemoveAt(List* list, int64_t index, const char* what) {
  const int64_t count = list ? static_cast<int64_t>(list->size()) : 0;
  if (index < 0 || index >= count)
    throw std::out_of_range(std::string(what) + ": drawing " + std::to_string(index) + " of " + std::to_string(count));
  list->erase(list->begin() + index);
}

template <class List>
void Empty(List* list) {
  // Emptied in place: whoever holds the list sees it empty.
  if (list) list->clear();
}

}  // namespace

Quorvant::TrendlineList* QuorvantChart::ShownTrendlines() {
  return PeriodList(PeriodRow(), mTrendLinesDaily, mTrendLinesWeekly, mTrendLinesMonthly);
}

Quorvant::GainRulerList* QuorvantChart::ShownGainRulers() {
  return PeriodList(PeriodRow(), mGainRulersDaily, mGainRulersWeekly, mGainRulersMonthly);
}

Quorvant::NoteList* QuorvantChart::ShownNotes() { return PeriodList(PeriodRow(), mNotesDaily, mNotesWeekly, mNotesMonthly); }

Quorvant::PanePaint::PriceLayers QuorvantChart::ShownPriceLayers() const {
  if (!mOverlayLines) mOverlayLines = std::make_shared<Quorvant::PanePaint::OverlayLines>();
  const int row = PeriodRow();
  Quorvant::PanePaint::PriceLayers layers;
  layers.overlays = mIndicators.get();
  layers.lines = mOverlayLines.get();
  if (mTrendlinesVisible) layers.trendlines = PeriodList(row, mTrendLinesDaily, mTrendLinesWeekly, mTrendLinesMonthly);
  if (mGainRulersVisible) layers.gainRulers = PeriodList(row, mGainRulersDaily, mGainRulersWeekly, mGainRulersMonthly);
  if (mNotesVisible) layers.notes = PeriodList(row, mNotesDaily, mNotesWeekly, mNotesMonthly);
  return layers;
}

void QuorvantChart::ClearSelection() {
  mSelection.point.reset();
  mSelection.line.reset();
  mSelection.rulerPoint.reset();
  mSelection.ruler.reset();
  mSelection.note.reset();
  mSelection.lineIndex = -1;
  mSelection.rulerIndex = -1;
  mSelection.noteIndex = -1;
  mGesture = Gesture::None;
}

void QuorvantChart::AddTrendLine(bool horizontal) {
  if (!mView.period) return;
  SetTrendlinesVisible(true);
  mAddingTrendline = !horizontal;
  mAddingHTrendline = horizontal;
  mAddingGainRuler = false;
  mCanChart->setCursor(Qt::SizeHorCursor);
}

void QuorvantChart::AddGainRuler() {
  if (!mView.period) return;
  SetGainRulersVisible(true);
  mAddingTrendline = false;
  mAddingHTrendline = false;
  mAddingGainRuler = true;
  mCanChart->setCursor(Qt::SizeHorCursor);
}

void QuorvantChart::AddText(bool) {
  if (!mView.period) return;
  SetNotesVisible(true);
  mAddingTrendline = false;
  mAddingHTrendline = false;
  mAddingGainRuler = false;
  mAddingNote = true;
  mCanChart->setCursor(Qt::SizeHorCursor);
}

// The store names its files after the security: with none charted the lists are empty, a
// single removal fails on its index and a removal of all does nothing.

void QuorvantChart::DrawingsChanged() { Repaint(SpoiledLayout); }

void QuorvantChart::RemoveTrendline(int64_t index) {
  RemoveAt(ShownTrendlines(), index, "RemoveTrendline");
  ClearSelection();
  SaveTrendlines();
  Repaint(SpoiledLayout);
}

void QuorvantChart::RemoveGainRuler(int64_t index) {
  RemoveAt(ShownGainRulers(), index, "RemoveGainRuler");
  ClearSelection();
  SaveGainRulers();
  Repaint(SpoiledLayout);
}

void QuorvantChart::RemoveNote(int64_t index) {
  RemoveAt(ShownNotes(), index, "RemoveNote");
  ClearSelection();
  SaveNotes();
  Repaint(SpoiledLayout);
}

void QuorvantChart::RemoveAllTrendlines() {
  if (!mSecurity) return;
  Empty(ShownTrendlines());
  ClearSelection();
  SaveTrendlines();
  Repaint(SpoiledLayout);
}

void QuorvantChart::RemoveAllGainRulers() {
  if (!mSecurity) return;
  Empty(ShownGainRulers());
  ClearSelection();
  SaveGainRulers();
  Repaint(SpoiledLayout);
}

void QuorvantChart::RemoveAllNotes() {
  if (!mSecurity) return;
  Empty(ShownNotes());
  ClearSelection();
  SaveNotes();
  Repaint(SpoiledLayout);
}

bool QuorvantChart::SaveTrendlines() {
  if (!mSecurity) return true;
  const auto& db = Quorvant::App::Get().DB();
  return !db || db->SaveTrendlines(mSecurity.get(), mTrendLinesDaily, mTrendLinesWeekly, mTrendLinesMonthly);
}

bool QuorvantChart::SaveGainRulers() {
  if (!mSecurity) return true;
  const auto& db = Quorvant::App::Get().DB();
  return !db || db->SaveGainRulers(mSecurity.get(), mGainRulersDaily, mGainRulersWeekly, mGainRulersMonthly);
}

bool QuorvantChart::SaveNotes() {
  if (!mSecurity) return true;
  const auto& db = Quorvant::App::Get().DB();
  return !db || db->SaveNotes(mSecurity.get(), mNotesDaily, mNotesWeekly, mNotesMonthly);
}
