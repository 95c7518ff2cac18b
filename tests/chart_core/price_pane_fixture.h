#pragma once
// Shared pieces of the price pane tests: bars made in memory, a view and the layers over
// the candles built by value, one call that plots any of the three panes, and filters over
// what a recording surface saw.

#include <gtest/gtest.h>

#include <QColor>
#include <QCoreApplication>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "chart_core/graphics.h"
#include "chart_core/price_mapping.h"
#include "chart_core/price_pane_report.h"
#include "chart_core/price_plots.h"
#include "core/series.h"
#include "drawing_makers.h"
#include "platform/settings.h"
#include "store/drawing_items.h"

namespace ChartTestSupport {

using Quorvant::DrawOp;
using Quorvant::Graphics;
using Quorvant::Series;

// The series of one price pane: open, high, low, close and, for trend candles, the trend.
struct PaneBars {
  Series open, high, low, close, trend;

  // count bars of one shape: open o, close c, high and low one above and below the body.
  static PaneBars Flat(size_t count, double o, double c) {
    PaneBars b;
    for (size_t i = 0; i < count; ++i) b.Add(o, std::max(o, c) + 1, std::min(o, c) - 1, c, 0);
    return b;
  }
  void Add(double o, double h, double l, double c, double t) {
    open.push_back(o);
    high.push_back(h);
    low.push_back(l);
    close.push_back(c);
    trend.push_back(t);
  }
};

enum class PricePane { Candlesticks, HeikinAshi, TrendCandles };

inline const char* PaneName(PricePane pane) {
  switch (pane) {
    case PricePane::Candlesticks: return "candlesticks";
    case PricePane::HeikinAshi: return "heikinashi";
    case PricePane::TrendCandles: return "trendcandles";
  }
  return "";
}

inline const std::vector<PricePane>& AllPricePanes() {
  static const std::vector<PricePane> panes = {PricePane::Candlesticks, PricePane::HeikinAshi,
                                               PricePane::TrendCandles};
  return panes;
}

inline QColor Rgb(uint32_t rgb) { return Quorvant::ColorFromValue(rgb); }

class PricePaneTest : public ::testing::Test {
 protected:
  void SetUp() override { Quorvant::PricePaneReport::ForChart().Clear(); }

  void View(int64_t first, int64_t last, double dayWidth) {
    view.startIndex = first;
    view.endIndex = last;
    view.dayWidth = dayWidth;
  }

  // The overlays and the lists of each kind shown.
  Quorvant::PanePaint::PriceLayers Layers() {
    Quorvant::PanePaint::PriceLayers layers;
    layers.overlays = overlays.get();
    layers.lines = &lines;
    if (trendlinesShown) layers.trendlines = &trendlines;
    if (gainRulersShown) layers.gainRulers = &gainRulers;
    if (notesShown) layers.notes = &notes;
    return layers;
  }

  void Plot(PricePane pane, Graphics& g, double lowest, double highest, const PaneBars& b) {
    switch (pane) {
      case PricePane::Candlesticks:
        Quorvant::PanePaint::plotCandlesticks(g, view, Layers(), 60, lowest, highest, b.open, b.high, b.low, b.close);
        break;
      case PricePane::HeikinAshi:
        Quorvant::PanePaint::plotHeikinAshi(g, view, Layers(), 60, lowest, highest, b.open, b.high, b.low, b.close);
        break;
      case PricePane::TrendCandles:
        Quorvant::PanePaint::plotTrendCandles(g, view, Layers(), 60, lowest, highest, b.open, b.high, b.low,
                                              b.close, b.trend);
        break;
    }
  }

  // The mapping the panes use for this view on a surface of the given height.
  Quorvant::PriceMapping Mapping(double lowest, double highest, double height) {
    return Quorvant::PriceMapping::Make(view.startIndex, view.endIndex, view.dayWidth, lowest, highest, height);
  }

  static std::vector<DrawOp> Ops(const Graphics& g, DrawOp::Kind kind) {
    std::vector<DrawOp> out;
    for (const DrawOp& op : g.Recorded())
      if (op.kind == kind) out.push_back(op);
    return out;
  }
  static std::vector<DrawOp> Ops(const Graphics& g, DrawOp::Kind kind, const QColor& color) {
    std::vector<DrawOp> out;
    for (const DrawOp& op : Ops(g, kind))
      if (op.color == color) out.push_back(op);
    return out;
  }
  static std::vector<DrawOp> Texts(const Graphics& g) { return Ops(g, DrawOp::Text); }

  void Overlays(Platform::Json list) { overlays = std::make_shared<Platform::Json>(std::move(list)); }

  Quorvant::ChartView view;
  std::shared_ptr<Platform::Json> overlays;  // null: none
  Quorvant::PanePaint::OverlayLines lines;
  Quorvant::TrendlineList trendlines;
  Quorvant::GainRulerList gainRulers;
  Quorvant::NoteList notes;
  bool trendlinesShown = true;
  bool gainRulersShown = true;
  bool notesShown = true;
};

}  // namespace ChartTestSupport
