// The pane stack of the paint pass: the panes of the pane list one below the other, their
// dividers and bands, and each pane's range, scale, clip and plot by its kind. The scale
// and plot routines are called where the comments name them, with the arguments they take.
#include <QString>
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "chart_core/graphics.h"
#include "chart_core/pane_plots.h"
#include "chart_core/price_plots.h"
#include "chart/quorvant_chart.h"
#include "core/quorvant_util.h"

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

void QuorvantChart::PaintPaneStack(Quorvant::Graphics& g, int64_t scaleWidth, bool devMode,
                                   const std::function<void(int64_t)>& paneDone) {
  if (!mChartItems) throw std::logic_error("QuorvantChart: no pane list");
  if (!mView.layout) throw std::logic_error("QuorvantChart: no layout to paint");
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
      mView.dividers.push_back(ToRow(y));
    }
    const double share = items[i] && std::isfinite(items[i]->Height) ? items[i]->Height : 0;
    const int64_t bottom = ToRow(share * paneAreaHeight + static_cast<double>(top));
    // Every pane's band is recorded, whatever its kind.
    mView.layout->SetChartDimensions(static_cast<int64_t>(i), top, bottom);
    PaintPane(g, i, top, bottom, scaleWidth, devMode);
    if (paneDone) paneDone(bottom);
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
    if (!Quorvant::PanePaint::PaneSeries(mView, pane, k)) return;
  const auto series = [&](int64_t k) -> const Quorvant::Series& {
    return *Quorvant::PanePaint::PaneSeries(mView, pane, k);
  };
  const auto height = static_cast<double>(bottom - top + 1);
  // Price panes stop at the label column; indicator panes take the whole width.
  const auto priceClip = [&] { return g.Clip(0, static_cast<double>(top), mView.graphWidth, height); };
  const auto indicatorClip = [&] { return g.Clip(0, static_cast<double>(top), g.Width(), height); };
  double lowest = 0;
  double highest = 0;

  switch (info->kind) {
    case PaneKind::Candlesticks: {
      mView.layout->CandlesticksMinMax(mView.startIndex, mView.endIndex, lowest, highest);
      printCandlesticksScale(g, top, bottom, scaleWidth, lowest, highest);
      auto paneGraphics = priceClip();
      plotCandlesticks(*paneGraphics, scaleWidth, lowest, highest, series(0), series(1), series(2), series(3));
      Quorvant::PanePaint::PaintPriceOverlays(g, mView, pane, top, bottom, scaleWidth, lowest, highest, 4);
      break;
    }
    case PaneKind::DerOsc: {
      // Over the whole series: the scale keeps its span while the view scrolls.
      lowest = QuorvantUtil::ArrayMinValue(series(0));
      highest = QuorvantUtil::ArrayMaxValue(series(0));
      Quorvant::PanePaint::printDerOscScale(g, mView, top, bottom, scaleWidth, lowest, highest);
      auto paneGraphics = indicatorClip();
      Quorvant::PanePaint::plotDerOsc(*paneGraphics, mView, scaleWidth, lowest, highest, series(0));
      break;
    }
    case PaneKind::Rudiruzirir: {
      QuorvantUtil::ArrayRangeMinMaxValues(series(0), mView.startIndex, mView.endIndex, lowest, highest);
      Quorvant::PanePaint::printRudiruzirirScale(g, mView, top, bottom, scaleWidth, lowest, highest);
      auto paneGraphics = indicatorClip();
      Quorvant::PanePaint::plotRudiruzirir(*paneGraphics, mView, scaleWidth, series(0), series(1));
      break;
    }
    case PaneKind::RQC1:
    case PaneKind::RQC2: {
      // No scale: the plot draws the whole pane with its legend.
      const QString name = info->kind == PaneKind::RQC1 ? QStringLiteral("RQC1") : QStringLiteral("RQC2");
      auto paneGraphics = indicatorClip();
      Quorvant::PanePaint::plotRQC(*paneGraphics, mView, scaleWidth, name, series(0), series(1), series(2));
      break;
    }
    case PaneKind::RQOscillator: {
      Quorvant::PanePaint::printOSCScale(g, mView, top, bottom, scaleWidth);
      auto paneGraphics = indicatorClip();
      Quorvant::PanePaint::plotOSC(*paneGraphics, mView, scaleWidth, series(0), series(1), series(2));
      break;
    }
    case PaneKind::HeikinAshi: {
      mView.layout->HeikinAshiMinMax(mView.startIndex, mView.endIndex, lowest, highest);
      Quorvant::PanePaint::printHeikinAshiScale(g, mView, top, bottom, scaleWidth, lowest, highest);
      auto paneGraphics = priceClip();
      plotHeikinAshi(*paneGraphics, scaleWidth, lowest, highest, series(0), series(1), series(2), series(3));
      break;
    }
    case PaneKind::TrendCandles: {
      mView.layout->CandlesticksMinMax(mView.startIndex, mView.endIndex, lowest, highest);
      printTrendCandlesScale(g, top, bottom, scaleWidth, lowest, highest);
      auto paneGraphics = priceClip();
      plotTrendCandles(*paneGraphics, scaleWidth, lowest, highest, series(0), series(1), series(2), series(3),
                       series(4));
      Quorvant::PanePaint::PaintPriceOverlays(g, mView, pane, top, bottom, scaleWidth, lowest, highest, 5);
      break;
    }
    case PaneKind::MACD: {
      // Series 1, the signal line, takes no part in the range.
      Quorvant::PanePaint::MACDRange(mView, series(0), series(2), lowest, highest);
      Quorvant::PanePaint::printMACDScale(g, mView, top, bottom, scaleWidth, lowest, highest);
      auto paneGraphics = indicatorClip();
      Quorvant::PanePaint::plotMACD(*paneGraphics, mView, scaleWidth, series(0), series(1), series(2));
      break;
    }
    case PaneKind::RMI: {
      Quorvant::PanePaint::printRMIScale(g, mView, top, bottom, scaleWidth);
      auto paneGraphics = indicatorClip();
      Quorvant::PanePaint::plotRMI(*paneGraphics, mView, scaleWidth, series(0), series(1));
      break;
    }
    case PaneKind::RSI: {
      Quorvant::PanePaint::printRSIScale(g, mView, top, bottom, scaleWidth);
      auto paneGraphics = indicatorClip();
      Quorvant::PanePaint::plotRSI(*paneGraphics, mView, scaleWidth, series(0), series(1));
      break;
    }
    case PaneKind::Stochastic: {
      Quorvant::PanePaint::printStochScale(g, mView, top, bottom, scaleWidth);
      auto paneGraphics = indicatorClip();
      Quorvant::PanePaint::plotStoch(*paneGraphics, mView, scaleWidth, series(0), series(1));
      break;
    }
    case PaneKind::TrendFactor: {
      QuorvantUtil::ArrayRangeMinMaxValues(series(0), mView.startIndex, mView.endIndex, lowest, highest);
      // Outside developer mode the plot's coloured band needs no scale.
      if (devMode) Quorvant::PanePaint::printTrendFactorScale(g, mView, top, bottom, scaleWidth, lowest, highest);
      auto paneGraphics = indicatorClip();
      Quorvant::PanePaint::plotTrendFactor(*paneGraphics, mView, scaleWidth, series(0));
      break;
    }
    case PaneKind::Volume: {
      // No clip: the plot draws its own labels on the canvas.
      Quorvant::PanePaint::plotVolume(g, mView, top, bottom, scaleWidth, series(0));
      break;
    }
    case PaneKind::None:
      break;
  }
}

void QuorvantChart::plotCandlesticks(Quorvant::Graphics& g, int64_t labelWidth, double lowest, double highest,
                                     const Quorvant::Series& open, const Quorvant::Series& high,
                                     const Quorvant::Series& low, const Quorvant::Series& close) const {
  Quorvant::PanePaint::plotCandlesticks(g, mView, ShownPriceLayers(), labelWidth, lowest, highest, open, high, low,
                                        close);
}

void QuorvantChart::plotHeikinAshi(Quorvant::Graphics& g, int64_t labelWidth, double lowest, double highest,
                                   const Quorvant::Series& haOpen, const Quorvant::Series& haHigh,
                                   const Quorvant::Series& haLow, const Quorvant::Series& haClose) const {
  Quorvant::PanePaint::plotHeikinAshi(g, mView, ShownPriceLayers(), labelWidth, lowest, highest, haOpen, haHigh,
                                      haLow, haClose);
}

void QuorvantChart::plotTrendCandles(Quorvant::Graphics& g, int64_t labelWidth, double lowest, double highest,
                                     const Quorvant::Series& open, const Quorvant::Series& high,
                                     const Quorvant::Series& low, const Quorvant::Series& close,
                                     const Quorvant::Series& trend) const {
  Quorvant::PanePaint::plotTrendCandles(g, mView, ShownPriceLayers(), labelWidth, lowest, highest, open, high, low,
                                        close, trend);
}

void QuorvantChart::printCandlesticksScale(Quorvant::Graphics& g, int64_t top, int64_t bottom, int64_t labelWidth,
                                           double minimum, double maximum) {
  Quorvant::PanePaint::printCandlesticksScale(g, mView, ShownPriceLayers().trendlines, top, bottom, labelWidth,
                                              minimum, maximum);
}

void QuorvantChart::printTrendCandlesScale(Quorvant::Graphics& g, int64_t top, int64_t bottom, int64_t labelWidth,
                                           double minimum, double maximum) {
  printCandlesticksScale(g, top, bottom, labelWidth, minimum, maximum);
}
