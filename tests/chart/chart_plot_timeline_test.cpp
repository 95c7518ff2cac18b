// The timeline: the label step, labelled bars that stay with their bars, grid lines and
// year marks.
#include <cmath>

#include "chart_plot_fixture.h"

namespace ChartTestSupport {
namespace {

// Checks the timeline routine by setting up dates and a view, running the routine once on a
// recording surface, and reading back the lines and texts it drew. The dates go into the chart's
// period security and the view fixes the visible bars and their width, so both must be set before
// Print. Expected positions are computed from text widths measured in the same font Print uses.
class PlotTimelineTest : public ChartPlotTest {
 protected:
  void Dates(const Quorvant::DateSeries& dates) {
    auto security = std::make_shared<Quorvant::Security>();
    security->Date = dates;
    Probe::SecurityPeriod(chart) = security;
  }
  void Weekdays(size_t count) {
    Quorvant::DateSeries dates;
    // Dates are whole numbers such as 20210301; weekends are skipped, so five bars make a calendar
    // week.
    for (QDate day(2021, 3, 1); dates.size() < count; day = day.addDays(1))
      if (day.dayOfWeek() <= 5) dates.push_back(day.year() * 10000 + day.month() * 100 + day.day());
    Dates(dates);
  }
  Graphics Print(double height = 600) {
    Graphics g(800, height);
    g.SetFontName("Courier New");
    Run(Probe::printTimeline, g, 0);
    return g;
  }
  // Bars whose date label was drawn, by their label texts in order.
  std::vector<QString> DateLabels(const Graphics& g) {
    std::vector<QString> labels;
    // Day labels such as "Mar 22" hold a space and year labels such as "2015" do not.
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
  // The step is the label width divided by the bar width, rounded up: bars slightly wider than a
  // third of it need 3, slightly narrower ones need 4.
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
  // The view starts between multiples of 5, so the first label belongs to bar 15, three weeks
  // after Monday Mar 1.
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
  // Scrolling by one bar moves the label one bar width left; it does not jump to another bar.
  EXPECT_DOUBLE_EQ(TextOp(scrolled, "Mar 22").rect.left(), x15 - dayWidth);
}

TEST_F(PlotTimelineTest, DateRowStandsFortyEightRowsAboveTheBottom) {
  Weekdays(10);
  View(0, 9, 70, 700);
  // The fraction of the height is dropped: 600 - 48 gives row 552.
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
  // From bar 2, bars of 2015 are still in view, but its first bar, 0, is not, so only 2016 at bar
  // 4 is expected.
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
    // Grid lines start above row 552, so this keeps only the year ticks.
    for (const DrawOp& line : OpsOf(g, DrawOp::Line))
      if (line.rect.top() > 552) ticks.push_back(line);
    ASSERT_EQ(ticks.size(), c.bars.size());
    for (size_t i = 0; i < ticks.size(); ++i) {
      // Ticks stand on the bar's left edge, not its centre: bar 4 is at 280 from start 0 and at
      // 140 from start 2.
      const double x = static_cast<double>(c.bars[i] - c.start) * 70;
      EXPECT_EQ(ticks[i].rect, QRectF(QPointF(x, 552 + lineHeight), QPointF(x, 552 + 2 * lineHeight)));
      EXPECT_EQ(Rgb(ticks[i]), 0x000000u);
      EXPECT_DOUBLE_EQ(TextOp(g, c.years[i]).rect.left(), x + g.TextWidth("aaa"));
    }
  }
}

TEST_F(PlotTimelineTest, NoBarsDrawNothing) {
  Dates({});
  // The end index is inclusive, so 0 to -1 is an empty view.
  View(0, -1, 10, 700);
  EXPECT_TRUE(Print().Recorded().empty());
}

}  // namespace
}  // namespace ChartTestSupport
