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

}  // namespace Quorvant::ChartMenu
