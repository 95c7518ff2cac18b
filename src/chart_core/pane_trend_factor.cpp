// The trend factor pane: one coloured zone per bar by the band of its trend factor (the
// whole pane, or a 20-pixel band above the line in developer mode), a legend, and the
// developer-mode scale.
#include <cmath>

#include "chart_core/graphics.h"
#include "chart_core/pane_plots.h"
#include "chart_core/quorvant_chart_plot_support.h"
#include "core/momentum.h"
#include "core/quorvant_util.h"
#include "platform/number_format.h"
#include "platform/settings.h"

using namespace Quorvant::PanePaint;

void Quorvant::PanePaint::plotTrendFactor(Quorvant::Graphics& g, const Quorvant::ChartView& v, int64_t,
                                          const Quorvant::Series& values) {
  const bool devMode = Platform::Settings::Get().LookupBool("devmode", false);
  // The first value lies at the shortest trend-factor period of the charted period, the
  // one the calculation used.
  const int64_t firstPeriod = Quorvant::TrendFactorFirstPeriod(v.weekly, v.monthly);
  const int64_t last = static_cast<int64_t>(values.size()) - 1;
  if (values.empty() || values.back() <= Quorvant::NoValue || last < firstPeriod) {
    DrawMissingData(g, QStringLiteral("Not enough data available to plot Trend Factor."));
    return;
  }
  const int64_t first = FirstDrawnBar(values, v.startIndex);
  const int64_t end = LastDrawnBar(values, v.endIndex);
  double minimum = 0, maximum = 0;
  QuorvantUtil::ArrayRangeMinMaxValues(values, first, end, minimum, maximum);

  const double zoneHeight = devMode ? 20 : std::trunc(g.Height());
  for (int64_t bar = first; bar <= end; ++bar) {
    g.SetColor(TrendFactorZoneColor(values[static_cast<size_t>(bar)]));
    g.FillRect(static_cast<double>(bar - v.startIndex) * v.dayWidth, 0, v.dayWidth + 1, zoneHeight);
  }
  if (devMode)
    plotLine(g, v, kBlack, 1, values, minimum, (v.dayWidth - 2) / 2, (g.Height() - 22) / ((maximum - minimum) + 1));

  SetLegendFont(g);
  DrawLegend(g, 5, 5, QStringLiteral("Trend Factor ") + LegendValue(values.back()));
}

void Quorvant::PanePaint::printTrendFactorScale(Quorvant::Graphics& g, const Quorvant::ChartView& v, int64_t top,
                                                int64_t bottom, int64_t, double minimum, double maximum) {
  if (!(maximum > minimum)) return;
  const double step = std::trunc((maximum - minimum) / 10);
  if (!(step >= 1) || !std::isfinite(step)) return;
  // The minimum on the bottom row, the maximum 22 rows below the top.
  const double k = static_cast<double>(bottom - 22 - top) / (maximum - minimum);
  ScaleLabels labels(g, v.graphWidth);
  for (double level = std::trunc(minimum); level <= maximum; level += step) {
    const double row = std::trunc(static_cast<double>(bottom) - (level - minimum) * k);
    g.SetColor(kLightGrey);
    DrawGridLine(g, v.graphWidth, row);
    g.SetColor(kBlack);
    labels.Draw(row, level, Platform::NumberText(level));
    if (level + step <= level) break;  // a step lost in the value's precision
  }
}
