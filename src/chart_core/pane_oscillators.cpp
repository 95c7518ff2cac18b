// The RSI, RMI and Stochastic panes: two lines on the fixed 0..100 scale with a legend of
// the newest values, and their scales of shaded bands or level lines.
#include <utility>
#include <vector>

#include "chart_core/graphics.h"
#include "chart_core/pane_plots.h"
#include "chart_core/quorvant_chart_plot_support.h"
#include "platform/settings.h"

using namespace Quorvant::PanePaint;

namespace {

// Decides whether RSI and RMI draw and name their second line; asked anew at each plot, not kept
// here.
bool DevMode() { return Platform::Settings::Get().LookupBool("devmode", false); }

// The first pair colours the bands 40..50 and 80..90, the second 20..30 and 55..65.
struct BandColors {
  uint32_t fill1, edge1, fill2, edge2;
};

// Rows grow downward, so the higher value has the smaller row: low must lie below high for the
// height a - b to be positive. The edges come after the fill, which would otherwise cover them.
void FillBand(Quorvant::Graphics& g, double graphWidth, int64_t top, int64_t bottom, double low, double high,
              uint32_t fill, uint32_t edge) {
  const double a = FixedScaleRow(top, bottom, low);
  const double b = FixedScaleRow(top, bottom, high);
  g.SetColor(fill);
  g.FillRect(0, b, graphWidth, a - b);
  g.SetColor(edge);
  DrawGridLine(g, graphWidth, b);
  DrawGridLine(g, graphWidth, a);
}

void PrintBandedScale(Quorvant::Graphics& g, double graphWidth, int64_t top, int64_t bottom, const BandColors& c) {
  FillBand(g, graphWidth, top, bottom, 40, 50, c.fill1, c.edge1);
  FillBand(g, graphWidth, top, bottom, 80, 90, c.fill1, c.edge1);
  FillBand(g, graphWidth, top, bottom, 20, 30, c.fill2, c.edge2);
  FillBand(g, graphWidth, top, bottom, 55, 65, c.fill2, c.edge2);
  g.SetColor(kLightGrey);
  DrawGridLine(g, graphWidth, FixedScaleRow(top, bottom, 100));
  DrawGridLine(g, graphWidth, FixedScaleRow(top, bottom, 0));
  DrawFixedScaleLabels(g, graphWidth, top, bottom, {0, 50, 100});
}

}  // namespace

void Quorvant::PanePaint::plotBoundedOscillator(Quorvant::Graphics& g, const Quorvant::ChartView& v,
                                                const Quorvant::Series& first, const Quorvant::Series& second,
                                                const QString& firstLabel, const QString& secondLabel,
                                                uint32_t secondColor, int64_t secondPen, bool drawSecond) {
  // The legend reads the newest value of each line it names.
  if (first.empty()) return;
  // An empty second series drops both its line and its legend text, since back() needs an element.
  drawSecond = drawSecond && !second.empty();
  // The pane's height spans 104 units from the base -2, leaving two units of margin beyond 0 and
  // 100. At a height of 208 the scale is 2: value 0 lands on row 208 - 2 * 2 = 204 and value 100
  // on row 208 - 102 * 2 = 4. Values are not clamped to the scale.
  const double yScale = g.Height() / 104;
  // With plotLines' own 1 added this centres a point in its bar's slot: a dayWidth of 10 gives 4,
  // so the first visible bar's point is at x = 5.
  const double xOffset = (v.dayWidth - 2) * 0.5;
  // The entries hold pointers to the caller's series, which must outlive the plotLines call.
  std::vector<PlotLine> lines = {{kBlack, 1, &first, -2, xOffset, yScale}};
  if (drawSecond) lines.push_back({secondColor, secondPen, &second, -2, xOffset, yScale});
  plotLines(g, v, lines);

  // Set before anything is measured, as TextWidth and TextAscent below depend on the font.
  SetLegendFont(g);
  const QString value1 = LegendValue(first.back());
  const QString text1 = firstLabel + value1 + QStringLiteral("  ");
  const QString text2 = drawSecond ? secondLabel + LegendValue(second.back()) : QString();
  DrawLegendBox(g, 5, 0, drawSecond ? text1 + text2 : firstLabel + value1);
  g.SetColor(kBlack);
  g.DrawText(text1, 10, g.TextAscent());
  if (drawSecond) {
    g.SetColor(secondColor);
    // Starts where text1 ends; its two trailing spaces are the gap between the texts.
    g.DrawText(text2, 10 + g.TextWidth(text1), g.TextAscent());
  }
}

void Quorvant::PanePaint::plotRSI(Quorvant::Graphics& g, const Quorvant::ChartView& v, int64_t,
                                  const Quorvant::Series& rsi, const Quorvant::Series& rq1) {
  plotBoundedOscillator(g, v, rsi, rq1, QStringLiteral("RSI "), QStringLiteral("RQ1 "), 0x0000EE, 2, DevMode());
}

void Quorvant::PanePaint::plotRMI(Quorvant::Graphics& g, const Quorvant::ChartView& v, int64_t,
                                  const Quorvant::Series& rmi, const Quorvant::Series& rq5) {
  plotBoundedOscillator(g, v, rmi, rq5, QStringLiteral("RMI "), QStringLiteral("RQ5 "), 0x0000EE, 2, DevMode());
}

void Quorvant::PanePaint::plotStoch(Quorvant::Graphics& g, const Quorvant::ChartView& v, int64_t,
                                    const Quorvant::Series& stochastic, const Quorvant::Series& average) {
  // The average does not depend on DevMode: it is left out just when its series is empty.
  plotBoundedOscillator(g, v, stochastic, average, QStringLiteral("Stochastic "), QStringLiteral("SMA3 "), 0xCC0000,
                        1, true);
}

void Quorvant::PanePaint::printRSIScale(Quorvant::Graphics& g, const Quorvant::ChartView& v, int64_t top,
                                        int64_t bottom, int64_t) {
  PrintBandedScale(g, v.graphWidth, top, bottom, {0xCCEECC, 0x55EE55, 0xEECCCC, 0xEE5555});
}

void Quorvant::PanePaint::printRMIScale(Quorvant::Graphics& g, const Quorvant::ChartView& v, int64_t top,
                                        int64_t bottom, int64_t) {
  PrintBandedScale(g, v.graphWidth, top, bottom, {0xDDDDEE, 0x6666EE, 0xFFEECC, 0x887755});
}

void Quorvant::PanePaint::printStochScale(Quorvant::Graphics& g, const Quorvant::ChartView& v, int64_t top,
                                          int64_t bottom, int64_t) {
  constexpr uint32_t kGrey = 0xA0A0A0;
  // The first entry spells out std::pair because the bare braces after it take their type from it.
  for (const auto& [level, color] : {std::pair{100, kLightGrey}, {80, kGrey}, {50, kLightGrey}, {20, kGrey},
                                     {0, kLightGrey}}) {
    g.SetColor(color);
    DrawGridLine(g, v.graphWidth, FixedScaleRow(top, bottom, level));
  }
  // These levels repeat those of the lines above; a level changed in one list must be changed in
  // the other.
  DrawFixedScaleLabels(g, v.graphWidth, top, bottom, {0, 20, 50, 80, 100});
}
