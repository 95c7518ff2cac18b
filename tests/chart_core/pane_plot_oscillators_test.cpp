// The fixed-scale oscillator panes: RSI, RMI, Stochastic and the RQ oscillator, with
// their scales, and the derivative oscillator.
#include "pane_plot_fixture.h"

namespace ChartTestSupport {
namespace {

// Calls the oscillator plots and scale printers on a recording surface and compares the recorded
// operations with rows worked out by hand. The plots for RSI, RMI, Stochastic and the RQ
// oscillator share one mapping with their scales: 104 units from -2 to 102 fill the pane, so a
// value v lies (v + 2) * height / 104 above the bottom. The derivative oscillator instead maps the
// minimum and maximum passed to it onto the pane's edges. Many checks index the operations by
// position, so the order of drawing is part of what is tested.
class PlotOscillatorsTest : public ChartPlotTest {};

TEST_F(PlotOscillatorsTest, RSILegendCoversOneValueOutsideDeveloperMode) {
  Graphics g(500, 105);
  Run(Plots::plotRSI, g, 0, Ramp(10, 40, 0.678), Ramp(10, 20));
  const auto lines = OpsOf(g, DrawOp::Line);
  // Ten bars give eight segments: with the view at bar 0 the line starts at bar 1 and runs to bar
  // 9.
  ASSERT_EQ(lines.size(), 8u);
  for (const DrawOp& line : lines) EXPECT_EQ(Rgb(line), 0x000000u);
  // The newest value is 40 + 9 * 0.678 = 46.102, shown with one decimal.
  EXPECT_EQ(TextsOf(g), std::vector<QString>{"RSI 46.1  "});
  const auto boxes = OpsOf(g, DrawOp::FillRect);
  ASSERT_EQ(boxes.size(), 1u);
  // The trailing spaces are part of the drawn text but not of the box, as no second legend entry
  // follows them here.
  EXPECT_EQ(boxes[0].rect, QRectF(5, 0, g.TextWidth("RSI 46.1") + 10, g.TextHeight()));
  EXPECT_EQ(boxes[0].color, QColor(255, 255, 255, 207));
  EXPECT_EQ(g.FontName(), "Arial");
  EXPECT_EQ(g.FontSize(), 12);
  EXPECT_DOUBLE_EQ(TextOp(g, "RSI 46.1  ").rect.left(), 10);
}

TEST_F(PlotOscillatorsTest, DeveloperModeAddsTheSecondLineAndItsLegend) {
  struct Case {
    const char* name;
    decltype(&Plots::plotRSI) plot;
    QString first, second;
  };
  DevMode(true);
  for (const Case& c : {Case{"rsi", Plots::plotRSI, "RSI 50.0  ", "RQ1 7.0"},
                        Case{"rmi", Plots::plotRMI, "RMI 50.0  ", "RQ5 7.0"}}) {
    SCOPED_TRACE(c.name);
    Graphics g(500, 105);
    Run(c.plot, g, 0, Series(10, 50), Series(10, 7));
    const auto lines = OpsOf(g, DrawOp::Line);
    // Eight segments for each of the two lines; the second line comes last and so lies on top.
    ASSERT_EQ(lines.size(), 16u);
    EXPECT_EQ(Rgb(lines.back()), 0x0000EEu);
    EXPECT_EQ(lines.back().penSize, 2);
    // The value 50 is 52 units above the bottom value of -2, and each unit takes 105 / 104 pixels.
    EXPECT_DOUBLE_EQ(lines.front().rect.top(), 105 - 52 * 105 / 104.0);  // 52.5 rows up
    const DrawOp second = TextOp(g, c.second);
    EXPECT_EQ(Rgb(second), 0x0000EEu);
    EXPECT_DOUBLE_EQ(second.rect.left(), 10 + g.TextWidth(c.first));
    // With a second entry the gap after the first one counts towards the box width, unlike in the
    // single legend.
    EXPECT_EQ(OpsOf(g, DrawOp::FillRect)[0].rect.width(), g.TextWidth(c.first + c.second) + 10);
  }
}

TEST_F(PlotOscillatorsTest, StochasticAlwaysDrawsItsAverageAndNothingWithoutValues) {
  Graphics g(500, 105);
  // 75.25 is exact in binary, so the expected 75.3 shows that a half is rounded away from zero.
  Run(Plots::plotStoch, g, 0, Series(10, 80), Series(10, 75.25));
  EXPECT_EQ(Rgb(OpsOf(g, DrawOp::Line).back()), 0xCC0000u);
  EXPECT_EQ(Rgb(TextOp(g, "SMA3 75.3")), 0xCC0000u);
  EXPECT_EQ(Rgb(TextOp(g, "Stochastic 80.0  ")), 0x000000u);

  Graphics empty(500, 105);
  Run(Plots::plotStoch, empty, 0, Series{}, Series{});
  EXPECT_TRUE(empty.Recorded().empty());
}

TEST_F(PlotOscillatorsTest, AMissingNewestValueShowsItsNumber) {
  Series values(10, 30);
  // The legend formats the newest value without testing it for NoValue, so the marker itself
  // appears as a number.
  values.back() = NoValue;
  Graphics g(500, 105);
  Run(Plots::plotRSI, g, 0, values, values);
  EXPECT_EQ(TextsOf(g), std::vector<QString>{"RSI -1000000.0  "});
}

TEST_F(PlotOscillatorsTest, BandedScalesPaintTheirBandsOnTruncatedRows) {
  struct Case {
    const char* name;
    decltype(&Plots::printRSIScale) print;
    uint32_t fill1, edge1, fill2, edge2;
  };
  for (const Case& c : {Case{"rsi", Plots::printRSIScale, 0xCCEECC, 0x55EE55, 0xEECCCC, 0xEE5555},
                        Case{"rmi", Plots::printRMIScale, 0xDDDDEE, 0x6666EE, 0xFFEECC, 0x887755}}) {
    SCOPED_TRACE(c.name);
    Graphics g(500, 400);
    Run(c.print, g, 96, 200, 0);  // bottom - top = 104: one row per unit
    const auto fills = OpsOf(g, DrawOp::FillRect);
    // Two bands in the first colour come before two in the second. A band's top row belongs to its
    // upper value: 50 lies at 200 - (50 + 2) = 148.
    ASSERT_EQ(fills.size(), 4u);
    EXPECT_EQ(fills[0].rect, QRectF(0, 200 - 52, 400, 10));  // 40 to 50
    EXPECT_EQ(fills[1].rect, QRectF(0, 200 - 92, 400, 10));  // 80 to 90
    EXPECT_EQ(fills[2].rect, QRectF(0, 200 - 32, 400, 10));  // 20 to 30
    EXPECT_EQ(fills[3].rect, QRectF(0, 200 - 67, 400, 10));  // 55 to 65
    EXPECT_EQ(Rgb(fills[0]), c.fill1);
    EXPECT_EQ(Rgb(fills[3]), c.fill2);
    const auto lines = OpsOf(g, DrawOp::Line);
    // Two edges for each of the four bands, then the lines at 100 and 0. The label 50 has no line
    // of its own beyond the band edge there.
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[0].rect.top(), 200 - 52);
    EXPECT_EQ(lines[1].rect.top(), 200 - 42);
    EXPECT_EQ(Rgb(lines[0]), c.edge1);
    EXPECT_EQ(Rgb(lines[7]), c.edge2);
    EXPECT_EQ(lines[8].rect.top(), 200 - 102);
    EXPECT_EQ(lines[9].rect.top(), 200 - 2);
    EXPECT_EQ(Rgb(lines[9]), 0xE0E0E0u);
    EXPECT_EQ(lines[9].rect.right(), 400);
    EXPECT_EQ(TextsOf(g), (std::vector<QString>{"0", "50", "100"}));
    const DrawOp zero = TextOp(g, "0");
    EXPECT_DOUBLE_EQ(zero.rect.left(), 400 + g.TextWidth(" "));
    EXPECT_DOUBLE_EQ(zero.rect.top(), 198 - 0.5 * g.TextHeight());  // centred on the row
  }
}

TEST_F(PlotOscillatorsTest, StochasticScaleDrawsFiveLevelLines) {
  Graphics g(500, 400);
  Run(Plots::printStochScale, g, 148, 200, 0);  // k = 0.5
  const auto lines = OpsOf(g, DrawOp::Line);
  ASSERT_EQ(lines.size(), 5u);
  // From 100 down to 0, at 52 / 104 pixels a unit: 80 lies 82 * 0.5 = 41 rows above 200, on row
  // 159. The labels below are drawn the other way, from 0 up.
  const std::vector<std::pair<double, uint32_t>> expected = {
      {149, 0xE0E0E0}, {159, 0xA0A0A0}, {174, 0xE0E0E0}, {189, 0xA0A0A0}, {199, 0xE0E0E0}};
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].rect.top(), expected[i].first);
    EXPECT_EQ(Rgb(lines[i]), expected[i].second);
  }
  EXPECT_EQ(TextsOf(g), (std::vector<QString>{"0", "20", "50", "80", "100"}));
  EXPECT_TRUE(OpsOf(g, DrawOp::FillRect).empty());
}

TEST_F(PlotOscillatorsTest, RQOscillatorDrawsRQ2OnTopAndOneColouredLegend) {
  Graphics g(500, 104);
  Run(Plots::plotOSC, g, 0, Series(10, 10), Series(10, -3.25), Series(10, 98));
  const auto lines = OpsOf(g, DrawOp::Line);
  // Three lines of eight segments. RQ3 at -3.25 lies below the scale's lowest value of -2 and
  // still gets all of its segments.
  ASSERT_EQ(lines.size(), 24u);
  // The lines are drawn in the reverse of the legend's order: RQ4 first, RQ2 last and therefore on
  // top.
  EXPECT_EQ(Rgb(lines[0]), 0x0000CCu);
  EXPECT_EQ(Rgb(lines[8]), 0x00AA00u);
  EXPECT_EQ(Rgb(lines[16]), 0xFF6400u);
  // At a height of 104 a unit is one pixel, so the value 10 lies 12 rows up.
  EXPECT_DOUBLE_EQ(lines[16].rect.top(), 104 - 12);
  const QString s2 = "RQ2 10.0  ", s3 = "RQ3 -3.3", s4 = "RQ4 98.0";
  EXPECT_EQ(TextsOf(g), (std::vector<QString>{s2, s3, s4}));
  EXPECT_DOUBLE_EQ(TextOp(g, s3).rect.left(), 10 + g.TextWidth(s2));
  EXPECT_DOUBLE_EQ(TextOp(g, s4).rect.left(), 10 + g.TextWidth(s2 + s3 + "  "));
  EXPECT_EQ(Rgb(TextOp(g, s4)), 0x0000CCu);
  EXPECT_EQ(OpsOf(g, DrawOp::FillRect)[0].rect.width(), g.TextWidth(s2 + s3 + "  " + s4) + 10);

  Graphics empty(500, 104);
  // One empty series is enough to suppress the whole pane, legend included, although the other two
  // have values.
  Run(Plots::plotOSC, empty, 0, Series(10, 1), Series(10, 1), Series{});
  EXPECT_TRUE(empty.Recorded().empty());
}

TEST_F(PlotOscillatorsTest, RQOscillatorScaleLinesAtHundredFiftyAndZero) {
  Graphics g(500, 400);
  Run(Plots::printOSCScale, g, 96, 200, 0);
  const auto lines = OpsOf(g, DrawOp::Line);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].rect.top(), 98);
  EXPECT_EQ(lines[1].rect.top(), 148);
  EXPECT_EQ(lines[2].rect.top(), 198);
  EXPECT_EQ(TextsOf(g), (std::vector<QString>{"0", "50", "100"}));
  // The scale leaves black as the surface's current colour, which whatever draws next on it
  // inherits.
  EXPECT_EQ(g.Color(), QColor(0, 0, 0));
}

TEST_F(PlotOscillatorsTest, DerivativeOscillatorSpansTheWholeSeriesRange) {
  Graphics g(500, 100);
  // The range of 20 over 100 rows gives 5 pixels a unit with no margin: 0 lies 25 rows up, on row
  // 75.
  Run(Plots::plotDerOsc, g, 0, -5.0, 15.0, Series{-5, 0, 5, 10, 15, 15, 15, 15, 15, 15});
  const auto lines = OpsOf(g, DrawOp::Line);
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_DOUBLE_EQ(lines[0].rect.top(), 75);   // bar 1, value 0
  EXPECT_DOUBLE_EQ(lines[3].rect.bottom(), 0);  // bar 4, the maximum
  EXPECT_EQ(Rgb(lines[0]), 0x0000CCu);
  EXPECT_EQ(TextsOf(g), std::vector<QString>{"Derivative Osc. 15.0"});

  Graphics flat(500, 100);
  // With equal minimum and maximum there is no scale to divide by, so the line is left out, but
  // the legend still shows.
  Run(Plots::plotDerOsc, flat, 0, 0.0, 0.0, Series(10, NoValue));
  EXPECT_TRUE(OpsOf(flat, DrawOp::Line).empty());
  EXPECT_EQ(TextsOf(flat), std::vector<QString>{"Derivative Osc. -1000000.0"});
}

TEST_F(PlotOscillatorsTest, DerivativeOscillatorScaleLabelsItsMinimumAndMaximum) {
  Graphics g(500, 400);
  Run(Plots::printDerOscScale, g, 100, 200, 0, -2.5, 40.0);
  const auto lines = OpsOf(g, DrawOp::Line);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].rect.top(), 200);
  EXPECT_EQ(lines[1].rect.top(), 100);
  // These labels drop needless decimals: 40 and not 40.0.
  EXPECT_EQ(TextsOf(g), (std::vector<QString>{"-2.5", "40"}));

  Graphics none(500, 400);
  // Unlike the plot, which keeps its legend, the scale draws nothing at all for an empty range.
  Run(Plots::printDerOscScale, none, 100, 200, 0, 3.0, 3.0);
  EXPECT_TRUE(none.Recorded().empty());
}

}  // namespace
}  // namespace ChartTestSupport
