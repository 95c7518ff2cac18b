#pragma once
// What the chart shows: the series of the charted period, the visible bars (startIndex
// to endIndex inclusive), the horizontal geometry, the pane stack of the last
// calculation with the bands the paint gave it, and the dividers between the panes.
// The paint writes it; the pane plots, the header, the read-out, the hit tests, the tools
// and the drag ask it every geometry question.

#include <QString>
#include <cstdint>
#include <functional>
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

// One text of the header, from left on the header's baseline, in its colour (0x00RRGGBB).
struct HeaderPiece {
  QString text;
  double left = 0;
  uint32_t color = 0;
};

// The header band across the top of the canvas: the charted security's title and symbol,
// then a label and a move for each of its day, week, month and year moves, each piece
// starting where the one before ends, all on one baseline.
struct HeaderGeometry {
  static constexpr double kHeight = 20;  // rows of the band from the canvas's top
  static constexpr const char* kFontName = "Courier New";
  static constexpr double kFontSize = 16;
  double baseline = 0;
  std::vector<HeaderPiece> pieces;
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
  // The header of the period's security, its pieces measured by width (a text's width in
  // the header font) on the baseline ascent (the font's ascent) below the top; no pieces
  // without a period.
  HeaderGeometry Header(const std::function<double(const QString&)>& width, double ascent) const;
};

}  // namespace Quorvant
