/*
 * Shared pieces for drawing panes: legends, scale labels, grid lines, the range of bars to draw,
 * value colours and price steps. The drawing functions work on the surface they are given and
 * leave their colour or font set on it. Label text is shortened to the room right of the graph
 * before it is drawn, and ScaleLabels remembers the texts it has drawn so that none repeats.
 */
#include "chart_core/quorvant_chart_plot_support.h"

#include <algorithm>
#include <cmath>

#include "platform/number_format.h"

namespace Quorvant::PanePaint {

QString LegendValue(double value) { return Platform::FormatNumber(value, QStringLiteral("-#####0.0")); }

void SetLegendFont(Graphics& g) {
  g.SetFontName(QStringLiteral("Arial"));
  g.SetFontSize(12);
}

void DrawLegendBox(Graphics& g, double x, double y, const QString& measured) {
  g.SetColor(kLegendBox);
  g.FillRect(x, y, g.TextWidth(measured) + 10, g.TextHeight());
}

// The box is filled first, as it would otherwise cover the text, and it leaves its own colour set,
// so black is chosen after it.
void DrawLegend(Graphics& g, double x, double y, const QString& text) {
  DrawLegendBox(g, x, y, text);
  g.SetColor(kBlack);
  g.DrawText(text, x + 5, y + g.TextAscent());
}

bool FitsAcross(const Graphics& g, double left, const QString& text) { return FitsAcross(g, left, g.TextWidth(text)); }

bool FitsAcross(const Graphics& g, double left, double width) { return left >= 0 && left + width <= g.Width(); }

QString ScaleLabelText(const Graphics& g, double graphWidth, double value, const QString& text) {
  const double left = graphWidth + g.TextWidth(QStringLiteral(" "));
  return Platform::NumberTextWithin(value, text, g.Width() - left, [&g](const QString& t) { return g.TextWidth(t); });
}

void DrawScaleLabel(Graphics& g, double graphWidth, double row, double value, const QString& text) {
  const double left = graphWidth + g.TextWidth(QStringLiteral(" "));
  if (left < 0) return;
  // Centres the text on the row: with row 100, ascent 11 and height 14 the baseline is 104 and the
  // text spans 93 to 107.
  g.DrawText(ScaleLabelText(g, graphWidth, value, text), left, row + g.TextAscent() - 0.5 * g.TextHeight());
}

void ScaleLabels::Draw(double row, double value, const QString& text) {
  // Told apart by the scale's own text: a row whose text had to lose digits still gets a label.
  if (std::find(mShown.begin(), mShown.end(), text) != mShown.end()) return;
  DrawScaleLabel(mG, mGraphWidth, row, value, text);
  mShown.push_back(text);
}

void DrawGridLine(Graphics& g, double graphWidth, double row) { g.DrawLine(0, row, graphWidth, row); }

void DrawMissingData(Graphics& g, const QString& text) {
  SetLegendFont(g);
  g.SetColor(kBlack);
  g.DrawText(text, (g.Width() - g.TextWidth(text)) / 2, g.Height() / 2);
}

// The span holds 104 units, from -2 at the bottom to 102 at the top. With top 0 and bottom 208 a
// unit is 2 pixels, so 0 lies on row 204 and 100 on row 4.
double FixedScaleRow(int64_t top, int64_t bottom, double value) {
  const double k = static_cast<double>(bottom - top) / 104;
  return std::trunc(static_cast<double>(bottom) - (value + 2) * k);
}

void DrawFixedScaleLabels(Graphics& g, double graphWidth, int64_t top, int64_t bottom,
                          std::initializer_list<int> levels) {
  g.SetColor(kBlack);
  ScaleLabels labels(g, graphWidth);
  for (int level : levels) labels.Draw(FixedScaleRow(top, bottom, level), level, QString::number(level));
}

// Skips leading bars without a value: from startIndex 10 the search begins at bar 9, and if 9 and
// 10 hold NoValue it returns 11. It stops at the last bar without testing it, and a start at or
// past that bar comes back unread.
int64_t FirstDrawnBar(const Series& values, int64_t startIndex) {
  const int64_t last = static_cast<int64_t>(values.size()) - 1;
  int64_t bar = startIndex <= 0 ? 1 : startIndex - 1;
  while (bar < last && values[static_cast<size_t>(bar)] <= NoValue) ++bar;
  return bar;
}

int64_t LastDrawnBar(const Series& values, int64_t endIndex) {
  return std::min(endIndex, static_cast<int64_t>(values.size()) - 1);
}

namespace {

// A colour component truncated toward zero; below 0 (or not a number) is 0, above 255 is 255.
uint32_t Component(double c) {
  // Written as a negation so that a value that is not a number ends here too; converting one to an
  // integer is undefined.
  if (!(c > 0)) return 0;
  if (c >= 255) return 255;
  return static_cast<uint32_t>(c);
}

uint32_t Rgb(double red, double green, double blue) {
  return Component(red) << 16 | Component(green) << 8 | Component(blue);
}

}  // namespace

// Neighbouring bands meet in the same colour: at 15 both give green 200 with no red. For example,
// 40 gives red 150 and green 200.
uint32_t HeatColor(double v) {
  if (v <= 15) return Rgb(0, (v / 15) * 100 + 100, 0);
  if (v <= 30) return Rgb(((v - 15) / 15) * 100, 200, 0);
  if (v <= 50) return Rgb(((v - 30) / 20) * 100 + 100, 200, 0);
  if (v <= 70) return Rgb(200, ((v - 50) / -20) * 100 + 200, 0);
  if (v <= 85) return Rgb(200, ((v - 70) / -15) * 100 + 100, 0);
  return Rgb(((v - 85) / -15) * 100 + 200, 0, 0);
}

// Tested from the top down, so each test needs only its lower bound.
uint32_t TrendFactorZoneColor(double v) {
  if (v >= 40) return 0x009600;
  if (v >= 20) return 0x00C800;
  if (v >= 0) return 0xC8C800;
  if (v >= -10) return 0xC80000;
  return 0x960000;
}

// Equal values fall in the first case of their sign: -3 and -3 give 0x960000, 3 and 3 give
// 0x00C800.
uint32_t HistogramColor(double v, double p) {
  if (v < 0 && p >= v) return 0x960000;
  if (v < 0 && v > p) return 0xC80000;
  if (v >= 0 && v >= p) return 0x00C800;
  if (v >= 0 && p > v) return 0x009600;
  return kBlack;  // a comparison with a value that is not a number
}

PriceSteps PriceScaleSteps(double minimum, double maximum) {
  PriceSteps s;
  if (!(maximum > minimum)) return s;
  const double r = (maximum - minimum) / 10;
  // A huge range can overflow to infinity and a tiny one underflow to 0; neither gives a usable
  // step.
  if (!(r > 0) || !std::isfinite(r)) return s;
  const auto round = [](double x) { return std::floor(x + 0.5); };
  s.valid = true;
  s.pattern = QStringLiteral("-###########0");
  for (double unit : {1000.0, 100.0, 10.0, 1.0}) {
    if (r >= unit) {
      // For 1234 to 1734, r is 50 and the unit 10: the step is 50 and the first label 1240.
      s.step = round(r / unit) * unit;
      s.first = std::ceil(minimum / unit) * unit;
      return s;
    }
  }
  s.pattern = QStringLiteral("-###########0.00");
  if (r >= 0.1) {
    s.step = round(r * 10) / 10;
    s.first = std::ceil(10 * minimum) / 10;
  } else {
    // Left unrounded, since rounding to tenths would turn an r of 0.04 into a step of 0.
    s.step = r;
    s.first = minimum;
  }
  return s;
}

}  // namespace Quorvant::PanePaint
