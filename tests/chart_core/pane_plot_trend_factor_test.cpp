// The trend factor pane: its data gate per period, zone colours and cells, the developer
// line and the scale.
#include "chart_core/quorvant_chart_plot_support.h"
#include "pane_plot_fixture.h"

namespace ChartTestSupport {
namespace {

using Quorvant::PanePaint::TrendFactorZoneColor;

class PlotTrendFactorTest : public ChartPlotTest {
 protected:
  Graphics Plot(const Series& values, double height = 80) {
    Graphics g(600, height);
    Run(Plots::plotTrendFactor, g, 0, values);
    return g;
  }
  static bool ShowsMessage(const Graphics& g) {
    return TextsOf(g) == std::vector<QString>{"Not enough data available to plot Trend Factor."};
  }
};

TEST(TrendFactorZoneColor, BoundariesTakeTheUpperBand) {
  struct Case {
    double value;
    uint32_t color;
  };
  for (const Case& c : std::vector<Case>{{55, 0x009600},
                                         {40, 0x009600},
                                         {39.9, 0x00C800},
                                         {20, 0x00C800},
                                         {0, 0xC8C800},
                                         {-0.1, 0xC80000},
                                         {-10, 0xC80000},
                                         {-10.5, 0x960000},
                                         {-12, 0x960000},
                                         {NoValue, 0x960000}}) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(TrendFactorZoneColor(c.value), c.color);
  }
}

// The gate takes the first trend-factor period of the charted period, as the calculation
// does, and not the daily setting "trendfactorp1" in every period.
TEST_F(PlotTrendFactorTest, NotEnoughDataGateUsesThePeriodsFirstTrendFactorPeriod) {
  Platform::Settings::Get().Set("trendfactorp1", 5);
  struct Case {
    const char* name;
    bool weekly, monthly;
    size_t period;
  };
  for (const Case& c : {Case{"daily", false, false, 110}, Case{"weekly", true, false, 22},
                        Case{"monthly", false, true, 6}}) {
    SCOPED_TRACE(c.name);
    view.weekly = c.weekly;
    view.monthly = c.monthly;
    View(static_cast<int64_t>(c.period) - 5, static_cast<int64_t>(c.period) - 1, 10, 400);
    EXPECT_TRUE(ShowsMessage(Plot(Series(c.period, 12))));
    View(static_cast<int64_t>(c.period) - 4, static_cast<int64_t>(c.period), 10, 400);
    const Graphics drawn = Plot(Series(c.period + 1, 12));
    EXPECT_EQ(TextsOf(drawn), std::vector<QString>{"Trend Factor 12.0"});
    EXPECT_EQ(OpsOf(drawn, DrawOp::FillRect).size(), 7u);  // bar before the view, five bars, legend
  }
}

TEST_F(PlotTrendFactorTest, MissingOrAbsentValuesShowTheMessage) {
  Series values(200, 5);
  values.back() = NoValue;
  EXPECT_TRUE(ShowsMessage(Plot(values)));
  EXPECT_TRUE(ShowsMessage(Plot(Series{})));
}

TEST_F(PlotTrendFactorTest, ZonesFillThePaneOneCellPerBar) {
  Series values(200, 30);
  values[1] = -20;
  values[2] = NoValue;  // not leading: the lowest band
  const Graphics g = Plot(values, 77.6);
  const auto fills = OpsOf(g, DrawOp::FillRect);
  ASSERT_EQ(fills.size(), 10u);
  EXPECT_EQ(fills[0].rect, QRectF(10, 0, 11, 77));  // bar 1; bar 0 gets no cell
  EXPECT_EQ(Rgb(fills[0]), 0x960000u);
  EXPECT_EQ(Rgb(fills[1]), 0x960000u);
  EXPECT_EQ(Rgb(fills[2]), 0x00C800u);
  EXPECT_EQ(fills[9].rect.topLeft(), QPointF(5, 5));  // legend box over the zones
  EXPECT_TRUE(OpsOf(g, DrawOp::Line).empty());
}

TEST_F(PlotTrendFactorTest, DeveloperModeDrawsABandAndTheLine) {
  DevMode(true);
  Series values(200, 10);
  values[5] = 20;
  const Graphics g = Plot(values, 122);
  EXPECT_EQ(OpsOf(g, DrawOp::FillRect)[0].rect.height(), 20);
  const auto lines = OpsOf(g, DrawOp::Line);
  ASSERT_EQ(lines.size(), 8u);
  // Minimum 10 on the bottom edge; 20 lies (H - 22) / 11 per unit above it.
  EXPECT_DOUBLE_EQ(lines[0].rect.top(), 122);
  EXPECT_DOUBLE_EQ(lines[3].rect.bottom(), 122 - 10 * 100 / 11.0);
}

TEST_F(PlotTrendFactorTest, ScaleStepsByATenthOfTheRangeFromTheWholeMinimum) {
  Graphics g(500, 400);
  Run(Plots::printTrendFactorScale, g, 100, 322, 0, -23.4, 57.8);
  EXPECT_EQ(TextsOf(g), (std::vector<QString>{"-23", "-15", "-7", "1", "9", "17", "25", "33", "41", "49", "57"}));
  const auto lines = OpsOf(g, DrawOp::Line);
  // k = 200 / 81.2: -23 lies 0.4 units above the minimum.
  EXPECT_DOUBLE_EQ(lines[0].rect.top(), std::trunc(322 - 0.4 * 200 / 81.2));
  EXPECT_EQ(Rgb(lines[0]), 0xE0E0E0u);

  for (const auto& [minimum, maximum] : {std::pair{3.2, 9.9}, {5.0, 5.0}}) {
    Graphics none(500, 400);
    Run(Plots::printTrendFactorScale, none, 100, 322, 0, minimum, maximum);
    EXPECT_TRUE(none.Recorded().empty());
  }
}

TEST_F(PlotTrendFactorTest, ScaleEndsWhereTheStepIsLostInTheValuesPrecision) {
  Graphics g(500, 400);
  Run(Plots::printTrendFactorScale, g, 100, 322, 0, 1e18, 1e18 + 512);  // step 51, spacing 128
  EXPECT_FALSE(TextsOf(g).empty());
}

}  // namespace
}  // namespace ChartTestSupport
