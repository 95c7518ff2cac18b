// The MACD pane: histogram columns from the zero row, the MACD and signal lines over the
// range of the visible MACD and histogram values, and its scale.
#include <algorithm>
#include <cmath>

#include "chart_core/graphics.h"
#include "chart/quorvant_chart.h"
#include "chart_core/quorvant_chart_plot_support.h"
#include "core/quorvant_util.h"
#include "platform/number_format.h"

using namespace Quorvant::PanePaint;

void QuorvantChart::MACDRange(const Quorvant::Series& macd, const Quorvant::Series& histogram, double& minimum,
                              double& maximum) const {
  double macdLow = 0, macdHigh = 0, histogramLow = 0, histogramHigh = 0;
  QuorvantUtil::ArrayRangeMinMaxValues(macd, mStartIndex, mEndIndex, macdLow, macdHigh);
  QuorvantUtil::ArrayRangeMinMaxValues(histogram, mStartIndex, mEndIndex, histogramLow, histogramHigh);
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

void QuorvantChart::plotMACD(Quorvant::Graphics& g, int64_t, const Quorvant::Series& macd,
                             const Quorvant::Series& signal, const Quorvant::Series& histogram) const {
  if (macd.empty()) return;  // the legend reads the newest MACD
  double minimum = 0, maximum = 0;
  MACDRange(macd, histogram, minimum, maximum);
  const double yScale = g.Height() / (maximum - minimum);
  const double xOffset = (mDayWidth - 2) * 0.5;
  plotMACDHistogram(g, histogram, minimum, yScale);
  plotLine(g, kBlack, 2, macd, minimum, xOffset, yScale);
  plotLine(g, 0x0000CC, 1, signal, minimum, xOffset, yScale);

  SetLegendFont(g);
  const QString label = QStringLiteral("MACD ") + LegendValue(macd.back());
  DrawLegendBox(g, 5, 0, label);
  g.SetColor(kBlack);
  g.DrawText(label + QStringLiteral("  "), 10, g.TextAscent());
}

void QuorvantChart::plotMACDHistogram(Quorvant::Graphics& g, const Quorvant::Series& histogram, double valueBase,
                                      double yScale) const {
  const int64_t last = static_cast<int64_t>(histogram.size()) - 1;
  if (last < 1) return;
  g.SetPenSize(2);
  // Bar 0 has no predecessor to compare with.
  int64_t bar = mStartIndex > 0 ? mStartIndex : 1;
  while (bar < last && histogram[static_cast<size_t>(bar)] <= Quorvant::NoValue) ++bar;
  const double height = g.Height();
  const double zeroRow = height - (0 - valueBase) * yScale;
  const int64_t end = std::min(mEndIndex, last);
  const auto left = [&](int64_t i) { return static_cast<double>(i - mStartIndex) * mDayWidth + 1; };
  // The column of bar i at x, width wide: from the zero row to row + 1, upward above zero,
  // downward below.
  const auto column = [&](int64_t i, double x, double width) {
    const double value = histogram[static_cast<size_t>(i)];
    g.SetColor(HistogramColor(value, histogram[static_cast<size_t>(i - 1)]));
    const double row = height - (value - valueBase) * yScale;
    const double span = row - zeroRow + 1;
    g.FillRect(x, span < 0 ? zeroRow + span : zeroRow, width, std::abs(span));
  };
  if (mDayWidth >= 1) {
    // Every column keeps a pixel, also where the slot leaves no room for the gaps.
    const double width = std::max(std::ceil(mDayWidth - 2), 1.0);
    for (; bar <= end; ++bar) column(bar, left(bar), width);
  } else if (mDayWidth > 0) {
    // Bars sharing a pixel column: the column shows the one farthest from zero.
    while (bar <= end) {
      const double x = static_cast<double>(PixelOf(left(bar)));
      const int64_t lastInColumn = LastBefore(bar, end, 1 / mDayWidth, x + 1, left);
      int64_t largest = bar;
      for (int64_t i = bar + 1; i <= lastInColumn; ++i) {
        const double size = std::abs(histogram[static_cast<size_t>(i)]);
        const double most = std::abs(histogram[static_cast<size_t>(largest)]);
        if (size > most || most != most) largest = i;
      }
      column(largest, x, 1);
      bar = lastInColumn + 1;
    }
  }
  g.SetPenSize(1);
}

void QuorvantChart::printMACDScale(Quorvant::Graphics& g, int64_t top, int64_t bottom, int64_t, double minimum,
                                   double maximum) const {
  if (!(maximum > minimum)) return;
  const double f = static_cast<double>(bottom - top) / (maximum - minimum);
  ScaleLabels labels(g, mGraphWidth);
  const auto guide = [&](double row, const QString& label) {
    g.SetColor(kBlack);
    labels.Draw(row, label);
    g.SetColor(0x444444);
    g.SetAntiAlias(false);
    DrawGridLine(g, mGraphWidth, row);
    g.SetAntiAlias(true);
  };
  // The zero line only where 0 lies within the pane's range.
  if (minimum <= 0 && 0 <= maximum) guide(static_cast<double>(bottom) - (0 - minimum) * f, QStringLiteral("0"));
  guide(static_cast<double>(bottom), Platform::NumberText(minimum));
  guide(static_cast<double>(bottom) - (maximum - minimum) * f, Platform::NumberText(maximum));
}
