#include "chart_core/read_out.h"

#include <QStringList>
#include <algorithm>
#include <array>
#include <cmath>

#include "core/series.h"
#include "platform/display_text.h"
#include "platform/number_format.h"

namespace Quorvant {

namespace {

enum class ReadOutKind {
  Prices, HeikinAshi, Rudiruzirir, RQC1, RQC2, RQOscillator, RMI, RSI, Stochastic, TrendFactor, Volume, None
};

ReadOutKind KindOf(const std::string& chart) {
  static const std::pair<const char*, ReadOutKind> kKinds[] = {
      {"candlesticks", ReadOutKind::Prices},      {"trendcandles", ReadOutKind::Prices},
      {"rudiruzirir", ReadOutKind::Rudiruzirir},  {"rqc1", ReadOutKind::RQC1},
      {"rqc2", ReadOutKind::RQC2},                {"rqoscillator", ReadOutKind::RQOscillator},
      {"heikinashi", ReadOutKind::HeikinAshi},    {"rmi", ReadOutKind::RMI},
      {"rsi", ReadOutKind::RSI},                  {"stochastic", ReadOutKind::Stochastic},
      {"trendfactor", ReadOutKind::TrendFactor},  {"volume", ReadOutKind::Volume},
  };
  for (const auto& [name, kind] : kKinds)
    if (Quorvant::IsPaneType(chart, name)) return kind;
  return ReadOutKind::None;
}

// The lines of a price pane's four series: open, high, low, close.
constexpr const char* kPriceLabels[4] = {"Open: ", "High: ", "Low: ", "Close: "};
constexpr const char* kHeikinAshiLabels[4] = {"HA Open: ", "HA High: ", "HA Low: ", "HA Close: "};

// The developer series, in the order of their lines.
enum DeveloperSeries { RQ1, RQ2, RQ3, RQ4, RQ5, DevRQC1, DevRQC2, DeveloperSeriesCount };
constexpr const char* kDeveloperLabels[DeveloperSeriesCount] = {"RQ1: ", "RQ2: ",  "RQ3: ", "RQ4: ",
                                                                "RQ5: ", "RQC1: ", "RQC2: "};

// The lines of one read-out at one bar.
class ReadOutLines {
 public:
  explicit ReadOutLines(int64_t bar) : mBar(static_cast<size_t>(bar)) {}

  void Append(const QString& line) { mLines.append(line); }

  // label and the value in the pattern, or label and "-" when the value is missing. A
  // series the stack lacks (its calculation failed) counts as missing.
  void Value(const char* label, const Series* series, const QString& pattern) {
    const double v = series && mBar < series->size() ? (*series)[mBar] : Quorvant::NoValue;
    mLines.append(QLatin1String(label) +
                  (Quorvant::IsPresent(v) ? Platform::FormatNumber(v, pattern) : QStringLiteral("-")));
  }

  // label and the value written by write, whatever it holds; nothing without the series.
  template <class Write>
  void Always(const char* label, const Series* series, Write write) {
    if (series && mBar < series->size()) mLines.append(QLatin1String(label) + write((*series)[mBar]));
  }

  // A developer line: nothing when the series has no element at the bar.
  void Developer(const char* label, const Series* series, const QString& pattern) {
    if (series && mBar < series->size()) Value(label, series, pattern);
  }

  QString Joined() const { return mLines.join(QLatin1Char('\n')); }

 private:
  size_t mBar;
  QStringList mLines;
};

// Series k of a pane's stack, or null when the stack does not hold it.
const Series* SeriesOf(const Quorvant::ChartLayout& layout, size_t pane, int64_t k) {
  if (pane >= layout.Data.size() || !layout.Data[pane]) return nullptr;
  const auto& sequence = layout.Data[pane]->Sequence;
  if (k < 0 || k >= static_cast<int64_t>(sequence.size())) return nullptr;
  return sequence[static_cast<size_t>(k)].get();
}

}  // namespace

QString ReadOutText(const ChartView& view, const ReadOutState& state, int64_t x, int64_t y) {
  if (!view.period || !view.layout) return {};
  const Quorvant::Security& s = *view.period;
  const Quorvant::ChartLayout& layout = *view.layout;

  // The bands of the last paint, both ends included; the candlestick band wins where both hold y.
  bool trendCandles = false;
  if (layout.CandlesticksY1() > y || y > layout.CandlesticksY2()) {
    if (layout.TrendCandlesY1() > y || y > layout.TrendCandlesY2()) return {};
    trendCandles = true;
  }

  // The column under x, floored: an x left of the canvas gives the bar before view.startIndex.
  if (!(view.dayWidth > 0)) return {};
  const double column = std::floor(static_cast<double>(x) / view.dayWidth);
  if (!std::isfinite(column)) return {};
  const auto bar = static_cast<int64_t>(static_cast<double>(view.startIndex) + column);
  const int64_t last = static_cast<int64_t>(std::min({s.Close.size(), s.Low.size(), s.High.size(), s.Date.size()})) - 1;
  if (bar < 0 || bar > view.endIndex || bar > last) return {};
  // Visible bars past the series' end belong to an earlier series; the paint already
  // asked for brings the geometry in line.
  if (view.endIndex > last) return {};

  const double price = view.PriceAt(trendCandles ? PriceKind::TrendCandles : PriceKind::Candlesticks, y);
  const auto at = static_cast<size_t>(bar);
  // Not a number (a band of zero height) fails both.
  if (!(s.Low[at] <= price && price <= s.High[at])) return {};

  const bool devMode = state.devMode;
  if (state.pointerTaken) return {};

  static const QString kOneDecimal = QStringLiteral("-##########0.0");
  static const QString kTwoDecimals = QStringLiteral("-##########0.00");
  // Sixteen places; the last writes the 0 of a day without trades.
  static const QString kWhole = QStringLiteral("###############0");

  ReadOutLines lines(bar);
  lines.Append(Platform::CutForDisplay(s.Title));
  lines.Append(Quorvant::FormatDate(s.Date[at]));

  std::array<const Series*, DeveloperSeriesCount> developer{};
  // A pane whose stack lacks a series adds that line's missing text, or nothing.
  const auto hand = [&](DeveloperSeries which, size_t pane, int64_t k) {
    if (const Series* series = SeriesOf(layout, pane, k)) developer[which] = series;
  };
  const auto price2 = [](double v) { return Platform::FormatNumber(v, kTwoDecimals); };
  // Heikin-Ashi values in whole numbers, truncated toward zero.
  const auto whole = [](double v) { return Platform::FormatNumber(std::trunc(v), QStringLiteral("-0")); };
  const auto volume = [](double v) { return Platform::FormatNumber(std::round(v), kWhole); };

  const size_t panes = state.panes ? state.panes->size() : 0;
  for (size_t i = 0; i < panes; ++i) {
    const Quorvant::ChartItemPtr& item = (*state.panes)[i];
    const auto series = [&](int64_t k) { return SeriesOf(layout, i, k); };
    switch (item ? KindOf(item->Chart) : ReadOutKind::None) {
      case ReadOutKind::Prices:
        for (int k = 0; k < 4; ++k) lines.Always(kPriceLabels[k], series(k), price2);
        break;
      case ReadOutKind::HeikinAshi:
        for (int k = 0; k < 4; ++k) lines.Always(kHeikinAshiLabels[k], series(k), whole);
        break;
      case ReadOutKind::Rudiruzirir:
        lines.Value("Rudiruzirir: ", series(0), kOneDecimal);
        break;
      case ReadOutKind::RQC1:
        if (devMode) hand(DevRQC1, i, 0);
        break;
      case ReadOutKind::RQC2:
        if (devMode) hand(DevRQC2, i, 0);
        break;
      case ReadOutKind::RQOscillator:
        if (devMode) {
          hand(RQ2, i, 0);
          hand(RQ3, i, 1);
          hand(RQ4, i, 2);
        }
        break;
      case ReadOutKind::RMI:
        lines.Value("RMI: ", series(0), kOneDecimal);
        if (devMode) hand(RQ5, i, 1);
        break;
      case ReadOutKind::RSI:
        lines.Value("RSI: ", series(0), kOneDecimal);
        if (devMode) hand(RQ1, i, 1);
        break;
      case ReadOutKind::Stochastic:
        lines.Value("Stochastic: ", series(0), kOneDecimal);
        lines.Value("Stochastic SMA: ", series(1), kOneDecimal);
        break;
      case ReadOutKind::TrendFactor:
        lines.Value("Trend Factor: ", series(0), kOneDecimal);
        break;
      case ReadOutKind::Volume:
        lines.Always("Volume: ", series(0), volume);
        break;
      case ReadOutKind::None:
        break;  // macd, derosc and unknown kinds have no line
    }
  }
  if (devMode)
    for (int k = 0; k < DeveloperSeriesCount; ++k) lines.Developer(kDeveloperLabels[k], developer[k], kOneDecimal);
  return lines.Joined();
}

}  // namespace Quorvant
