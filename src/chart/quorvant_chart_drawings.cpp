// Drawing tools, the removal of drawings and their saving through the drawing store.
#include <stdexcept>

#include "app/app.h"
#include "chart/chart_canvas.h"
#include "chart/quorvant_chart.h"
#include "store/database.h"

namespace {

// The list of the selected period row: 0 daily, 1 weekly, 2 monthly.
template <class List>
List& PeriodList(int row, List& daily, List& weekly, List& monthly) {
  return row == 1 ? weekly : row == 2 ? monthly : daily;
}

template <class List>
void RemoveAt(List& list, int64_t index, const char* what) {
  if (index < 0 || index >= static_cast<int64_t>(list.size()))
    throw std::out_of_range(std::string(what) + ": drawing " + std::to_string(index) + " of " +
                            std::to_string(list.size()));
  list.erase(list.begin() + index);
}

}  // namespace

void QuorvantChart::AddTrendLine(bool horizontal) {
  if (!mSecurityPeriod) return;
  SetTrendlinesVisible(true);
  AddingTrendline = !horizontal;
  AddingHTrendline = horizontal;
  AddingGainRuler = false;
  mCanChart->setCursor(Qt::SizeHorCursor);
}

void QuorvantChart::AddGainRuler() {
  if (!mSecurityPeriod) return;
  SetGainRulersVisible(true);
  AddingTrendline = false;
  AddingHTrendline = false;
  AddingGainRuler = true;
  mCanChart->setCursor(Qt::SizeHorCursor);
}

void QuorvantChart::AddText(bool) {
  if (!mSecurityPeriod) return;
  SetNotesVisible(true);
  AddingTrendline = false;
  AddingHTrendline = false;
  AddingGainRuler = false;
  AddingNote = true;
  mCanChart->setCursor(Qt::SizeHorCursor);
}

// The store names its files after the security: with none charted the lists are empty, a
// single removal fails on its index and a removal of all does nothing.

void QuorvantChart::RemoveTrendline(int64_t index) {
  RemoveAt(PeriodList(PeriodRow(), TrendLinesDaily, TrendLinesWeekly, TrendLinesMonthly), index, "RemoveTrendline");
  SaveTrendlines();
  Repaint(SpoiledLayout);
}

void QuorvantChart::RemoveGainRuler(int64_t index) {
  RemoveAt(PeriodList(PeriodRow(), GainRulersDaily, GainRulersWeekly, GainRulersMonthly), index, "RemoveGainRuler");
  SaveGainRulers();
  Repaint(SpoiledLayout);
}

void QuorvantChart::RemoveNote(int64_t index) {
  RemoveAt(PeriodList(PeriodRow(), NotesDaily, NotesWeekly, NotesMonthly), index, "RemoveNote");
  SaveNotes();
  Repaint(SpoiledLayout);
}

void QuorvantChart::RemoveAllTrendlines() {
  if (!mSecurity) return;
  // Emptied in place: whoever holds the list sees it empty.
  PeriodList(PeriodRow(), TrendLinesDaily, TrendLinesWeekly, TrendLinesMonthly).clear();
  SaveTrendlines();
  Repaint(SpoiledLayout);
}

void QuorvantChart::RemoveAllGainRulers() {
  if (!mSecurity) return;
  PeriodList(PeriodRow(), GainRulersDaily, GainRulersWeekly, GainRulersMonthly).clear();
  SaveGainRulers();
  Repaint(SpoiledLayout);
}

void QuorvantChart::RemoveAllNotes() {
  if (!mSecurity) return;
  PeriodList(PeriodRow(), NotesDaily, NotesWeekly, NotesMonthly).clear();
  SaveNotes();
  Repaint(SpoiledLayout);
}

void QuorvantChart::SaveTrendlines() {
  if (!mSecurity) return;
  if (const auto& db = Quorvant::App::Get().DB())
    db->SaveTrendlines(mSecurity.get(), TrendLinesDaily, TrendLinesWeekly, TrendLinesMonthly);
}

void QuorvantChart::SaveGainRulers() {
  if (!mSecurity) return;
  if (const auto& db = Quorvant::App::Get().DB())
    db->SaveGainRulers(mSecurity.get(), GainRulersDaily, GainRulersWeekly, GainRulersMonthly);
}

void QuorvantChart::SaveNotes() {
  if (!mSecurity) return;
  if (const auto& db = Quorvant::App::Get().DB())
    db->SaveNotes(mSecurity.get(), NotesDaily, NotesWeekly, NotesMonthly);
}
