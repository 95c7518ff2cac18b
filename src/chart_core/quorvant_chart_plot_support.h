#pragma once
// What the chart's pane plots, scales and read-outs share: the legend box, the scale
// label beside the plotting area, the missing-data message, the first bar a line or a
// strip starts from, and the colour and step tables that tests check on their own.

#include <QString>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "chart_core/graphics.h"
#include "core/series.h"

namespace Quorvant::PanePaint {

inline constexpr uint32_t kBlack = 0x000000;
inline constexpr uint32_t kLightGrey = 0xE0E0E0;
inline constexpr uint32_t kLegendBox = 0x30FFFFFF;  // white at opacity 207

// A legend value: "-#####0.0" (a missing value shows as -1000000.0).
QString LegendValue(double value);
// "Arial", 12 pixels.
void SetLegendFont(Graphics& g);
// The translucent box at (x, y), the width of measured + 10 and one text line high.
void DrawLegendBox(Graphics& g, double x, double y, const QString& measured);
// Box and black text 5 pixels inside it, the text's top on row y.
void DrawLegend(Graphics& g, double x, double y, const QString& text);
// Whether text drawn from x left lies within the surface, from its left edge to its right.
bool FitsAcross(const Graphics& g, double left, const QString& text);
// The same for a text of the given width.
bool FitsAcross(const Graphics& g, double left, double width);
// The text of a scale label of value: text where it fits between one space right of the
// plotting area and the surface's right edge, else value with fewer digits
// (Platform::NumberTextWithin).
QString ScaleLabelText(const Graphics& g, double graphWidth, double value, const QString& text);
// The label of value in the current colour, left-aligned one space right of the plotting
// area and centred on row: ScaleLabelText of text, never left out for its width. Nothing
// is drawn where that space would start left of the surface.
void DrawScaleLabel(Graphics& g, double graphWidth, double row, double value, const QString& text);
// The labels of one scale: DrawScaleLabel, and each text at most once, since a step finer
// than the label pattern writes one text on several rows.
class ScaleLabels {
 public:
  ScaleLabels(Graphics& g, double graphWidth) : mG(g), mGraphWidth(graphWidth) {}
  void Draw(double row, double value, const QString& text);

 private:
  Graphics& mG;
  double mGraphWidth;
  std::vector<QString> mShown;
};
// A line in the current colour from x 0 to the plotting area's right edge.
void DrawGridLine(Graphics& g, double graphWidth, double row);
// One black line of Arial 12, centred on the surface's width, its baseline at half height.
void DrawMissingData(Graphics& g, const QString& text);

// Canvas row of value on the fixed scales, where -2..102 spans the pane: truncated.
double FixedScaleRow(int64_t top, int64_t bottom, double value);
// Black labels of the whole levels on a fixed scale.
void DrawFixedScaleLabels(Graphics& g, double graphWidth, int64_t top, int64_t bottom,
                          std::initializer_list<int> levels);

// The bar a line or a strip starts from: bar 1 when startIndex is 0 or less, else one bar
// left of it, then past leading missing values (the last value is never tested).
int64_t FirstDrawnBar(const Series& values, int64_t startIndex);
// The last bar to draw: endIndex, kept within the series.
int64_t LastDrawnBar(const Series& values, int64_t endIndex);

// The pixel column (or row) holding the surface coordinate x: floor(x) for |x| below
// 2^62, without the library call that floor is on processors before SSE 4.1. A caller
// holds a coordinate that may lie further off within the surface's reach first.
inline int64_t PixelOf(double x) {
  Q_ASSERT(std::fabs(x) < 0x1p62);
  const auto i = static_cast<int64_t>(x);
  return static_cast<double>(i) > x ? i - 1 : i;
}

// 0x00RRGGBB of an RQC value on the heat strip: green through yellow to red, each
// component kept within 0..255.
uint32_t HeatColor(double value);
// Zone of a trend factor value: dark green, green, yellow, red, dark red.
uint32_t TrendFactorZoneColor(double value);
// MACD histogram column of value against the bar before it.
uint32_t HistogramColor(double value, double previous);

// Price scale labels: the first label, the step and the number pattern; valid false when
// the range draws nothing.
struct PriceSteps {
  bool valid = false;
  double first = 0;
  double step = 0;
  QString pattern;
};
PriceSteps PriceScaleSteps(double minimum, double maximum);

}  // namespace Quorvant::PanePaint
