// The candles of the three price panes, their shared mapping and the Heikin-Ashi read-out.
#include <limits>

#include "price_pane_fixture.h"

using namespace ChartTestSupport;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

const QColor kBlack = Rgb(0x000000);
const QColor kReadoutStrip = Quorvant::ColorFromValue(0x30FFFFFF);

// Drops the read-out strip by its colour and text of any origin, so that the Heikin-Ashi pane's
// operations can be counted and indexed like those of the other panes.
std::vector<DrawOp> WithoutReadout(const std::vector<DrawOp>& ops) {
  std::vector<DrawOp> out;
  for (const DrawOp& op : ops)
    if (op.color != kReadoutStrip && op.kind != DrawOp::Text) out.push_back(op);
  return out;
}

}  // namespace

// X keeps the fraction that CandleLeft drops. Bar 103 at 6.4 starts at 3 * 6.4 + 1 = 20.2: the
// left edge is 20, while x is 20.2 plus half a body, 22.7.
TEST(PriceMapping, BarsAndPricesToPixels) {
  struct Case {
    const char* name;
    int64_t first;
    double dayWidth;
    int64_t bar;
    double left, x;
  };
  const std::vector<Case> cases = {
      {"heikin-ashi example", 100, 6.4, 103, 20, 22.7},
      {"fractional slot", 100, 7.5, 103, 23, 26.5},
      {"second bar at 7.5", 0, 7.5, 1, 8, 11.5},
      {"first bar at 10", 0, 10, 0, 1, 5},
      {"third bar at 8", 0, 8, 2, 17, 20},
      {"bar left of the view", 10, 8, 8, -15, -12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto m = Quorvant::PriceMapping::Make(c.first, c.first + 149, c.dayWidth, 10, 20, 201);
    EXPECT_DOUBLE_EQ(m.CandleLeft(c.bar), c.left);
    EXPECT_DOUBLE_EQ(m.X(c.bar), c.x);
  }
  const auto m = Quorvant::PriceMapping::Make(100, 249, 6.4, 10, 20, 201);
  // The cases agree with a body of the slot less two pixels, rounded up: 6.4 gives 4.4, so 5; 7.5
  // gives 6; 10 gives 8.
  EXPECT_DOUBLE_EQ(m.bodyWidth, 5);
  EXPECT_DOUBLE_EQ(m.half, 2.5);
  // The scale is pixels per price unit, 201 / (20 - 10). Rows grow downwards, so price 15 lies at
  // 201 - 5 * 20.1 = 100.5 and the highest price at row 0.
  EXPECT_DOUBLE_EQ(m.scale, 20.1);
  EXPECT_DOUBLE_EQ(m.Y(15), 100.5);
  EXPECT_DOUBLE_EQ(m.Y(10), 201);
  EXPECT_DOUBLE_EQ(m.Y(20), 0);
  // A range without height would divide by zero in the scale, and one with a NaN end has no rows
  // at all.
  EXPECT_FALSE(Quorvant::PriceMapping::Drawable(20, 20));
  EXPECT_FALSE(Quorvant::PriceMapping::Drawable(kNaN, 20));
}

TEST_F(PricePaneTest, HeikinAshiWorkedGeometry) {
  View(100, 249, 6.4);
  const PaneBars bars = PaneBars::Flat(250, 12, 18);
  Graphics g(800, 201);
  Plot(PricePane::HeikinAshi, g, 10, 20, bars);

  const auto bodies = Ops(g, DrawOp::FillRect, Rgb(0x41BBE8));
  ASSERT_EQ(bodies.size(), 150u);
  // Bar 103 is the fourth visible bar: left edge 20, five pixels wide, from 18 down to 12.
  EXPECT_EQ(bodies[3].rect, QRectF(20, 201 - 8 * 20.1, 5, 6 * 20.1));
  const auto wicks = Ops(g, DrawOp::Line, kBlack);
  ASSERT_EQ(wicks.size(), 150u);
  // The wick stands in the middle of the drawn body, 20 + 2.5, and not at the mapping's X of 22.7,
  // which keeps the fraction of the slot.
  EXPECT_DOUBLE_EQ(wicks[3].rect.left(), 22.5);
  EXPECT_DOUBLE_EQ(wicks[3].rect.top(), 201 - 9 * 20.1);   // high 19
  EXPECT_DOUBLE_EQ(wicks[3].rect.bottom(), 201 - 1 * 20.1);  // low 11
  EXPECT_EQ(Ops(g, DrawOp::Rect, kBlack).size(), 150u);
}

// Both panes share these shapes and differ only in the rising colour. An unchanged bar counts as
// rising. The outline needs a body taller than one pixel: 50 to 51 is exactly one and gets the
// black bar, 50 to 51.01 gets the outline.
TEST_F(PricePaneTest, CandleBodiesByDirectionAndHeight) {
  struct Case {
    const char* name;
    double open, close;
    bool falling;
    double top, length;
    bool outline;  // else a black bar one pixel high
  };
  // One price unit per pixel: price p lies on row 100 - p.
  const std::vector<Case> cases = {
      {"falling", 60, 40, true, 40, 20, true},
      {"rising", 40, 60, false, 40, 20, true},
      {"unchanged", 50, 50, false, 50, 0, false},
      {"one pixel", 50, 51, false, 49, 1, false},
      {"just over a pixel", 50, 51.01, false, 100 - 51.01, 1.01, true},
  };
  View(0, 0, 10);
  for (PricePane pane : {PricePane::Candlesticks, PricePane::HeikinAshi}) {
    const QColor rising = pane == PricePane::Candlesticks ? Rgb(0x00DD00) : Rgb(0x41BBE8);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(PaneName(pane)) + " " + c.name);
      PaneBars bars;
      bars.Add(c.open, 80, 20, c.close, 0);
      Graphics g(400, 100);
      Plot(pane, g, 0, 100, bars);
      const auto ops = WithoutReadout(g.Recorded());
      // The order is part of the check: the wick runs unbroken from high to low, the fill then
      // covers its middle, and the black outline or bar goes on top.
      ASSERT_EQ(ops.size(), 3u);
      EXPECT_EQ(ops[0].kind, DrawOp::Line);
      EXPECT_EQ(ops[0].color, kBlack);
      EXPECT_EQ(ops[0].rect, QRectF(QPointF(5, 20), QPointF(5, 80)));
      EXPECT_EQ(ops[1].kind, DrawOp::FillRect);
      EXPECT_EQ(ops[1].color, c.falling ? Rgb(0xDD0000) : rising);
      EXPECT_EQ(ops[1].rect, QRectF(1, c.top, 8, c.length));
      EXPECT_EQ(ops[2].kind, c.outline ? DrawOp::Rect : DrawOp::FillRect);
      EXPECT_EQ(ops[2].color, kBlack);
      // The black bar has a fixed height of one pixel, so an unchanged bar, whose fill has no
      // height, still shows.
      EXPECT_EQ(ops[2].rect, QRectF(1, c.top, 8, c.outline ? c.length : 1));
    }
  }
}

// The trend must lie strictly below both open and close for green and strictly above both for red.
// Touching either one counts as between, and a missing trend is coloured as if it lay below.
TEST_F(PricePaneTest, TrendCandleColourRule) {
  struct Case {
    const char* name;
    double open, close, trend;
    uint32_t color;
  };
  const std::vector<Case> cases = {
      {"trend below both", 50, 60, 40, 0x00C800},
      {"trend above both", 50, 60, 70, 0xC80000},
      {"trend between, rising", 50, 60, 55, 0xC8C800},
      {"trend between, falling", 60, 50, 55, 0xC8C800},
      {"trend on the open", 50, 60, 50, 0xC8C800},
      {"trend on the close", 50, 60, 60, 0xC8C800},
      {"trend missing", 50, 60, Quorvant::NoValue, 0x00C800},
  };
  View(0, 0, 10);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PaneBars bars;
    bars.Add(c.open, 80, 20, c.close, c.trend);
    Graphics g(400, 100);
    Plot(PricePane::TrendCandles, g, 0, 100, bars);
    ASSERT_FALSE(g.Recorded().empty());
    // Wicks and body alike take the trend's colour; this pane uses no black.
    for (const DrawOp& op : g.Recorded()) EXPECT_EQ(op.color, Rgb(c.color));
  }
}

// A filled body hides a wick drawn through it, but a hollow one would show it. A rising bar's wick
// is therefore drawn in two pieces, from the high to the body's top and from the body's bottom to
// the low. An unchanged bar takes the same path, and its pieces meet at row 50.
TEST_F(PricePaneTest, TrendCandleShapes) {
  View(0, 0, 10);
  struct Case {
    const char* name;
    double open, close;
    std::vector<QRectF> wicks;
    DrawOp::Kind body;
    QRectF bodyRect;
  };
  const std::vector<Case> cases = {
      {"falling: one wick, filled", 60, 40, {QRectF(QPointF(5, 20), QPointF(5, 80))}, DrawOp::FillRect,
       QRectF(1, 40, 8, 20)},
      {"rising: wick in two, hollow",
       40,
       60,
       {QRectF(QPointF(5, 20), QPointF(5, 40)), QRectF(QPointF(5, 60), QPointF(5, 80))},
       DrawOp::Rect,
       QRectF(1, 40, 8, 20)},
      {"unchanged: a filled bar one pixel high",
       50,
       50,
       {QRectF(QPointF(5, 20), QPointF(5, 50)), QRectF(QPointF(5, 50), QPointF(5, 80))},
       DrawOp::FillRect,
       QRectF(1, 50, 8, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PaneBars bars;
    bars.Add(c.open, 80, 20, c.close, 0);
    Graphics g(400, 100);
    Plot(PricePane::TrendCandles, g, 0, 100, bars);
    const auto& ops = g.Recorded();
    // The wicks come first and the body is the last operation, which is why it is read from the
    // back.
    ASSERT_EQ(ops.size(), c.wicks.size() + 1);
    for (size_t i = 0; i < c.wicks.size(); ++i) {
      EXPECT_EQ(ops[i].kind, DrawOp::Line);
      EXPECT_EQ(ops[i].rect, c.wicks[i]);
    }
    EXPECT_EQ(ops.back().kind, c.body);
    EXPECT_EQ(ops.back().rect, c.bodyRect);
  }
}

TEST_F(PricePaneTest, EmptyRangeDrawsNothingButTheHeikinAshiReadout) {
  View(0, 9, 10);
  const PaneBars bars = PaneBars::Flat(10, 50, 50);
  // The overlay and the trendline give the panes something to draw, so an empty record shows that
  // the layers were skipped as well as the candles.
  Overlays(Platform::Json::parse(R"([{"type":"simplema"}])"));
  trendlines.push_back(Line(1, 50, 5, 50));
  struct Range {
    double lowest, highest;
  };
  // Equal ends, ends the wrong way round, and a NaN at either end.
  for (const Range r : {Range{50, 50}, Range{60, 40}, Range{kNaN, 60}, Range{40, kNaN}}) {
    for (PricePane pane : AllPricePanes()) {
      SCOPED_TRACE(std::string(PaneName(pane)) + " " + std::to_string(r.lowest) + ".." + std::to_string(r.highest));
      Graphics g(400, 100);
      g.SetPenSize(3);
      Plot(pane, g, r.lowest, r.highest, bars);
      // The pane must leave before it changes the surface: antialiasing stays off and the caller's
      // pen size of 3 is kept.
      EXPECT_FALSE(g.AntiAlias());
      EXPECT_EQ(g.PenSize(), 3);
      if (pane == PricePane::HeikinAshi) {
        // The read-out needs no price mapping, so it still appears: its strip first, then the text
        // on it.
        ASSERT_EQ(g.Recorded().size(), 2u);
        EXPECT_EQ(g.Recorded()[0].color, kReadoutStrip);
        EXPECT_EQ(g.Recorded()[1].kind, DrawOp::Text);
      } else {
        EXPECT_TRUE(g.Recorded().empty());
      }
    }
  }
}

// A slot of two pixels or less leaves no width for a body once two pixels are taken off.
TEST_F(PricePaneTest, NarrowSlotsDrawWicksWithoutBodies) {
  const PaneBars bars = PaneBars::Flat(200, 50, 60);
  for (double dayWidth : {2.0, 1.5, 0.3}) {
    View(0, 199, dayWidth);
    for (PricePane pane : AllPricePanes()) {
      SCOPED_TRACE(std::string(PaneName(pane)) + " at " + std::to_string(dayWidth));
      Graphics g(400, 100);
      Plot(pane, g, 0, 100, bars);
      const auto ops = WithoutReadout(g.Recorded());
      // The bars rise from 50 to 60, so the trend pane splits each wick in two.
      const size_t wicksPerBar = pane == PricePane::TrendCandles ? 2 : 1;
      // Under a pixel per bar a candle pane draws each pixel column once: bars 0 to 199
      // at 0.3 pixels fill the 60 columns from 1 to 60.
      const bool columns = dayWidth < 1 && pane != PricePane::TrendCandles;
      // At 0.3 the last bar starts at 199 * 0.3 + 1 = 60.7, which is column 60. At 1.5 and 2.0
      // every bar keeps its own wick, and the trend pane draws all 400 pieces even at 0.3.
      EXPECT_EQ(ops.size(), columns ? 60 : 200 * wicksPerBar);
      for (const DrawOp& op : ops) EXPECT_EQ(op.kind, DrawOp::Line);
    }
  }
}

TEST_F(PricePaneTest, NoVisibleBarStillDrawsTheLayers) {
  // The last bar precedes the first, so the view holds no bar although the series has ten and the
  // price range is valid.
  View(5, 4, 10);
  const PaneBars bars = PaneBars::Flat(10, 50, 60);
  notes.push_back(Note(2, 50, "left here"));
  for (PricePane pane : AllPricePanes()) {
    SCOPED_TRACE(PaneName(pane));
    Graphics g(400, 100);
    Plot(pane, g, 0, 100, bars);
    // Unlike with an empty price range, painting goes on to the layers, and antialiasing is on
    // afterwards.
    EXPECT_TRUE(g.AntiAlias());
    EXPECT_TRUE(Ops(g, DrawOp::Line).empty());
    const auto texts = Texts(g);
    ASSERT_FALSE(texts.empty());
    // The note comes before any other text, so on the Heikin-Ashi pane it precedes the read-out.
    // Its bar 2 lies left of the view, which starts at 5.
    EXPECT_EQ(texts[0].text, "left here");
  }
}

// The view asks for bars 0 to 99 but the series ends at 29. The loops must stop at the shorter of
// the two, or they would read past the end.
TEST_F(PricePaneTest, ShortSeriesAreReadOnlyAsFarAsTheyReach) {
  View(0, 99, 4);
  const PaneBars bars = PaneBars::Flat(30, 50, 60);
  for (PricePane pane : AllPricePanes()) {
    SCOPED_TRACE(PaneName(pane));
    Graphics g(400, 100);
    Plot(pane, g, 0, 100, bars);
    EXPECT_EQ(Ops(g, DrawOp::Rect).size(), 30u);  // rising bodies are outlined on every pane
  }
}

TEST_F(PricePaneTest, HeikinAshiReadoutShowsTheNewestBar) {
  View(0, 1, 10);  // the newest bar lies out of view
  PaneBars bars = PaneBars::Flat(3, 1, 2);
  // A decoy: the read-out must take the last bar of the series, not this one or the last visible
  // one.
  bars.Add(12.3456, 13, 12, 12.5, 0);
  // The values lie outside the pane's range of 0 to 20 on purpose, as the read-out prints them
  // with two decimals whatever the range.
  bars.Add(-2.5, 7, 0.5, 1234.5, 0);
  Graphics g(800, 100);
  Plot(PricePane::HeikinAshi, g, 0, 20, bars);
  const auto texts = Texts(g);
  ASSERT_EQ(texts.size(), 1u);
  const QString text = "Heikin-Ashi: Open -2.50  High 7.00  Low 0.50  Close 1234.50";
  EXPECT_EQ(texts[0].text, text);
  // Text widths depend on the font, so the expected strip is measured on a second surface set to
  // the read-out's font.
  Graphics metrics(800, 100);
  metrics.SetFontName("Arial");
  metrics.SetFontSize(12);
  const auto strips = Ops(g, DrawOp::FillRect, kReadoutStrip);
  ASSERT_EQ(strips.size(), 1u);
  // The strip starts at 5 and is ten pixels wider than the text, which begins at 10: five pixels
  // of padding on each side.
  EXPECT_EQ(strips[0].rect, QRectF(5, 0, metrics.TextWidth(text) + 10, metrics.TextHeight()));
  EXPECT_DOUBLE_EQ(texts[0].rect.left(), 10);
  EXPECT_DOUBLE_EQ(texts[0].rect.top(), 0);  // baseline at the ascent
  EXPECT_EQ(texts[0].color, kBlack);
  EXPECT_EQ(g.FontName(), "Arial");
}

// With no newest bar to show, even the strip is left out. The view still names bar 0, which the
// empty series does not have.
TEST_F(PricePaneTest, HeikinAshiReadoutNeedsABar) {
  View(0, 0, 10);
  Graphics g(800, 100);
  Plot(PricePane::HeikinAshi, g, 0, 20, PaneBars{});
  EXPECT_TRUE(g.Recorded().empty());
}
