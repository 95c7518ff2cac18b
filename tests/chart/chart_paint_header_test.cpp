/*
 * Checks the header band's texts, colours and places in the recorded paint against the layout the
 * view computes, for a falling, unchanged and rising day, and that switching the period leaves its
 * texts alone. Both tests rely on the header's nine texts being recorded before those of the
 * panes.
 */
#include "chart_paint_fixture.h"

using namespace ChartTestSupport;
using Quorvant::DrawOp;

// The pieces of the header as the view lays them out, drawn
// where it places them over the band.
TEST_F(PaintTest, HeaderIsPaintedAsTheViewLaysItOut) {
  Chart(MakeSecurity(300));
  for (const double move : {-3.14, 0.0, 1234.56}) {
    SCOPED_TRACE(move);
    chart.View().period->DayMove = move;
    // This surface only measures text: with the header's font and size set first, its widths and
    // ascent match those of the pass.
    Quorvant::Graphics m(1, 1);
    m.SetFontName(QString::fromLatin1(Quorvant::HeaderGeometry::kFontName));
    m.SetFontSize(Quorvant::HeaderGeometry::kFontSize);
    const auto header = chart.View().Header([&m](const QString& text) { return m.TextWidth(text); }, m.TextAscent());
    const auto g = Paint(800, 600);
    const auto texts = OpsOf(*g, DrawOp::Text);
    ASSERT_EQ(header.pieces.size(), 9u);
    ASSERT_GE(texts.size(), 9u);
    for (size_t i = 0; i < 9; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(texts[i].text, header.pieces[i].text);
      EXPECT_EQ(texts[i].color, QColor(header.pieces[i].color));
      EXPECT_NEAR(texts[i].rect.left(), header.pieces[i].left, 1e-9);
      EXPECT_NEAR(texts[i].rect.top(), 0, 1e-9) << "the ascent touches the top edge";
    }
    // The band: light blue across the whole width, 20 rows.
    const auto fills = OpsOf(*g, DrawOp::FillRect);
    // The first fill is the canvas background, so the band is the second.
    ASSERT_GE(fills.size(), 2u);
    EXPECT_EQ(fills[1].rect, QRectF(0, 0, 800, 20));
    EXPECT_EQ(fills[1].color, QColor(0xADD8E6));
  }
}

TEST_F(PaintTest, WeeklyPeriodShowsTheDailyHeader) {
  Chart(MakeSecurity(300));
  const auto daily = Paint(800, 600);
  // Only the texts are compared, since the header keeps quoting the day whatever period the panes
  // show.
  chart.SetPeriodRow(1);
  const auto weekly = Paint(800, 600);
  const auto a = OpsOf(*daily, DrawOp::Text), b = OpsOf(*weekly, DrawOp::Text);
  ASSERT_GE(b.size(), 9u);
  for (size_t i = 0; i < 9; ++i) EXPECT_EQ(a[i].text, b[i].text);
}
