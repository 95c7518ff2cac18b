#pragma once
// What the chart's context menu and its commands agree on: the pane kinds that Add Chart
// offers, the prefixes of the items that stand for one entry of a list, and the item's
// tag. An item is a QAction whose object name is the command and whose data, when set, is
// the entry's index (a qlonglong); a submenu's action carries the submenu's name.

#include <QAction>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "chart_core/chart_item.h"
#include "chart_core/chart_template.h"
#include "platform/settings.h"

namespace Quorvant::ChartMenu {

struct PaneKind {
  const char* name;     // the Add Chart item
  const char* caption;  // its text, and that of a Remove Chart entry of the kind
  const char* key;      // the pane's "chart" value
  bool devModeOnly;
};

// In the order of the Add Chart submenu.
inline constexpr std::array<PaneKind, 14> kPaneKinds{{
    {"mnuAddCandlesticks", "Candlesticks", "candlesticks", false},
    {"mnuAddDerivativeOscillator", "Derivative Oscillator", "derosc", false},
    {"mnuAddRudiruzirir", "Rudiruzirir", "rudiruzirir", false},
    {"mnuAddRQC1", "RQC1", "rqc1", false},
    {"mnuAddRQC2", "RQC2", "rqc2", false},
    {"mnuAddRQOscillator", "RQ Oscillator", "rqoscillator", true},
    {"mnuAddHeikinAshi", "Heikin-Ashi", "heikinashi", false},
    {"mnuAddMACD", "MACD", "macd", false},
    {"mnuAddRMI", "RMI", "rmi", false},
    {"mnuAddRSI", "RSI", "rsi", false},
    {"mnuAddStochastic", "Stochastic", "stochastic", false},
    {"mnuAddTrendCandles", "Trend Candles", "trendcandles", false},
    {"mnuAddTrendFactor", "Trend Factor", "trendfactor", false},
    {"mnuAddVolume", "Volume", "volume", false},
}};

// The caption of a pane by its type, letter case aside; "[Unknown]" for another type.
QString PaneCaption(std::string_view type);

// The name of an entry item: the prefix followed directly by the index.
inline constexpr const char* kRemoveChartPrefix = "mnuRemoveChart";
inline constexpr const char* kRemoveTemplatePrefix = "mnuRemoveTemplate";
inline constexpr const char* kEditIndicatorPrefix = "mnuEditIN";
inline constexpr const char* kRemoveIndicatorPrefix = "mnuRemoveIN";

// The index an item carries, none when it carries no whole number.
std::optional<int64_t> TagOf(const QAction& item);

// What a right-click's menu is built from: the chart's state at that moment. Null lists
// count as empty.
struct MenuState {
  bool devMode = false;  // Add Chart's developer pane kind and Back Test
  const ChartItemList* panes = nullptr;
  // The pane under the pointer, -1 for none; it may still name a pane of an earlier
  // layout (the move command checks the list again).
  int64_t chartIndex = 0;
  const ChartTemplateList* templates = nullptr;
  const Platform::Json* overlays = nullptr;  // an array; anything else counts as none
  bool trendlinesVisible = true;
  bool gainRulersVisible = true;
  bool notesVisible = true;
  // The drawings the right-click selected, -1 for none.
  int64_t lineIndex = -1;
  int64_t rulerIndex = -1;
  int64_t noteIndex = -1;
};

// One item of the menu: a command, a switch (checkable), a separator or a submenu with
// its items. name is the item's object name; tag, when set, its data.
struct MenuItem {
  enum class Kind { Command, Switch, Separator, Submenu };
  Kind kind = Kind::Command;
  QString name;
  QString text;
  bool enabled = true;
  bool checked = false;
  std::optional<int64_t> tag;
  std::vector<MenuItem> items;
};

// The menu's items in their order, for the state.
std::vector<MenuItem> Contents(const MenuState& state);

}  // namespace Quorvant::ChartMenu
