// The drag engine on a view built by value: a point jumps to the pointer, whole drawings
// move by the pointer's travel and keep their shape, on the scale of the pane given;
// nothing moves without a finite price.
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "chart_core/drawing_drag.h"
#include "drawing_view_fixture.h"

using namespace ChartTestSupport;

TEST(DrawingDrag, PointJumpsToThePointerAtEveryMove) {
  for (const PricePaneRows& pane : ViewPricePanes()) {
    SCOPED_TRACE(pane.name);
    const Quorvant::ChartView view = PricePaneView();
    Quorvant::DrawingPoint point{50, 100};
    const auto move = [&](int64_t y, int64_t bar) {
      return Quorvant::DrawingDrag::MovePoint(view, pane.kind, point, y, bar);
    };
    EXPECT_TRUE(move(pane.Row(150), 70));
    EXPECT_EQ(Of(point), Point(70, 150));
    // Above the pane, on the same straight line.
    EXPECT_TRUE(move(pane.top - 20, 140));
    EXPECT_EQ(Of(point), Point(140, 276));
    // Left of bar 0.
    EXPECT_TRUE(move(pane.Row(10), -3));
    EXPECT_EQ(Of(point), Point(-3, 10));
    // The same spot again still writes.
    EXPECT_TRUE(move(pane.Row(10), -3));
    // A stored fraction goes with the move.
    point.fraction = 0.5;
    EXPECT_TRUE(move(pane.Row(10), 4));
    EXPECT_EQ(point.fraction, 0);
  }
}

TEST(DrawingDrag, WholeDrawingsMoveByThePointersTravelAndKeepTheirShape) {
  struct Row {
    const char* name;
    std::function<std::vector<Quorvant::DrawingPoint*>()> make;
    // moves the drawing made last
    std::function<bool(Quorvant::DrawingDrag&, const Quorvant::ChartView&, Quorvant::PriceKind, int64_t, int64_t)>
        move;
    int64_t bar;
    double price;  // where the drag starts
  };
  std::shared_ptr<Quorvant::LineItem> line;
  std::shared_ptr<Quorvant::NoteItem> note;
  const auto lineMove = [&](Quorvant::DrawingDrag& d, const Quorvant::ChartView& v, Quorvant::PriceKind k, int64_t y,
                            int64_t bar) { return d.MoveLine(v, k, *line, y, bar); };
  const auto points = [&] { return std::vector<Quorvant::DrawingPoint*>{&line->Start, &line->End}; };
  const Row rows[] = {
      {"a sloped trendline", [&] { line = Line(20, 100, 40, 140); return points(); }, lineMove, 30, 120},
      {"a horizontal trendline", [&] { line = Line(20, 100, 21, 100, "000000", true); return points(); }, lineMove,
       30, 100},
      {"a gain ruler", [&] { line = Ruler(40, 100, 20, 140); return points(); }, lineMove, 30, 120},
      {"a note",
       [&] {
         note = Note(25, 100, "n");
         return std::vector<Quorvant::DrawingPoint*>{&note->Pos};
       },
       [&](Quorvant::DrawingDrag& d, const Quorvant::ChartView& v, Quorvant::PriceKind k, int64_t y, int64_t bar) {
         return d.MoveNote(v, k, *note, y, bar);
       },
       30, 105},
  };
  const auto shifted = [](std::vector<Point> at, int64_t bars, double price) {
    for (Point& p : at) p = {p.first + bars, p.second + price};
    return at;
  };
  for (const PricePaneRows& pane : ViewPricePanes()) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(pane.name) + ": " + row.name);
      const Quorvant::ChartView view = PricePaneView();
      const std::vector<Quorvant::DrawingPoint*> ps = row.make();
      const auto now = [&] {
        std::vector<Point> at;
        for (const Quorvant::DrawingPoint* p : ps) at.push_back(Of(*p));
        return at;
      };
      const std::vector<Point> start = now();
      Quorvant::DrawingDrag drag;
      drag.Start(row.bar, pane.Row(row.price));
      const auto to = [&](int64_t bar, double price) { return row.move(drag, view, pane.kind, pane.Row(price), bar); };
      EXPECT_TRUE(to(row.bar + 5, row.price + 20));
      EXPECT_EQ(now(), shifted(start, 5, 20));
      // The reference follows the pointer.
      EXPECT_EQ(drag.prevIndex, static_cast<uint64_t>(row.bar + 5));
      EXPECT_EQ(drag.prevY, static_cast<double>(pane.Row(row.price + 20)));
      // At the same bar and row: no change.
      EXPECT_FALSE(to(row.bar + 5, row.price + 20));
      EXPECT_EQ(now(), shifted(start, 5, 20));
      // Straight down: only the prices.
      EXPECT_TRUE(to(row.bar + 5, row.price - 30));
      EXPECT_EQ(now(), shifted(start, 5, -30));
      // Left of bar 0, and back where it started: where it was.
      EXPECT_TRUE(to(-row.bar - 40, row.price));
      EXPECT_EQ(now(), shifted(start, -2 * row.bar - 40, 0));
      EXPECT_TRUE(to(row.bar, row.price));
      EXPECT_EQ(now(), start);
    }
  }
}

TEST(DrawingDrag, ADrawingMovesOnTheScaleOfThePaneGiven) {
  Quorvant::ChartView view = PricePaneView();
  // The Heikin-Ashi range made 0..128: two price units a row there, one on the others.
  view.layout->Data.at(1) = PriceStack(300, 128, 0);
  const auto line = Line(20, 64, 40, 64);
  const PricePaneRows& ha = ViewPricePanes()[1];
  const int64_t y = ha.bottom - 128;
  Quorvant::DrawingDrag drag;
  drag.Start(30, y);
  // Ten rows up, then onto the candlesticks' band: still the Heikin-Ashi scale.
  EXPECT_TRUE(drag.MoveLine(view, Quorvant::PriceKind::HeikinAshi, *line, y - 10, 30));
  EXPECT_EQ(line->Start.y, 69);
  EXPECT_TRUE(drag.MoveLine(view, Quorvant::PriceKind::HeikinAshi, *line, 290, 30));
  EXPECT_DOUBLE_EQ(line->Start.y, 64 + (y - 290) / 2.0);
  EXPECT_DOUBLE_EQ(line->End.y, line->Start.y);
}

TEST(DrawingDrag, NothingMovesWithoutAFinitePrice) {
  struct Row {
    const char* name;
    std::function<void(Quorvant::ChartView&)> spoil;
  };
  const Row rows[] = {
      // The layout recalculated since the press: its bands are 0 until the next paint.
      {"a band of zero height", [](Quorvant::ChartView& v) { v.layout->SetChartDimensions(0, 0, 0); }},
      {"a flat band", [](Quorvant::ChartView& v) { v.layout->SetChartDimensions(0, 100, 100); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Quorvant::ChartView view = PricePaneView();
    row.spoil(view);
    const auto line = Line(40, 100, 50, 100);
    const auto note = Note(80, 200, "n");
    Quorvant::DrawingDrag drag;
    drag.Start(45, 196);
    const auto kind = Quorvant::PriceKind::Candlesticks;
    EXPECT_FALSE(Quorvant::DrawingDrag::MovePoint(view, kind, line->Start, 186, 49));
    EXPECT_FALSE(drag.MoveLine(view, kind, *line, 186, 49));
    EXPECT_FALSE(drag.MoveNote(view, kind, *note, 186, 49));
    EXPECT_EQ(Of(line->Start), Point(40, 100));
    EXPECT_EQ(Of(line->End), Point(50, 100));
    EXPECT_EQ(Of(note->Pos), Point(80, 200));
    EXPECT_EQ(drag.prevIndex, 45u);
    EXPECT_EQ(drag.prevY, 196);
  }
}

TEST(DrawingDrag, BarsSinceTheReferenceWrap) {
  Quorvant::DrawingDrag drag;
  drag.Start(-3, 0);
  EXPECT_EQ(drag.BarsSince(2), 5);
  EXPECT_EQ(drag.BarsSince(-10), -7);
  drag.Start(std::numeric_limits<int64_t>::min(), 0);
  EXPECT_EQ(drag.BarsSince(std::numeric_limits<int64_t>::max()), -1);
}
