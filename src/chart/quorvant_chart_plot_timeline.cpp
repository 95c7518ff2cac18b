// The date axis along the canvas's bottom: a date label with a grid line under every n-th
// bar of the series, and one text line lower the year where a new year begins.
#include <algorithm>
#include <cmath>
#include <limits>

#include "chart/graphics.h"
#include "chart/quorvant_chart.h"
#include "chart/quorvant_chart_plot_support.h"

using namespace Quorvant::PanePaint;

void QuorvantChart::printTimeline(Quorvant::Graphics& g, int64_t) const {
  g.SetFontSize(12);
  g.SetColor(kBlack);
  if (!mSecurityPeriod || mEndIndex < 0) return;
  const Quorvant::DateSeries& dates = mSecurityPeriod->Date;
  const int64_t end = std::min(mEndIndex, static_cast<int64_t>(dates.size()) - 1);
  const int64_t start = std::max<int64_t>(mStartIndex, 0);
  if (end < start) return;

  // The smallest label step, at most 100 bars, whose slots hold 1.4 typical labels.
  const double labelWidth = 1.4 * g.TextWidth(QStringLiteral("aaa aa"));
  int64_t step = 1;
  while (step <= 99 && labelWidth > static_cast<double>(step) * mDayWidth) ++step;
  const double centre = (mDayWidth - 2) * 0.5 + 1;
  const double row = std::trunc(g.Height() - 48);
  const double ascent = g.TextAscent();
  const double lineHeight = g.TextHeight();

  // Labels stay with multiples of the step counted from the series' first bar. A label
  // that would start left of the canvas or end right of it, or over the label drawn
  // before it, is left out, not cut or overdrawn; its grid line stays. A label starts
  // left of its centre, so one centred left of the last label's end is left out
  // unmeasured: at the widest zoom the labels measured follow the canvas's width.
  double shownEnd = -std::numeric_limits<double>::infinity();
  for (int64_t bar = (start + step - 1) / step * step; bar <= end; bar += step) {
    const double x = static_cast<double>(bar - mStartIndex) * mDayWidth;
    if (x + centre >= shownEnd) {
      const QString label = formatDate(dates[static_cast<size_t>(bar)]);
      const double width = g.TextWidth(label);
      const double left = x + centre - 0.5 * width;
      if (left >= shownEnd && FitsAcross(g, left, width)) {
        g.SetColor(kBlack);
        g.DrawText(label, left, row + ascent);
        shownEnd = left + width;
      }
    }
    g.SetColor(kLightGrey);
    g.DrawLine(x + centre - 1, 24, x + centre - 1, row);
  }

  // A year is written at the first visible bar of each new year, the first bar of the
  // series always counting as one, unless it would pass the right edge or start over the
  // year written before it; every new year keeps its mark.
  g.SetColor(kBlack);
  const double yearGap = g.TextWidth(QStringLiteral("aaa"));
  double yearEnd = -std::numeric_limits<double>::infinity();
  int64_t previousYear = start > 0 ? dates[static_cast<size_t>(start - 1)] / 10000 : 0;
  for (int64_t bar = start; bar <= end; ++bar) {
    const int64_t year = dates[static_cast<size_t>(bar)] / 10000;
    if (year != previousYear) {
      const double x = static_cast<double>(bar - mStartIndex) * mDayWidth;
      if (x + yearGap >= yearEnd) {
        const QString label = QString::number(year);
        const double width = g.TextWidth(label);
        if (FitsAcross(g, x + yearGap, width)) {
          g.DrawText(label, x + yearGap, row + lineHeight + ascent);
          yearEnd = x + yearGap + width;
        }
      }
      g.DrawLine(x, row + lineHeight, x, row + 2 * lineHeight);
    }
    previousYear = year;
  }
}
