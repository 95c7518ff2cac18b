// The price scales of the candlestick, trend-candle and Heikin-Ashi panes: grid lines and
// labels at round prices, and on the first two a tag for every horizontal trendline of
// the period shown whose price lies in the pane's range.
#include <cmath>

#include "chart_core/graphics.h"
#include "chart_core/price_pane_color.h"
#include "chart_core/pane_plots.h"
#include "chart_core/quorvant_chart_plot_support.h"
#include "platform/number_format.h"

using namespace Quorvant::PanePaint;

namespace {

// The price to canvas row mapping of the scale, truncated to whole rows.
struct PriceRows {
  int64_t bottom;
  double minimum, f;
  double Row(double price) const { return std::trunc(static_cast<double>(bottom) - (price - minimum) * f); }
};

// Grid lines and labels; the steps the tags then use, not valid when nothing was drawn.
PriceSteps DrawPriceLabels(Quorvant::Graphics& g, double graphWidth, const PriceRows& rows, double maximum) {
  const PriceSteps steps = PriceScaleSteps(rows.minimum, maximum);
  if (!steps.valid) return steps;
  ScaleLabels labels(g, graphWidth);
  // Repeated addition: the end test sees the accumulated value.
  for (double v = steps.first; maximum >= v; v += steps.step) {
    g.SetColor(kLightGrey);
    DrawGridLine(g, graphWidth, rows.Row(v));
    g.SetColor(kBlack);
    labels.Draw(rows.Row(v), v, Platform::FormatNumber(v, steps.pattern));
    if (v + steps.step <= v) break;  // a step lost in the value's precision
  }
  return steps;
}

}  // namespace

void Quorvant::PanePaint::printCandlesticksScale(Quorvant::Graphics& g, const Quorvant::ChartView& v,
                                                 const Quorvant::TrendlineList* tags, int64_t top, int64_t bottom,
                                                 int64_t, double minimum, double maximum) {
  const PriceRows rows{bottom, minimum, static_cast<double>(bottom - top) / (maximum - minimum)};
  const PriceSteps steps = DrawPriceLabels(g, v.graphWidth, rows, maximum);
  if (!steps.valid || !tags) return;
  for (const auto& item : *tags) {
    // A line the pane skips as malformed (its colour is no colour) has no tag either.
    uint32_t rgb = 0;
    if (!item || !item->Horizontal || !Quorvant::ColorFromText(item->Color, rgb)) continue;
    const double price = item->Start.y;
    if (!(price >= minimum && price <= maximum)) continue;
    const double space = g.TextWidth(QStringLiteral(" "));
    if (v.graphWidth + space < 0) continue;  // no column on the canvas, as for a label
    // A text too wide for the column is written with fewer digits, as a label is.
    const QString text = ScaleLabelText(g, v.graphWidth, price, Platform::FormatNumber(price, steps.pattern));
    const uint32_t box = 0x33000000u | rgb;
    const double row = rows.Row(price);
    const double h = g.TextHeight();
    g.SetColor(box);
    g.FillRoundRect(v.graphWidth + space - 3, row - 0.5 * h + 0.07 * h, g.TextWidth(text) + 6, h, 8, 8);
    g.SetColor(TextColorFor(box));
    DrawScaleLabel(g, v.graphWidth, row, price, text);
  }
}

void Quorvant::PanePaint::printHeikinAshiScale(Quorvant::Graphics& g, const Quorvant::ChartView& v, int64_t top,
                                               int64_t bottom, int64_t, double minimum, double maximum) {
  DrawPriceLabels(g, v.graphWidth, {bottom, minimum, static_cast<double>(bottom - top) / (maximum - minimum)},
                  maximum);
}

void Quorvant::PanePaint::printOHLC(Quorvant::Graphics& g, const Quorvant::ChartView&, const Quorvant::Series& open,
                                    const Quorvant::Series& high, const Quorvant::Series& low,
                                    const Quorvant::Series& close) {
  SetLegendFont(g);
  // A security without bars has no newest bar to show.
  if (open.empty() || high.empty() || low.empty() || close.empty()) return;
  const QString pattern = QStringLiteral("-###########0.00");
  const QString text = QStringLiteral("Open ") + Platform::FormatNumber(open.back(), pattern) +
                       QStringLiteral("  High ") + Platform::FormatNumber(high.back(), pattern) +
                       QStringLiteral("  Low ") + Platform::FormatNumber(low.back(), pattern) +
                       QStringLiteral("  Close ") + Platform::FormatNumber(close.back(), pattern);
  DrawLegend(g, 5, 0, text);
}

uint32_t Quorvant::PanePaint::TextColorFor(uint32_t background) {
  const double red = (background >> 16) & 0xFF;
  const double green = (background >> 8) & 0xFF;
  const double blue = background & 0xFF;
  const auto norm = static_cast<int64_t>(std::sqrt(red * red + green * green + blue * blue));
  // Transparency 0x22 over white on a dark background, over black on a light one.
  return norm < 200 ? 0x22FFFFFFu : 0x22000000u;
}
