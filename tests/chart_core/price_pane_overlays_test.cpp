// Moving-average and zig-zag overlays over the three price panes.
#include <cmath>

#include "price_pane_fixture.h"
#include "core/averages.h"
#include "core/zig_zag.h"
#include "support/base/scripted_ui.h"

using namespace ChartTestSupport;
using Platform::Json;

namespace {

// Closes that swing by about 10 % every five bars, so the zig-zag has legs.
PaneBars Swinging(size_t count) {
  PaneBars b;
  for (size_t i = 0; i < count; ++i) {
    // Closes stay between 45 and 55 and one full wave takes about 10.5 bars. With highs and lows 1
    // beyond the close, the bars span 44 to 56 at most and fit the range 40 to 60 that most tests
    // here plot.
    const double close = 50 + 5 * std::sin(static_cast<double>(i) * 0.6);
    b.Add(close - 0.5, close + 1, close - 1, close, 0);
  }
  return b;
}

// The segments a series gives over bars first..last of the view, from the mapping.
std::vector<QRectF> Segments(const Quorvant::PriceMapping& m, const Series& values, int64_t first, int64_t last) {
  std::vector<QRectF> out;
  // Each bar is joined to the one before it, so first..last gives last - first segments and none
  // when the two are equal. first must be a valid index, as values[first] is read.
  for (int64_t j = first + 1; j <= last; ++j)
    out.emplace_back(QPointF(m.X(j - 1), m.Y(values[j - 1])), QPointF(m.X(j), m.Y(values[j])));
  return out;
}

}  // namespace

TEST_F(PricePaneTest, OverlaysFollowTheirSeries) {
  const PaneBars bars = Swinging(120);
  struct Case {
    const char* name;
    const char* item;
    Series expected;
    QColor color;
    double pen;
  };
  // The expected series are computed over all 120 bars and not just those in view, since an
  // average at the first visible bar depends on bars before it. The items that leave fields out
  // fix the defaults: period 2, 4 %, black, width 1.
  const std::vector<Case> cases = {
      {"type alone: a black two-bar simple average", R"({"type":"simplema"})", Quorvant::SMA(bars.close, 2),
       Rgb(0x000000), 1},
      {"exponential average", R"({"type":"expma","period":5,"color":"ff0000","linewidth":3})",
       Quorvant::EMA(bars.close, 5), Rgb(0xFF0000), 3},
      {"zig-zag of highs and lows at 4 %", R"({"type":"zigzag","color":"0000ff"})",
       Quorvant::ZigZag(bars.high, bars.low, 4, true), Rgb(0x0000FF), 1},
      {"zig-zag at 2.5 %", R"({"type":"zigzag","percentage":2.5})", Quorvant::ZigZag(bars.high, bars.low, 2.5, true),
       Rgb(0x000000), 1},
      {"type in any letter case", R"({"type":"SimpleMA","period":10})", Quorvant::SMA(bars.close, 10),
       Rgb(0x000000), 1},
      // Widths the dialogs would not admit are drawn within 1 to 99 pixels.
      {"width 0", R"({"type":"simplema","linewidth":0})", Quorvant::SMA(bars.close, 2), Rgb(0x000000), 1},
      {"width below 0", R"({"type":"simplema","linewidth":-7})", Quorvant::SMA(bars.close, 2), Rgb(0x000000), 1},
      {"width 99", R"({"type":"simplema","linewidth":99})", Quorvant::SMA(bars.close, 2), Rgb(0x000000), 99},
      {"width 100", R"({"type":"simplema","linewidth":100})", Quorvant::SMA(bars.close, 2), Rgb(0x000000), 99},
      {"width 1e9", R"({"type":"simplema","linewidth":1000000000})", Quorvant::SMA(bars.close, 2),
       Rgb(0x000000), 99},
  };
  View(40, 119, 5);
  for (PricePane pane : AllPricePanes()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(PaneName(pane)) + ": " + c.name);
      Overlays(Json::array({Json::parse(c.item)}));
      Graphics g(600, 100);
      Plot(pane, g, 40, 60, bars);
      const auto lines = Ops(g, DrawOp::Line, c.color);
      // Candle wicks are black too: the overlay's segments are the last lines drawn.
      const auto expected = Segments(Mapping(40, 60, 100), c.expected, 39, 119);
      ASSERT_GE(lines.size(), expected.size());
      for (size_t i = 0; i < expected.size(); ++i) {
        // Counts back from the end: with 160 black lines and 80 expected, the overlay starts at
        // index 80 and the wicks before it are passed over.
        const DrawOp& op = lines[lines.size() - expected.size() + i];
        EXPECT_EQ(op.rect, expected[i]) << i;
        EXPECT_EQ(op.penSize, c.pen);
      }
      EXPECT_EQ(g.PenSize(), 1);
      EXPECT_TRUE(g.AntiAlias());
      EXPECT_EQ(overlays->at(0), Json::parse(c.item)) << "the record keeps its width";
    }
  }
}

// The view begins at bar 0, so the bars without a full window of 10 lie inside it. They must give
// no segments at all, not segments at some placeholder value.
TEST_F(PricePaneTest, OverlayLineStartsPastTheWarmUp) {
  const PaneBars bars = Swinging(30);
  View(0, 29, 10);
  Overlays(Json::parse(R"([{"type":"simplema","period":10,"color":"00ff00"}])"));
  Graphics g(600, 100);
  Plot(PricePane::Candlesticks, g, 40, 60, bars);
  const auto lines = Ops(g, DrawOp::Line, Rgb(0x00FF00));
  ASSERT_EQ(lines.size(), 20u);  // from bar 9, the first full window, to bar 29
  const auto m = Mapping(40, 60, 100);
  EXPECT_DOUBLE_EQ(lines[0].rect.left(), m.X(9));
}

// An item of a type the pane does not draw and one without a type are passed over quietly; neither
// counts as a fault, unlike the malformed items tested further down.
TEST_F(PricePaneTest, OverlaysInListOrderPastItemsThatDrawNothing) {
  const PaneBars bars = Swinging(60);
  View(0, 59, 8);
  Overlays(Json::parse(R"([{"type":"expma","period":3,"color":"ff0000"}, {"type":"bollinger"}, {},
                          {"type":"simplema","period":4,"color":"0000ff"}])"));
  Graphics g(600, 100);
  Plot(PricePane::TrendCandles, g, 40, 60, bars);
  std::vector<QColor> order;
  for (const DrawOp& op : Ops(g, DrawOp::Line))
    if (op.color == Rgb(0xFF0000) || op.color == Rgb(0x0000FF))
      if (order.empty() || order.back() != op.color) order.push_back(op.color);
  EXPECT_EQ(order, (std::vector<QColor>{Rgb(0xFF0000), Rgb(0x0000FF)}));
  EXPECT_EQ(Quorvant::PricePaneReport::ForChart().Faults(), 0);
}

TEST_F(PricePaneTest, NoOverlayWithoutAListOrWithoutBars) {
  // A view of a single bar: a segment needs two points and the default average needs two closes,
  // so even a good item has nothing to draw.
  View(0, 0, 10);
  const PaneBars one = PaneBars::Flat(1, 50, 55);
  for (const char* list : {"", "[]", R"([{"type":"simplema"}])"}) {
    SCOPED_TRACE(list);
    // The entry that sets no list must come first, because the overlays set in one round stay for
    // the next.
    if (*list) Overlays(Json::parse(list));
    Graphics g(600, 100);
    Plot(PricePane::Candlesticks, g, 40, 60, one);
    EXPECT_EQ(Ops(g, DrawOp::Line).size(), 1u);  // the wick alone
  }
}

TEST_F(PricePaneTest, MalformedOverlaysAreSkippedAndReportedOnce) {
  TestSupport::ScopedScriptedUi ui;
  const PaneBars bars = Swinging(60);
  View(0, 59, 8);
  // Six different faults: three items that are not objects, then a period, a colour and a line
  // width of the wrong form. The good item stands last, so it shows that none of them stops the
  // loop.
  Overlays(Json::parse(R"([7, null, "simplema", {"type":"simplema","period":"many"},
                          {"type":"zigzag","color":"blue"}, {"type":"expma","linewidth":[2]},
                          {"type":"simplema","period":3,"color":"00ff00"}])"));
  for (int paint = 0; paint < 2; ++paint) {
    Graphics g(600, 100);
    Plot(PricePane::Candlesticks, g, 40, 60, bars);
    // With period 3 the first full window ends at bar 2, and from there to bar 59 there are 57
    // segments.
    EXPECT_EQ(Ops(g, DrawOp::Line, Rgb(0x00FF00)).size(), 57u);  // the good item after them all
  }
  auto& report = Quorvant::PricePaneReport::ForChart();
  // The second paint meets the same six faults again; it raises their counts to 2 but adds no new
  // fault.
  EXPECT_EQ(report.Faults(), 6);
  EXPECT_EQ(report.Count("overlay 0: not an object"), 2);
  QCoreApplication::processEvents();
  ASSERT_EQ(ui->messages.size(), 1u);  // one message for the six faults
  EXPECT_EQ(ui->messages[0].title, "Unexpected Error");
  EXPECT_EQ(ui->messages[0].icon, Platform::MessageIcon::Stop);
  EXPECT_TRUE(ui->messages[0].text.startsWith("The chart passed over 6 items it cannot draw (overlay):\n"));
  EXPECT_EQ(ui->messages[0].text.count('\n'), 6);  // the first five and "… and 1 more."
  EXPECT_TRUE(ui->messages[0].text.endsWith(QStringLiteral("\u2026 and 1 more.")));
  EXPECT_TRUE(ui->messages[0].text.contains("overlay 4: colour \"blue\" is not six hexadecimal digits"));
}

// Overlays past the faults the report keeps: the first paint tells them all by their count;
// later paints tell nothing, and the report holds no more than it keeps.
TEST_F(PricePaneTest, OverlaysPastTheKeptFaultsAreCountedOnceAndNotKept) {
  TestSupport::ScopedScriptedUi ui;
  const PaneBars bars = Swinging(60);
  View(0, 59, 8);
  constexpr qsizetype kKept = Quorvant::PricePaneReport::kKeptFaults;
  Json list = Json::array();
  // Each string is a fault of its own, numbered by its place, so there are 2500 more than the
  // report keeps.
  for (qsizetype i = 0; i < kKept + 2500; ++i) list.push_back("");
  list.push_back(Json::parse(R"({"type":"simplema","period":3,"color":"00ff00"})"));
  Overlays(std::move(list));
  auto& report = Quorvant::PricePaneReport::ForChart();
  for (int paint = 0; paint < 3; ++paint) {
    SCOPED_TRACE(paint);
    Graphics g(600, 100);
    Plot(PricePane::Candlesticks, g, 40, 60, bars);
    EXPECT_EQ(Ops(g, DrawOp::Line, Rgb(0x00FF00)).size(), 57u) << "the good item after them all";
    // Run after each paint and not once at the end, so that a second message from a later paint
    // would show up in that paint's round.
    QCoreApplication::processEvents();
    ASSERT_EQ(ui->messages.size(), 1u) << "told at the first paint only";
    EXPECT_EQ(report.Faults(), kKept);
  }
  // The message gives the number of items passed over, which includes the 2500 whose faults are
  // not kept.
  EXPECT_TRUE(ui->messages[0].text.startsWith(
      QStringLiteral("The chart passed over %1 items it cannot draw (overlay):\n").arg(kKept + 2500)))
      << ui->messages[0].text.toStdString();
  EXPECT_EQ(report.Count("overlay 0: not an object"), 3);
  // Numbers start at 0, so kKept - 1 is the last fault kept and kKept the first one dropped.
  EXPECT_EQ(report.Count(QStringLiteral("overlay %1: not an object").arg(kKept - 1)), 3);
  EXPECT_EQ(report.Count(QStringLiteral("overlay %1: not an object").arg(kKept)), 0) << "past the kept faults";
}

TEST_F(PricePaneTest, RepaintsDrawTheLineOfTheValuesAndRecordOfTheirOwnPaint) {
  // A line kept from an earlier paint is drawn only while its series and record still hold
  // the same values, also when a series changes in place.
  PaneBars bars = Swinging(80);
  View(20, 79, 8);
  auto list = std::make_shared<Json>(Json::parse(R"([{"type":"simplema","period":5,"color":"00ff00"},
                                                     {"type":"zigzag","percentage":3,"color":"0000ff"}])"));
  // The fixture and the test share one Json object. An edit through list changes the record while
  // its address stays the same, so a line kept by address alone would be out of date.
  overlays = list;
  struct Step {
    const char* name;
    std::function<void()> change;
  };
  // The steps build on each other, so their order counts: the closes stay raised by 3 when the
  // period goes back to 5. Raising one high, from about 46.5 to 66.5, touches the zig-zag only and
  // must not be missed because the closes are unchanged.
  const std::vector<Step> steps = {
      {"first paint", [] {}},
      {"the same again", [] {}},
      {"closes changed in place", [&] { for (double& c : bars.close) c += 3; }},
      {"highs changed in place", [&] { bars.high[40] += 20; }},
      {"period edited in the record", [&] { (*list)[0]["period"] = 9; }},
      {"percentage edited in the record", [&] { (*list)[1]["percentage"] = 6; }},
      {"period back", [&] { (*list)[0]["period"] = 5; }},
      {"type edited", [&] { (*list)[0]["type"] = "expma"; }},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    s.change();
    // Period and percentage are read back from the record, so the expected lines follow whatever
    // the step has just edited.
    int64_t period = 0;
    Platform::ToInt64((*list)[0]["period"], period);
    double percentage = 0;
    Platform::ToDouble((*list)[1]["percentage"], percentage);
    const Series average = (*list)[0]["type"] == "expma" ? Quorvant::EMA(bars.close, period)
                                                         : Quorvant::SMA(bars.close, period);
    const Series zigzag = Quorvant::ZigZag(bars.high, bars.low, percentage, true);
    Graphics g(600, 100);
    // The range goes up to 80 here, which leaves room for the raised closes and the one high
    // lifted by 20.
    Plot(PricePane::Candlesticks, g, 40, 80, bars);
    const auto m = Mapping(40, 80, 100);
    for (const auto& [color, values] : {std::pair{Rgb(0x00FF00), average}, std::pair{Rgb(0x0000FF), zigzag}}) {
      const auto lines = Ops(g, DrawOp::Line, color);
      // From bar 19, one before the view, to bar 79. Even the longest period used, 9, has a full
      // window by then, so 60 segments are expected at every step.
      const auto expected = Segments(m, values, 19, 79);
      // Neither colour is used by the wicks, so the count can be exact, and a line left over from
      // an earlier paint would be noticed.
      ASSERT_EQ(lines.size(), expected.size());
      for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[i].rect, expected[i]) << i;
    }
  }
}
