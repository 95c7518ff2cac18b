// The MACD pane: histogram columns from the zero row, the MACD and signal lines over the
// range of the visible MACD and histogram values, and its scale.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "chart_core/graphics.h"
#include "chart_core/pane_plots.h"
#include "chart_core/pixel_columns.h"
#include "chart_core/quorvant_chart_plot_support.h"
#include "core/quorvant_util.h"
#include "platform/number_format.h"

using namespace Quorvant::PanePaint;

void Quorvant::PanePaint::MACDRange(const Quorvant::ChartView& v, const Quorvant::Series& macd,
                                    const Quorvant::Series& histogram, double& minimum, double& maximum) {
  double macdLow = 0, macdHigh = 0, histogramLow = 0, histogramHigh = 0;
  QuorvantUtil::ArrayRangeMinMaxValues(macd, v.startIndex, v.endIndex, macdLow, macdHigh);
  QuorvantUtil::ArrayRangeMinMaxValues(histogram, v.startIndex, v.endIndex, histogramLow, histogramHigh);
  minimum = std::min(macdLow, histogramLow);
  maximum = std::max(macdHigh, histogramHigh);
  if (minimum >= maximum) {
    minimum = maximum - 1;
    maximum = maximum + 1;
  }
  // The top margin is taken of the span already widened below.
  minimum = minimum - 0.02 * (maximum - minimum);
  maximum = maximum + 0.02 * (maximum - minimum);
}

void Quorvant::PanePaint::plotMACD(Quorvant::Graphics& g, const Quorvant::ChartView& v, int64_t,
                                   const Quorvant::Series& macd, const Quorvant::Series& signal,
                                   const Quorvant::Series& histogram) {
  if (macd.empty()) return;  // the legend reads the newest MACD
  double minimum = 0, maximum = 0;
  MACDRange(v, macd, histogram, minimum, maximum);
  const double yScale = g.Height() / (maximum - minimum);
  const double xOffset = (v.dayWidth - 2) * 0.5;
  plotMACDHistogram(g, v, histogram, minimum, yScale);
  plotLines(g, v, {{kBlack, 2, &macd, minimum, xOffset, yScale}, {0x0000CC, 1, &signal, minimum, xOffset, yScale}});

  SetLegendFont(g);
  const QString label = QStringLiteral("MACD ") + LegendValue(macd.back());
  DrawLegendBox(g, 5, 0, label);
  g.SetColor(kBlack);
  g.DrawText(label + QStringLiteral("  "), 10, g.TextAscent());
}

void Quorvant::PanePaint::plotMACDHistogram(Quorvant::Graphics& g, const Quorvant::ChartView& v,
                                            const Quorvant::Series& histogram, double valueBase, double yScale) {
  const int64_t last = static_cast<int64_t>(histogram.size()) - 1;
  if (last < 1) return;
  g.SetPenSize(2);
  // Bar 0 has no predecessor to compare with.
  int64_t bar = v.startIndex > 0 ? v.startIndex : 1;
  while (bar < last && histogram[static_cast<size_t>(bar)] <= Quorvant::NoValue) ++bar;
  const double height = g.Height();
  const double zeroRow = height - (0 - valueBase) * yScale;
  const int64_t end = std::min(v.endIndex, last);
  const auto left = [&](int64_t i) { return static_cast<double>(i - v.startIndex) * v.dayWidth + 1; };
  // The column of bar i at x, width wide: from the zero row to row + 1, upward above zero,
  // downward below.
  const auto columnColour = [&](int64_t i) {
    return HistogramColor(histogram[static_cast<size_t>(i)], histogram[static_cast<size_t>(i - 1)]);
  };
  const auto columnRect = [&](int64_t i, double x, double width) {
    const double row = height - (histogram[static_cast<size_t>(i)] - valueBase) * yScale;
    const double span = row - zeroRow + 1;
    return QRectF(x, span < 0 ? zeroRow + span : zeroRow, width, std::abs(span));
  };
  const auto column = [&](int64_t i, double x, double width) {
    g.SetColor(columnColour(i));
    const QRectF r = columnRect(i, x, width);
    g.FillRect(r.x(), r.y(), r.width(), r.height());
  };
  if (v.dayWidth >= 1) {
    // Every column keeps a pixel, also where the slot leaves no room for the gaps.
    const double width = std::max(std::ceil(v.dayWidth - 2), 1.0);
    for (; bar <= end; ++bar) column(bar, left(bar), width);
  } else if (v.dayWidth > 0) {
    // Bars sharing a pixel column: the column shows the one farthest from zero.
    // One column a pixel wide each, side by side: one call per colour.
    std::vector<std::pair<uint32_t, std::vector<QRectF>>> colours;
    for (const BarRun& run : v.columns->Runs(v.startIndex, v.dayWidth, 0, bar, end)) {
      int64_t largest = run.first;
      for (int64_t i = run.first + 1; i <= run.last; ++i) {
        const double size = std::abs(histogram[static_cast<size_t>(i)]);
        const double most = std::abs(histogram[static_cast<size_t>(largest)]);
        if (size > most || most != most) largest = i;
      }
      const QRectF r = columnRect(largest, static_cast<double>(run.column), 1);
      const uint32_t colour = columnColour(largest);
      auto same = std::find_if(colours.begin(), colours.end(), [&](const auto& c) { return c.first == colour; });
      if (same == colours.end()) same = colours.insert(colours.end(), {colour, {}});
      same->second.push_back(r);
    }
    for (const auto& [colour, rects] : colours) {
      g.SetColor(colour);
      g.FillRects(rects);
    }
  }
  g.SetPenSize(1);
}

void Quorvant::PanePaint::printMACDScale(Quorvant::Graphics& g, const Quorvant::ChartView& v, int64_t top,
                                         int64_t bottom, int64_t, double minimum, double maximum) {
  if (!(maximum > minimum)) return;
  const double f = static_cast<double>(bottom - top) / (maximum - minimum);
  ScaleLabels labels(g, v.graphWidth);
  const auto guide = [&](double row, double value, const QString& label) {
    g.SetColor(kBlack);
    labels.Draw(row, value, label);
    g.SetColor(0x444444);
    g.SetAntiAlias(false);
    DrawGridLine(g, v.graphWidth, row);
    g.SetAntiAlias(true);
  };
  // The zero line only where 0 lies within the pane's range.
  if (minimum <= 0 && 0 <= maximum) guide(static_cast<double>(bottom) - (0 - minimum) * f, 0, QStringLiteral("0"));
  guide(static_cast<double>(bottom), minimum, Platform::NumberText(minimum));
  guide(static_cast<double>(bottom) - (maximum - minimum) * f, maximum, Platform::NumberText(maximum));
}
