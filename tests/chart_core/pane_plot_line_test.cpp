// plotLine: which bars it joins and where their points lie.
#include "pane_plot_fixture.h"

namespace ChartTestSupport {
namespace {

class PlotLineTest : public ChartPlotTest {};

// Bar b lies at x = (b - start) * 10 + 1 + 4, the 4 being the offset passed in. The line starts at
// bar start - 1, but at bar 1 when the view starts at 0, and moves on past leading missing values.
// With start 5 and bars 0 to 20 missing it runs from bar 21 to bar 30, nine segments.
TEST_F(PlotLineTest, JoinsFromOneBarLeftOfTheViewToTheLastVisibleBar) {
  struct Case {
    const char* name;
    int64_t start, end;
    Series values;
    int64_t firstBar;  // bar of the first point; -1: no segment
    size_t segments;
  };
  Series leadingMissing = Ramp(60);
  for (size_t i = 0; i <= 20; ++i) leadingMissing[i] = NoValue;
  Series onlyLast(60, NoValue);
  onlyLast[59] = 5;
  Series lateStart(60, NoValue);
  for (size_t i = 40; i < 60; ++i) lateStart[i] = 1;
  const std::vector<Case> cases = {
      {"start 0 begins at bar 1", 0, 9, Ramp(60), 1, 8},
      {"start 1 begins at bar 0", 1, 9, Ramp(60), 0, 9},
      {"start 50 begins at bar 49", 50, 59, Ramp(60), 49, 10},
      {"leading missing values are skipped", 5, 30, leadingMissing, 21, 9},
      {"first value after the view", 0, 20, lateStart, -1, 0},
      {"only the last value present", 50, 59, onlyLast, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    View(c.start, c.end, 10, 400);
    Graphics g(500, 100);
    // A width unlike both the line's 2 and the final 1, so the check after the call shows that
    // plotLine changed it.
    g.SetPenSize(3);
    Run(Plots::plotLine, g, 0x123456u, 2, c.values, 0.0, 4.0, 1.0);
    const auto lines = OpsOf(g, DrawOp::Line);
    ASSERT_EQ(lines.size(), c.segments);
    // Holds for the cases without a segment too: with two or more values the pen and colour are
    // set even if nothing is drawn.
    EXPECT_EQ(g.PenSize(), 1);
    EXPECT_EQ(g.Color(), QColor(0x12, 0x34, 0x56));
    // front() and back() must not be called on an empty vector.
    if (c.segments == 0) continue;
    EXPECT_DOUBLE_EQ(lines.front().rect.left(), static_cast<double>(c.firstBar - c.start) * 10 + 1 + 4);
    EXPECT_DOUBLE_EQ(lines.back().rect.right(), static_cast<double>(c.end - c.start) * 10 + 1 + 4);
    EXPECT_EQ(lines.front().penSize, 2);
  }
}

// Unlike a longer series with nothing to show, these return before the colour or pen is touched.
TEST_F(PlotLineTest, FewerThanTwoValuesDrawNothingAndLeaveTheSurface) {
  for (const Series& values : {Series{}, Series{5}}) {
    Graphics g(100, 100);
    g.SetColor(0x00FF00);
    g.SetPenSize(3);
    Run(Plots::plotLine, g, 0x123456u, 2, values, 0.0, 0.0, 1.0);
    EXPECT_TRUE(g.Recorded().empty());
    EXPECT_EQ(g.Color(), QColor(0, 255, 0));
    EXPECT_EQ(g.PenSize(), 3);
  }
}

// A value lies at y = height - (value - base) * scale, here 80 - (30 - 10) * 2 = 40 for the middle
// bar.
TEST_F(PlotLineTest, ValueBaseLiesOnTheBottomEdgeAndBasePlusHeightOverScaleOnTheTop) {
  View(1, 2, 10, 400);
  Graphics g(100, 80);
  // Bars 0, 1 and 2: the base, halfway, the top.
  Run(Plots::plotLine, g, 0u, 1, Series{10, 30, 50}, 10.0, 0.0, 2.0);
  const auto lines = OpsOf(g, DrawOp::Line);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_DOUBLE_EQ(lines[0].rect.top(), 80);
  EXPECT_DOUBLE_EQ(lines[0].rect.bottom(), 40);
  EXPECT_DOUBLE_EQ(lines[1].rect.bottom(), 0);
  EXPECT_DOUBLE_EQ(lines[0].rect.left(), 1 - 10);  // bar 0 lies one slot left of the edge
}

TEST_F(PlotLineTest, AMissingValueInTheViewDropsOutOfThePane) {
  Graphics g(200, 100);
  Series values = Ramp(10, 10);
  values[5] = NoValue;
  Run(Plots::plotLine, g, 0u, 1, values, 0.0, 0.0, 1.0);
  const auto lines = OpsOf(g, DrawOp::Line);
  // Bars 1 to 9 still give eight segments: a gap inside the view is not skipped as leading ones
  // are, but its point lands far below the pane.
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_GT(lines[3].rect.bottom(), 1e5);  // into bar 5
  EXPECT_GT(lines[4].rect.top(), 1e5);     // out of bar 5
  EXPECT_LT(lines[5].rect.top(), 100);
}

}  // namespace
}  // namespace ChartTestSupport
