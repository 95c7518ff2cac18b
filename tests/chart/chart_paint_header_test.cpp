#include <limits>

#include "chart_paint_fixture.h"

using namespace ChartTestSupport;
using Quorvant::DrawOp;

TEST_F(PaintTest, HeaderShowsTitleAndMovesInTheirColours) {
  Chart(MakeSecurity(300));
  struct Case {
    const char* name;
    double move;
    const char* text;
    QRgb color;
  } cases[] = {
      {"a fall", -3.14, "\u25BC3.1%", 0xAA0000},
      {"a small rise", 0.04, "\u25B20.0%", 0x007700},
      {"a small fall", -0.04, "\u25BC0.0%", 0xAA0000},
      {"no move", 0, "0.0%", 0x000000},
      {"not a number", std::numeric_limits<double>::quiet_NaN(), "0.0%", 0x000000},
      {"no thousands separator", 1234.56, "\u25B21234.6%", 0x007700},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QuorvantChartProbe::Period(chart)->DayMove = c.move;
    const auto g = Paint(800, 600);
    const auto texts = OpsOf(*g, DrawOp::Text);
    ASSERT_GE(texts.size(), 9u);
    EXPECT_EQ(texts[0].text, "Test (TST)  ");
    EXPECT_EQ(texts[1].text, "D:");
    EXPECT_EQ(texts[2].text, QString::fromUtf8(c.text));
    EXPECT_EQ(texts[2].color, QColor(c.color));
    EXPECT_EQ(texts[1].color, QColor(Qt::black));
  }
}

TEST_F(PaintTest, HeaderPiecesFollowOneAnotherOnOneBaseline) {
  Chart(MakeSecurity(300));
  const auto g = Paint(800, 600);
  const auto texts = OpsOf(*g, DrawOp::Text);
  ASSERT_GE(texts.size(), 9u);
  const char* pieces[] = {"Test (TST)  ", "D:", "\u25B21.5%", "  W:", "\u25B22.5%",
                          "  M:", "\u25B23.5%", "  Y:", "\u25B24.5%"};
  EXPECT_DOUBLE_EQ(texts[0].rect.left(), 20);
  for (size_t i = 0; i < 9; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(texts[i].text, QString::fromUtf8(pieces[i]));
    EXPECT_NEAR(texts[i].rect.top(), 0, 1e-9) << "the ascent touches the top edge";
    if (i > 0) {
      EXPECT_NEAR(texts[i].rect.left(), texts[i - 1].rect.right(), 1e-9) << "no gap between pieces";
    }
  }
  EXPECT_EQ(texts[4].color, QColor(0x007700));
  // The band: light blue across the whole width, 20 rows.
  const auto fills = OpsOf(*g, DrawOp::FillRect);
  ASSERT_GE(fills.size(), 2u);
  EXPECT_EQ(fills[1].rect, QRectF(0, 0, 800, 20));
  EXPECT_EQ(fills[1].color, QColor(0xADD8E6));
}

TEST_F(PaintTest, WeeklyPeriodShowsTheDailyHeader) {
  Chart(MakeSecurity(300));
  const auto daily = Paint(800, 600);
  chart.SetPeriodRow(1);
  const auto weekly = Paint(800, 600);
  const auto a = OpsOf(*daily, DrawOp::Text), b = OpsOf(*weekly, DrawOp::Text);
  ASSERT_GE(b.size(), 9u);
  for (size_t i = 0; i < 9; ++i) EXPECT_EQ(a[i].text, b[i].text);
}
