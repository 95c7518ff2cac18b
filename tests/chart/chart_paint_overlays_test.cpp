#include "platform/pictures.h"
#include "chart_paint_fixture.h"

using namespace ChartTestSupport;
using Quorvant::DrawOp;

namespace {

QDateTime DayAfterLastBar(const Quorvant::Security& s) {
  const int64_t last = s.Date.back();
  const QDate day(static_cast<int>(last / 10000), static_cast<int>(last / 100 % 100), static_cast<int>(last % 100));
  return QDateTime(day.addDays(1), QTime(15, 0));
}

}  // namespace

TEST_F(PaintTest, StaleDataBadgeOnTheFixedClock) {
  const auto security = MakeSecurity(300);
  const auto badge = Quorvant::imgDataWarning();
  ASSERT_TRUE(badge);
  struct Case {
    const char* name;
    QDateTime now;
    bool badge;
  } cases[] = {
      {"a day after the newest bar", DayAfterLastBar(*security), false},
      {"a month after it", DayAfterLastBar(*security).addMonths(1), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Platform::Clock::SetFixed(c.now);
    Chart(security);
    const auto g = Paint(1001, 600);
    const auto pictures = OpsOf(*g, DrawOp::Picture);
    ASSERT_EQ(pictures.size(), c.badge ? 1u : 0u);
    if (c.badge) {
      EXPECT_EQ(pictures[0].rect, QRectF((1001.0 - badge->width()) * 0.5, 32, badge->width(), badge->height()));
    }
  }
}

TEST_F(PaintTest, CrosshairCrossesTheWholeCanvas) {
  Chart(MakeSecurity(300));
  chart.PointerX = 300;
  chart.PointerY = 200;
  for (bool on : {false, true}) {
    SCOPED_TRACE(on);
    chart.SetCrosshairVisible(on);
    const auto g = Paint(800, 600);
    // Candle wicks are black too: the crosshair's lines are those across the whole canvas.
    std::vector<QRectF> black;
    for (const auto& op : OpsOf(*g, DrawOp::Line))
      if (op.color == QColor(Qt::black) && (op.rect.width() == 800 || op.rect.height() == 600)) black.push_back(op.rect);
    if (!on) {
      EXPECT_TRUE(black.empty());
      continue;
    }
    ASSERT_EQ(black.size(), 2u);
    EXPECT_EQ(black[0], QRectF(QPointF(0, 200), QPointF(800, 200)));
    EXPECT_EQ(black[1], QRectF(QPointF(300, 0), QPointF(300, 600)));
  }
}

TEST_F(PaintTest, ReadOutBoxBesideThePointer) {
  Chart(MakeSecurity(300));
  const QString text = QStringLiteral("Mar 5\nOpen 10.00  Close 11.00\nVolume 1000");
  const double widest = std::max({Measured("Mar 5", "Arial", 12), Measured("Open 10.00  Close 11.00", "Arial", 12),
                                  Measured("Volume 1000", "Arial", 12)});
  const auto boxWidth = static_cast<int64_t>(widest) + 10;
  struct Case {
    const char* name;
    int64_t legendX;
    int64_t expectedX;
  } cases[] = {
      {"room on the right", 100, 100},
      {"past the right edge moves left", 950, 950 - boxWidth},
      {"ending exactly at the edge stays", 1000 - boxWidth, 1000 - boxWidth},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QuorvantChartProbe::LegendStr(chart) = text;
    QuorvantChartProbe::LegendX(chart) = c.legendX;
    QuorvantChartProbe::LegendY(chart) = 120;
    const auto g = Paint(1000, 600);
    EXPECT_EQ(QuorvantChartProbe::LegendX(chart), c.expectedX);
    const auto fills = OpsOf(*g, DrawOp::FillRect);
    ASSERT_FALSE(fills.empty());
    const DrawOp& box = fills.back();
    EXPECT_EQ(box.color, QColor(0xEC, 0xDD, 0xBE, 204));
    EXPECT_EQ(box.rect.left(), static_cast<double>(c.expectedX));
    EXPECT_EQ(box.rect.top(), 120);
    EXPECT_EQ(box.rect.width(), static_cast<double>(boxWidth));
    const auto outlines = OpsOf(*g, DrawOp::Rect);
    ASSERT_EQ(outlines.size(), 1u);
    EXPECT_EQ(outlines[0].rect, box.rect);
    const auto texts = OpsOf(*g, DrawOp::Text);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back().text, text);
    EXPECT_EQ(texts.back().rect.left(), static_cast<double>(c.expectedX) + 5);
  }
  QuorvantChartProbe::LegendStr(chart).clear();
  EXPECT_TRUE(OpsOf(*Paint(1000, 600), DrawOp::Rect).empty()) << "no read-out, no box";
}
