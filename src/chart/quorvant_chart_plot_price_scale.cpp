// The price scales of the candlestick, trend-candle and Heikin-Ashi panes: grid lines and
// labels at round prices, and on the first two a tag for every horizontal trendline of
// the period shown whose price lies in the pane's range.
#include <cmath>

#include "chart_core/graphics.h"
#include "chart_core/price_pane_color.h"
#include "chart/quorvant_chart.h"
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
    labels.Draw(rows.Row(v), Platform::FormatNumber(v, steps.pattern));
    if (v + steps.step <= v) break;  // a step lost in the value's precision
  }
  return steps;
}

}  // namespace

void QuorvantChart::printCandlesticksScale(Quorvant::Graphics& g, int64_t top, int64_t bottom, int64_t,
                                           double minimum, double maximum) {
  const PriceRows rows{bottom, minimum, static_cast<double>(bottom - top) / (maximum - minimum)};
  const PriceSteps steps = DrawPriceLabels(g, mGraphWidth, rows, maximum);
  if (!steps.valid || !TrendlinesVisible()) return;
  const int period = PeriodRow();
  const Quorvant::TrendlineList* list = period == 0   ? &TrendLinesDaily
                                        : period == 1 ? &TrendLinesWeekly
                                        : period == 2 ? &TrendLinesMonthly
                                                      : nullptr;
  if (!list) return;
  for (const auto& item : *list) {
    // A line the pane skips as malformed (its colour is no colour) has no tag either.
    uint32_t rgb = 0;
    if (!item || !item->Horizontal || !Quorvant::ColorFromText(item->Color, rgb)) continue;
    const double price = item->Start.y;
    if (!(price >= minimum && price <= maximum)) continue;
    const QString text = Platform::FormatNumber(price, steps.pattern);
    const double space = g.TextWidth(QStringLiteral(" "));
    // A tag whose text would pass the canvas's right edge is left out, as a label is.
    if (!FitsAcross(g, mGraphWidth + space, text)) continue;
    const uint32_t box = 0x33000000u | rgb;
    const double row = rows.Row(price);
    const double h = g.TextHeight();
    g.SetColor(box);
    g.FillRoundRect(mGraphWidth + space - 3, row - 0.5 * h + 0.07 * h, g.TextWidth(text) + 6, h, 8, 8);
    g.SetColor(TextColorFor(box));
    DrawScaleLabel(g, mGraphWidth, row, text);
  }
}

void QuorvantChart::printTrendCandlesScale(Quorvant::Graphics& g, int64_t top, int64_t bottom, int64_t labelWidth,
                                           double minimum, double maximum) {
  printCandlesticksScale(g, top, bottom, labelWidth, minimum, maximum);
}

void QuorvantChart::printHeikinAshiScale(Quorvant::Graphics& g, int64_t top, int64_t bottom, int64_t,
                                         double minimum, double maximum) const {
  DrawPriceLabels(g, mGraphWidth, {bottom, minimum, static_cast<double>(bottom - top) / (maximum - minimum)},
                  maximum);
}

void QuorvantChart::printOHLC(Quorvant::Graphics& g, const Quorvant::Series& open, const Quorvant::Series& high,
                              const Quorvant::Series& low, const Quorvant::Series& close) const {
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
