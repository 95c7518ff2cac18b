// The commands of the chart's context menu: the chosen item is found by its name, whole
// names first, then the four prefixes of the list entries, letters in any case; an
// entry's index comes from its tag alone. What the chart cannot serve itself leaves as
// its SaveTemplate, ViewSecurityData and BackTestSecurity events.
#include <QAction>
#include <stdexcept>
#include <utility>

#include "chart/dialogs/window_moving_average.h"
#include "chart/dialogs/window_note.h"
#include "chart/dialogs/window_trend_line.h"
#include "chart/dialogs/window_zig_zag.h"
#include "chart/quorvant_chart.h"
#include "chart/quorvant_chart_menu.h"
#include "platform/ui.h"

namespace {

bool Is(const QString& name, const char* command) {
  return name.compare(QLatin1String(command), Qt::CaseInsensitive) == 0;
}

bool StartsWith(const QString& name, const char* prefix) {
  return name.startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
}

// The list's item at index, or null when index names none.
template <class List>
typename List::value_type ItemAt(const List* list, int64_t index) {
  if (!list || index < 0 || index >= static_cast<int64_t>(list->size())) return nullptr;
  return (*list)[static_cast<size_t>(index)];
}

// "Are you sure you want to remove all the <kind>?", titled "Remove All <Kind>"; true for Yes.
bool ConfirmRemoveAll(const char* kind, const char* title) {
  return Platform::Ui::AskYesNo(Platform::MessageIcon::Question, QString::fromLatin1(title),
                                QStringLiteral("Are you sure you want to remove all the %1?").arg(QLatin1String(kind)));
}

}  // namespace

bool QuorvantChart::canChart_ContextualMenuAction(ChartCanvas*, QAction* chosen) {
  using namespace Quorvant::ChartMenu;
  if (!chosen) throw std::invalid_argument("canChart_ContextualMenuAction: no menu item");
  const QString name = chosen->objectName();
  const std::optional<int64_t> tag = TagOf(*chosen);

  for (const PaneKind& kind : kPaneKinds) {
    if (Is(name, kind.name)) {
      AddChart(kind.key);
      return false;
    }
  }
  if (Is(name, "mnuBackTest")) {
    emit BackTestSecurity();
  } else if (Is(name, "mnuGainRulersVisible")) {
    SetGainRulersVisible(!GainRulersVisible());
  } else if (Is(name, "mnuHTrendline")) {
    AddTrendLine(true);
  } else if (Is(name, "mnuMoveChartDown")) {
    if (tag) MovePane(*tag, +1);
  } else if (Is(name, "mnuMoveChartUp")) {
    if (tag) MovePane(*tag, -1);
  } else if (Is(name, "mnuMovingAverage")) {
    Quorvant::WindowMovingAverage::Get(this)->exec();
  } else if (Is(name, "mnuNotesVisible")) {
    SetNotesVisible(!NotesVisible());
  } else if (Is(name, "mnuSaveTemplate")) {
    emit SaveTemplate(mChartItems);
  } else if (Is(name, "mnuTakeSnapshot")) {
    TakeSnapshot();
  } else if (Is(name, "mnuTrendline")) {
    AddTrendLine(false);
  } else if (Is(name, "mnuTrendlinesVisible")) {
    SetTrendlinesVisible(!TrendlinesVisible());
  } else if (Is(name, "mnuViewData")) {
    emit ViewSecurityData();
  } else if (Is(name, "mnuZigZag")) {
    Quorvant::WindowZigZag::Get(this)->exec();
  } else if (StartsWith(name, kRemoveChartPrefix)) {
    if (tag) RemoveChart(*tag);
  } else if (Is(name, "mnuEditGainRuler")) {
    EditSelectedGainRuler();
  } else if (StartsWith(name, kEditIndicatorPrefix)) {
    if (tag) EditIndicator(*tag);
  } else if (Is(name, "mnuEditNote")) {
    EditSelectedNote();
  } else if (Is(name, "mnuEditTrendline")) {
    EditSelectedTrendline();
  } else if (Is(name, "mnuRemoveAllGainRulers")) {
    AskRemoveAllGainRulers();
  } else if (Is(name, "mnuRemoveAllNotes")) {
    AskRemoveAllNotes();
  } else if (Is(name, "mnuRemoveAllTrendlines")) {
    AskRemoveAllTrendlines();
  } else if (StartsWith(name, kRemoveTemplatePrefix)) {
    if (tag) RemoveTemplate(*tag);
  } else if (Is(name, "mnuRemoveGainRuler")) {
    RemoveSelectedGainRuler();
  } else if (StartsWith(name, kRemoveIndicatorPrefix)) {
    if (tag) RemoveIndicator(*tag);
  } else if (Is(name, "mnuRemoveNote")) {
    RemoveSelectedNote();
  } else if (Is(name, "mnuRemoveTrendline")) {
    RemoveSelectedTrendline();
  }
  // Separators, submenus and unknown names do nothing.
  return false;
}

void QuorvantChart::MovePane(int64_t index, int64_t step) {
  const int64_t panes = static_cast<int64_t>(mChartItems->size());
  const int64_t neighbour = index + step;
  if (index < 0 || index >= panes || neighbour < 0 || neighbour >= panes) return;
  // The items move whole, with their shares of the height.
  std::swap((*mChartItems)[static_cast<size_t>(index)], (*mChartItems)[static_cast<size_t>(neighbour)]);
  CalculateData();
  Invalidate(false);
  emit ChartLayoutChanged(mChartItems);
}

void QuorvantChart::EditIndicator(int64_t index) {
  if (index < 0) return;
  const Quorvant::IndicatorRef overlay{mIndicators, static_cast<size_t>(index)};
  const Platform::Json* record = overlay.Record();
  if (!record) return;
  // The dialog is fetched again after loading: the same open instance, now in edit mode.
  switch (Quorvant::KindOf(*record)) {
    case Quorvant::IndicatorKind::SimpleAverage:
    case Quorvant::IndicatorKind::ExponentialAverage:
      Quorvant::WindowMovingAverage::Get(this)->SetIndicator(overlay);
      Quorvant::WindowMovingAverage::Get(this)->exec();
      break;
    case Quorvant::IndicatorKind::ZigZag:
      Quorvant::WindowZigZag::Get(this)->SetIndicator(overlay);
      Quorvant::WindowZigZag::Get(this)->exec();
      break;
    case Quorvant::IndicatorKind::Other:
      break;
  }
}

void QuorvantChart::EditSelectedTrendline() {
  if (auto line = ItemAt(ShownTrendlines(), mSelection.lineIndex)) Quorvant::WindowTrendLine::Edit(this, line, false);
}

void QuorvantChart::EditSelectedGainRuler() {
  if (auto ruler = ItemAt(ShownGainRulers(), mSelection.rulerIndex)) Quorvant::WindowTrendLine::Edit(this, ruler, true);
}

void QuorvantChart::EditSelectedNote() {
  if (auto note = ItemAt(ShownNotes(), mSelection.noteIndex)) Quorvant::WindowNote::Edit(this, note);
}

// The removals clear the whole selection themselves; the index is set as the command
// leaves it all the same.

void QuorvantChart::RemoveSelectedTrendline() {
  if (!ItemAt(ShownTrendlines(), mSelection.lineIndex)) return;
  RemoveTrendline(mSelection.lineIndex);
  mSelection.lineIndex = -1;
}

void QuorvantChart::RemoveSelectedGainRuler() {
  if (!ItemAt(ShownGainRulers(), mSelection.rulerIndex)) return;
  RemoveGainRuler(mSelection.rulerIndex);
  mSelection.rulerIndex = -1;
}

void QuorvantChart::RemoveSelectedNote() {
  if (!ItemAt(ShownNotes(), mSelection.noteIndex)) return;
  RemoveNote(mSelection.noteIndex);
  mSelection.noteIndex = -1;
}

void QuorvantChart::AskRemoveAllTrendlines() {
  if (!ConfirmRemoveAll("trendlines", "Remove All Trendlines")) return;
  RemoveAllTrendlines();
  mSelection.lineIndex = -1;
}

void QuorvantChart::AskRemoveAllGainRulers() {
  if (!ConfirmRemoveAll("gain rulers", "Remove All Gain Rulers")) return;
  RemoveAllGainRulers();
  mSelection.rulerIndex = -1;
}

void QuorvantChart::AskRemoveAllNotes() {
  if (!ConfirmRemoveAll("notes", "Remove All Notes")) return;
  RemoveAllNotes();
  mSelection.noteIndex = -1;
}
