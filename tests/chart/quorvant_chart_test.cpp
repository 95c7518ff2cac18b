/*
 * Drives the chart control as its host and its user do, and checks the state that results: start
 * values, panes, child geometry, events, pointer and zoom. Input arrives by two routes, direct
 * calls to the handlers and real Qt events sent to the child widgets, and both end in the same
 * zoom and pointer values. A test that needs bars charts a security first, and one that depends on
 * pixel positions paints as well.
 */
#include <QComboBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <functional>

#include "kit/anchors.h"
#include "chart/chart_canvas.h"
#include "chart_fixture.h"

using namespace ChartTestSupport;
using Quorvant::App;

namespace {

// The zoom buttons, found as a user's tool finds them: by name.
QPushButton* ZoomIn(QuorvantChart& chart) { return chart.findChild<QPushButton*>("cmdZoomIn"); }
// findChild matches the object name as well as the type and gives null when nothing fits, so the
// control must keep this name.
QPushButton* ZoomOut(QuorvantChart& chart) { return chart.findChild<QPushButton*>("cmdZoomOut"); }

// Compares by content and position, not by pointer, so a copied list counts as equal. The size
// check comes first because the loop indexes both lists by the length of a. Heights are compared
// exactly, which suits values that were copied and not recomputed.
bool SamePanes(const Quorvant::ChartItemList& a, const Quorvant::ChartItemList& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i]->Chart != b[i]->Chart || a[i]->Height != b[i]->Height) return false;
  return true;
}

}  // namespace

TEST_F(ChartTest, FreshChartStartValues) {
  chart.show();  // opens the control
  EXPECT_EQ(chart.ZoomDays(), 150);
  EXPECT_TRUE(chart.TrendlinesVisible());
  EXPECT_TRUE(chart.NotesVisible());
  EXPECT_FALSE(chart.CrosshairVisible());
  EXPECT_FALSE(chart.AddingTrendline() || chart.AddingHTrendline() || chart.AddingGainRuler() || chart.AddingNote());
  EXPECT_EQ(chart.Security(), nullptr);
  EXPECT_EQ(chart.Indicators(), nullptr);
  EXPECT_TRUE(SamePanes(*chart.ChartItems(), *App::Get().DefaultTemplate()));
  // The content is equal but the list object is separate; if the chart held the template itself, a
  // pane edit would change the template too.
  EXPECT_NE(chart.ChartItems(), App::Get().DefaultTemplate());
  EXPECT_EQ(chart.ChartItems()->size(), 8u);
  EXPECT_FALSE(chart.scrollDays()->isEnabled());
  EXPECT_EQ(chart.comPeriod()->count(), 3);
  EXPECT_EQ(chart.comPeriod()->currentText(), "Daily");
  EXPECT_EQ(ZoomIn(chart)->text(), "+");
  EXPECT_EQ(ZoomOut(chart)->text(), "-");
}

TEST_F(ChartTest, GainRulersVisibleStartsTrue) {
  // Before and after opening: the gain-ruler layer is on like the other two.
  EXPECT_TRUE(chart.GainRulersVisible());
  chart.show();
  EXPECT_TRUE(chart.GainRulersVisible());
}

TEST_F(ChartTest, HostStartValuesThenOpen) {
  // The host's form values pass through the setters; opening restores zoom and layers.
  chart.SetCrosshairVisible(false);
  chart.SetGainRulersVisible(false);
  chart.SetNotesVisible(false);
  chart.SetTrendlinesVisible(false);
  chart.SetZoomDays(0);
  EXPECT_EQ(chart.ZoomDays(), 10);
  EXPECT_FALSE(chart.scrollDays()->isEnabled());
  chart.show();
  EXPECT_EQ(chart.ZoomDays(), 150);
  EXPECT_TRUE(chart.TrendlinesVisible() && chart.GainRulersVisible() && chart.NotesVisible());
  EXPECT_FALSE(chart.CrosshairVisible());
}

TEST_F(ChartTest, PaneChangesLeaveTheDefaultTemplate) {
  // A copy is needed: a second pointer to the template would follow its changes, and the
  // comparison would hold whatever happened to it.
  const auto before = Quorvant::CopyChartItems(*App::Get().DefaultTemplate());
  chart.AddChart("rsi");
  chart.RemoveChart(0);
  EXPECT_TRUE(SamePanes(*App::Get().DefaultTemplate(), *before));
}

TEST_F(ChartTest, ResizeKeepsTheAnchoredDistances) {
  chart.show();  // a hidden widget gets its resize event only when shown
  chart.resize(600, 400);
  // Distances to the right and bottom edges stay fixed. The scroll bar ends 174 short of the right
  // edge (600 - 426) and starts 28 above the bottom (400 - 372), so at 374 by 300 it is 200 wide
  // at y 272.
  EXPECT_EQ(chart.canChart()->geometry(), QRect(0, 0, 600, 371));
  EXPECT_EQ(chart.scrollDays()->geometry(), QRect(0, 372, 426, 24));
  EXPECT_EQ(chart.comPeriod()->geometry(), QRect(433, 374, 84, 25));
  EXPECT_EQ(ZoomIn(chart)->geometry(), QRect(564, 374, 36, 24));
  EXPECT_EQ(ZoomOut(chart)->geometry(), QRect(523, 374, 36, 24));
  chart.resize(374, 300);
  EXPECT_EQ(chart.scrollDays()->geometry(), QRect(0, 272, 200, 24));
}

TEST(Anchors, PlaceByEdges) {
  using Quorvant::Anchors;
  const QSize design(100, 50), size(160, 80);
  const QRect r(10, 5, 20, 10);
  // The parent grows by 60 and 30. Anchored to the far edge alone, the rectangle moves, x from 10
  // to 70 and y from 5 to 35; anchored on both sides, it stays in place and takes the growth as
  // size, 20 to 80 and 10 to 40.
  struct Case {
    const char* name;
    int edges;
    QRect expected;
  } cases[] = {
      {"left top stays", Anchors::Left | Anchors::Top, QRect(10, 5, 20, 10)},
      {"right bottom moves", Anchors::Right | Anchors::Bottom, QRect(70, 35, 20, 10)},
      {"left right stretches", Anchors::Left | Anchors::Right | Anchors::Top, QRect(10, 5, 80, 10)},
      {"all edges stretch", Anchors::AllEdges, QRect(10, 5, 80, 40)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Anchors::Place(r, c.edges, design, size), c.expected);
  }
}

TEST_F(ChartTest, EventsReachTheConnectedHost) {
  EXPECT_FALSE(chart.IsEventImplemented("ChartLayoutChanged"));
  Quorvant::ChartItemListPtr received;
  QObject::connect(&chart, &QuorvantChart::ChartLayoutChanged, [&](Quorvant::ChartItemListPtr layout) {
    received = layout;
  });
  // The answer follows the connections: it turns true once a slot is attached to that very signal,
  // and a name the chart does not know gives false.
  EXPECT_TRUE(chart.IsEventImplemented("ChartLayoutChanged"));
  EXPECT_FALSE(chart.IsEventImplemented("BackTestSecurity"));
  EXPECT_FALSE(chart.IsEventImplemented("NoSuchEvent"));
  chart.AddChart("volume");
  EXPECT_EQ(received, chart.ChartItems()) << "the very array, not a copy";
}

TEST_F(ChartTest, PointerLeavingTheCanvas) {
  Chart(MakeSecurity(100));
  Paint();
  const Quorvant::ChartLayout& layout = *chart.View().layout;
  // Over bar 50 (low 59, high 61), on the first row at or below the price 60.
  const auto x = static_cast<int64_t>((50.5 - static_cast<double>(chart.View().startIndex)) * chart.View().dayWidth);
  // Prices fall as y grows, so the search runs down from the pane's top and gives up at its bottom
  // edge.
  int64_t y = layout.CandlesticksY1();
  while (y < layout.CandlesticksY2() && chart.YToCandlesticksScale(y) > 60) ++y;
  chart.canChart_MouseMove(chart.canChart(), x, y);
  ASSERT_FALSE(chart.LegendText().isEmpty());
  chart.canChart_MouseExit(chart.canChart());
  EXPECT_EQ(chart.PointerX(), -1);
  EXPECT_EQ(chart.PointerY(), -1);
  EXPECT_TRUE(chart.LegendText().isEmpty());
}

TEST_F(ChartTest, WheelZoomsAndNeverConsumes) {
  Chart(MakeSecurity(500));
  // The rows build on each other: 150 goes to 200, back to 150, and stays there when deltaY is 0
  // although the sideways delta is 3. The handler returns false even when it has zoomed.
  struct Case {
    const char* name;
    int64_t deltaY;
    int64_t zoom;
  } cases[] = {{"down zooms out", 1, 200}, {"up zooms in", -1, 150}, {"none, only sideways", 0, 150}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(chart.canChart_MouseWheel(chart.canChart(), 5, 5, 3, c.deltaY));
    EXPECT_EQ(chart.ZoomDays(), c.zoom);
  }
}

TEST_F(ChartTest, ZoomButtonsStepTheZoom) {
  Chart(MakeSecurity(500));
  ZoomIn(chart)->click();
  EXPECT_EQ(chart.ZoomDays(), 100);
  ZoomOut(chart)->click();
  EXPECT_EQ(chart.ZoomDays(), 150);
}

TEST_F(ChartTest, UserPeriodChoiceRunsThePeriodChange) {
  Chart(MakeSecurity(2000));
  // A key press makes the combo box emit activated, as a user's choice does; setting the index
  // from code would not.
  QTest::keyClick(chart.comPeriod(), Qt::Key_Down);
  EXPECT_EQ(chart.comPeriod()->currentText(), "Weekly");
  EXPECT_TRUE(chart.Weekly());
  // Choosing the row already shown runs it again: the view returns to the newest bars.
  chart.scrollDays()->setValue(0);
  emit chart.comPeriod()->activated(1);
  EXPECT_EQ(chart.scrollDays()->value(), chart.scrollDays()->maximum());
}

TEST_F(ChartTest, PaintFillsWhiteAndSetsTheVisibleWindow) {
  Chart(MakeSecurity(500));
  chart.scrollDays()->setValue(200);
  QImage image(chart.canChart()->size(), QImage::Format_ARGB32);
  image.fill(Qt::black);
  chart.canChart()->render(&image);
  EXPECT_EQ(image.pixelColor(10, 10), QColor(0xADD8E6)) << "header band";
  EXPECT_EQ(image.pixelColor(image.width() - 5, 22), QColor(Qt::white)) << "background below it";
  // The paint takes the window from the scroll bar and the zoom: 200 to 200 + 150 - 1.
  EXPECT_EQ(chart.View().startIndex, 200);
  EXPECT_EQ(chart.View().endIndex, 349);
}

TEST_F(ChartTest, CanvasTranslatesWheelAndLeave) {
  Chart(MakeSecurity(500));
  // An angle delta of 120 is one notch of a common wheel. Its sign is opposite to the handler's
  // deltaY: -120 here zooms out, as 1 does there.
  auto wheel = [&](int angleY) {
    QWheelEvent event(QPointF(20, 20), chart.canChart()->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, angleY),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(chart.canChart(), &event);
  };
  struct Case {
    const char* name;
    int angleY;
    int64_t zoom;
  } cases[] = {
      {"a notch toward the user zooms out", -120, 200},
      {"a notch away zooms in", 120, 150},
      {"a fine step alone does not", 15, 150},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    wheel(c.angleY);
    EXPECT_EQ(chart.ZoomDays(), c.zoom);
  }
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(chart.canChart(), &leave);
  EXPECT_EQ(chart.PointerX(), -1);
}

TEST_F(ChartTest, FineWheelStepsAddUpToWholeNotches) {
  Chart(MakeSecurity(1000));
  auto wheel = [&](std::initializer_list<int> angles) {
    for (int angle : angles) {
      QWheelEvent event(QPointF(20, 20), chart.canChart()->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, angle),
                        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(chart.canChart(), &event);
    }
  };
  auto leave = [&] {
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(chart.canChart(), &event);
  };
  // The zoom moves a step when the collected angle reaches 120. Two events of -100 make one step
  // and leave 80 over; with 20 in between, the direction changes and the count starts anew, so the
  // last -100 falls short. An event that crosses several notches at once, such as -600 after -90,
  // still gives one step.
  struct Case {
    const char* name;
    std::function<void()> turn;
    int64_t zoom;  // from 150
  } cases[] = {
      {"one notch in eight events: one step", [&] { wheel({-15, -15, -15, -15, -15, -15, -15, -15}); }, 200},
      {"two notches in events of 40: two steps", [&] { wheel({-40, -40, -40, -40, -40, -40}); }, 250},
      {"the remainder counts toward the next notch", [&] { wheel({-100, -100}); }, 200},
      {"a turn the other way starts again", [&] { wheel({-100, 20, -100}); }, 150},
      {"leaving the canvas starts again", [&] { wheel({-100}); leave(); wheel({-100}); }, 150},
      {"a classic wheel: a step per notch", [&] { wheel({-120, -120, 120}); }, 200},
      {"many notches in one event: one step", [&] { wheel({-90, -600}); }, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    chart.SetZoomDays(150);
    // Drops the angle left by the row before; the 80 remaining after two events of -100 would
    // otherwise turn the next row's first -100 into a step.
    leave();
    c.turn();
    EXPECT_EQ(chart.ZoomDays(), c.zoom);
  }
}
