// The RQC panes: heat colours, the strip, the developer-mode lines and the legend.
#include "chart_core/quorvant_chart_plot_support.h"
#include "pane_plot_fixture.h"

namespace ChartTestSupport {
namespace {

using Quorvant::PanePaint::HeatColor;

// Checks the heat colour function by itself and then the pane that paints with it. Without
// developer mode the strip of coloured cells fills the pane; with it the strip shrinks to the top
// and three lines are drawn below. The legend box follows the strip in the recorded fills, so its
// index depends on the number of cells. When the newest value is missing, a message replaces all
// of this.
class PlotRQCTest : public ChartPlotTest {
 protected:
  void Plot(Graphics& g, const QString& name, const Series& rqc) {
    // The constant levels, 20 for buy and 80 for sell, are as long as the series, so an empty
    // series comes with empty levels.
    Run(Plots::plotRQC, g, 0, name, rqc, Series(rqc.size(), 20), Series(rqc.size(), 80));
  }
};

TEST(HeatColor, GreenThroughYellowToRed) {
  struct Case {
    double value;
    uint32_t color;
  };
  // The entries are the corners of linear pieces. Between 30 and 50 red climbs from 100 to 200, so
  // 42.7 gives 100 + 12.7 * 5 = 163.5, cut to 163 or 0xA3.
  for (const Case& c : std::vector<Case>{{0, 0x006400},
                                         {15, 0x00C800},
                                         {30, 0x64C800},
                                         {42.7, 0xA3C800},
                                         {50, 0xC8C800},
                                         {70, 0xC86400},
                                         {85, 0xC80000},
                                         {100, 0x640000}}) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(HeatColor(c.value), c.color);
  }
}

TEST(HeatColor, ComponentsAreClampedToTheByteRange) {
  // Below -15 the green and above 115 the red formula fall below 0.
  EXPECT_EQ(HeatColor(-30), 0x000000u);
  EXPECT_EQ(HeatColor(NoValue), 0x000000u);
  EXPECT_EQ(HeatColor(130), 0x000000u);
  EXPECT_EQ(HeatColor(-15), 0x000000u);
  // The lowest piece continues below 0: green is 100 - 7.5 * 100 / 15 = 50, or 0x32.
  EXPECT_EQ(HeatColor(-7.5), 0x003200u);
}

TEST_F(PlotRQCTest, MissingNewestValueShowsOnlyTheMessage) {
  Series rqc(10, 40);
  rqc.back() = NoValue;
  for (const Series& series : {Series{}, rqc}) {
    Graphics g(600, 100);
    Plot(g, "RQC2", series);
    const QString text = "Not enough data available to plot RQC2 indicator.";
    ASSERT_EQ(TextsOf(g), std::vector<QString>{text});
    // The message is the only operation: no strip, no lines and no legend box.
    ASSERT_EQ(g.Recorded().size(), 1u);
    const DrawOp message = g.Recorded()[0];
    EXPECT_DOUBLE_EQ(message.rect.left(), (600 - g.TextWidth(text)) / 2);
    // The baseline, not the middle of the text, lies at half the pane's height.
    EXPECT_DOUBLE_EQ(message.rect.top() + g.TextAscent(), 50);
    EXPECT_EQ(g.FontName(), "Arial");
  }
}

TEST_F(PlotRQCTest, NormalModeStripFillsThePaneFromBarOne) {
  Graphics g(600, 90);
  Series rqc = Ramp(10, 0, 10);  // 0, 10, ... 90
  Plot(g, "RQC1", rqc);
  const auto fills = OpsOf(g, DrawOp::FillRect);
  ASSERT_EQ(fills.size(), 10u);  // nine cells and the legend box
  // Bar 1 starts at x 10. The cell is one pixel wider than its slot and so overlaps the next one.
  EXPECT_EQ(fills[0].rect, QRectF(10, 0, 11, 90));
  EXPECT_EQ(Rgb(fills[0]), HeatColor(10));
  EXPECT_EQ(fills[8].rect, QRectF(90, 0, 11, 90));
  EXPECT_TRUE(OpsOf(g, DrawOp::Line).empty());
  EXPECT_EQ(fills[9].rect.topLeft(), QPointF(5, 5));
  EXPECT_EQ(TextsOf(g), std::vector<QString>{"RQC1 90.0"});
  EXPECT_DOUBLE_EQ(TextOp(g, "RQC1 90.0").rect.left(), 10);
}

TEST_F(PlotRQCTest, StripStartsOneBarLeftOfAScrolledView) {
  View(5, 9, 10, 400);
  // Painted to an image, because the cut at the surface's left edge shows only in pixels. Bars 5
  // to 9 fill x 0 to 49.
  const QImage image = Render(300, 60, [&](Graphics& g) { Plot(g, "RQC1", Series(10, 50)); });
  // The cell of bar 4 lies left of the surface; bar 5 starts at x 0.
  EXPECT_EQ(PixelAt(image, 0, 59), 0xC8C800u);
  EXPECT_EQ(PixelAt(image, 50, 59), 0xC8C800u);  // the last cell's extra pixel
  EXPECT_EQ(PixelAt(image, 51, 59), 0xFFFFFFu);
}

TEST_F(PlotRQCTest, ASingleValueGivesNoStripButALegend) {
  Graphics g(600, 90);
  Plot(g, "RQC1", Series{33});
  // The strip starts at bar 1, so with bar 0 alone the single fill is the legend box.
  ASSERT_EQ(OpsOf(g, DrawOp::FillRect).size(), 1u);
  EXPECT_EQ(TextsOf(g), std::vector<QString>{"RQC1 33.0"});
}

TEST_F(PlotRQCTest, DeveloperModeShrinksTheStripAndDrawsTheLevelsByName) {
  DevMode(true);
  struct Case {
    QString name;
    uint32_t sell, buy;
  };
  for (const Case& c : {Case{"RQC1", 0xCC0000, 0x00CC00}, Case{"RQC2", 0xCC6600, 0x0000CC},
                        Case{"rqc2", 0xCC6600, 0x0000CC}}) {
    SCOPED_TRACE(c.name.toStdString());
    Graphics g(600, 122);
    Plot(g, c.name, Series(10, 49));
    EXPECT_EQ(OpsOf(g, DrawOp::FillRect)[0].rect.height(), 20);
    const auto lines = OpsOf(g, DrawOp::Line);
    // Eight segments each, in the order sell level, buy level and the series itself on top.
    ASSERT_EQ(lines.size(), 24u);
    EXPECT_EQ(Rgb(lines[0]), c.sell);
    EXPECT_EQ(Rgb(lines[8]), c.buy);
    EXPECT_EQ(Rgb(lines[16]), 0x000000u);
    // A unit is one pixel here. The value 100 would lie 101 rows up, on row 21, just below the
    // strip's 20 rows.
    EXPECT_DOUBLE_EQ(lines[0].rect.top(), 122 - 81);  // 80 on (H - 22) / 100 per unit above -1
    EXPECT_DOUBLE_EQ(lines[16].rect.top(), 122 - 50);
    EXPECT_EQ(g.FontName(), "Arial");
  }
}

}  // namespace
}  // namespace ChartTestSupport
