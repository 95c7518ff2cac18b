// The RQC1 and RQC2 panes: a heat strip of the signal per bar (the whole pane, or a
// 20-pixel band above the signal and its levels as lines in developer mode) and a legend.
#include <cmath>
#include <QImage>
#include <vector>

#include "chart_core/graphics.h"
#include "chart_core/pane_plots.h"
#include "chart_core/quorvant_chart_plot_support.h"
#include "platform/settings.h"

using namespace Quorvant::PanePaint;

void Quorvant::PanePaint::plotRQC(Quorvant::Graphics& g, const Quorvant::ChartView& v, int64_t, const QString& name,
                                  const Quorvant::Series& rqc, const Quorvant::Series& buyLevel,
                                  const Quorvant::Series& sellLevel) {
  const bool devMode = Platform::Settings::Get().LookupBool("devmode", false);
  if (rqc.empty() || rqc.back() <= Quorvant::NoValue) {
    DrawMissingData(g, QStringLiteral("Not enough data available to plot ") + name + QStringLiteral(" indicator."));
    return;
  }
  if (rqc.size() > 1) {
    const double stripHeight = devMode ? 20 : std::trunc(g.Height());
    plotHeat(*g.Clip(0, 0, g.Width(), stripHeight), v, rqc);
  }
  if (devMode) {
    const bool second = name.compare(QLatin1String("rqc2"), Qt::CaseInsensitive) == 0;
    const double yScale = (g.Height() - 22) / 100;
    const double xOffset = (v.dayWidth - 2) / 2;
    plotLines(g, v,
              {{second ? 0xCC6600u : 0xCC0000u, 1, &sellLevel, -1, xOffset, yScale},
               {second ? 0x0000CCu : 0x00CC00u, 1, &buyLevel, -1, xOffset, yScale},
               {kBlack, 1, &rqc, -1, xOffset, yScale}});
    SetLegendFont(g);
  }
  // Outside developer mode the legend takes the font the pane surface holds.
  DrawLegend(g, 5, 5, name + QStringLiteral(" ") + LegendValue(rqc.back()));
}

void Quorvant::PanePaint::plotHeat(Quorvant::Graphics& g, const Quorvant::ChartView& v, const Quorvant::Series& rqc) {
  if (rqc.empty()) return;
  const int64_t first = FirstDrawnBar(rqc, v.startIndex);
  const int64_t end = LastDrawnBar(rqc, v.endIndex);
  if (first > end) return;
  // Each cell is one pixel wider than its slot and the next one covers the overlap, so
  // a column shows the colour of the last cell that holds its centre, a cell holding
  // the centres past its left edge up to its right edge. A surface that only
  // records gets the cells, oldest first, while a slot has a pixel or more. Otherwise the
  // strip is made device pixel column by column, at a cost that follows its width.
  const auto x = [&v](int64_t bar) { return static_cast<double>(bar - v.startIndex) * v.dayWidth; };
  const double height = g.Height();
  if (v.dayWidth >= 1 && !g.Paints()) {
    for (int64_t bar = first; bar <= end; ++bar) {
      g.SetColor(HeatColor(rqc[static_cast<size_t>(bar)]));
      g.FillRect(x(bar), 0, v.dayWidth + 1, height);
    }
    return;
  }
  // Column by column: the bar whose cell holds the column's centre, the last to begin
  // before it. The columns make one row of the strip, laid down in one call.
  const double ratio = g.DevicePixelRatio();
  const int64_t lastColumn = PixelOf((x(end) + v.dayWidth + 1) * ratio - 0.5);
  int64_t column = PixelOf(x(first) * ratio + 0.5);
  if (x(first) * ratio > static_cast<double>(column) + 0.5) ++column;  // the first centre in a cell
  const auto rows = static_cast<int>(std::ceil(height * ratio));
  if (lastColumn < column || rows <= 0) return;
  QImage strip(static_cast<int>(lastColumn - column + 1), 1, QImage::Format_RGB32);
  strip.setDevicePixelRatio(ratio);
  auto* line = reinterpret_cast<QRgb*>(strip.scanLine(0));
  int64_t bar = first;
  for (int64_t c = column; c <= lastColumn; ++c) {
    const double centre = (static_cast<double>(c) + 0.5) / ratio;
    while (bar < end && x(bar + 1) < centre) ++bar;
    line[c - column] = 0xFF000000u | HeatColor(rqc[static_cast<size_t>(bar)]);
  }
  g.DrawRepeatedRow(strip, static_cast<double>(column) / ratio, 0, rows);
}
