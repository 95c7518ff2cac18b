// The pane stack of the paint pass: the panes of the pane list one below the other, their
// dividers and bands, and each pane's range, scale, clip and plot by its kind. The scale
// and plot routines are called where the comments name them, with the arguments they take.
#include <QString>
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "chart_core/graphics.h"
#include "chart/quorvant_chart.h"
#include "core/quorvant_util.h"
#include "core/signal_generator.h"

namespace {

constexpr uint32_t kDividerColor = 0x00777777u;
constexpr int64_t kFirstPaneTop = 40;
// Rows between the bottom of one pane and the top of the next; the divider lies half-way.
constexpr int64_t kPaneGap = 15;
constexpr double kDividerOffset = 7.5;
// Rows above and below the panes: header band and timeline.
constexpr double kHeaderRows = 55;
constexpr double kTimelineRows = 30;
// A row far outside any canvas; keeps absurd shares clear of integer overflow.
constexpr double kRowLimit = 1e9;

enum class PaneKind {
  Candlesticks, DerOsc, Rudiruzirir, RQC1, RQC2, RQOscillator, HeikinAshi, TrendCandles,
  MACD, RMI, RSI, Stochastic, TrendFactor, Volume, None
};

struct PaneKindInfo {
  const char* name;
  PaneKind kind;
  int64_t series;  // how many series of the stack the pane reads
};

// In the order the kinds are tested.
constexpr PaneKindInfo kPaneKinds[] = {
    {"candlesticks", PaneKind::Candlesticks, 4}, {"derosc", PaneKind::DerOsc, 1},
    {"rudiruzirir", PaneKind::Rudiruzirir, 2},   {"rqc1", PaneKind::RQC1, 3},
    {"rqc2", PaneKind::RQC2, 3},                 {"rqoscillator", PaneKind::RQOscillator, 3},
    {"heikinashi", PaneKind::HeikinAshi, 4},     {"trendcandles", PaneKind::TrendCandles, 5},
    {"macd", PaneKind::MACD, 3},                 {"rmi", PaneKind::RMI, 2},
    {"rsi", PaneKind::RSI, 2},                   {"stochastic", PaneKind::Stochastic, 2},
    {"trendfactor", PaneKind::TrendFactor, 1},   {"volume", PaneKind::Volume, 1},
};

const PaneKindInfo* KindOf(const std::string& chart) {
  for (const PaneKindInfo& info : kPaneKinds)
    if (Quorvant::IsPaneType(chart, info.name)) return &info;
  return nullptr;
}

// A pixel row from a computed position, truncated toward zero; never from a non-finite value.
int64_t ToRow(double y) {
  if (!std::isfinite(y)) return 0;
  return static_cast<int64_t>(std::clamp(y, -kRowLimit, kRowLimit));
}

}  // namespace

const Quorvant::Series* QuorvantChart::PaneSeries(size_t pane, int64_t k) const {
  if (!Layout || pane >= Layout->Data.size() || !Layout->Data[pane]) return nullptr;
  const auto& sequence = Layout->Data[pane]->Sequence;
  if (k < 0 || k >= static_cast<int64_t>(sequence.size())) return nullptr;
  const auto& series = sequence[static_cast<size_t>(k)];
  // Every visible bar must be there: the routines index the series by bar.
  if (!series || static_cast<int64_t>(series->size()) <= mEndIndex) return nullptr;
  return series.get();
}

void QuorvantChart::PaintPaneStack(Quorvant::Graphics& g, int64_t scaleWidth, bool devMode) {
  if (!mChartItems) throw std::logic_error("QuorvantChart: no pane list");
  if (!Layout) throw std::logic_error("QuorvantChart: no layout to paint");
  const Quorvant::ChartItemList& items = *mChartItems;
  const auto count = static_cast<int64_t>(items.size());
  // The panes and their gaps share the rows between the header and the timeline.
  const double paneAreaHeight =
      static_cast<double>(ToRow(g.Height() - kHeaderRows - kTimelineRows) - kPaneGap * count + kPaneGap);
  int64_t top = kFirstPaneTop;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i >= 1) {
      const double y = static_cast<double>(top) - kDividerOffset;
      g.SetColor(kDividerColor);
      g.DrawLine(0, y, g.Width(), y);
      ChartDivider.push_back(ToRow(y));
    }
    const double share = items[i] && std::isfinite(items[i]->Height) ? items[i]->Height : 0;
    const int64_t bottom = ToRow(share * paneAreaHeight + static_cast<double>(top));
    // Every pane's band is recorded, whatever its kind.
    Layout->SetChartDimensions(static_cast<int64_t>(i), top, bottom);
    PaintPane(g, i, top, bottom, scaleWidth, devMode);
    top = bottom + kPaneGap;
  }
}

void QuorvantChart::PaintPane(Quorvant::Graphics& g, size_t pane, int64_t top, int64_t bottom, int64_t scaleWidth,
                              bool devMode) {
  const PaneKindInfo* info = (*mChartItems)[pane] ? KindOf((*mChartItems)[pane]->Chart) : nullptr;
  if (!info) return;  // an unknown kind leaves its band empty
  // A pane whose stack lacks a series it reads is skipped (its calculation failed and was
  // reported there).
  for (int64_t k = 0; k < info->series; ++k)
    if (!PaneSeries(pane, k)) return;
  const auto series = [&](int64_t k) -> const Quorvant::Series& { return *PaneSeries(pane, k); };
  const auto height = static_cast<double>(bottom - top + 1);
  // Price panes stop at the label column; indicator panes take the whole width.
  const auto priceClip = [&] { return g.Clip(0, static_cast<double>(top), mGraphWidth, height); };
  const auto indicatorClip = [&] { return g.Clip(0, static_cast<double>(top), g.Width(), height); };
  double lowest = 0;
  double highest = 0;

  switch (info->kind) {
    case PaneKind::Candlesticks: {
      Layout->CandlesticksMinMax(mStartIndex, mEndIndex, lowest, highest);
      printCandlesticksScale(g, top, bottom, scaleWidth, lowest, highest);
      auto paneGraphics = priceClip();
      plotCandlesticks(*paneGraphics, scaleWidth, lowest, highest, series(0), series(1), series(2), series(3));
      PaintPriceOverlays(g, pane, top, bottom, scaleWidth, lowest, highest, 4);
      break;
    }
    case PaneKind::DerOsc: {
      // Over the whole series: the scale keeps its span while the view scrolls.
      lowest = QuorvantUtil::ArrayMinValue(series(0));
      highest = QuorvantUtil::ArrayMaxValue(series(0));
      printDerOscScale(g, top, bottom, scaleWidth, lowest, highest);
      auto paneGraphics = indicatorClip();
      plotDerOsc(*paneGraphics, scaleWidth, lowest, highest, series(0));
      break;
    }
    case PaneKind::Rudiruzirir: {
      QuorvantUtil::ArrayRangeMinMaxValues(series(0), mStartIndex, mEndIndex, lowest, highest);
      printRudiruzirirScale(g, top, bottom, scaleWidth, lowest, highest);
      auto paneGraphics = indicatorClip();
      plotRudiruzirir(*paneGraphics, scaleWidth, series(0), series(1));
      break;
    }
    case PaneKind::RQC1:
    case PaneKind::RQC2: {
      // No scale: the plot draws the whole pane with its legend.
      const QString name = info->kind == PaneKind::RQC1 ? QStringLiteral("RQC1") : QStringLiteral("RQC2");
      auto paneGraphics = indicatorClip();
      plotRQC(*paneGraphics, scaleWidth, name, series(0), series(1), series(2));
      break;
    }
    case PaneKind::RQOscillator: {
      printOSCScale(g, top, bottom, scaleWidth);
      auto paneGraphics = indicatorClip();
      plotOSC(*paneGraphics, scaleWidth, series(0), series(1), series(2));
      break;
    }
    case PaneKind::HeikinAshi: {
      Layout->HeikinAshiMinMax(mStartIndex, mEndIndex, lowest, highest);
      printHeikinAshiScale(g, top, bottom, scaleWidth, lowest, highest);
      auto paneGraphics = priceClip();
      plotHeikinAshi(*paneGraphics, scaleWidth, lowest, highest, series(0), series(1), series(2), series(3));
      break;
    }
    case PaneKind::TrendCandles: {
      Layout->CandlesticksMinMax(mStartIndex, mEndIndex, lowest, highest);
      printTrendCandlesScale(g, top, bottom, scaleWidth, lowest, highest);
      auto paneGraphics = priceClip();
      plotTrendCandles(*paneGraphics, scaleWidth, lowest, highest, series(0), series(1), series(2), series(3),
                       series(4));
      PaintPriceOverlays(g, pane, top, bottom, scaleWidth, lowest, highest, 5);
      break;
    }
    case PaneKind::MACD: {
      // Series 1, the signal line, takes no part in the range.
      MACDRange(series(0), series(2), lowest, highest);
      printMACDScale(g, top, bottom, scaleWidth, lowest, highest);
      auto paneGraphics = indicatorClip();
      plotMACD(*paneGraphics, scaleWidth, series(0), series(1), series(2));
      break;
    }
    case PaneKind::RMI: {
      printRMIScale(g, top, bottom, scaleWidth);
      auto paneGraphics = indicatorClip();
      plotRMI(*paneGraphics, scaleWidth, series(0), series(1));
      break;
    }
    case PaneKind::RSI: {
      printRSIScale(g, top, bottom, scaleWidth);
      auto paneGraphics = indicatorClip();
      plotRSI(*paneGraphics, scaleWidth, series(0), series(1));
      break;
    }
    case PaneKind::Stochastic: {
      printStochScale(g, top, bottom, scaleWidth);
      auto paneGraphics = indicatorClip();
      plotStoch(*paneGraphics, scaleWidth, series(0), series(1));
      break;
    }
    case PaneKind::TrendFactor: {
      QuorvantUtil::ArrayRangeMinMaxValues(series(0), mStartIndex, mEndIndex, lowest, highest);
      // Outside developer mode the plot's coloured band needs no scale.
      if (devMode) printTrendFactorScale(g, top, bottom, scaleWidth, lowest, highest);
      auto paneGraphics = indicatorClip();
      plotTrendFactor(*paneGraphics, scaleWidth, series(0));
      break;
    }
    case PaneKind::Volume: {
      // No clip: the plot draws its own labels on the canvas.
      plotVolume(g, top, bottom, scaleWidth, series(0));
      break;
    }
    case PaneKind::None:
      break;
  }
}

void QuorvantChart::PaintPriceOverlays(Quorvant::Graphics& g, size_t pane, int64_t top, int64_t bottom,
                                       int64_t scaleWidth, double lowest, double highest, int64_t buyLevel) {
  const Quorvant::Security& s = *mSecurityPeriod;
  // The arrow routines index the security's own series by visible bar.
  const auto covers = [this](const Quorvant::Series& x) { return static_cast<int64_t>(x.size()) > mEndIndex; };
  const bool prices = covers(s.High) && covers(s.Low);
  const QString generator = Quorvant::SignalGenerator();  // afresh for each price pane
  if (generator == QLatin1String("rqc1") || generator == QLatin1String("rqc2")) {
    // The levels are in the stack only when the last calculation ran for a cyclic generator.
    const Quorvant::Series* buy = PaneSeries(pane, buyLevel);
    const Quorvant::Series* sell = PaneSeries(pane, buyLevel + 1);
    const int64_t arrowSet = generator == QLatin1String("rqc2") ? 2 : 1;
    if (prices && buy && sell && covers(s.RQC)) {
      plotSignals(g, top, bottom, scaleWidth, lowest, highest, s.RQC, *buy, *sell, s.High, s.Low, arrowSet);
    }
  } else if (generator == QLatin1String("macd")) {
    if (prices && covers(s.MACD) && covers(s.MACDMA)) {
      plotMACDSignals(g, top, bottom, scaleWidth, lowest, highest, s.MACD, s.MACDMA, s.High, s.Low);
    }
  } else if (generator == QLatin1String("powersignals")) {
    if (prices && covers(s.RQC) && covers(s.RQC2) && covers(s.FR) && covers(s.FRMA)) {
      plotPowerSignals(g, top, bottom, scaleWidth, lowest, highest, s.RQC, s.RQC2, s.FR, s.FRMA, s.High, s.Low);
    }
  } else if (generator == QLatin1String("powersignals2")) {
    if (prices && covers(s.FR) && covers(s.FRMA)) {
      plotPowerSignals2(g, top, bottom, scaleWidth, lowest, highest, s.FR, s.FRMA, s.High, s.Low);
    }
  }
  // The newest bar's read-out: the pane's clip moved 10 right and 16 up.
  auto readOut = g.Clip(10, static_cast<double>(top - 16), mGraphWidth, static_cast<double>(bottom - top + 1));
  printOHLC(*readOut, *PaneSeries(pane, 0), *PaneSeries(pane, 1), *PaneSeries(pane, 2), *PaneSeries(pane, 3));
}
