// The RQ oscillator pane (three lines on the fixed 0..100 scale) and the derivative
// oscillator pane (one line between the whole series' lowest and highest value).
#include <cmath>
#include <utility>

#include "chart_core/graphics.h"
#include "chart_core/pane_plots.h"
#include "chart_core/quorvant_chart_plot_support.h"
#include "platform/number_format.h"

using namespace Quorvant::PanePaint;

// The lines go down first and the legend over them; each legend segment repeats its line's colour,
// which tells the three apart.
void Quorvant::PanePaint::plotOSC(Quorvant::Graphics& g, const Quorvant::ChartView& v, int64_t,
                                  const Quorvant::Series& rq2, const Quorvant::Series& rq3,
                                  const Quorvant::Series& rq4) {
  // The legend reads the newest value of all three.
  if (rq4.empty() || rq3.empty() || rq2.empty()) return;
  constexpr uint32_t kOrange = 0xFF6400, kGreen = 0x00AA00, kBlue = 0x0000CC;
  // With the base of -2 the pane's height covers -2 to 102, so lines at 0 or 100 keep clear of the
  // edges. A pane 208 high gets 2 pixels a unit: 0 lies 4 above the bottom, 100 lies 4 below the
  // top.
  const double yScale = g.Height() / 104;
  const double xOffset = (v.dayWidth - 2) * 0.5;
  // RQ2 last, on top.
  plotLines(g, v,
            {{kBlue, 2, &rq4, -2, xOffset, yScale},
             {kGreen, 2, &rq3, -2, xOffset, yScale},
             {kOrange, 2, &rq2, -2, xOffset, yScale}});

  // The font must be set before the widths and the ascent below are measured.
  SetLegendFont(g);
  const QString gap = QStringLiteral("  ");
  const QString segment2 = QStringLiteral("RQ2 ") + LegendValue(rq2.back()) + gap;
  const QString segment3 = QStringLiteral("RQ3 ") + LegendValue(rq3.back());
  const QString segment4 = QStringLiteral("RQ4 ") + LegendValue(rq4.back());
  // The box takes the whole text for its size and comes before the segments, which are written
  // over it.
  DrawLegendBox(g, 5, 0, segment2 + segment3 + gap + segment4);
  const double baseline = g.TextAscent();
  g.SetColor(kOrange);
  g.DrawText(segment2, 10, baseline);
  g.SetColor(kGreen);
  // Each segment starts where the measured text before it ends. The second already ends in the
  // gap; the third does not, so the last offset adds it.
  g.DrawText(segment3, 10 + g.TextWidth(segment2), baseline);
  g.SetColor(kBlue);
  g.DrawText(segment4, 10 + g.TextWidth(segment2 + segment3 + gap), baseline);
}

void Quorvant::PanePaint::printOSCScale(Quorvant::Graphics& g, const Quorvant::ChartView& v, int64_t top,
                                        int64_t bottom, int64_t) {
  g.SetColor(kLightGrey);
  for (int level : {100, 50, 0}) DrawGridLine(g, v.graphWidth, FixedScaleRow(top, bottom, level));
  DrawFixedScaleLabels(g, v.graphWidth, top, bottom, {0, 50, 100});
}

// The minimum lies on the pane's bottom edge and the maximum on its top: a height of 120 over -2
// to 4 gives 20 pixels a unit, with 0 at 40 above the bottom.
void Quorvant::PanePaint::plotDerOsc(Quorvant::Graphics& g, const Quorvant::ChartView& v, int64_t, double minimum,
                                     double maximum, const Quorvant::Series& values) {
  if (values.empty()) return;
  // A flat series (or one without values) has no scale to draw its line on; the legend stays.
  if (maximum > minimum)
    plotLine(g, v, 0x0000CC, 2, values, minimum, (v.dayWidth - 2) * 0.5, g.Height() / (maximum - minimum));
  SetLegendFont(g);
  DrawLegend(g, 5, 0, QStringLiteral("Derivative Osc. ") + LegendValue(values.back()));
}

void Quorvant::PanePaint::printDerOscScale(Quorvant::Graphics& g, const Quorvant::ChartView& v, int64_t top,
                                           int64_t bottom, int64_t, double minimum, double maximum) {
  // Written as a negation so that a NaN bound also ends here.
  if (!(maximum > minimum)) return;
  const double span = maximum - minimum;
  // The span cancels out, leaving the top row: bottom 300 and top 200 give 300 - 100 = 200.
  const double topRow = std::trunc(static_cast<double>(bottom) - span * static_cast<double>(bottom - top) / span);
  ScaleLabels labels(g, v.graphWidth);
  for (const auto& [row, value] : {std::pair{static_cast<double>(bottom), minimum}, {topRow, maximum}}) {
    g.SetColor(kLightGrey);
    DrawGridLine(g, v.graphWidth, row);
    g.SetColor(kBlack);
    labels.Draw(row, value, Platform::NumberText(value));
  }
}
