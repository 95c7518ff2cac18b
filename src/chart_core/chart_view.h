#pragma once
// What the chart shows: the series of the charted period, the visible bars (startIndex
// to endIndex inclusive), the horizontal geometry, the pane stack of the last
// calculation with the bands the paint gave it, and the dividers between the panes.
// The paint writes it; the pane plots, the read-out, the hit tests, the tools and the
// drag ask it every geometry question.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "chart_core/chart_layout.h"
#include "chart_core/pixel_columns.h"
#include "core/security.h"

namespace Quorvant {

enum class PriceKind { Candlesticks, HeikinAshi, TrendCandles };

// One price pane kind's range and band. Nothing is guarded: a band of zero height or a
// flat range gives results that are not finite.
struct PriceScale {
  double lowest = 0, highest = 0;
  int64_t top = 0, bottom = 0;
  // The price row y stands for: highest on the top row, lowest on the bottom row, rows
  // outside the band on the same straight line.
  double PriceAt(int64_t y) const;
  // A price difference as a signed length in rows.
  double Pixels(double difference) const;
};

struct ChartView {
  SecurityPtr period;  // the charted series for the period shown, or null
  bool weekly = false;
  bool monthly = false;
  int64_t startIndex = 0;
  int64_t endIndex = 0;
  double graphWidth = 0;  // the plotting area, left of the label column
  double dayWidth = 0;    // pixels per bar slot
  ChartLayoutPtr layout;
  std::vector<int64_t> dividers;  // y of each divider, top to bottom; one per pane after the first
  // The runs of bars per pixel column of recent paints, shared by copies of the view.
  std::shared_ptr<PanePaint::PixelColumns> columns = std::make_shared<PanePaint::PixelColumns>();

  // Rows either side of a divider that grab it.
  static constexpr int64_t kDividerReach = 7;

  // The bar under canvas column x: left of bar 0 negative, held within int64.
  int64_t BarAt(int64_t x) const;
  // The left edge of bar's slot.
  double XOfBar(int64_t bar) const { return static_cast<double>(bar - startIndex) * dayWidth; }
  // At least one bar slot is laid out.
  bool HasBars() const;
  // The pointer can be read against the view: bars are laid out, a calculation is banded
  // and the visible bars lie within the series (bars past its end belong to an earlier
  // series, and the paint already asked for brings the view in line).
  bool TakesPointer() const;
  // The range and band of a price pane kind over the visible bars. std::logic_error
  // without a layout.
  PriceScale ScaleOf(PriceKind kind) const;
  double PriceAt(PriceKind kind, int64_t y) const { return ScaleOf(kind).PriceAt(y); }
  // The price pane kind whose band holds row y; where two bands share a row the earlier
  // kind (candlesticks, Heikin-Ashi, trend candles) wins.
  std::optional<PriceKind> PriceKindAt(int64_t y) const;
  // The pane holding row y (the one above the first divider at or below y, the bottom
  // pane below the last) and the divider within reach of y, -1 for none.
  struct PaneHit {
    int64_t pane = -1;
    int64_t divider = -1;
  };
  PaneHit PaneAt(int64_t y) const;
};

}  // namespace Quorvant
