// What the scales and the timeline leave out rather than cut or repeat: a label that would
// pass the canvas's right edge, a date that would start left of it, and a text a scale
// has written already.
#include <QDate>
#include <algorithm>
#include <functional>

#include "chart_core/quorvant_chart_plot_support.h"
#include "pane_plot_fixture.h"
#include "platform/number_format.h"

namespace ChartTestSupport {
namespace {

constexpr double kWidth = 500;

// Every recorded text lies within the surface, from its left edge to its right.
void ExpectTextsWithin(const Graphics& g) {
  for (const DrawOp& op : OpsOf(g, DrawOp::Text)) {
    SCOPED_TRACE(op.text.toStdString());
    EXPECT_GE(op.rect.left(), 0);
    EXPECT_LE(op.rect.right(), g.Width());
  }
}

class ScaleLabelsTest : public ChartPlotTest {
 protected:
  static Graphics Surface() {
    Graphics g(kWidth, 400);
    g.SetFontName("Courier New");
    g.SetFontSize(12);
    return g;
  }
  // The plotting area's right edge that leaves one pixel too few for " " and text.
  static double GraphWidthCutting(const QString& text) {
    const Graphics g = Surface();
    return kWidth - g.TextWidth(" ") - g.TextWidth(text) + 1;
  }
};

TEST_F(ScaleLabelsTest, ALabelThatWouldPassTheRightEdgeIsLeftOut) {
  struct Case {
    const char* name;
    const char* cut;    // the widest label: it would pass the edge
    const char* shown;  // a narrower one that fits
    std::function<void(const Quorvant::ChartView&, Graphics&)> draw;
  };
  const std::vector<Case> cases = {
      {"MACD", "-4.44521", "1.5",
       [](const Quorvant::ChartView& v, Graphics& g) { Plots::printMACDScale(g, v, 100, 300, 0, -4.44521, 1.5); }},
      {"derivative oscillator", "-4.44521", "1.5",
       [](const Quorvant::ChartView& v, Graphics& g) { Plots::printDerOscScale(g, v, 100, 300, 0, -4.44521, 1.5); }},
      {"trend factor", "-1000", "200",
       [](const Quorvant::ChartView& v, Graphics& g) { Plots::printTrendFactorScale(g, v, 100, 300, 0, -1000, 1000); }},
      {"price", "10002", "9996",
       [](const Quorvant::ChartView& v, Graphics& g) { Plots::printHeikinAshiScale(g, v, 100, 300, 0, 9990, 10050); }},
      {"Rudiruzirir", "-100", "500",
       [](const Quorvant::ChartView& v, Graphics& g) { Plots::printRudiruzirirScale(g, v, 100, 300, 0, -100, 500); }},
      {"RSI", "100", "50", [](const Quorvant::ChartView& v, Graphics& g) { Plots::printRSIScale(g, v, 100, 300, 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    View(0, 9, 10, GraphWidthCutting(c.cut));
    Graphics g = Surface();
    c.draw(view, g);
    const std::vector<QString> texts = TextsOf(g);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), QString(c.cut)), 0);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), QString(c.shown)), 1);
    ExpectTextsWithin(g);
    // One pixel more and the label is there, whole.
    View(0, 9, 10, GraphWidthCutting(c.cut) - 1);
    Graphics wider = Surface();
    c.draw(view, wider);
    const std::vector<QString> all = TextsOf(wider);
    EXPECT_EQ(std::count(all.begin(), all.end(), QString(c.cut)), 1);
    ExpectTextsWithin(wider);
  }
}

TEST_F(ScaleLabelsTest, ATrendlineTagThatWouldPassTheRightEdgeIsLeftOut) {
  auto line = std::make_shared<Quorvant::TrendlineItem>();
  line->Horizontal = true;
  line->Start = {3, 10017.4};
  line->End = {4, 10017.4};
  line->Color = "ff0000";
  const Quorvant::TrendlineList tags = {line};
  for (const bool fits : {false, true}) {
    SCOPED_TRACE(fits);
    View(0, 9, 10, GraphWidthCutting("10017") - (fits ? 1 : 0));
    Graphics g = Surface();
    Plots::printCandlesticksScale(g, view, &tags, 100, 300, 0, 9990, 10050);
    EXPECT_EQ(OpsOf(g, DrawOp::FillRoundRect).size(), fits ? 1u : 0u);
    const std::vector<QString> texts = TextsOf(g);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), QStringLiteral("10017")), fits ? 1 : 0);
    ExpectTextsWithin(g);
  }
}

// A step finer than two decimals (a price about 0.3) writes some texts on several rows:
// each is shown once, on its first row, and the grid lines all stay.
TEST_F(ScaleLabelsTest, AScaleNeverShowsTheSameLabelTwice) {
  const struct {
    double minimum, maximum;
  } cases[] = {{0.30, 0.33}, {0.301, 0.352}, {0.3, 0.3001}, {8.37, 10.02}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.minimum << " to " << c.maximum);
    View(0, 9, 10, 400);
    Graphics g = Surface();
    Plots::printHeikinAshiScale(g, view, 100, 300, 0, c.minimum, c.maximum);
    const Quorvant::PanePaint::PriceSteps steps = Quorvant::PanePaint::PriceScaleSteps(c.minimum, c.maximum);
    std::vector<QString> expected;
    size_t rows = 0;
    for (double v = steps.first; c.maximum >= v; v += steps.step, ++rows) {
      const QString text = Platform::FormatNumber(v, steps.pattern);
      if (std::find(expected.begin(), expected.end(), text) == expected.end()) expected.push_back(text);
    }
    EXPECT_EQ(TextsOf(g), expected);
    EXPECT_EQ(OpsOf(g, DrawOp::Line).size(), rows);
  }
}

class TimelineEdgesTest : public ChartPlotTest {
 protected:
  void Weekdays(size_t count, QDate first) {
    auto security = std::make_shared<Quorvant::Security>();
    for (QDate day = first; security->Date.size() < count; day = day.addDays(1))
      if (day.dayOfWeek() <= 5) security->Date.push_back(day.year() * 10000 + day.month() * 100 + day.day());
    view.period = security;
  }
  Graphics Print() {
    Graphics g(800, 600);
    g.SetFontName("Courier New");
    Plots::printTimeline(g, view, 0);
    return g;
  }
};

TEST_F(TimelineEdgesTest, ADateThatWouldStartLeftOfTheCanvasOrEndRightOfItIsLeftOut) {
  Weekdays(30, QDate(2021, 12, 24));
  const Quorvant::DateSeries& dates = view.period->Date;
  const auto label = [&](int64_t bar) { return Plots::formatDate(dates[static_cast<size_t>(bar)]); };
  const struct {
    const char* name;
    int64_t start, end;
    double dayWidth;
    int64_t leftOut, shown;  // bars
    size_t gridLines;        // one per labelled bar, its label drawn or not
  } cases[] = {
      // Slots of 10 pixels label every seventh bar.
      {"the first bar's label would start left of the canvas", 0, 12, 10, 0, 7, 2},
      {"scrolled: the first visible bar's label", 7, 20, 10, 7, 14, 2},
      // Slots of 64 pixels label every bar; bar 12 is centred 32 pixels from the edge.
      {"the last bar's label would end right of the canvas", 0, 12, 64, 12, 11, 13},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    View(c.start, c.end, c.dayWidth, 700);
    const Graphics g = Print();
    const std::vector<QString> texts = TextsOf(g);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), label(c.leftOut)), 0);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), label(c.shown)), 1);
    ExpectTextsWithin(g);
    size_t grid = 0;
    for (const DrawOp& line : OpsOf(g, DrawOp::Line)) grid += Rgb(line) == 0xE0E0E0u;
    EXPECT_EQ(grid, c.gridLines);
  }
}

}  // namespace
}  // namespace ChartTestSupport
