// The Rudiruzirir pane: the indicator and its 4-bar average as lines over their own range,
// a legend with the newest value, and the scale of seven fixed reference levels.
#include <cmath>

#include "chart_core/graphics.h"
#include "chart_core/pane_plots.h"
#include "chart_core/quorvant_chart_plot_support.h"
#include "core/quorvant_util.h"

using namespace Quorvant::PanePaint;

void Quorvant::PanePaint::plotRudiruzirir(Quorvant::Graphics& g, const Quorvant::ChartView& v, int64_t,
                                          const Quorvant::Series& values, const Quorvant::Series& average) {
  if (values.empty() || values.back() <= Quorvant::NoValue) {
    DrawMissingData(g, QStringLiteral("Not enough data available to plot Rudiruzirir."));
    return;
  }
  double minimum = 0, maximum = 0;
  QuorvantUtil::ArrayRangeMinMaxValues(values, FirstDrawnBar(values, v.startIndex), v.endIndex, minimum, maximum);
  // The divisor is the span + 1, so the highest value lies a little below the top edge.
  const double yScale = g.Height() / (maximum - minimum + 1);
  const double xOffset = (v.dayWidth - 2) * 0.5;
  plotLines(g, v, {{0x0000CC, 2, &values, minimum, xOffset, yScale}, {0x803300, 1, &average, minimum, xOffset, yScale}});

  SetLegendFont(g);
  DrawLegend(g, 5, 10, QStringLiteral("Rudiruzirir ") + LegendValue(values.back()));
}

void Quorvant::PanePaint::printRudiruzirirScale(Quorvant::Graphics& g, const Quorvant::ChartView& v, int64_t top,
                                                int64_t bottom, int64_t, double minimum, double maximum) {
  if (!(maximum > minimum)) return;
  constexpr uint32_t kRed = 0xCC0000, kGreen = 0x00CC00, kGold = 0xD4AA00;
  struct Level {
    int value;
    uint32_t color;
  };
  static constexpr Level kLevels[] = {{400, kRed}, {450, kRed},   {500, kRed}, {0, kGreen},
                                      {-50, kGreen}, {-100, kGreen}, {200, kGold}};
  const double k = static_cast<double>(bottom - top) / (maximum - minimum);
  for (const Level& level : kLevels) {
    if (level.value < minimum || level.value > maximum) continue;
    const double row = std::trunc(static_cast<double>(bottom) - (level.value - minimum) * k);
    g.SetColor(level.color);
    DrawGridLine(g, v.graphWidth, row);
    g.SetColor(kBlack);
    DrawScaleLabel(g, v.graphWidth, row, level.value, QString::number(level.value));
  }
}
