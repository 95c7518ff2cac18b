// The drawing tools on a view built by value: where a press places the new drawing, what
// a press on a pane without prices leaves, and what the release keeps.
#include <functional>
#include <string>
#include <utility>

#include "chart_core/drawing_tools.h"
#include "drawing_view_fixture.h"

using namespace ChartTestSupport;

// Each Press returns the new drawing without taking a list. All the presses in a pane share one
// drag, so a check of its reference must come before the next press overwrites it.
TEST(DrawingTools, PressPlacesTheNewDrawingAtThePointerAndStartsTheDrag) {
  for (const PricePaneRows& pane : ViewPricePanes()) {
    SCOPED_TRACE(pane.name);
    const Quorvant::ChartView view = PricePaneView();
    const int64_t y = pane.Row(120);
    Quorvant::DrawingDrag drag;

    const auto sloped = Quorvant::TrendlineTool{false}.Press(view, pane.kind, drag, 40, y);
    ASSERT_TRUE(sloped);
    EXPECT_EQ(Of(sloped->Start), Point(40, 120));
    EXPECT_EQ(Of(sloped->End), Point(40, 120));
    EXPECT_FALSE(sloped->Horizontal);
    EXPECT_EQ(drag.prevIndex, 40u);
    EXPECT_EQ(drag.prevY, static_cast<double>(y));

    // One bar right at the same price: the line through the points is level.
    const auto level = Quorvant::TrendlineTool{true}.Press(view, pane.kind, drag, 41, y);
    ASSERT_TRUE(level);
    EXPECT_EQ(Of(level->Start), Point(41, 120));
    EXPECT_EQ(Of(level->End), Point(42, 120));
    EXPECT_TRUE(level->Horizontal);

    const auto ruler = Quorvant::GainRulerTool::Press(view, pane.kind, drag, -2, y);
    ASSERT_TRUE(ruler);
    EXPECT_EQ(Of(ruler->Start), Point(-2, 120));
    EXPECT_EQ(Of(ruler->End), Point(-2, 120));
    // As an unsigned 64-bit value the bar -2 becomes 2^64 - 2, and converting that back to a
    // signed bar gives -2 again.
    EXPECT_EQ(drag.prevIndex, static_cast<uint64_t>(int64_t{-2}));

    const auto note = Quorvant::NoteTool::Press(view, pane.kind, drag, 149, y);
    ASSERT_TRUE(note);
    EXPECT_EQ(Of(note->Pos), Point(149, 120));
    EXPECT_EQ(note->Text, "Untitled");
    EXPECT_EQ(note->Color, "000000");
  }
}

TEST(DrawingTools, PriceIsReadOnThePaneGivenWhereverTheRowLies) {
  Quorvant::ChartView view = PricePaneView();
  // The Heikin-Ashi range made 0..128: two price units a row there.
  view.layout->Data.at(1) = PriceStack(300, 128, 0);
  Quorvant::DrawingDrag drag;
  // Row 296 is the candlesticks' bottom row, 276 rows below the Heikin-Ashi top.
  const auto line = Quorvant::TrendlineTool{false}.Press(view, Quorvant::PriceKind::HeikinAshi, drag, 10, 296);
  ASSERT_TRUE(line);
  // The pane shows 0..128 on 256 rows, so a row is worth 0.5. Row 296 lies 20 rows above that
  // pane's top at 316, hence 128 + 10 = 138. Read on the candlesticks, the same row would give 0.
  EXPECT_DOUBLE_EQ(line->Start.y, 128 + 20 * 0.5);
}

// A price comes from the pane's band and its range, so a band without height or an absent pane
// yields none. Each tool must then return null and leave the drag as it was.
TEST(DrawingTools, NoFinitePriceNothingIsPlaced) {
  struct Row {
    const char* name;
    std::function<void(Quorvant::ChartView&)> spoil;
  };
  const Row rows[] = {
      {"a band of zero height", [](Quorvant::ChartView& v) { v.layout->SetChartDimensions(0, 0, 0); }},
      {"a pane the layout lacks", [](Quorvant::ChartView& v) {
         v.layout = std::make_shared<Quorvant::ChartLayout>();
         v.layout->AddChartData("heikinashi", PriceStack(300, 256, 0));
         v.layout->SetChartDimensions(0, 40, 296);
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Quorvant::ChartView view = PricePaneView();
    row.spoil(view);
    Quorvant::DrawingDrag drag;
    // A reference unlike the press at bar 40 and row 100, so that a change made by a refused press
    // would show.
    drag.Start(7, 3);
    const auto kind = Quorvant::PriceKind::Candlesticks;
    EXPECT_FALSE(Quorvant::TrendlineTool{false}.Press(view, kind, drag, 40, 100));
    EXPECT_FALSE(Quorvant::TrendlineTool{true}.Press(view, kind, drag, 40, 100));
    EXPECT_FALSE(Quorvant::GainRulerTool::Press(view, kind, drag, 40, 100));
    EXPECT_FALSE(Quorvant::NoteTool::Press(view, kind, drag, 40, 100));
    EXPECT_EQ(drag.prevIndex, 7u) << "the drag's reference stays";
    EXPECT_EQ(drag.prevY, 3);
  }
}

// Release looks at the last drawing in the list and drops it when both points are on one bar,
// whatever their prices: (60, 100) to (60, 140) goes. A trendline drawn leftwards has its points
// swapped whole, prices included, while a ruler keeps the direction of the drag.
TEST(DrawingTools, ReleaseKeepsALineOverMoreThanOneBar) {
  struct Row {
    const char* name;
    bool ruler;
    Point start, end;  // the drawing being drawn
    bool kept;
    Point keptStart, keptEnd;
  };
  const Row rows[] = {
      {"a line on one bar", false, {60, 100}, {60, 140}, false, {}, {}},
      {"a line drawn rightwards", false, {60, 100}, {75, 130}, true, {60, 100}, {75, 130}},
      {"a line drawn leftwards: start on the earlier bar", false, {60, 100}, {45, 80}, true, {45, 80}, {60, 100}},
      {"a ruler on one bar", true, {60, 100}, {60, 80}, false, {}, {}},
      {"a ruler drawn leftwards keeps its start at the press", true, {60, 100}, {45, 80}, true, {60, 100}, {45, 80}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // An older drawing before it stays whatever happens to the new one.
    Quorvant::TrendlineList lines = {Line(1, 1, 2, 2)};
    Quorvant::GainRulerList rulers = {Ruler(1, 1, 2, 2)};
    bool kept = false;
    // Both item types convert to this base, so one set of checks serves lines and rulers.
    const Quorvant::LineItem* item = nullptr;
    if (row.ruler) {
      rulers.push_back(Ruler(row.start.first, row.start.second, row.end.first, row.end.second));
      kept = Quorvant::GainRulerTool::Release(&rulers);
      // Checked before back is called: it shows that the new drawing alone was dropped, and that
      // back then returns the older one instead of being called on an empty list.
      ASSERT_EQ(rulers.size(), row.kept ? 2u : 1u);
      item = rulers.back().get();
    } else {
      lines.push_back(Line(row.start.first, row.start.second, row.end.first, row.end.second));
      kept = Quorvant::TrendlineTool::Release(&lines);
      ASSERT_EQ(lines.size(), row.kept ? 2u : 1u);
      item = lines.back().get();
    }
    EXPECT_EQ(kept, row.kept);
    if (row.kept) {
      EXPECT_EQ(Of(item->Start), row.keptStart);
      EXPECT_EQ(Of(item->End), row.keptEnd);
    } else {
      EXPECT_EQ(Of(item->Start), Point(1, 1)) << "the older drawing stays";
    }
  }
}

// Three states with nothing to release: no list, an empty list, and a list whose last entry is
// null. Release returns false for them, and the null entry is left in place rather than removed.
TEST(DrawingTools, ReleaseWithoutADrawingBeingDrawnKeepsNothing) {
  Quorvant::TrendlineList lines;
  Quorvant::GainRulerList rulers = {nullptr};
  EXPECT_FALSE(Quorvant::TrendlineTool::Release(nullptr));
  EXPECT_FALSE(Quorvant::TrendlineTool::Release(&lines));
  EXPECT_FALSE(Quorvant::GainRulerTool::Release(nullptr));
  EXPECT_FALSE(Quorvant::GainRulerTool::Release(&rulers));
  EXPECT_EQ(rulers.size(), 1u);
}
