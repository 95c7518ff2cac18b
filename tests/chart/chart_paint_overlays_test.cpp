#include "platform/pictures.h"
#include "chart_core/pointer_plots.h"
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

// The pointer layer at the pointer the last move left (drawn as in
// tests/chart_core/pointer_plots_test.cpp): the crosshair while it is shown, and the
// read-out box at the read-out's place, moved left where it would pass the edge.
TEST_F(PaintTest, PointerLayerFollowsThePointer) {
  Chart(MakeSecurity(300));
  Paint(1000, 600);
  // Over the newest bar, its read-out box passes the right edge.
  const Quorvant::ChartView& view = chart.View();
  const auto newest = static_cast<int64_t>(static_cast<double>(view.endIndex - view.startIndex) * view.dayWidth) + 1;
  struct Case {
    const char* name;
    int64_t x;
    bool crosshair;
    bool movedLeft;
  } cases[] = {
      {"no crosshair", 300, false, false},
      {"crosshair", 300, true, false},
      {"over the newest bar, near the right edge", newest, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A row over the bar under x: the read-out shows there.
    int64_t y = 0;
    while (y < 600 && chart.ReadOutText(c.x, y).isEmpty()) ++y;
    chart.SetCrosshairVisible(c.crosshair);
    chart.canChart_MouseMove(chart.canChart(), c.x, y);
    ASSERT_FALSE(chart.LegendText().isEmpty());
    EXPECT_EQ(chart.LegendX(), c.x + 10);
    const auto g = Paint(1000, 600);
    // Candle wicks are black too: the crosshair's lines are those across the whole canvas.
    std::vector<QRectF> black;
    for (const auto& op : OpsOf(*g, DrawOp::Line))
      if (op.color == QColor(Qt::black) && (op.rect.width() == 1000 || op.rect.height() == 600)) black.push_back(op.rect);
    if (c.crosshair) {
      ASSERT_EQ(black.size(), 2u);
      const auto row = static_cast<double>(y);
      EXPECT_EQ(black[0], QRectF(QPointF(0, row), QPointF(1000, row)));
      EXPECT_EQ(black[1], QRectF(QPointF(static_cast<double>(c.x), 0), QPointF(static_cast<double>(c.x), 600)));
    } else {
      EXPECT_TRUE(black.empty());
    }
    const QRectF box = Quorvant::PanePaint::ReadOutBox(chart.LegendText(), c.x + 10, y + 10, 1000);
    EXPECT_EQ(box.left() < static_cast<double>(c.x + 10), c.movedLeft);
    EXPECT_EQ(chart.LegendX(), static_cast<int64_t>(box.left())) << "the read-out keeps the box's place";
    const auto outlines = OpsOf(*g, DrawOp::Rect);
    ASSERT_EQ(outlines.size(), 1u);
    EXPECT_EQ(outlines[0].rect, box);
    const auto texts = OpsOf(*g, DrawOp::Text);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back().text, chart.LegendText());
  }
  chart.canChart_MouseExit(chart.canChart());
  EXPECT_TRUE(OpsOf(*Paint(1000, 600), DrawOp::Rect).empty()) << "no read-out, no box";
}
