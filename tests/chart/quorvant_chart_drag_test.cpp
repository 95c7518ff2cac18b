// The drag: points follow the pointer, whole drawings and notes keep their shape, the chart
// scrolls and dividers move; nothing moves without a finite price or a usable geometry.
#include <QScrollBar>
#include <QSignalSpy>
#include <functional>

#include "chart_drawing_fixture.h"

using namespace ChartTestSupport;

namespace {

using Point = std::pair<int64_t, double>;
Point Of(const Quorvant::DrawingPoint& p) { return {p.x, p.y}; }

class DragTest : public DrawingEditTest {
 public:
  // A press and drags on pane p at (bar, price) pairs.
  bool PressAt(const PricePaneRows& p, int64_t bar, double price) { return Press(XOf(bar), p.Row(price)); }
  void DragTo(const PricePaneRows& p, int64_t bar, double price) { Drag(XOf(bar), p.Row(price)); }
};

}  // namespace

TEST_F(DragTest, EndPointFollowsThePointerAndStopsAtTheLastBarShown) {
  struct Row {
    const char* name;
    std::function<const Quorvant::DrawingPoint*(DragTest&, const PricePaneRows&)> grab;
  };
  const Row rows[] = {
      {"a trendline's end point",
       [](DragTest& t, const PricePaneRows& p) {
         t.chart.TrendLinesDaily() = {Line(50, 100, 60, 120)};
         EXPECT_TRUE(t.PressAt(p, 50, 100));
         return &t.chart.TrendLinesDaily()[0]->Start;
       }},
      {"a gain ruler's end point",
       [](DragTest& t, const PricePaneRows& p) {
         t.chart.GainRulersDaily() = {Ruler(40, 100, 50, 120)};
         EXPECT_TRUE(t.PressAt(p, 50, 120));
         return &t.chart.GainRulersDaily()[0]->End;
       }},
      {"the end of a sloped line being drawn",
       [](DragTest& t, const PricePaneRows& p) {
         t.chart.AddTrendLine(false);
         EXPECT_TRUE(t.PressAt(p, 50, 100));
         return &t.chart.TrendLinesDaily().back()->End;
       }},
      {"the anchor of a note just placed",
       [](DragTest& t, const PricePaneRows& p) {
         t.chart.AddText(false);
         EXPECT_TRUE(t.PressAt(p, 50, 100));
         return &t.chart.NotesDaily().back()->Pos;
       }},
  };
  for (const PricePaneRows& pane : FixturePricePanes()) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(pane.name) + ": " + row.name);
      PricePanes(2900);  // the note tool writes its security's notes
      const Quorvant::DrawingPoint* point = row.grab(*this, pane);
      DragTo(pane, 70, 150);
      EXPECT_EQ(Of(*point), Point(70, 150));
      // Past the last bar shown the point stays on it, and follows again on the way back.
      DragTo(pane, 190, 40);
      EXPECT_EQ(Of(*point), Point(149, 40));
      DragTo(pane, 140, 40);
      EXPECT_EQ(Of(*point), Point(140, 40));
      // Above the pane, on the same straight line.
      Drag(XOf(140), pane.top - 20);
      EXPECT_EQ(Of(*point), Point(140, 276));
      // Left of bar 0, out of the canvas.
      ASSERT_LT(XOf(-3), 0);
      Drag(XOf(-3), pane.Row(10));
      EXPECT_EQ(Of(*point), Point(-3, 10));
      // The same spot again still writes and repaints.
      const int64_t before = Requests();
      Drag(XOf(-3), pane.Row(10));
      EXPECT_EQ(Requests(), before + 1);
    }
  }
}

TEST_F(DragTest, WholeDrawingsMoveByThePointersTravelAndKeepTheirShape) {
  struct Row {
    const char* name;
    std::function<void(DragTest&)> drawings;
    int64_t bar;
    double price;  // where the press picks it up
    std::function<std::vector<Point>(DragTest&)> points;
  };
  const Row rows[] = {
      {"a sloped trendline", [](DragTest& t) { t.chart.TrendLinesDaily() = {Line(20, 100, 40, 140)}; }, 30, 120,
       [](DragTest& t) {
         return std::vector<Point>{Of(t.chart.TrendLinesDaily()[0]->Start), Of(t.chart.TrendLinesDaily()[0]->End)};
       }},
      {"a horizontal trendline",
       [](DragTest& t) { t.chart.TrendLinesDaily() = {Line(20, 100, 21, 100, "000000", true)}; }, 30, 100,
       [](DragTest& t) {
         return std::vector<Point>{Of(t.chart.TrendLinesDaily()[0]->Start), Of(t.chart.TrendLinesDaily()[0]->End)};
       }},
      {"a gain ruler", [](DragTest& t) { t.chart.GainRulersDaily() = {Ruler(40, 100, 20, 140)}; }, 30, 120,
       [](DragTest& t) {
         return std::vector<Point>{Of(t.chart.GainRulersDaily()[0]->Start), Of(t.chart.GainRulersDaily()[0]->End)};
       }},
      {"a note", [](DragTest& t) { t.chart.NotesDaily() = {Note(25, 100, "n")}; }, 30, 105,
       [](DragTest& t) { return std::vector<Point>{Of(t.chart.NotesDaily()[0]->Pos)}; }},
  };
  // Shifts every point by bars and price.
  const auto moved = [](std::vector<Point> points, int64_t bars, double price) {
    for (Point& p : points) p = {p.first + bars, p.second + price};
    return points;
  };
  for (const PricePaneRows& pane : FixturePricePanes()) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(pane.name) + ": " + row.name);
      PricePanes();
      row.drawings(*this);
      const std::vector<Point> start = row.points(*this);
      ASSERT_TRUE(PressAt(pane, row.bar, row.price));
      DragTo(pane, row.bar + 5, row.price + 20);
      EXPECT_EQ(row.points(*this), moved(start, 5, 20));
      // Within one bar column at the same row: no change and no repaint.
      ASSERT_EQ(chart.View().BarAt(XOf(row.bar + 5) + 1), row.bar + 5);
      const int64_t before = Requests();
      Drag(XOf(row.bar + 5) + 1, pane.Row(row.price + 20));
      EXPECT_EQ(Requests(), before);
      EXPECT_EQ(row.points(*this), moved(start, 5, 20));
      // Straight down: only the prices.
      DragTo(pane, row.bar + 5, row.price - 30);
      EXPECT_EQ(row.points(*this), moved(start, 5, -30));
      // Past the last bar shown the pointer's bar stays there, and the way back counts from it.
      DragTo(pane, 200, row.price);
      EXPECT_EQ(row.points(*this), moved(start, 149 - row.bar, 0));
      DragTo(pane, 140, row.price);
      EXPECT_EQ(row.points(*this), moved(start, 140 - row.bar, 0));
      // Back where it was picked up: where it was.
      DragTo(pane, row.bar, row.price);
      EXPECT_EQ(row.points(*this), start);
    }
  }
}

TEST_F(DragTest, ADrawingMovesOnTheScaleOfThePaneItWasPickedUpIn) {
  PricePanes();
  // The Heikin-Ashi range made 0..128: two price units a row there, one on the others.
  Fill(1, 1, 128);
  chart.TrendLinesDaily() = {Line(20, 64, 40, 64)};
  const PricePaneRows& ha = FixturePricePanes()[1];
  const int64_t y = ha.bottom - 128;  // the line's row
  ASSERT_TRUE(Press(XOf(30), y));
  ASSERT_EQ(Flags(), std::make_pair(true, false));
  // Ten rows up, onto the candlesticks' band at last: still the Heikin-Ashi scale.
  Drag(XOf(30), y - 10);
  EXPECT_EQ(chart.TrendLinesDaily()[0]->Start.y, 69);
  Drag(XOf(30), 290);
  EXPECT_DOUBLE_EQ(chart.TrendLinesDaily()[0]->Start.y, 64 + (y - 290) / 2.0);
}

TEST_F(DragTest, DragOnEmptySpaceScrollsTheChartWithThePointer) {
  PricePanes();
  QSignalSpy scrolled(chart.scrollDays(), &QScrollBar::valueChanged);
  // Bars 50..199 shown: the scroll bar's value is the first of them.
  chart.scrollDays()->setValue(50);
  chart.UpdateVisibleWindow();
  ASSERT_EQ(chart.View().startIndex, 50);
  ASSERT_EQ(chart.View().endIndex, 199);
  const int64_t y = FixturePricePanes()[0].Row(20);
  ASSERT_TRUE(Press(XOf(100), y));
  ASSERT_TRUE(chart.MoveChart());
  // k bars to the right lower the value by k; the bar grabbed stays under the pointer.
  // The pointer's columns as laid out before the drag: 3 bars right of the press, and 2
  // bars left of it.
  const int64_t right = XOf(103), left = XOf(98);
  Drag(right, y);
  EXPECT_EQ(chart.scrollDays()->value(), 47);
  EXPECT_EQ(chart.View().startIndex, 47);
  EXPECT_EQ(chart.DragReference().prevIndex, 100u);
  // Within the bar column under the pointer: nothing.
  ASSERT_EQ(chart.View().BarAt(right + 1), 100);
  const int64_t requests = Requests();
  const int changes = scrolled.count();
  Drag(right + 1, y - 30);
  EXPECT_EQ(chart.scrollDays()->value(), 47);
  EXPECT_EQ(scrolled.count(), changes);
  EXPECT_EQ(Requests(), requests);
  // Back to the left by 5 bars raises it by 5.
  Drag(left, y);
  EXPECT_EQ(chart.scrollDays()->value(), 52);
  // At the end of the range the value stays, and the way back scrolls at once.
  chart.scrollDays()->setValue(150);
  chart.UpdateVisibleWindow();
  ASSERT_EQ(chart.View().startIndex, 150);
  ASSERT_EQ(chart.View().endIndex, 299);
  ASSERT_TRUE(Press(XOf(200), y));
  Drag(XOf(196), y);
  EXPECT_EQ(chart.scrollDays()->value(), 150);
  EXPECT_EQ(chart.DragReference().prevIndex, 196u);
  Drag(XOf(198), y);
  EXPECT_EQ(chart.scrollDays()->value(), 148);
}

TEST_F(DragTest, DividerDragStopsAtTheLeastShareAndMovesBackAtOnce) {
  PricePanes();
  QSignalSpy changed(&chart, &QuorvantChart::ChartLayoutChanged);
  const auto& items = *chart.ChartItems();
  int64_t y = FixtureDividers()[0];
  chart.canChart_MouseMove(chart.canChart(), XOf(10), y);  // over the first divider
  ASSERT_EQ(chart.DividerIndex(), 0);
  ASSERT_TRUE(Press(XOf(10), y));
  // Up a row at a time: the upper pane shrinks until one more row would leave it below 0.02.
  double upper = items[0]->Height;
  for (int step = 0; step < 400; ++step) {
    Drag(XOf(10), --y);
    if (items[0]->Height == upper) break;
    upper = items[0]->Height;
  }
  EXPECT_GE(items[0]->Height, 0.02);
  EXPECT_LT(items[0]->Height - 1.0 / (chart.canChart()->height() - 85), 0.02);
  EXPECT_NEAR(items[0]->Height + items[1]->Height, 0.5, 1e-12);
  EXPECT_EQ(chart.DragReference().prevY, y) << "advanced also when refused";
  const int moves = changed.count();
  EXPECT_GT(moves, 0);
  // A row back down moves it at once.
  Drag(XOf(10), y + 1);
  EXPECT_GT(items[0]->Height, upper);
  EXPECT_EQ(changed.count(), moves + 1);
}

TEST_F(DragTest, NothingMovesWithoutAFinitePriceOrAUsableGeometry) {
  struct Row {
    const char* name;
    std::function<void(DragTest&)> spoil;
  };
  const Row rows[] = {
      // The layout recalculated since the press: its bands are 0 until the next paint.
      {"a band of zero height", [](DragTest& t) { t.Layout().SetChartDimensions(0, 0, 0); }},
      // A paint of a canvas too narrow for one bar slot.
      {"no bar slot", [this](DragTest&) { Paint(40, 1000); ASSERT_LE(chart.View().dayWidth, 0); }},
      // Bars of an earlier, longer series: the drag's guard is the view's TakesPointer, which
      // refuses them (tests/chart_core/drawing_hits_test.cpp); the rows above reach the guard.
  };
  struct Grab {
    const char* name;
    int64_t bar;
    double price;
  };
  const Grab grabs[] = {{"an end point", 50, 100}, {"a whole trendline", 45, 100}, {"a note", 85, 200}};
  const PricePaneRows& candles = FixturePricePanes()[0];
  for (const Row& row : rows) {
    for (const Grab& grab : grabs) {
      SCOPED_TRACE(std::string(row.name) + ", " + grab.name);
      PricePanes();
      chart.TrendLinesDaily() = {Line(40, 100, 50, 100)};
      chart.NotesDaily() = {Note(80, 200, "n")};
      ASSERT_TRUE(PressAt(candles, grab.bar, grab.price));
      row.spoil(*this);
      const int64_t before = Requests();
      DragTo(candles, grab.bar + 4, grab.price + 10);
      EXPECT_EQ(Of(chart.TrendLinesDaily()[0]->Start), Point(40, 100));
      EXPECT_EQ(Of(chart.TrendLinesDaily()[0]->End), Point(50, 100));
      EXPECT_EQ(Of(chart.NotesDaily()[0]->Pos), Point(80, 200));
      EXPECT_EQ(Requests(), before);
    }
  }
  // Drag-scroll with nothing charted.
  PricePanes();
  ASSERT_TRUE(PressAt(candles, 100, 20));
  chart.SetSecurity(nullptr);
  const int value = chart.scrollDays()->value();
  DragTo(candles, 110, 20);
  EXPECT_EQ(chart.scrollDays()->value(), value);
}
