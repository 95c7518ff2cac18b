#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <limits>

#include "chart_paint_fixture.h"
#include "support/base/scripted_ui.h"

using namespace ChartTestSupport;
using Quorvant::DrawOp;

namespace {

// Lets the calculation's own deferred reports (of the default panes) pass, then forgets them.
void Settle(TestSupport::ScopedScriptedUi& ui) {
  QCoreApplication::processEvents();
  ui->messages.clear();
}

bool AllWhite(const QImage& image) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y) != QColor(Qt::white)) return false;
  return true;
}

}  // namespace

TEST_F(PaintTest, WithoutSecurityTheCanvasIsWhite) {
  chart.resize(800, 600);
  chart.SetCrosshairVisible(true);
  chart.SetSecurity(nullptr);
  ASSERT_FALSE(chart.DataUpToDate());
  const QImage image = chart.canChart()->grab().toImage();
  ASSERT_FALSE(image.isNull());
  EXPECT_TRUE(AllWhite(image)) << "no header, no crosshair, no badge";
  EXPECT_TRUE(chart.View().dividers.empty());
}

TEST_F(PaintTest, WithSecurityTheCanvasShowsTheHeaderBand) {
  chart.resize(800, 600);
  Chart(MakeSecurity(300));
  const QImage image = chart.canChart()->grab().toImage();
  EXPECT_EQ(image.pixelColor(5, 5), QColor(0xADD8E6));
  EXPECT_EQ(image.pixelColor(image.width() - 3, 19), QColor(0xADD8E6)) << "the band spans the canvas";
  EXPECT_EQ(image.pixelColor(image.width() - 3, 21), QColor(Qt::white));
}

TEST_F(PaintTest, FailureStopsThePaintAndIsReportedOnceWhileItsBoxIsOpen) {
  TestSupport::ScopedScriptedUi ui;
  Chart(MakeSecurity(300));
  SetPanes({{"rsi", 0.5}, {"macd", 0.5}});
  Settle(ui);
  // A layout that lost its panes: recording the first band fails.
  *chart.View().layout = Quorvant::ChartLayout();
  const auto first = Paint(800, 600);
  const auto second = Paint(800, 600);
  EXPECT_TRUE(ui->messages.empty()) << "no box from inside a paint";
  EXPECT_FALSE(OpsOf(*first, DrawOp::Text).empty()) << "the header drawn before the failure stays";
  EXPECT_TRUE(OpsOf(*first, DrawOp::Picture).empty()) << "no later step runs";
  QCoreApplication::processEvents();
  ASSERT_EQ(ui->messages.size(), 1u) << "the repeat is not reported again" << ui->messages[0].text.toStdString();
  EXPECT_EQ(ui->messages[0].title, "Unexpected Error");
  // Once the box has closed, a new failure is reported again.
  Paint(800, 600);
  QCoreApplication::processEvents();
  EXPECT_EQ(ui->messages.size(), 2u);
}

// A paint that fails among the panes still shows, on every row of the canvas, what it drew
// before the failure and the backdrop under the rest: for a new view, the paint that keeps
// its backdrop and one that lays the kept backdrop, at ratios 1 and 2.
TEST_F(PaintTest, AFailedPaintShowsWhatItDrewOnEveryRow) {
  TestSupport::ScopedScriptedUi ui;
  Chart(MakeSecurity(300));
  SetPanes({{"rsi", 0.5}, {"macd", 0.5}});
  Settle(ui);
  *chart.View().layout = Quorvant::ChartLayout();
  for (const double ratio : {1.0, 2.0}) {
    for (int paint = 1; paint <= 3; ++paint) {
      SCOPED_TRACE(testing::Message() << "ratio " << ratio << ", paint " << paint);
      QImage image(static_cast<int>(800 * ratio), static_cast<int>(600 * ratio), QImage::Format_RGB32);
      image.fill(0xFFFF00FFu);
      image.setDevicePixelRatio(ratio);
      {
        QPainter painter(&image);
        Quorvant::Graphics g(&painter, 800, 600);
        chart.canChart_Paint(chart.canChart(), g, {});
      }
      bool untouched = false;
      for (int y = 0; y < image.height() && !untouched; ++y)
        for (int x = 0; x < image.width() && !untouched; ++x) untouched = image.pixel(x, y) == 0xFFFF00FFu;
      EXPECT_FALSE(untouched);
      EXPECT_EQ(image.pixelColor(5, 5), QColor(0xADD8E6)) << "the header drawn before the failure";
      EXPECT_EQ(image.pixelColor(5, image.height() / 2), QColor(Qt::white)) << "the backdrop under the panes";
    }
  }
  QCoreApplication::processEvents();
  EXPECT_EQ(ui->messages.size(), 1u);
}

TEST_F(PaintTest, PaneWithoutItsSeriesIsSkipped) {
  TestSupport::ScopedScriptedUi ui;
  Chart(MakeSecurity(300));
  SetPanes({{"rsi", 0.5}, {"macd", 0.25}, {"candlesticks", 0.25}});
  Settle(ui);
  const auto& layout = chart.View().layout;
  layout->Data[1] = std::make_shared<Quorvant::DoubleSequenceStack>();
  layout->Data[2]->Sequence.resize(2);  // open and high only
  Paint(800, 600);
  QCoreApplication::processEvents();
  EXPECT_TRUE(ui->messages.empty()) << (ui->messages.empty() ? "" : ui->messages[0].text.toStdString());
  EXPECT_EQ(layout->Y1, (std::vector<int64_t>{40, 297, 433})) << "every band is still recorded";
  EXPECT_EQ(chart.View().dividers.size(), 2u);
}

TEST_F(PaintTest, NonFiniteSharesGiveEmptyBands) {
  TestSupport::ScopedScriptedUi ui;
  Chart(MakeSecurity(300));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  SetPanes({{"rsi", nan}, {"macd", inf}, {"volume", 1e300}});
  Settle(ui);
  Paint(800, 600);
  QCoreApplication::processEvents();
  EXPECT_TRUE(ui->messages.empty());
  const auto& layout = chart.View().layout;
  EXPECT_EQ(layout->Y1, (std::vector<int64_t>{40, 55, 70}));
  EXPECT_EQ(layout->Y2[0], 40);
  EXPECT_EQ(layout->Y2[1], 55);
  EXPECT_GT(layout->Y2[2], 70) << "a huge share is held to a finite row";
}

TEST_F(PaintTest, TooNarrowCanvasDrawsNoPanesAndFindsNothingUnderThePointer) {
  TestSupport::ScopedScriptedUi ui;
  Chart(MakeSecurity(300));
  SetPanes({{"rsi", 0.5}, {"macd", 0.5}});
  Settle(ui);
  const auto g = Paint(30, 600);
  QCoreApplication::processEvents();
  EXPECT_TRUE(ui->messages.empty());
  EXPECT_LE(chart.View().dayWidth, 0);
  EXPECT_TRUE(chart.View().dividers.empty());
  EXPECT_EQ(chart.View().layout->Y1, (std::vector<int64_t>{0, 0})) << "no band recorded";
  // The position is kept for the crosshair; no bar, no pane and no divider lie under it.
  chart.canChart_MouseMove(chart.canChart(), 12, 0);
  EXPECT_EQ(chart.PointerX(), 12);
  EXPECT_TRUE(chart.LegendText().isEmpty());
  EXPECT_EQ(chart.ChartIndex(), -1);
  EXPECT_EQ(chart.DividerIndex(), -1);
  EXPECT_FALSE(chart.canChart_MouseDown(chart.canChart(), 12, 100));
  // Wide enough again: the panes and the pointer are back.
  Paint(800, 600);
  EXPECT_GT(chart.View().dayWidth, 0);
  EXPECT_EQ(chart.View().dividers.size(), 1u);
  chart.canChart_MouseMove(chart.canChart(), 12, 400);
  EXPECT_EQ(chart.PointerX(), 12);
  EXPECT_EQ(chart.ChartIndex(), 1);
}

TEST_F(PaintTest, EmptyPeriodSeriesDrawsHeaderAndBadgeOnly) {
  chart.SetCrosshairVisible(true);
  // A read-out over a charted series first: charting the empty one takes it away and
  // leaves the geometry of that paint.
  Chart(MakeSecurity(300));
  Paint(800, 600);
  // A row over the bar under x = 100: the read-out shows there.
  int64_t y = 0;
  while (y < 600 && chart.ReadOutText(100, y).isEmpty()) ++y;
  chart.canChart_MouseMove(chart.canChart(), 100, y);
  ASSERT_FALSE(chart.LegendText().isEmpty());
  const int64_t start = chart.View().startIndex;
  const double dayWidth = chart.View().dayWidth;
  ASSERT_GT(start, 0);
  ASSERT_GT(dayWidth, 0);
  Chart(std::make_shared<Quorvant::Security>());
  ASSERT_TRUE(chart.LegendText().isEmpty());
  const auto g = Paint(800, 600);
  EXPECT_EQ(OpsOf(*g, DrawOp::Picture).size(), 1u) << "stale: the badge";
  EXPECT_TRUE(OpsOf(*g, DrawOp::Line).empty()) << "no crosshair, no divider";
  EXPECT_EQ(OpsOf(*g, DrawOp::FillRect).size(), 2u) << "background and header band, no read-out box";
  EXPECT_EQ(chart.View().startIndex, start) << "the geometry keeps its earlier values";
  EXPECT_EQ(chart.View().dayWidth, dayWidth);
}

TEST_F(PaintTest, EveryPaneKindPaintsFromItsCalculatedSeries) {
  TestSupport::ScopedScriptedUi ui;
  auto security = MakeSecurity(300);
  security->CalculateHeikinAshi();
  security->CalculateRQC();
  Chart(security);
  for (const char* kind : {"candlesticks", "derosc", "rudiruzirir", "rqc1", "rqc2", "rqoscillator", "heikinashi",
                           "trendcandles", "macd", "rmi", "rsi", "stochastic", "trendfactor", "volume"}) {
    SCOPED_TRACE(kind);
    SetPanes({{"rsi", 0.5}, {kind, 0.5}});
    Settle(ui);
    Paint(800, 600);
    QCoreApplication::processEvents();
    EXPECT_TRUE(ui->messages.empty()) << (ui->messages.empty() ? "" : ui->messages[0].text.toStdString());
    EXPECT_EQ(chart.View().layout->Y1, (std::vector<int64_t>{40, 305}));
  }
}

// A template may spell a pane's kind with capitals: the calculation and the paint read it
// by one rule, so the pane draws as its lower-case spelling does.
TEST_F(PaintTest, PaneKindsIgnoreLetterCaseInCalculationAndPaint) {
  TestSupport::ScopedScriptedUi ui;
  auto security = MakeSecurity(300);
  security->CalculateHeikinAshi();
  security->CalculateRQC();
  Chart(security);
  chart.resize(800, 600);
  const auto render = [&](const std::string& kind) {
    SetPanes({{kind, 0.6}, {"rsi", 0.4}});
    Settle(ui);
    return chart.canChart()->grab().toImage();
  };
  const QImage none = render("nosuchpane");
  const struct {
    const char* written;
    const char* key;
  } cases[] = {{"Candlesticks", "candlesticks"}, {"CANDLESTICKS", "candlesticks"}, {"TrendCandles", "trendcandles"},
               {"HeikinAshi", "heikinashi"},     {"Volume", "volume"},             {"MACD", "macd"},
               {"RQC2", "rqc2"},                 {"DerOsc", "derosc"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    const QImage expected = render(c.key);
    const size_t series = chart.View().layout->Data[0]->Sequence.size();
    const QImage shown = render(c.written);
    EXPECT_EQ(chart.View().layout->Data[0]->Sequence.size(), series);
    EXPECT_GT(series, 0u);
    EXPECT_EQ(chart.View().layout->Type[0], c.written) << "the type as written";
    EXPECT_TRUE(shown == expected) << "drawn as its lower-case spelling";
    EXPECT_TRUE(shown != none) << "not an empty pane";
  }
}
