/*
 * Checks the drawing surface in its two forms: over a painter, where the image's pixels are read
 * back, and made from a size alone, where the recorded operations are read. Clip gives a child
 * surface with its own origin and its own copy of the drawing state, yet what the child draws is
 * recorded by its parent, in the parent's coordinates. Calls with a coordinate that is not finite
 * must leave no record.
 */
#include "chart/graphics.h"

#include <gtest/gtest.h>

#include <limits>

using Quorvant::DrawOp;
using Quorvant::Graphics;

TEST(Graphics, TransparencyByteBecomesAlpha) {
  const QColor c = Quorvant::ColorFromValue(0x30FFFFFF);
  EXPECT_EQ(c.rgb() & 0xFFFFFF, 0xFFFFFFu);
  // The top byte counts transparency, so 0x30 gives 255 - 48 = 207, and a plain 0xAA0000, whose
  // top byte is 0, is opaque.
  EXPECT_EQ(c.alpha(), 255 - 0x30);
  EXPECT_EQ(Quorvant::ColorFromValue(0xAA0000).alpha(), 255);
}

TEST(Graphics, ClipHasItsOwnOriginAndStaysInside) {
  QImage image(100, 100, QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  Graphics g(&painter, 100, 100);
  auto pane = g.Clip(10, 20, 30, 40);
  pane->SetColor(0xFF0000);
  pane->FillRect(0, 0, 1000, 1000);  // clipped to the pane
  painter.end();
  // The pane covers x 10 to 39 and y 20 to 59: its first and last pixels are red, their diagonal
  // neighbours outside still white.
  EXPECT_EQ(image.pixel(10, 20) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(image.pixel(39, 59) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(image.pixel(40, 60) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(image.pixel(9, 19) & 0xFFFFFF, 0xFFFFFFu);
}

TEST(Graphics, ChildStateIsACopy) {
  Graphics g(100, 100);
  g.SetColor(0x00FF00);
  g.SetFontSize(16);
  auto child = g.Clip(0, 0, 10, 10);
  EXPECT_EQ(child->Color(), QColor(0, 255, 0));
  child->SetColor(0x0000FF);
  EXPECT_EQ(g.Color(), QColor(0, 255, 0));
  EXPECT_EQ(child->FontSize(), 16);
}

TEST(Graphics, RecordsInCanvasCoordinatesAndDropsNonFinite) {
  Graphics g(200, 200);
  auto pane = g.Clip(5, 50, 100, 100);
  pane->SetColor(0x123456);
  pane->DrawLine(0, 0, 10, 10);
  pane->DrawLine(0, std::numeric_limits<double>::quiet_NaN(), 1, 1);
  pane->FillRect(1, 2, 3, std::numeric_limits<double>::infinity());
  ASSERT_EQ(g.Recorded().size(), 1u);
  const DrawOp& op = g.Recorded()[0];
  EXPECT_EQ(op.kind, DrawOp::Line);
  // The pane's origin 5, 50 is added to both ends: 0, 0 becomes 5, 50 and 10, 10 becomes 15, 60.
  EXPECT_EQ(op.rect.topLeft(), QPointF(5, 50));
  EXPECT_EQ(op.rect.bottomRight(), QPointF(15, 60));
  EXPECT_EQ(op.color, QColor(0x12, 0x34, 0x56));
}

TEST(Graphics, LinesInOneCallDrawAndRecordAsOneByOne) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The first two lines share the end 40, 30, where anti-aliased pixels blend twice if drawn one
  // by one; the batch must match that too.
  const std::vector<QLineF> lines = {{2, 3, 40, 30}, {40, 30, 70, 5}, {0, nan, 5, 5}, {70, 5, 95, 60}};
  for (bool antiAlias : {false, true}) {
    SCOPED_TRACE(antiAlias ? "anti-aliased" : "aliased");
    QImage apart(100, 100, QImage::Format_ARGB32), together(100, 100, QImage::Format_ARGB32);
    std::vector<DrawOp> recordedApart, recordedTogether;
    for (bool inOneCall : {false, true}) {
      QImage& image = inOneCall ? together : apart;
      image.fill(Qt::white);
      QPainter painter(&image);
      Graphics g(&painter, 100, 100);
      Graphics recorder(100, 100);
      for (Graphics* surface : {&g, &recorder}) {
        auto pane = surface->Clip(3, 4, 90, 90);
        pane->SetAntiAlias(antiAlias);
        pane->SetColor(0x2050A0);
        if (inOneCall) {
          pane->DrawLines(lines);
        } else {
          for (const QLineF& l : lines) pane->DrawLine(l.x1(), l.y1(), l.x2(), l.y2());
        }
      }
      (inOneCall ? recordedTogether : recordedApart) = recorder.Recorded();
    }
    EXPECT_EQ(together, apart);
    ASSERT_EQ(recordedTogether.size(), 3u) << "the line that is not finite is left out";
    for (size_t i = 0; i < recordedApart.size(); ++i) EXPECT_EQ(recordedTogether[i].rect, recordedApart[i].rect);
  }
}
