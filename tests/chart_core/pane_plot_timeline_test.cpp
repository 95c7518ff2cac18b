// The timeline: the label step, labelled bars that stay with their bars, grid lines and
// year marks.
#include <QDate>
#include <cmath>
#include <limits>

#include "pane_plot_fixture.h"

namespace ChartTestSupport {
namespace {

class PlotTimelineTest : public ChartPlotTest {
 protected:
  void Dates(const Quorvant::DateSeries& dates) {
    auto security = std::make_shared<Quorvant::Security>();
    security->Date = dates;
    view.period = security;
  }
  void Weekdays(size_t count) {
    Quorvant::DateSeries dates;
    for (QDate day(2021, 3, 1); dates.size() < count; day = day.addDays(1))
      if (day.dayOfWeek() <= 5) dates.push_back(day.year() * 10000 + day.month() * 100 + day.day());
    Dates(dates);
  }
  Graphics Print(double height = 600) {
    Graphics g(800, height);
    g.SetFontName("Courier New");
    Run(Plots::printTimeline, g, 0);
    return g;
  }
  // Bars whose date label was drawn, by their label texts in order.
  std::vector<QString> DateLabels(const Graphics& g) {
    std::vector<QString> labels;
    for (const QString& text : TextsOf(g))
      if (text.contains(' ')) labels.push_back(text);
    return labels;
  }
};

TEST_F(PlotTimelineTest, LabelStepIsTheFewestBarsHoldingOneAndAHalfLabels) {
  Weekdays(400);
  Graphics measure(800, 600);
  measure.SetFontName("Courier New");
  const double label = 1.4 * measure.TextWidth("aaa aa");
  struct Case {
    double dayWidth;
    int64_t step;
  };
  for (const Case& c : {Case{label + 1, 1}, Case{label / 3 + 0.01, 3}, Case{label / 3 - 0.01, 4},
                        Case{label / 11 + 0.001, 11}, Case{0.5, 100}}) {
    SCOPED_TRACE(c.dayWidth);
    View(0, 299, c.dayWidth, 700);
    const Graphics g = Print();
    const auto lines = OpsOf(g, DrawOp::Line);
    ASSERT_GE(lines.size(), 2u);
    // Grid lines one pixel left of each labelled bar's centre.
    const double centre = (c.dayWidth - 2) * 0.5 + 1;
    EXPECT_DOUBLE_EQ(lines[0].rect.left(), centre - 1);
    EXPECT_DOUBLE_EQ(lines[1].rect.left(), static_cast<double>(c.step) * c.dayWidth + centre - 1);
  }
}

TEST_F(PlotTimelineTest, LabelledBarsStayMultiplesOfTheStepWhileScrolling) {
  Weekdays(60);  // Mar 1 2021 onward
  Graphics measure(800, 600);
  measure.SetFontName("Courier New");
  const double dayWidth = 1.4 * measure.TextWidth("aaa aa") / 5 + 0.01;  // step 5
  View(12, 40, dayWidth, 700);
  const Graphics first = Print();
  const auto labels = DateLabels(first);
  ASSERT_GE(labels.size(), 2u);
  EXPECT_EQ(labels[0], "Mar 22");  // bar 15
  EXPECT_EQ(labels[1], "Mar 29");  // bar 20
  const double x15 = TextOp(first, "Mar 22").rect.left();
  View(13, 41, dayWidth, 700);
  const Graphics scrolled = Print();
  EXPECT_EQ(DateLabels(scrolled)[0], "Mar 22");
  EXPECT_DOUBLE_EQ(TextOp(scrolled, "Mar 22").rect.left(), x15 - dayWidth);
}

TEST_F(PlotTimelineTest, DateRowStandsFortyEightRowsAboveTheBottom) {
  Weekdays(10);
  View(0, 9, 70, 700);
  const Graphics g = Print(600.7);
  const DrawOp label = TextOp(g, "Mar 1");
  EXPECT_DOUBLE_EQ(label.rect.top(), 552);
  EXPECT_DOUBLE_EQ(label.rect.left() + label.rect.width() / 2, 35);  // centred on the bar
  const DrawOp grid = OpsOf(g, DrawOp::Line)[0];
  EXPECT_EQ(grid.rect, QRectF(QPointF(34, 24), QPointF(34, 552)));
  EXPECT_EQ(Rgb(grid), 0xE0E0E0u);
  EXPECT_EQ(g.FontSize(), 12);
  EXPECT_EQ(g.Color(), QColor(0, 0, 0));
}

TEST_F(PlotTimelineTest, YearMarksTheFirstVisibleBarOfEachYear) {
  Dates({20151228, 20151229, 20151230, 20151231, 20160104, 20160105, 20160106, 20160107, 20160108});
  struct Case {
    int64_t start;
    std::vector<QString> years;
    std::vector<int64_t> bars;
  };
  for (const Case& c : {Case{0, {"2015", "2016"}, {0, 4}}, Case{2, {"2016"}, {4}}}) {
    SCOPED_TRACE(c.start);
    View(c.start, 8, 70, 700);
    const Graphics g = Print();
    std::vector<QString> years;
    for (const QString& text : TextsOf(g))
      if (!text.contains(' ')) years.push_back(text);
    EXPECT_EQ(years, c.years);
    const double lineHeight = g.TextHeight();
    std::vector<DrawOp> ticks;
    for (const DrawOp& line : OpsOf(g, DrawOp::Line))
      if (line.rect.top() > 552) ticks.push_back(line);
    ASSERT_EQ(ticks.size(), c.bars.size());
    for (size_t i = 0; i < ticks.size(); ++i) {
      const double x = static_cast<double>(c.bars[i] - c.start) * 70;
      EXPECT_EQ(ticks[i].rect, QRectF(QPointF(x, 552 + lineHeight), QPointF(x, 552 + 2 * lineHeight)));
      EXPECT_EQ(Rgb(ticks[i]), 0x000000u);
      EXPECT_DOUBLE_EQ(TextOp(g, c.years[i]).rect.left(), x + g.TextWidth("aaa"));
    }
  }
}

// The timeline label by label: each step's label and each year that lies within the
// canvas, overlapping or not. Returns how many labels start over the label of their row
// drawn before them.
size_t ReferenceTimeline(Graphics& g, const Quorvant::ChartView& view, const Quorvant::DateSeries& dates) {
  const double dayWidth = view.dayWidth;
  g.SetFontSize(12);
  const double labelWidth = 1.4 * g.TextWidth("aaa aa");
  int64_t step = 1;
  while (step <= 99 && labelWidth > static_cast<double>(step) * dayWidth) ++step;
  const double centre = (dayWidth - 2) * 0.5 + 1;
  const double row = std::trunc(g.Height() - 48);
  const double ascent = g.TextAscent(), lineHeight = g.TextHeight();
  const auto within = [&](double left, double width) { return left >= 0 && left + width <= g.Width(); };
  size_t overlapped = 0;
  double shownEnd = -std::numeric_limits<double>::infinity();
  for (int64_t bar = (view.startIndex + step - 1) / step * step; bar <= view.endIndex; bar += step) {
    const double x = static_cast<double>(bar - view.startIndex) * dayWidth;
    const QString label = Plots::formatDate(dates[static_cast<size_t>(bar)]);
    const double width = g.TextWidth(label), left = x + centre - 0.5 * width;
    g.SetColor(0x000000);
    if (within(left, width)) {
      overlapped += left < shownEnd;
      g.DrawText(label, left, row + ascent);
      shownEnd = left + width;
    }
    g.SetColor(0xE0E0E0);
    g.DrawLine(x + centre - 1, 24, x + centre - 1, row);
  }
  g.SetColor(0x000000);
  const double gap = g.TextWidth("aaa");
  double yearEnd = -std::numeric_limits<double>::infinity();
  for (int64_t bar = view.startIndex; bar <= view.endIndex; ++bar) {
    const int64_t year = dates[static_cast<size_t>(bar)] / 10000;
    if (bar > 0 && dates[static_cast<size_t>(bar - 1)] / 10000 == year) continue;
    const double x = static_cast<double>(bar - view.startIndex) * dayWidth;
    const QString label = QString::number(year);
    const double width = g.TextWidth(label);
    if (within(x + gap, width)) {
      overlapped += x + gap < yearEnd;
      g.DrawText(label, x + gap, row + lineHeight + ascent);
      yearEnd = x + gap + width;
    }
    g.DrawLine(x, row + lineHeight, x, row + 2 * lineHeight);
  }
  return overlapped;
}

// From 70 pixels a bar to the widest zoom of 10,000 daily bars, and 3,000 monthly bars
// whose years crowd: the timeline draws the same texts and lines as label by label, on
// the same pixels; labels that crowd each other are all drawn, touching or overlapping.
TEST_F(PlotTimelineTest, LabelsAreTheStepsLabelsThatFitOverlappingOrNot) {
  Quorvant::DateSeries daily, monthly;
  for (QDate day(1986, 1, 6); daily.size() < 10000; day = day.addDays(1))
    if (day.dayOfWeek() <= 5) daily.push_back(day.year() * 10000 + day.month() * 100 + day.day());
  for (QDate day(1750, 1, 31); monthly.size() < 3000; day = day.addMonths(1))
    monthly.push_back(day.year() * 10000 + day.month() * 100 + day.day());
  struct Case {
    const Quorvant::DateSeries* dates;
    double dayWidth;
    bool crowded;  // whether some labels overlap
  };
  // Below a pixel a bar the step stays 100 bars: 50 pixels apart hold a label, 25 do not.
  const Case cases[] = {{&daily, 70, false},  {&daily, 17.25, false}, {&daily, 3.3, false},
                        {&daily, 1, false},   {&daily, 0.5, false},   {&daily, 0.25, true},
                        {&daily, 0.15, true}, {&monthly, 1, true},    {&monthly, 0.5, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dates->size() << " bars, " << c.dayWidth << " pixels a bar");
    Dates(*c.dates);
    const auto bars = static_cast<int64_t>(c.dates->size());
    View(bars - std::min<int64_t>(bars, static_cast<int64_t>(1500 / c.dayWidth)), bars - 1, c.dayWidth, 1520);
    size_t overlapped = 0;
    Graphics drawn(1600, 1000), reference(1600, 1000);
    for (Graphics* g : {&drawn, &reference}) g->SetFontName("Courier New");
    Run(Plots::printTimeline, drawn, 0);
    overlapped = ReferenceTimeline(reference, view, *c.dates);
    // The texts in their order and the lines in theirs (the grid lines follow their
    // labels in one call); the pictures below show the pixels are the same.
    for (const DrawOp::Kind kind : {DrawOp::Text, DrawOp::Line}) {
      const auto a = OpsOf(drawn, kind), b = OpsOf(reference, kind);
      ASSERT_EQ(a.size(), b.size());
      for (size_t i = 0; i < a.size(); ++i)
        EXPECT_TRUE(a[i].rect == b[i].rect && a[i].text == b[i].text && a[i].color == b[i].color) << "op " << i;
    }
    EXPECT_EQ(drawn.Recorded().size(), reference.Recorded().size());
    if (c.crowded) {
      EXPECT_GT(overlapped, 0u);
    } else {
      EXPECT_EQ(overlapped, 0u);
    }
    const auto render = [&](bool byLabel) {
      QImage image(1600, 1000, QImage::Format_RGB32);
      image.fill(Qt::white);
      QPainter painter(&image);
      Graphics g(&painter, 1600, 1000);
      g.SetFontName("Courier New");
      if (byLabel) {
        ReferenceTimeline(g, view, *c.dates);
      } else {
        Run(Plots::printTimeline, g, 0);
      }
      return image;
    };
    EXPECT_TRUE(render(false) == render(true));
  }
}

TEST_F(PlotTimelineTest, NoBarsDrawNothing) {
  Dates({});
  View(0, -1, 10, 700);
  EXPECT_TRUE(Print().Recorded().empty());
}

}  // namespace
}  // namespace ChartTestSupport
