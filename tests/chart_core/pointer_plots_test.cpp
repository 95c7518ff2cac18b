// The crosshair and the read-out box drawn over the panes.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "chart_core/graphics.h"
#include "chart_core/pointer_plots.h"

namespace {

using Quorvant::DrawOp;
using Quorvant::Graphics;
namespace Plots = Quorvant::PanePaint;

// Keeps the order in which the operations were recorded, so tests may index the result.
std::vector<DrawOp> OpsOf(const Graphics& g, DrawOp::Kind kind) {
  std::vector<DrawOp> ops;
  for (const DrawOp& op : g.Recorded())
    if (op.kind == kind) ops.push_back(op);
  return ops;
}

// Measures on a throwaway surface in Arial 12. The widths expected below hold only while the
// read-out box is measured in this same font.
double Measured(const QString& text) {
  Graphics m(1, 1);
  m.SetFontName("Arial");
  m.SetFontSize(12);
  return m.TextWidth(text);
}

// The recorded order matters here: the horizontal line through y 200 comes first, then the
// vertical one through x 300. Each runs from edge to edge.
TEST(PointerPlots, CrosshairCrossesTheWholeCanvas) {
  Graphics g(800, 600);
  Plots::PaintCrosshair(g, 300, 200);
  const auto lines = OpsOf(g, DrawOp::Line);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].rect, QRectF(QPointF(0, 200), QPointF(800, 200)));
  EXPECT_EQ(lines[1].rect, QRectF(QPointF(300, 0), QPointF(300, 600)));
  for (const DrawOp& line : lines) EXPECT_EQ(line.color, QColor(Qt::black));
}

TEST(PointerPlots, ReadOutBoxBesideThePointer) {
  const QString text = QStringLiteral("Mar 5\nOpen 10.00  Close 11.00\nVolume 1000");
  const double widest =
      std::max({Measured("Mar 5"), Measured("Open 10.00  Close 11.00"), Measured("Volume 1000")});
  // The widest line is cut to whole pixels before 10 is added, five for each side: a width of
  // 130.7 gives a box of 140.
  const auto boxWidth = static_cast<int64_t>(widest) + 10;
  struct Case {
    const char* name;
    int64_t legendX;
    // The box moves only when its right edge would lie beyond the canvas, and it then ends at
    // legendX: 950 becomes 950 - boxWidth. A right edge of exactly 1000 still fits.
    int64_t expectedX;
  } cases[] = {
      {"room on the right", 100, 100},
      {"past the right edge moves left", 950, 950 - boxWidth},
      {"ending exactly at the edge stays", 1000 - boxWidth, 1000 - boxWidth},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Graphics g(1000, 600);
    const QRectF box = Plots::ReadOutBox(text, c.legendX, 120, g.Width());
    Plots::PaintReadOutBox(g, text, box);
    EXPECT_EQ(box.left(), static_cast<double>(c.expectedX));
    const auto fills = OpsOf(g, DrawOp::FillRect);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].color, QColor(0xEC, 0xDD, 0xBE, 204));
    EXPECT_EQ(fills[0].rect.left(), static_cast<double>(c.expectedX));
    EXPECT_EQ(fills[0].rect.top(), 120);
    EXPECT_EQ(fills[0].rect.width(), static_cast<double>(boxWidth));
    const auto outlines = OpsOf(g, DrawOp::Rect);
    ASSERT_EQ(outlines.size(), 1u);
    EXPECT_EQ(outlines[0].rect, fills[0].rect);
    const auto texts = OpsOf(g, DrawOp::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, text);
    // The text starts after the left five pixels of padding.
    EXPECT_EQ(texts[0].rect.left(), static_cast<double>(c.expectedX) + 5);
  }
}

}  // namespace
