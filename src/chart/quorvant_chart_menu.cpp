// The chart's context menu, built afresh into the canvas's base menu for every
// right-click from the chart's state at that moment (Quorvant::ChartMenu::Contents). The
// build reads only; what the pointer is over comes from mChartIndex and the selection
// indexes, which the pointer tracking and the right-click's press have set.
#include <QMenu>
#include <QVariant>
#include <vector>

#include "app/app.h"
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

// The items appended to menu as Qt items: an item's parent is its menu, a submenu's
// action carries the submenu's name and joins its parent complete.
void Append(QMenu* menu, const std::vector<Quorvant::ChartMenu::MenuItem>& items) {
  using Kind = Quorvant::ChartMenu::MenuItem::Kind;
  for (const Quorvant::ChartMenu::MenuItem& item : items) {
    if (item.kind == Kind::Separator) {
      menu->addSeparator()->setObjectName(item.name);
      continue;
    }
    QAction* action = nullptr;
    if (item.kind == Kind::Submenu) {
      auto* submenu = new QMenu(item.text, menu);
      submenu->setObjectName(item.name);
      Append(submenu, item.items);
      action = submenu->menuAction();
    } else {
      action = new QAction(item.text, menu);
      action->setCheckable(item.kind == Kind::Switch);
      action->setChecked(item.checked);
    }
    action->setObjectName(item.name);
    action->setEnabled(item.enabled);
    if (item.tag) action->setData(QVariant::fromValue<qlonglong>(*item.tag));
    menu->addAction(action);
  }
}

}  // namespace

bool QuorvantChart::canChart_ConstructContextualMenu(ChartCanvas*, QMenu* base, int64_t, int64_t) {
  Quorvant::ChartMenu::MenuState state;
  // Read once: Add Chart's developer pane kind and Back Test come or go together.
  state.devMode = Platform::Settings::Get().LookupBool("devmode", false);
  state.panes = mChartItems.get();
  state.chartIndex = mChartIndex;
  state.templates = &Quorvant::App::Get().Templates();
  state.overlays = mIndicators.get();
  state.trendlinesVisible = mTrendlinesVisible;
  state.gainRulersVisible = mGainRulersVisible;
  state.notesVisible = mNotesVisible;
  // The selections are those of the right-click that opened the menu.
  state.lineIndex = mSelection.lineIndex;
  state.rulerIndex = mSelection.rulerIndex;
  state.noteIndex = mSelection.noteIndex;
  Append(base, Quorvant::ChartMenu::Contents(state));
  return false;
}
