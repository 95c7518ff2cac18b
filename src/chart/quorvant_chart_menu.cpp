// The chart's context menu, built afresh into the canvas's base menu for every
// right-click from the chart's state at that moment: the snapshot, the panes, the
// templates, the overlays, the three kinds of drawing and the data view. The build reads
// only; what the pointer is over comes from mChartIndex and the selection indexes, which
// the pointer tracking and the right-click's press have set.
#include <QMenu>
#include <QVariant>
#include <tuple>

#include "app/app.h"
#include "app/delete_watchlist_item.h"
#include "chart/quorvant_chart.h"
#include "chart/quorvant_chart_menu.h"
#include "platform/settings.h"

namespace Quorvant::ChartMenu {

QString PaneCaption(std::string_view type) {
  for (const PaneKind& kind : kPaneKinds)
    if (IsPaneType(type, kind.key)) return QString::fromLatin1(kind.caption);
  return QStringLiteral("[Unknown]");
}

std::optional<int64_t> TagOf(const QAction& item) {
  bool whole = false;
  const qlonglong tag = item.data().toLongLong(&whole);
  if (!item.data().isValid() || !whole) return std::nullopt;
  return static_cast<int64_t>(tag);
}

}  // namespace Quorvant::ChartMenu

namespace {

// A command item appended to its menu, enabled, unchecked and untagged.
QAction* AddItem(QMenu* menu, const QString& name, const QString& text) {
  auto* item = new QAction(text, menu);
  item->setObjectName(name);
  menu->addAction(item);
  return item;
}

QAction* AddItem(QMenu* menu, const char* name, const char* text) {
  return AddItem(menu, QString::fromLatin1(name), QString::fromLatin1(text));
}

// An entry that stands for element index of a list: the prefix and the index name it,
// the index is its tag. The text shows as written.
void AddEntry(QMenu* menu, const char* prefix, size_t index, const QString& text) {
  QAction* entry = AddItem(menu, QString::fromLatin1(prefix) + QString::number(index), Quorvant::MenuCaption(text));
  entry->setData(QVariant::fromValue<qlonglong>(static_cast<qlonglong>(index)));
}

void AddSeparator(QMenu* menu, int number) {
  menu->addSeparator()->setObjectName(QStringLiteral("mnuSep%1").arg(number));
}

// A submenu to fill; it joins its parent complete, through Append.
QMenu* NewSubmenu(QMenu* parent, const char* name, const char* text) {
  auto* submenu = new QMenu(QString::fromLatin1(text), parent);
  submenu->setObjectName(QString::fromLatin1(name));
  submenu->menuAction()->setObjectName(QString::fromLatin1(name));
  return submenu;
}

void Append(QMenu* parent, QMenu* submenu) { parent->addAction(submenu->menuAction()); }

QAction* AddSwitch(QMenu* menu, const char* name, const char* text, bool on) {
  QAction* item = AddItem(menu, name, text);
  item->setCheckable(true);
  item->setChecked(on);
  return item;
}

void SetTag(QAction* item, int64_t tag) { item->setData(QVariant::fromValue<qlonglong>(tag)); }

}  // namespace

bool QuorvantChart::canChart_ConstructContextualMenu(ChartCanvas*, QMenu* base, int64_t, int64_t) {
  using namespace Quorvant::ChartMenu;
  // Read once: Add Chart's developer pane kind and Back Test come or go together.
  const bool devMode = Platform::Settings::Get().LookupBool("devmode", false);

  AddItem(base, "mnuTakeSnapshot", "Take Snapshot");
  AddSeparator(base, 1);

  QMenu* add = NewSubmenu(base, "mnuAddChart", "Add Chart");
  for (const PaneKind& kind : kPaneKinds)
    if (devMode || !kind.devModeOnly) AddItem(add, kind.name, kind.caption);
  Append(base, add);

  const int64_t panes = static_cast<int64_t>(mChartItems->size());
  QMenu* removeChart = NewSubmenu(base, kRemoveChartPrefix, "Remove Chart");
  for (size_t i = 0; i < mChartItems->size(); ++i)
    AddEntry(removeChart, kRemoveChartPrefix, i, PaneCaption((*mChartItems)[i]->Chart));
  removeChart->menuAction()->setEnabled(panes > 0);
  Append(base, removeChart);

  // mChartIndex may still name a pane of an earlier layout; the move checks the list again.
  QAction* up = AddItem(base, "mnuMoveChartUp", "Move Chart Up");
  if (mChartIndex < 1)
    up->setEnabled(false);
  else
    SetTag(up, mChartIndex);
  QAction* down = AddItem(base, "mnuMoveChartDown", "Move Chart Down");
  if (mChartIndex < 0 || mChartIndex >= panes - 1)
    down->setEnabled(false);
  else
    SetTag(down, mChartIndex);
  AddSeparator(base, 2);

  AddItem(base, "mnuSaveTemplate", "Save Template");
  // Only the user's own templates, each by its place in the whole list.
  QMenu* removeTemplate = NewSubmenu(base, kRemoveTemplatePrefix, "Remove Template");
  const auto& templates = Quorvant::App::Get().Templates();
  bool removable = false;
  for (size_t i = 0; i < templates.size(); ++i) {
    if (templates[i]->System) continue;
    AddEntry(removeTemplate, kRemoveTemplatePrefix, i, templates[i]->Name);
    removable = true;
  }
  removeTemplate->menuAction()->setEnabled(removable);
  Append(base, removeTemplate);
  AddSeparator(base, 3);

  QMenu* insert = NewSubmenu(base, "mnuInsert", "Insert Indicator");
  AddItem(insert, "mnuMovingAverage", "Moving Average");
  AddItem(insert, "mnuTrendline", "Trendline");
  AddItem(insert, "mnuHTrendline", "Horizontal Trendline");
  AddItem(insert, "mnuZigZag", "ZigZag");
  Append(base, insert);
  // A chart that never had a template applied has no overlay list: both lists are empty.
  const size_t overlays = mIndicators && mIndicators->is_array() ? mIndicators->size() : 0;
  for (const auto& [name, text, prefix] : {std::tuple{"mnuEdit", "Edit Indicator", kEditIndicatorPrefix},
                                           std::tuple{"mnuRemove", "Remove Indicator", kRemoveIndicatorPrefix}}) {
    QMenu* list = NewSubmenu(base, name, text);
    for (size_t i = 0; i < overlays; ++i) AddEntry(list, prefix, i, Quorvant::IndicatorCaption((*mIndicators)[i]));
    list->menuAction()->setEnabled(overlays > 0);
    Append(base, list);
  }

  // The selections are those of the right-click that opened the menu.
  struct DrawingGroup {
    int separator;  // the one before the group
    const char* visible;
    const char* visibleText;
    bool shown;
    const char* edit;
    const char* editText;
    const char* remove;
    const char* removeText;
    const char* removeAll;
    const char* removeAllText;
    int64_t selected;
  };
  const DrawingGroup groups[] = {
      {4, "mnuTrendlinesVisible", "Trendlines Visible", mTrendlinesVisible, "mnuEditTrendline", "Edit Trendline",
       "mnuRemoveTrendline", "Remove Trendline", "mnuRemoveAllTrendlines", "Remove All Trendlines",
       mSelection.lineIndex},
      {5, "mnuGainRulersVisible", "Gain Rulers Visible", mGainRulersVisible, "mnuEditGainRuler", "Edit Gain Ruler",
       "mnuRemoveGainRuler", "Remove Gain Ruler", "mnuRemoveAllGainRulers", "Remove All Gain Rulers",
       mSelection.rulerIndex},
      {6, "mnuNotesVisible", "Notes Visible", mNotesVisible, "mnuEditNote", "Edit Note", "mnuRemoveNote", "Remove Note",
       "mnuRemoveAllNotes", "Remove All Notes", mSelection.noteIndex},
  };
  for (const DrawingGroup& group : groups) {
    AddSeparator(base, group.separator);
    AddSwitch(base, group.visible, group.visibleText, group.shown);
    AddItem(base, group.edit, group.editText)->setEnabled(group.selected >= 0);
    AddItem(base, group.remove, group.removeText)->setEnabled(group.selected >= 0);
    AddItem(base, group.removeAll, group.removeAllText);
  }
  AddSeparator(base, 7);

  AddItem(base, "mnuViewData", "View Data");
  if (devMode) {
    AddSeparator(base, 8);
    AddItem(base, "mnuBackTest", "Back Test");
  }
  return false;
}
