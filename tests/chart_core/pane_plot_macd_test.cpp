// The MACD pane: its range, the histogram columns and colours, the lines, the legend and
// the scale.
#include <cmath>
#include <limits>

#include "chart_core/quorvant_chart_plot_support.h"
#include "pane_plot_fixture.h"

namespace ChartTestSupport {
namespace {

class PlotMACDTest : public ChartPlotTest {};

// Below zero an equal value counts as falling, while 0 after 0 counts as rising. A missing
// predecessor ranks as lower, so -1 after it is the brighter red. A NaN on either side gives
// black.
TEST(MACDHistogramColor, ByValueAgainstItsPredecessor) {
  struct Case {
    double value, previous;
    uint32_t color;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const Case& c : std::vector<Case>{{-2, -1, 0x960000},    // lower below zero: dark red
                                         {-2, -2, 0x960000},    // equal below zero: dark red
                                         {-1, -2, 0xC80000},    // higher below zero: red
                                         {-1, NoValue, 0xC80000},  // after a missing entry
                                         {2, 1, 0x00C800},      // higher at or above zero: green
                                         {0, 0, 0x00C800},
                                         {1, 2, 0x009600},      // lower above zero: dark green
                                         {nan, 1, 0x000000},
                                         {1, nan, 0x000000}}) {
    SCOPED_TRACE(testing::Message() << c.value << " after " << c.previous);
    EXPECT_EQ(Quorvant::PanePaint::HistogramColor(c.value, c.previous), c.color);
  }
}

TEST_F(PlotMACDTest, RangeWidensTheVisibleMACDAndHistogram) {
  double minimum = 0, maximum = 0;
  // With no value in view the range starts as -1 to 1. The minimum drops by 2% of the span, to
  // -1.04; the maximum then rises by 2% of the widened span, 0.02 * 2.04, to 1.0408. The order of
  // the two steps shows in the result.
  Run(Plots::MACDRange, Series(10, NoValue), Series(10, NoValue), minimum, maximum);
  EXPECT_DOUBLE_EQ(minimum, -1.04);
  EXPECT_DOUBLE_EQ(maximum, 1.0408);

  // Only bars 2 to 4 count, so the 100s and 50s outside must not show. The minimum -1 comes from
  // the histogram and the maximum 3 from the MACD values.
  View(2, 4, 10, 400);
  Series macd = {100, 100, 1, 3, 2, -100, -100};
  Series histogram = {50, 50, -1, 0.5, 0, 50, 50};
  Run(Plots::MACDRange, macd, histogram, minimum, maximum);
  EXPECT_DOUBLE_EQ(minimum, -1 - 0.08);
  EXPECT_DOUBLE_EQ(maximum, 3 + 0.02 * (3 + 1.08));
}

// A value's row is 100 - (value + 10) * 5, so 4 lies on row 30 and its column covers 31 up to 50,
// 19 pixels. -6 lies on row 80 and hangs from 50 to 81, 31 pixels. Columns are two pixels narrower
// than their slot.
TEST_F(PlotMACDTest, HistogramColumnsRunFromTheZeroRow) {
  View(1, 4, 10, 400);
  Graphics g(500, 100);
  // Value base -10, 5 pixels per unit: zero on row 50.
  Run(Plots::plotMACDHistogram, g, Series{0, 4, 2, -2, -6}, -10.0, 5.0);
  const auto columns = OpsOf(g, DrawOp::FillRect);
  ASSERT_EQ(columns.size(), 4u);
  // Above zero the column reaches from the value's row + 1 up to row 50.
  EXPECT_EQ(columns[0].rect, QRectF(1, 31, 8, 19));
  EXPECT_EQ(columns[1].rect, QRectF(11, 41, 8, 9));
  // Below zero it hangs from row 50 down to the value's row + 1.
  EXPECT_EQ(columns[2].rect, QRectF(21, 50, 8, 11));
  EXPECT_EQ(columns[3].rect, QRectF(31, 50, 8, 31));
  EXPECT_EQ(Rgb(columns[0]), 0x00C800u);
  EXPECT_EQ(Rgb(columns[1]), 0x009600u);
  EXPECT_EQ(Rgb(columns[2]), 0x960000u);
  EXPECT_EQ(Rgb(columns[3]), 0x960000u);
  EXPECT_EQ(g.PenSize(), 1);
}

// Two pixels less than the slot would leave no width here, so a column is never narrower than one
// pixel. Rows and heights stay those of the wide slots.
TEST_F(PlotMACDTest, NarrowSlotsKeepAPixelPerColumn) {
  for (double dayWidth : {2.0, 1.0}) {
    SCOPED_TRACE(dayWidth);
    View(1, 4, dayWidth, 400);
    Graphics g(500, 100);
    Run(Plots::plotMACDHistogram, g, Series{0, 4, 2, -2, -6}, -10.0, 5.0);
    const auto columns = OpsOf(g, DrawOp::FillRect);
    ASSERT_EQ(columns.size(), 4u);
    const double tops[] = {31, 41, 50, 50}, heights[] = {19, 9, 11, 31};
    for (size_t i = 0; i < 4; ++i)
      EXPECT_EQ(columns[i].rect, QRectF(1 + dayWidth * static_cast<double>(i), tops[i], 1, heights[i]));
  }
}

TEST_F(PlotMACDTest, BarsSharingAPixelColumnShowTheOneFarthestFromZero) {
  // Four bars a column (bar 0 is never drawn): columns 1 to 4; zero on row 50.
  View(0, 12, 0.25, 400);
  Graphics g(500, 100);
  // Bar i lies at 1 + i / 4, so bars 1 to 3 share column 1, bars 4 to 7 column 2, bars 8 to 11
  // column 3, and bar 12 has column 4 to itself. In the first, -3 wins over 2 by its distance from
  // zero, whatever the sign.
  Run(Plots::plotMACDHistogram, g, Series{0, 1, -3, 2, 1, 1.5, -0.5, -6, -5, -1, -2, 0.5, 3}, -10.0, 5.0);
  const auto columns = OpsOf(g, DrawOp::FillRect);
  ASSERT_EQ(columns.size(), 4u);
  EXPECT_EQ(columns[0].rect, QRectF(1, 50, 1, 16));  // -3 of 1, -3, 2
  EXPECT_EQ(columns[1].rect, QRectF(2, 50, 1, 31));  // -6
  EXPECT_EQ(columns[2].rect, QRectF(3, 50, 1, 26));  // -5, above the -6 before it: red
  EXPECT_EQ(columns[3].rect, QRectF(4, 36, 1, 14));  // 3
  EXPECT_EQ(Rgb(columns[0]), 0x960000u);
  EXPECT_EQ(Rgb(columns[1]), 0x960000u);
  EXPECT_EQ(Rgb(columns[2]), 0xC80000u);
  EXPECT_EQ(Rgb(columns[3]), 0x00C800u);
}

// Bar 0 has a value but gets no column, and bars 1 and 2 are missing, so the first column is bar 3
// at 3 * 10 + 1 = 31.
TEST_F(PlotMACDTest, HistogramStartsAtBarOneAndSkipsLeadingMissingEntries) {
  View(0, 5, 10, 400);
  Graphics g(500, 100);
  Run(Plots::plotMACDHistogram, g, Series{1, NoValue, NoValue, 1, 2, 3}, 0.0, 1.0);
  const auto columns = OpsOf(g, DrawOp::FillRect);
  ASSERT_EQ(columns.size(), 3u);
  EXPECT_EQ(columns[0].rect.left(), 31);
  EXPECT_EQ(Rgb(columns[0]), 0x00C800u);  // higher than the missing entry before it

  Graphics one(500, 100);
  Run(Plots::plotMACDHistogram, one, Series{1}, 0.0, 1.0);
  EXPECT_TRUE(one.Recorded().empty());
}

TEST_F(PlotMACDTest, PlotDrawsHistogramLinesAndLegendInThatOrder) {
  Graphics g(500, 100);
  Run(Plots::plotMACD, g, 0, Ramp(10, -1, 0.25), Ramp(10, -1, 0.2), Ramp(10, 0, 0.05));
  const auto& ops = g.Recorded();
  ASSERT_FALSE(ops.empty());
  EXPECT_EQ(ops.front().kind, DrawOp::FillRect);
  const auto lines = OpsOf(g, DrawOp::Line);
  // Two lines of eight segments each, bars 1 to 9 because the view starts at 0. The second line
  // therefore begins at index 8.
  ASSERT_EQ(lines.size(), 16u);
  EXPECT_EQ(Rgb(lines[0]), 0x000000u);
  EXPECT_EQ(lines[0].penSize, 2);
  EXPECT_EQ(Rgb(lines[8]), 0x0000CCu);
  EXPECT_EQ(lines[8].penSize, 1);
  // The first series ends at -1 + 9 * 0.25 = 1.25, shown with one decimal. The text carries two
  // trailing spaces that the box's width below leaves out.
  EXPECT_EQ(TextsOf(g), std::vector<QString>{"MACD 1.3  "});
  const DrawOp box = OpsOf(g, DrawOp::FillRect).back();
  EXPECT_EQ(box.rect, QRectF(5, 0, g.TextWidth("MACD 1.3") + 10, g.TextHeight()));
}

// The zero line, when there is one, is drawn before those of the minimum and the maximum. With the
// minimum at 0, two lines fall on the same row but only one label is written.
TEST_F(PlotMACDTest, ScaleDrawsZeroLineOnlyWhenZeroLiesInTheRange) {
  struct Case {
    const char* name;
    double minimum, maximum;
    std::vector<QString> labels;
    size_t lines;
  };
  // The minimum's "0" on the zero line is one label, not two.
  for (const Case& c : {Case{"zero inside", -1.04, 1.0408, {"0", "-1.04", "1.0408"}, 3},
                        Case{"zero on the minimum", 0, 4, {"0", "4"}, 3},
                        Case{"all above zero", 1.5, 4, {"1.5", "4"}, 2},
                        Case{"all below zero", -4, -1.5, {"-4", "-1.5"}, 2}}) {
    SCOPED_TRACE(c.name);
    Graphics g(500, 400);
    Run(Plots::printMACDScale, g, 100, 200, 0, c.minimum, c.maximum);
    EXPECT_EQ(TextsOf(g), c.labels);
    const auto lines = OpsOf(g, DrawOp::Line);
    ASSERT_EQ(lines.size(), c.lines);
    for (const DrawOp& line : lines) EXPECT_EQ(Rgb(line), 0x444444u);
    // Counted from the end, since the zero line at the front is there only in some cases.
    EXPECT_DOUBLE_EQ(lines.back().rect.top(), 100);
    EXPECT_DOUBLE_EQ(lines[lines.size() - 2].rect.top(), 200);
    EXPECT_TRUE(g.AntiAlias());
  }
  Graphics zero(500, 400);
  Run(Plots::printMACDScale, zero, 100, 200, 0, -1.0, 3.0);
  // Zero is a quarter of the way from -1 to 3, so its line lies a quarter of the way up from row
  // 200 to row 100.
  EXPECT_DOUBLE_EQ(OpsOf(zero, DrawOp::Line)[0].rect.top(), 175);

  Graphics none(500, 400);
  // An empty range has no span to place values by, so neither lines nor labels are drawn.
  Run(Plots::printMACDScale, none, 100, 200, 0, 2.0, 2.0);
  EXPECT_TRUE(none.Recorded().empty());
}

}  // namespace
}  // namespace ChartTestSupport
