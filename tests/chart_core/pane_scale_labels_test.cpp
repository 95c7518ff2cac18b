// Scale labels and tags too wide for the label column, written with fewer digits rather
// than left out; what the scales and the timeline leave out rather than cut or repeat: a
// date that would start left of the canvas, and a text a scale has written already.
#include <QDate>
#include <algorithm>
#include <cmath>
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
  static Graphics Surface(const QString& font = QStringLiteral("Courier New")) {
    Graphics g(kWidth, 400);
    g.SetFontName(font);
    g.SetFontSize(12);
    return g;
  }
  // The plotting area's right edge that leaves a column of text's width and extra pixels.
  static double GraphWidthFor(const QString& text, double extra, const QString& font = QStringLiteral("Courier New")) {
    const Graphics g = Surface(font);
    return kWidth - g.TextWidth(" ") - g.TextWidth(text) - extra;
  }
};

// Whether text reads as value: a number within half a unit of its last digit, and 0 only
// for 0.
bool ReadsAs(const QString& text, double value) {
  bool ok = false;
  const double read = Platform::ParseNumber(text, &ok);
  if (!ok || (read == 0) != (value == 0)) return false;
  const qsizetype e = text.indexOf('e');
  const QString mantissa = e < 0 ? text : text.left(e);
  const qsizetype point = mantissa.indexOf('.');
  const auto places = point < 0 ? 0 : static_cast<int>(mantissa.size() - point - 1);
  const int power = e < 0 ? 0 : text.mid(e + 1).toInt();
  return std::fabs(read - value) <= 0.5 * std::pow(10.0, power - places) * (1 + 1e-9);
}

// The texts that read as a number, and so are scale labels rather than a legend.
std::vector<QString> NumberTextsOf(const Graphics& g) {
  std::vector<QString> numbers;
  for (const QString& text : TextsOf(g)) {
    bool ok = false;
    Platform::ParseNumber(text, &ok);
    if (ok) numbers.push_back(text);
  }
  return numbers;
}

TEST_F(ScaleLabelsTest, ALabelTooWideForTheColumnIsWrittenWithFewerDigits) {
  struct Case {
    const char* name;
    const char* column;          // the column is this text's width wide
    double extra;                // and these pixels more (below 0: fewer)
    std::vector<double> values;  // each has a label
    const char* first;           // the label of the first value, where it is known
    std::function<void(const Quorvant::ChartView&, Graphics&)> draw;
  };
  const std::vector<Case> cases = {
      {"MACD, a daily chart zoomed in", "-0.0173", 0.5, {-0.01730241, 0.0123456, 0}, "-0.0173",
       [](const Quorvant::ChartView& v, Graphics& g) { Plots::printMACDScale(g, v, 100, 300, 0, -0.01730241, 0.0123456); }},
      {"MACD, small and above zero", "0.001", 0.5, {0.00123456, 0.00987654}, nullptr,
       [](const Quorvant::ChartView& v, Graphics& g) { Plots::printMACDScale(g, v, 100, 300, 0, 0.00123456, 0.00987654); }},
      {"MACD, large", "-1.2e5", 0.5, {-123456.789, 98765.4321, 0}, "-1.2e5",
       [](const Quorvant::ChartView& v, Graphics& g) { Plots::printMACDScale(g, v, 100, 300, 0, -123456.789, 98765.4321); }},
      {"MACD, in the billions", "1.2e10", 0.5, {-9.87654321e9, 1.23456789e10, 0}, nullptr,
       [](const Quorvant::ChartView& v, Graphics& g) { Plots::printMACDScale(g, v, 100, 300, 0, -9.87654321e9, 1.23456789e10); }},
      {"MACD, whole numbers only", "1235", 0.5, {1234.5678, 98765.4321}, "1235",
       [](const Quorvant::ChartView& v, Graphics& g) { Plots::printMACDScale(g, v, 100, 300, 0, 1234.5678, 98765.4321); }},
      {"derivative oscillator", "-4.45", 0.5, {-4.44521, 1234567.5}, "-4.45",
       [](const Quorvant::ChartView& v, Graphics& g) { Plots::printDerOscScale(g, v, 100, 300, 0, -4.44521, 1234567.5); }},
      {"trend factor", "-1.2e6", 0.5, {-1234567, 7654313}, "-1.2e6",
       [](const Quorvant::ChartView& v, Graphics& g) { Plots::printTrendFactorScale(g, v, 100, 300, 0, -1234567, 7654321); }},
      {"price, a pixel too few for five digits", "10002", -1, {9990, 10002, 10050}, "9990",
       [](const Quorvant::ChartView& v, Graphics& g) { Plots::printHeikinAshiScale(g, v, 100, 300, 0, 9990, 10050); }},
      {"price in the millions", "1.23e6", 0.5, {1234570, 1234870}, "1.23e6",
       [](const Quorvant::ChartView& v, Graphics& g) { Plots::printHeikinAshiScale(g, v, 100, 300, 0, 1234567, 1234890); }},
      {"candlestick price in the millions", "1.2e6", 0.5, {1234570, 1234870}, "1.2e6",
       [](const Quorvant::ChartView& v, Graphics& g) {
         Plots::printCandlesticksScale(g, v, nullptr, 100, 300, 0, 1234567, 1234890);
       }},
      {"volume", "9.9e9", 0.5, {9876543210, 1234567890}, "9.9e9",
       [](const Quorvant::ChartView& v, Graphics& g) {
         Series volumes(10, 5e9);
         volumes[3] = 9876543210;
         volumes[6] = 1234567890;
         Plots::plotVolume(g, v, 100, 300, 0, volumes);
       }},
  };
  for (const QString& font : {QStringLiteral("Courier New"), QStringLiteral("Arial")}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(font.toStdString() + ", " + c.name);
      View(0, 9, 10, GraphWidthFor(c.column, c.extra, font));
      Graphics g = Surface(font);
      c.draw(view, g);
      const std::vector<QString> labels = NumberTextsOf(g);
      for (const double value : c.values) {
        SCOPED_TRACE(value);
        EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [&](const QString& t) { return ReadsAs(t, value); }));
      }
      if (c.first) {
        EXPECT_NE(std::find(labels.begin(), labels.end(), QString(c.first)), labels.end());
      }
      // Every grid or guide line has its label.
      EXPECT_EQ(labels.size(), OpsOf(g, DrawOp::Line).size());
      ExpectTextsWithin(g);
    }
  }
}

// The integer labels of the fixed scales have no narrower form: one pixel too few and
// they are still drawn whole.
TEST_F(ScaleLabelsTest, ALabelWithoutANarrowerFormIsStillDrawn) {
  const struct {
    const char* name;
    const char* widest;
    std::function<void(const Quorvant::ChartView&, Graphics&)> draw;
  } cases[] = {
      {"RSI", "100", [](const Quorvant::ChartView& v, Graphics& g) { Plots::printRSIScale(g, v, 100, 300, 0); }},
      {"Stochastic", "100", [](const Quorvant::ChartView& v, Graphics& g) { Plots::printStochScale(g, v, 100, 300, 0); }},
      {"RQ oscillator", "100", [](const Quorvant::ChartView& v, Graphics& g) { Plots::printOSCScale(g, v, 100, 300, 0); }},
      {"Rudiruzirir", "-100",
       [](const Quorvant::ChartView& v, Graphics& g) { Plots::printRudiruzirirScale(g, v, 100, 300, 0, -100, 500); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    View(0, 9, 10, GraphWidthFor(c.widest, -1));
    Graphics g = Surface();
    c.draw(view, g);
    const std::vector<QString> texts = TextsOf(g);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), QString(c.widest)), 1);
  }
}

TEST_F(ScaleLabelsTest, ATrendlineTagTooWideForTheColumnIsWrittenWithFewerDigits) {
  auto line = std::make_shared<Quorvant::TrendlineItem>();
  line->Horizontal = true;
  line->Start = {3, 1234700.4};
  line->End = {4, 1234700.4};
  line->Color = "ff0000";
  const Quorvant::TrendlineList tags = {line};
  for (const double extra : {-1.0, 0.5}) {
    SCOPED_TRACE(extra);
    View(0, 9, 10, GraphWidthFor("1234700", extra));
    Graphics g = Surface();
    Plots::printCandlesticksScale(g, view, &tags, 100, 300, 0, 1234567, 1234890);
    const std::vector<DrawOp> boxes = OpsOf(g, DrawOp::FillRoundRect);
    ASSERT_EQ(boxes.size(), 1u);
    // The tag's text is the last one drawn, over the labels, and its box is made for it.
    const DrawOp tag = OpsOf(g, DrawOp::Text).back();
    EXPECT_TRUE(ReadsAs(tag.text, 1234700.4)) << tag.text.toStdString();
    EXPECT_EQ(tag.text == "1234700", extra > 0);
    EXPECT_DOUBLE_EQ(boxes[0].rect.width(), tag.rect.width() + 6);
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
