// The volume pane: bars above the smallest visible volume, the two labels and the legend.
#include "pane_plot_fixture.h"

namespace ChartTestSupport {
namespace {

// Plots volumes between rows 400 and 500 of a 600 by 600 canvas and compares the recorded fills,
// lines and texts with exact values. Each test calls View before Plot, because the visible bars
// and the slot width decide where bars land and which volumes set the scale. Bars are recorded in
// order with the legend box after them, so tests pick fills by index and every fill count includes
// one for the legend.
class PlotVolumeTest : public ChartPlotTest {
 protected:
  Graphics Plot(const Series& volumes) {
    Graphics g(600, 600);
    g.SetFontName("Courier New");
    Run(Plots::plotVolume, g, 400, 500, 0, volumes);
    return g;
  }
};

TEST_F(PlotVolumeTest, BarsRiseAboveTheSmallestVisibleVolume) {
  struct Case {
    const char* name;
    Series volumes;
    std::vector<double> tops;
    QString maxLabel, baseLabel;
  };
  // With a range of 1000 to 3000 over 100 rows, 2000 tops out at 500 - 50 = 450. Equal volumes
  // leave no range, so the base becomes 0 and each bar fills the pane. In the last case the range
  // is 1234 - 1000 = 234, so 1234.7 rises 100.3 rows and its top truncates to 399, one row above
  // the pane.
  for (const Case& c : {Case{"spread", {1000, 3000, 2000}, {500, 400, 450}, "3000", "1000"},
                        Case{"all equal", {5000, 5000, 5000}, {400, 400, 400}, "5000", "0"},
                        // Extremes and labels truncate; bar heights use the volume itself.
                        Case{"fractions", {1234.7, 1000, 1000.2}, {399, 500, 499}, "1234", "1000"}}) {
    SCOPED_TRACE(c.name);
    View(0, 2, 10, 300);
    const Graphics g = Plot(c.volumes);
    const auto fills = OpsOf(g, DrawOp::FillRect);
    ASSERT_EQ(fills.size(), 4u);
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(fills[i].rect, QRectF(1 + 10.0 * static_cast<double>(i), c.tops[i], 8, 500 - c.tops[i]));
      EXPECT_EQ(Rgb(fills[i]), 0x00CC00u);
    }
    const auto texts = TextsOf(g);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], c.maxLabel);
    EXPECT_EQ(texts[1], c.baseLabel);
    const auto lines = OpsOf(g, DrawOp::Line);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rect, QRectF(QPointF(0, 400), QPointF(300, 400)));
    EXPECT_EQ(lines[1].rect, QRectF(QPointF(0, 500), QPointF(300, 500)));
    EXPECT_EQ(Rgb(lines[0]), 0xE0E0E0u);
  }
}

TEST_F(PlotVolumeTest, LabelsUseTheCanvasFontAndTheLegendLeavesArial) {
  View(0, 2, 10, 300);
  Graphics courier(600, 600);
  courier.SetFontName("Courier New");
  const double courierWidth = courier.TextWidth("3000");
  const Graphics g = Plot({1000, 3000, 1234.7});
  EXPECT_DOUBLE_EQ(TextOp(g, "3000").rect.width(), courierWidth);
  EXPECT_EQ(g.FontName(), "Arial");
  EXPECT_EQ(g.FontSize(), 12);
  // The legend rounds 1234.7 to 1235, while the scale labels truncate.
  const DrawOp legend = TextOp(g, "Volume: 1235");
  EXPECT_DOUBLE_EQ(legend.rect.left(), 10);
  EXPECT_DOUBLE_EQ(legend.rect.top(), 400);
}

TEST_F(PlotVolumeTest, NoVolumeShowsOnlyTheLegend) {
  View(0, 2, 10, 300);
  const Graphics g = Plot({0, 0, 0});
  EXPECT_TRUE(OpsOf(g, DrawOp::Line).empty());
  // The single fill is the legend box.
  EXPECT_EQ(OpsOf(g, DrawOp::FillRect).size(), 1u);
  EXPECT_EQ(TextsOf(g), std::vector<QString>{"Volume: "});
}

TEST_F(PlotVolumeTest, BarsKeepTheirSlotLessOnePixelEachSide) {
  Series volumes(10, 100);
  volumes[6] = 200;
  View(5, 6, 10, 300);
  EXPECT_EQ(OpsOf(Plot(volumes), DrawOp::FillRect)[1].rect, QRectF(11, 400, 8, 100));
  View(5, 6, 7.5, 300);
  // The left edge truncates, 7.5 + 1 = 8.5 to 8, but the width keeps its fraction, 7.5 - 2 = 5.5.
  EXPECT_EQ(OpsOf(Plot(volumes), DrawOp::FillRect)[1].rect, QRectF(8, 400, 5.5, 100));
}

TEST_F(PlotVolumeTest, NarrowSlotsKeepAPixelPerBar) {
  Series volumes(10, 100);
  volumes[6] = 200;
  struct Case {
    double dayWidth;
    QRectF bar;
  } cases[] = {{3, QRectF(4, 400, 1, 100)},  // slot less two pixels: one pixel, as before
               {2.5, QRectF(3, 400, 1, 100)},
               {2, QRectF(3, 400, 1, 100)},
               {1, QRectF(2, 400, 1, 100)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dayWidth);
    View(5, 6, c.dayWidth, 300);
    const auto fills = OpsOf(Plot(volumes), DrawOp::FillRect);
    ASSERT_EQ(fills.size(), 3u);
    // The smallest visible volume still records a fill of zero height, which the count of three
    // relies on.
    EXPECT_EQ(fills[0].rect, QRectF(1, 500, 1, 0));
    EXPECT_EQ(fills[1].rect, c.bar);
  }
}

TEST_F(PlotVolumeTest, BarsSharingAPixelColumnShowTheTallest) {
  // Four bars a column: columns 1, 2 and 3; base 0, 100 rows for 9.
  View(0, 11, 0.25, 300);
  // The tallest bar comes second, first and last in its column, so its place must not matter. The
  // 5 rises 55.6 rows, and its top truncates from 444.4 to 444.
  const auto fills = OpsOf(Plot({1, 5, 2, 3, 9, 0, 0, 0, 4, 4, 4, 7}), DrawOp::FillRect);
  ASSERT_EQ(fills.size(), 4u);
  EXPECT_EQ(fills[0].rect, QRectF(1, 444, 1, 56));
  EXPECT_EQ(fills[1].rect, QRectF(2, 400, 1, 100));
  EXPECT_EQ(fills[2].rect, QRectF(3, 422, 1, 78));
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(Rgb(fills[i]), 0x00CC00u);
}

TEST_F(PlotVolumeTest, ScrollingChangesTheBarsButNotTheLegend) {
  Series volumes = Ramp(30, 100, 10);
  View(0, 9, 10, 300);
  const Graphics g = Plot(volumes);
  // The labels follow visible bars 0 to 9, but the legend shows the last volume of the whole
  // series, 100 + 29 * 10 = 390.
  EXPECT_EQ(TextsOf(g), (std::vector<QString>{"190", "100", "Volume: 390"}));
}

}  // namespace
}  // namespace ChartTestSupport
