// The price scales with their trendline tags, and the OHLC read-out.
#include <algorithm>

#include "chart_core/quorvant_chart_plot_support.h"
#include "pane_plot_fixture.h"

namespace ChartTestSupport {
namespace {

// Checks the price axis that the candlestick and Heikin-Ashi scales share, the trendline tags that
// the candlestick scale adds, and the read-out of the newest bar. A scale first picks a step from
// the price range, then draws a line and a label for each step. Tags come after the labels, so
// tests find them at the end of the recorded texts. The tests fill the member list and pass its
// address to the scale, which reads the lines from there.
class PlotPriceScaleTest : public ChartPlotTest {
 protected:
  // Both ends get the same price and the flag is set as well. The scale goes by the flag, so a
  // test can clear it alone to get a line without a tag.
  std::shared_ptr<Quorvant::TrendlineItem> Horizontal(double price, const QString& color) {
    auto item = std::make_shared<Quorvant::TrendlineItem>();
    item->Horizontal = true;
    item->Start = {3, price};
    item->End = {9, price};
    item->Color = color;
    return item;
  }
  Quorvant::TrendlineList tags;  // the lines the candlestick scale tags
  // The tag boxes a scale drew.
  static std::vector<DrawOp> Tags(const Graphics& g) { return OpsOf(g, DrawOp::FillRoundRect); }
};

// The step is a tenth of the range rounded to one significant digit, and the first label is the
// minimum rounded up to that digit's power of ten. For 3350 to 31000 the tenth is 2765, the step
// 3000 and the start 4000, which is no multiple of the step. The narrow range from 1.234 is the
// exception: it starts at the minimum itself and steps by the unrounded 0.0266. Steps of 1 or less
// show two decimals here, steps of 10 or more none.
TEST_F(PlotPriceScaleTest, LabelsStepByARoundedTenthOfTheRange) {
  struct Case {
    double minimum, maximum;
    std::vector<QString> labels;
  };
  const std::vector<Case> cases = {
      {8.37, 10.02, {"8.40", "8.60", "8.80", "9.00", "9.20", "9.40", "9.60", "9.80", "10.00"}},
      {123.5, 1234, {"200", "300", "400", "500", "600", "700", "800", "900", "1000", "1100", "1200"}},
      {100, 900, {"100", "180", "260", "340", "420", "500", "580", "660", "740", "820", "900"}},
      {3350, 31000, {"4000", "7000", "10000", "13000", "16000", "19000", "22000", "25000", "28000", "31000"}},
      {1.234, 1.5, {"1.23", "1.26", "1.29", "1.31", "1.34", "1.37", "1.39", "1.42", "1.45", "1.47", "1.50"}},
      {0, 9.99, {"0.00", "1.00", "2.00", "3.00", "4.00", "5.00", "6.00", "7.00", "8.00", "9.00"}},
      {-25, 75, {"-20", "-10", "0", "10", "20", "30", "40", "50", "60", "70"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.minimum << " to " << c.maximum);
    Graphics g(600, 400);
    Run(Plots::printHeikinAshiScale, g, 100, 300, 0, c.minimum, c.maximum);
    EXPECT_EQ(TextsOf(g), c.labels);
    const auto lines = OpsOf(g, DrawOp::Line);
    // Each label has exactly one level line.
    ASSERT_EQ(lines.size(), c.labels.size());
    EXPECT_EQ(Rgb(lines[0]), 0xE0E0E0u);
    EXPECT_EQ(lines[0].rect.right(), 400);
  }
}

TEST_F(PlotPriceScaleTest, RowsAreTruncatedAndLabelsCentredOnThem) {
  Graphics g(600, 400);
  Run(Plots::printCandlesticksScale, g, &tags, 100, 300, 0, 8.37, 10.02);
  const auto lines = OpsOf(g, DrawOp::Line);
  // 8.40 lies 0.03 above the minimum: 300 - 0.03 * 200 / 1.65, truncated.
  EXPECT_EQ(lines[0].rect.top(), 296);
  const DrawOp label = TextOp(g, "8.40");
  EXPECT_DOUBLE_EQ(label.rect.left(), 400 + g.TextWidth(" "));
  // The label is centred on the truncated row 296 and not on the exact 296.36, so that it stays
  // level with its line.
  EXPECT_DOUBLE_EQ(label.rect.top(), 296 - 0.5 * g.TextHeight());
  EXPECT_EQ(Rgb(label), 0x000000u);
}

TEST_F(PlotPriceScaleTest, LabelsEndWhereTheStepIsLostInTheValuesPrecision) {
  Graphics g(600, 400);
  // Adding 0.8 to 1e16 rounds back to 1e16, so a loop that only waits for the value to pass the
  // maximum would never end. The test is first of all that the call returns.
  Run(Plots::printHeikinAshiScale, g, 100, 300, 0, 1e16, 1e16 + 8);  // step 0.8, spacing 2
  EXPECT_FALSE(TextsOf(g).empty());
}

TEST_F(PlotPriceScaleTest, AnEmptyRangeDrawsNothingNotEvenTags) {
  tags = {Horizontal(10, "ff0000")};
  // Equal and reversed bounds both count as empty. The tag's price of 10 equals a bound in each
  // case and still draws nothing.
  for (const auto& [minimum, maximum] : {std::pair{10.0, 10.0}, {12.0, 10.0}}) {
    Graphics g(600, 400);
    Run(Plots::printCandlesticksScale, g, &tags, 100, 300, 0, minimum, maximum);
    EXPECT_TRUE(g.Recorded().empty());
  }
}

TEST_F(PlotPriceScaleTest, HorizontalTrendlinesInTheRangeGetTags) {
  // Both bounds belong to the range: 2000 and 1000 get tags, 2000.01 does not.
  tags = {Horizontal(1234.56, "000080"), Horizontal(2000, "ff0000"), Horizontal(2000.01, "ff0000"),
                           Horizontal(1000, "aaaaaa")};
  auto sloped = Horizontal(1500, "00ff00");
  // Both ends still lie at 1500, inside the range, so only the cleared flag keeps this line from
  // getting a tag.
  sloped->Horizontal = false;
  tags.push_back(sloped);
  Graphics g(600, 400);
  Run(Plots::printCandlesticksScale, g, &tags, 100, 300, 0, 1000.0, 2000.0);
  // From here on this local name hides the member list of the same name.
  const auto tags = Tags(g);
  // The tags follow the order of the list, not of the prices.
  ASSERT_EQ(tags.size(), 3u);
  EXPECT_EQ(tags[0].color, QColor(0, 0, 128, 204));
  EXPECT_EQ(tags[1].color, QColor(255, 0, 0, 204));
  EXPECT_EQ(tags[2].color, QColor(170, 170, 170, 204));
  const auto texts = TextsOf(g);
  ASSERT_GE(texts.size(), 3u);
  const std::vector<QString> tagTexts(texts.end() - 3, texts.end());
  EXPECT_EQ(tagTexts, (std::vector<QString>{"1235", "2000", "1000"}));
  const auto textOps = OpsOf(g, DrawOp::Text);
  // The text colour depends on the box behind it: white on the dark navy, black on the brighter
  // red.
  EXPECT_EQ(textOps[textOps.size() - 3].color, QColor(255, 255, 255, 221));  // on navy
  EXPECT_EQ(textOps[textOps.size() - 2].color, QColor(0, 0, 0, 221));        // on red
  // The box reaches 3 pixels either side of the text, 0.07 of a line below centre.
  const double h = g.TextHeight();
  // 234.56 units at 0.2 pixels each are 46.912 rows, so the tag's row is 253.088 cut to 253.
  const double row = std::trunc(300 - 234.56 * 200 / 1000);
  EXPECT_DOUBLE_EQ(tags[0].rect.left(), 400 + g.TextWidth(" ") - 3);
  EXPECT_DOUBLE_EQ(tags[0].rect.top(), row - 0.5 * h + 0.07 * h);
  EXPECT_DOUBLE_EQ(tags[0].rect.width(), g.TextWidth("1235") + 6);
  EXPECT_DOUBLE_EQ(tags[1].rect.top(), 100 - 0.5 * h + 0.07 * h);  // the maximum on the top row
}

// The pane skips a line whose colour is no colour; its tag is left out as well.
TEST_F(PlotPriceScaleTest, ASkippedTrendlineHasNoTag) {
  // A colour counts only as exactly six hex digits of either case. The last two entries are six
  // characters long, so checking the length alone would let them through.
  const struct {
    const char* color;
    bool drawn;
  } cases[] = {{"00ff00", true}, {"00FF00", true}, {"", false},        {"0f0", false},
               {"00ff000", false}, {"gg0000", false}, {"#00ff0", false}, {" 00ff0", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.color);
    // The step for this range is 100, so 1500 is also one of the scale's own labels and is found
    // once even without a tag.
    tags = {Horizontal(1500, c.color)};
    Graphics scale(600, 400);
    Run(Plots::printCandlesticksScale, scale, &tags, 100, 300, 0, 1000.0, 2000.0);
    EXPECT_EQ(Tags(scale).size(), c.drawn ? 1u : 0u);
    const std::vector<QString> labels = TextsOf(scale);
    EXPECT_EQ(std::count(labels.begin(), labels.end(), QStringLiteral("1500")), c.drawn ? 2 : 1)
        << "the label, and the tag's text only with its line";
  }
}

TEST_F(PlotPriceScaleTest, GivenTagsAreOnTheCandlestickScaleAlone) {
  tags = {Horizontal(12, "00ff00"), Horizontal(13, "0000ff")};
  const Quorvant::TrendlineList* given = &tags;
  // The cast gives both entries one type; with a bare nullptr the braced list would have no common
  // type to deduce.
  for (const Quorvant::TrendlineList* shown : {given, static_cast<const Quorvant::TrendlineList*>(nullptr)}) {
    SCOPED_TRACE(shown ? "tags" : "none");
    Graphics candles(600, 400), heikin(600, 400);
    Run(Plots::printCandlesticksScale, candles, shown, 100, 300, 0, 10.0, 20.0);
    Run(Plots::printHeikinAshiScale, heikin, 100, 300, 0, 10.0, 20.0);
    EXPECT_EQ(Tags(candles).size(), shown ? 2u : 0u);
    EXPECT_TRUE(Tags(heikin).empty());
    // Prices 10 to 20 in steps of 1 give 11 level lines, and tags add none to them.
    EXPECT_EQ(OpsOf(candles, DrawOp::Line).size(), 11u);
  }
}

TEST_F(PlotPriceScaleTest, ReadOutShowsTheNewestBar) {
  Graphics canvas(600, 400);
  // Operations are recorded in canvas coordinates, so the clip's origin of (10, 24) adds to the
  // box's offset of 5 and the text's of 10.
  auto g = canvas.Clip(10, 24, 400, 200);
  // Each series holds an older bar first; only the last values may show up. 12.449 rounds to
  // 12.45.
  Run(Plots::printOHLC, *g, Series{1, 12.3}, Series{2, 12.5}, Series{0.5, 12.06}, Series{1.5, 12.449});
  const QString text = "Open 12.30  High 12.50  Low 12.06  Close 12.45";
  EXPECT_EQ(TextsOf(canvas), std::vector<QString>{text});
  const DrawOp box = OpsOf(canvas, DrawOp::FillRect)[0];
  EXPECT_EQ(box.rect, QRectF(15, 24, g->TextWidth(text) + 10, g->TextHeight()));
  EXPECT_EQ(box.color, QColor(255, 255, 255, 207));
  const DrawOp line = TextOp(canvas, text);
  EXPECT_DOUBLE_EQ(line.rect.left(), 20);
  EXPECT_DOUBLE_EQ(line.rect.top(), 24);
  EXPECT_EQ(Rgb(line), 0x000000u);
  EXPECT_EQ(g->FontName(), "Arial");

  Graphics plain(600, 400);
  Run(Plots::printOHLC, plain, Series{10}, Series{11.25}, Series{9.8}, Series{1234.5});
  EXPECT_EQ(TextsOf(plain), std::vector<QString>{"Open 10.00  High 11.25  Low 9.80  Close 1234.50"});

  Graphics empty(600, 400);
  Run(Plots::printOHLC, empty, Series{}, Series{}, Series{}, Series{});
  EXPECT_TRUE(empty.Recorded().empty());
}

}  // namespace
}  // namespace ChartTestSupport
