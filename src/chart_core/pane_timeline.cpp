// The date axis along the canvas's bottom: a date label with a grid line under every n-th
// bar of the series, and one text line lower the year where a new year begins.
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "chart_core/graphics.h"
#include "chart_core/pane_plots.h"
#include "chart_core/quorvant_chart_plot_support.h"

using namespace Quorvant::PanePaint;

namespace {
// Where the labels and their grid lines go: a label under every step-th bar of the series
// from start to end, on the text row at row.
struct TimelinePlaces {
  int64_t start, end, step;
  double centre, row;
  double X(int64_t bar, const Quorvant::ChartView& v) const { return static_cast<double>(bar - v.startIndex) * v.dayWidth; }
  QLineF Grid(double x) const { return {x + centre - 1, 24, x + centre - 1, row}; }
};

std::optional<TimelinePlaces> PlaceTimeline(Quorvant::Graphics& g, const Quorvant::ChartView& v) {
  g.SetFontSize(12);
  g.SetColor(kBlack);
  if (!v.period || v.endIndex < 0) return std::nullopt;
  const int64_t end = std::min(v.endIndex, static_cast<int64_t>(v.period->Date.size()) - 1);
  const int64_t start = std::max<int64_t>(v.startIndex, 0);
  if (end < start) return std::nullopt;
  // The smallest label step, at most 100 bars, whose slots hold 1.4 typical labels.
  const double labelWidth = 1.4 * g.TextWidth(QStringLiteral("aaa aa"));
  int64_t step = 1;
  while (step <= 99 && labelWidth > static_cast<double>(step) * v.dayWidth) ++step;
  return TimelinePlaces{start, end, step, (v.dayWidth - 2) * 0.5 + 1, std::trunc(g.Height() - 48)};
}
}  // namespace

std::vector<QLineF> Quorvant::PanePaint::TimelineGrid(Quorvant::Graphics& g, const Quorvant::ChartView& v) {
  std::vector<QLineF> grid;
  if (const std::optional<TimelinePlaces> t = PlaceTimeline(g, v))
    for (int64_t bar = (t->start + t->step - 1) / t->step * t->step; bar <= t->end; bar += t->step)
      grid.push_back(t->Grid(t->X(bar, v)));
  return grid;
}

namespace {
void PrintTimeline(Quorvant::Graphics& g, const Quorvant::ChartView& v, bool gridLaid) {
  const std::optional<TimelinePlaces> t = PlaceTimeline(g, v);
  if (!t) return;
  const Quorvant::DateSeries& dates = v.period->Date;
  const int64_t start = t->start, end = t->end, step = t->step;
  const double centre = t->centre, row = t->row;
  const double ascent = g.TextAscent();
  const double lineHeight = g.TextHeight();

  // Labels stay with multiples of the step counted from the series' first bar. A label
  // that would start left of the canvas or end right of it is left out, not cut; its
  // grid line stays. With very narrow slots labels may touch or overlap. Each label is
  // measured once, for its place and for the fit.
  // The grid lines follow the labels in one call: they end on the labels' top row, which
  // no glyph reaches.
  std::vector<QLineF> grid;
  for (int64_t bar = (start + step - 1) / step * step; bar <= end; bar += step) {
    const double x = t->X(bar, v);
    const QString label = formatDate(dates[static_cast<size_t>(bar)]);
    const double width = g.TextWidth(label);
    const double left = x + centre - 0.5 * width;
    if (FitsAcross(g, left, width)) g.DrawText(label, left, row + ascent);
    const QLineF line = t->Grid(x);
    grid.push_back(gridLaid ? QLineF(line.x2(), line.y2(), line.x2(), line.y2()) : line);
  }
  g.SetColor(kLightGrey);
  g.DrawLines(grid);

  // A year is written at the first visible bar of each new year; the first bar of the
  // series always counts as one.
  g.SetColor(kBlack);
  const double yearGap = g.TextWidth(QStringLiteral("aaa"));
  int64_t previousYear = start > 0 ? dates[static_cast<size_t>(start - 1)] / 10000 : 0;
  std::vector<QLineF> ticks;
  for (int64_t bar = start; bar <= end; ++bar) {
    const int64_t year = dates[static_cast<size_t>(bar)] / 10000;
    if (year != previousYear) {
      const double x = static_cast<double>(bar - v.startIndex) * v.dayWidth;
      const QString label = QString::number(year);
      if (FitsAcross(g, x + yearGap, label)) g.DrawText(label, x + yearGap, row + lineHeight + ascent);
      ticks.emplace_back(x, row + lineHeight, x, row + 2 * lineHeight);
    }
    previousYear = year;
  }
  g.DrawLines(ticks);
}

}  // namespace

void Quorvant::PanePaint::printTimeline(Quorvant::Graphics& g, const Quorvant::ChartView& v, int64_t) {
  PrintTimeline(g, v, false);
}

void Quorvant::PanePaint::printTimelineOverGrid(Quorvant::Graphics& g, const Quorvant::ChartView& v, int64_t) {
  PrintTimeline(g, v, true);
}

QString Quorvant::PanePaint::formatDate(int64_t date) {
  const int64_t month = (date % 10000) / 100;
  const int64_t day = date % 100;
  return monthName(month) + QLatin1Char(' ') + QString::number(day);
}

QString Quorvant::PanePaint::monthName(int64_t month) {
  static const char* const kNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  if (month < 1 || month > 12) return QString();
  return QString::fromLatin1(kNames[month - 1]);
}
