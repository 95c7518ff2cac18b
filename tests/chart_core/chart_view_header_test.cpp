// The header the view lays out: the title, then each move's label and its text in the
// move's colour, every piece where the one before ends.
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "chart_core/chart_view.h"
#include "chart_core/graphics.h"

namespace {

using Quorvant::ChartView;
using Quorvant::HeaderGeometry;

// Only the day's move varies. The week, month and year keep fixed rises, so the pieces after the
// day's text are the same in every case.
ChartView ViewOf(double dayMove) {
  auto security = std::make_shared<Quorvant::Security>();
  security->Symbol = "TST";
  security->Title = "Test";
  security->DayMove = dayMove;
  security->WeekMove = 2.5;
  security->MonthMove = 3.5;
  security->YearMove = 4.5;
  ChartView view;
  view.period = security;
  return view;
}

// A surface that measures in the header's font.
Quorvant::Graphics Measurer() {
  // One pixel is enough, since the surface is used to measure text and not to draw.
  Quorvant::Graphics g(1, 1);
  g.SetFontName(QString::fromLatin1(HeaderGeometry::kFontName));
  g.SetFontSize(HeaderGeometry::kFontSize);
  return g;
}

// Measured as the paint measures it.
HeaderGeometry Header(const ChartView& view) {
  // The lambda holds a reference to this surface, so the surface has to live until Header returns.
  const Quorvant::Graphics g = Measurer();
  return view.Header([&g](const QString& text) { return g.TextWidth(text); }, g.TextAscent());
}

TEST(ChartViewHeader, TitleAndMovesInTheirColours) {
  // Arrow and colour follow the sign of the move before rounding: 0.04 prints as 0.0% yet keeps
  // the up arrow and the green. The text itself carries no minus sign, so -3.14 is told from a
  // rise by arrow and colour alone. Zero and not-a-number get no arrow and stay black.
  struct Case {
    const char* name;
    double move;
    const char* text;
    uint32_t color;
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
    const HeaderGeometry header = Header(ViewOf(c.move));
    // Nine pieces are the title plus a label and a text for each of four moves. The ASSERT stops
    // the test before the indexing below could run past the end.
    ASSERT_EQ(header.pieces.size(), 9u);
    EXPECT_EQ(header.pieces[0].text, "Test (TST)  ");
    EXPECT_EQ(header.pieces[1].text, "D:");
    EXPECT_EQ(header.pieces[2].text, QString::fromUtf8(c.text));
    EXPECT_EQ(header.pieces[2].color, c.color);
    EXPECT_EQ(header.pieces[1].color, 0x000000u);
  }
}

TEST(ChartViewHeader, PiecesFollowOneAnotherOnOneBaseline) {
  const Quorvant::Graphics g = Measurer();
  const HeaderGeometry header = Header(ViewOf(1.5));
  // The space between moves is part of the labels, as in "  W:", because the pieces themselves
  // touch.
  const char* pieces[] = {"Test (TST)  ", "D:", "\u25B21.5%", "  W:", "\u25B22.5%",
                          "  M:", "\u25B23.5%", "  Y:", "\u25B24.5%"};
  ASSERT_EQ(header.pieces.size(), 9u);
  EXPECT_DOUBLE_EQ(header.pieces[0].left, 20);
  EXPECT_DOUBLE_EQ(header.baseline, g.TextAscent()) << "the ascent touches the top edge";
  for (size_t i = 0; i < 9; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(header.pieces[i].text, QString::fromUtf8(pieces[i]));
    if (i > 0) {
      // The positions are running sums of measured widths, so a small tolerance takes up the
      // rounding.
      EXPECT_NEAR(header.pieces[i].left, header.pieces[i - 1].left + g.TextWidth(header.pieces[i - 1].text), 1e-9)
          << "no gap between pieces";
    }
  }
  EXPECT_EQ(header.pieces[4].color, 0x007700u);
}

TEST(ChartViewHeader, NoPeriodNoPieces) {
  // A default view has no period to read a title or moves from, and the header has to come back
  // empty without failing.
  EXPECT_TRUE(Header(ChartView{}).pieces.empty());
}

}  // namespace
