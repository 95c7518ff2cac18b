// The Rudiruzirir pane: its fixed reference levels, its own plot range and the message.
#include <cmath>

#include "pane_plot_fixture.h"

namespace ChartTestSupport {
namespace {

// Checks the scale, which draws fixed levels within a given range, and the plot, which takes its
// range from its own values. The two therefore map differently: the scale puts its bounds exactly
// on the edges, while the plot divides by the span plus one and so leaves room at the top.
class PlotRudiruzirirTest : public ChartPlotTest {};

TEST_F(PlotRudiruzirirTest, ScaleDrawsTheLevelsInsideTheVisibleRange) {
  Graphics g(500, 400);
  Run(Plots::printRudiruzirirScale, g, 100, 300, 0, 180.0, 470.0);
  // Levels come in drawing order, not by value: the upper group, the lower group, then 200.
  EXPECT_EQ(TextsOf(g), (std::vector<QString>{"400", "450", "200"}));
  const auto lines = OpsOf(g, DrawOp::Line);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(Rgb(lines[0]), 0xCC0000u);
  EXPECT_EQ(Rgb(lines[2]), 0xD4AA00u);
  EXPECT_EQ(Rgb(TextOp(g, "200")), 0x000000u);

  Graphics wide(500, 400);
  Run(Plots::printRudiruzirirScale, wide, 100, 300, 0, -100.0, 500.0);
  // Levels equal to a bound are included, here 500 and -100.
  EXPECT_EQ(TextsOf(wide), (std::vector<QString>{"400", "450", "500", "0", "-50", "-100", "200"}));
  const auto wideLines = OpsOf(wide, DrawOp::Line);
  EXPECT_EQ(wideLines[2].rect.top(), 100);  // the maximum on the top row
  EXPECT_EQ(wideLines[3].rect.top(), 266);  // 300 - 100 * 200 / 600, truncated
  EXPECT_EQ(Rgb(wideLines[3]), 0x00CC00u);
  EXPECT_EQ(wideLines[5].rect.top(), 300);  // the minimum on the bottom row

  Graphics flat(500, 400);
  Run(Plots::printRudiruzirirScale, flat, 100, 300, 0, 250.0, 250.0);
  EXPECT_TRUE(flat.Recorded().empty());
}

TEST_F(PlotRudiruzirirTest, PlotMapsItsOwnRangeOverTheSpanPlusOne) {
  View(10, 19, 10, 400);
  Series values = Ramp(20, 100);  // bar 9, one left of the view, holds 109
  // The average lies far outside 109 to 119. It is drawn but must not widen the range, or the
  // pixels per unit would change.
  Series average(20, 250);
  Graphics g(600, 110);
  Run(Plots::plotRudiruzirir, g, 0, values, average);
  const auto lines = OpsOf(g, DrawOp::Line);
  // Ten segments for each line: bar 9, left of the view, is where the first one starts.
  ASSERT_EQ(lines.size(), 20u);
  // Range 109..119: 110 / 11 pixels per unit; 109 on the bottom edge, 119 ten units up.
  EXPECT_DOUBLE_EQ(lines[0].rect.top(), 110);
  EXPECT_DOUBLE_EQ(lines[9].rect.bottom(), 110 - 10 * 10);
  EXPECT_EQ(Rgb(lines[0]), 0x0000CCu);
  EXPECT_EQ(lines[0].penSize, 2);
  EXPECT_EQ(Rgb(lines[10]), 0x803300u);
  EXPECT_EQ(lines[10].penSize, 1);
  EXPECT_EQ(TextsOf(g), std::vector<QString>{"Rudiruzirir 119.0"});
  const DrawOp box = OpsOf(g, DrawOp::FillRect)[0];
  EXPECT_EQ(box.rect, QRectF(5, 10, g.TextWidth("Rudiruzirir 119.0") + 10, g.TextHeight()));
}

TEST_F(PlotRudiruzirirTest, AFlatLineLiesOnTheBottomEdge) {
  Graphics g(600, 110);
  Series values(10, 250);
  // Bar 9 is outside the view of bars 0 to 8, so it does not affect the range, yet the legend
  // shows it as the series' newest value.
  values.back() = -3.26;
  View(0, 8, 10, 400);
  Run(Plots::plotRudiruzirir, g, 0, values, values);
  // The visible span is 0; the added one keeps the divisor at 1, and the line falls on the bottom
  // edge.
  EXPECT_DOUBLE_EQ(OpsOf(g, DrawOp::Line)[0].rect.top(), 110);
  EXPECT_EQ(TextsOf(g), std::vector<QString>{"Rudiruzirir -3.3"});
}

TEST_F(PlotRudiruzirirTest, NoNewestValueShowsOnlyTheMessage) {
  Series values(10, 5);
  values.back() = NoValue;
  for (const Series& series : {values, Series{}}) {
    Graphics g(600, 110);
    Run(Plots::plotRudiruzirir, g, 0, series, series);
    const QString text = "Not enough data available to plot Rudiruzirir.";
    // The message stands alone, without a line or a legend box.
    ASSERT_EQ(g.Recorded().size(), 1u);
    EXPECT_EQ(TextsOf(g), std::vector<QString>{text});
    EXPECT_DOUBLE_EQ(g.Recorded()[0].rect.left(), (600 - g.TextWidth(text)) * 0.5);
  }
}

}  // namespace
}  // namespace ChartTestSupport
