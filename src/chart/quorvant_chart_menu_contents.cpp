// The chart's context menu as items, from the chart's state at the right-click: the
// snapshot, the panes, the templates, the overlays, the three kinds of drawing and the
// data view.
#include <tuple>

#include "app/delete_watchlist_item.h"
#include "chart/quorvant_chart_menu.h"
#include "chart_core/indicator_item.h"

namespace Quorvant::ChartMenu {

namespace {

using Kind = MenuItem::Kind;

MenuItem Item(const char* name, const char* text) {
  MenuItem item;
  item.name = QString::fromLatin1(name);
  item.text = QString::fromLatin1(text);
  return item;
}

MenuItem Separator(int number) {
  MenuItem item;
  item.kind = Kind::Separator;
  item.name = QStringLiteral("mnuSep%1").arg(number);
  return item;
}

MenuItem Submenu(const char* name, const char* text) {
  MenuItem item = Item(name, text);
  item.kind = Kind::Submenu;
  return item;
}

// An entry that stands for element index of a list: the prefix and the index name it,
// the index is its tag. The text shows as written.
MenuItem Entry(const char* prefix, size_t index, const QString& text) {
  MenuItem item;
  item.name = QString::fromLatin1(prefix) + QString::number(index);
  item.text = MenuCaption(text);
  item.tag = static_cast<int64_t>(index);
  return item;
}

MenuItem Switch(const char* name, const char* text, bool on) {
  MenuItem item = Item(name, text);
  item.kind = Kind::Switch;
  item.checked = on;
  return item;
}

// A command that carries the pane index, or is disabled where that pane cannot move.
MenuItem Move(const char* name, const char* text, bool movable, int64_t index) {
  MenuItem item = Item(name, text);
  if (movable)
    item.tag = index;
  else
    item.enabled = false;
  return item;
}

}  // namespace

std::vector<MenuItem> Contents(const MenuState& state) {
  std::vector<MenuItem> menu;
  menu.push_back(Item("mnuTakeSnapshot", "Take Snapshot"));
  menu.push_back(Separator(1));

  MenuItem add = Submenu("mnuAddChart", "Add Chart");
  for (const PaneKind& kind : kPaneKinds)
    if (state.devMode || !kind.devModeOnly) add.items.push_back(Item(kind.name, kind.caption));
  menu.push_back(std::move(add));

  const size_t paneCount = state.panes ? state.panes->size() : 0;
  const auto panes = static_cast<int64_t>(paneCount);
  MenuItem removeChart = Submenu(kRemoveChartPrefix, "Remove Chart");
  for (size_t i = 0; i < paneCount; ++i)
    removeChart.items.push_back(Entry(kRemoveChartPrefix, i, PaneCaption((*state.panes)[i]->Chart)));
  removeChart.enabled = panes > 0;
  menu.push_back(std::move(removeChart));

  const int64_t pane = state.chartIndex;
  menu.push_back(Move("mnuMoveChartUp", "Move Chart Up", pane >= 1, pane));
  menu.push_back(Move("mnuMoveChartDown", "Move Chart Down", pane >= 0 && pane < panes - 1, pane));
  menu.push_back(Separator(2));

  menu.push_back(Item("mnuSaveTemplate", "Save Template"));
  // Only the user's own templates, each by its place in the whole list.
  MenuItem removeTemplate = Submenu(kRemoveTemplatePrefix, "Remove Template");
  if (state.templates)
    for (size_t i = 0; i < state.templates->size(); ++i)
      if (!(*state.templates)[i]->System)
        removeTemplate.items.push_back(Entry(kRemoveTemplatePrefix, i, (*state.templates)[i]->Name));
  removeTemplate.enabled = !removeTemplate.items.empty();
  menu.push_back(std::move(removeTemplate));
  menu.push_back(Separator(3));

  MenuItem insert = Submenu("mnuInsert", "Insert Indicator");
  insert.items = {Item("mnuMovingAverage", "Moving Average"), Item("mnuTrendline", "Trendline"),
                  Item("mnuHTrendline", "Horizontal Trendline"), Item("mnuZigZag", "ZigZag")};
  menu.push_back(std::move(insert));
  // A chart that never had a template applied has no overlay list: both lists are empty.
  const size_t overlays = state.overlays && state.overlays->is_array() ? state.overlays->size() : 0;
  for (const auto& [name, text, prefix] : {std::tuple{"mnuEdit", "Edit Indicator", kEditIndicatorPrefix},
                                           std::tuple{"mnuRemove", "Remove Indicator", kRemoveIndicatorPrefix}}) {
    MenuItem list = Submenu(name, text);
    for (size_t i = 0; i < overlays; ++i) list.items.push_back(Entry(prefix, i, IndicatorCaption((*state.overlays)[i])));
    list.enabled = overlays > 0;
    menu.push_back(std::move(list));
  }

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
      {4, "mnuTrendlinesVisible", "Trendlines Visible", state.trendlinesVisible, "mnuEditTrendline", "Edit Trendline",
       "mnuRemoveTrendline", "Remove Trendline", "mnuRemoveAllTrendlines", "Remove All Trendlines", state.lineIndex},
      {5, "mnuGainRulersVisible", "Gain Rulers Visible", state.gainRulersVisible, "mnuEditGainRuler",
       "Edit Gain Ruler", "mnuRemoveGainRuler", "Remove Gain Ruler", "mnuRemoveAllGainRulers",
       "Remove All Gain Rulers", state.rulerIndex},
      {6, "mnuNotesVisible", "Notes Visible", state.notesVisible, "mnuEditNote", "Edit Note", "mnuRemoveNote",
       "Remove Note", "mnuRemoveAllNotes", "Remove All Notes", state.noteIndex},
  };
  for (const DrawingGroup& group : groups) {
    menu.push_back(Separator(group.separator));
    menu.push_back(Switch(group.visible, group.visibleText, group.shown));
    for (auto [name, text] : {std::pair{group.edit, group.editText}, std::pair{group.remove, group.removeText}}) {
      MenuItem item = Item(name, text);
      item.enabled = group.selected >= 0;
      menu.push_back(std::move(item));
    }
    menu.push_back(Item(group.removeAll, group.removeAllText));
  }
  menu.push_back(Separator(7));

  menu.push_back(Item("mnuViewData", "View Data"));
  if (state.devMode) {
    menu.push_back(Separator(8));
    menu.push_back(Item("mnuBackTest", "Back Test"));
  }
  return menu;
}

}  // namespace Quorvant::ChartMenu
