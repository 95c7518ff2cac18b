#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <functional>
#include <stdexcept>

#include "chart/chart_canvas.h"
#include "chart_core/graphics.h"
#include "chart_pointer_fixture.h"

using namespace ChartTestSupport;

namespace {

Qt::CursorShape CursorOf(QuorvantChart& chart) { return chart.canChart()->cursor().shape(); }

void PostMove(QWidget* canvas, int x, int y) {
  QCoreApplication::postEvent(canvas, new QMouseEvent(QEvent::MouseMove, QPointF(x, y), canvas->mapToGlobal(QPointF(x, y)),
                                                      Qt::NoButton, Qt::NoButton, Qt::NoModifier));
}

class PointerMoveTest : public PointerTest {
 protected:
  // Candlesticks, rsi and volume over a canvas of 800 x 600, bars 0..149 all shown;
  // the paint's dividers are d0 and d1.
  void ThreePanes() {
    Show({"candlesticks", "rsi", "volume"}, 11, 150);
    Paint();
    ASSERT_EQ(chart.View().dividers.size(), 2u);
    d0 = chart.View().dividers[0];
    d1 = chart.View().dividers[1];
    ASSERT_EQ(chart.View().startIndex, 0);
    ASSERT_EQ(chart.View().endIndex, 149);
    ASSERT_EQ(Layout().CandlesticksY2(), d0 - 7) << "the price pane ends 7 rows above the divider";
  }
  // One candlestick pane over the same canvas.
  void OnePane() {
    Show({"candlesticks"}, 11, 150);
    Paint();
    ASSERT_TRUE(chart.View().dividers.empty());
  }

  void Move(int64_t x, int64_t y) { chart.canChart_MouseMove(chart.canChart(), x, y); }
  int64_t Requests() { return chart.RepaintRequests(); }
  const QString& Legend() { return chart.LegendText(); }

  int64_t d0 = 0, d1 = 0;
};

TEST_F(PointerMoveTest, DividerAndPaneUnderThePointer) {
  struct Row {
    const char* name;
    int64_t y;
    int64_t divider, pane;
  };
  ThreePanes();
  const Row rows[] = {
      {"5 rows above the first divider", d0 - 5, 0, 0},
      {"8 rows below the first divider", d0 + 8, -1, 1},
      {"7 rows above: still the divider", d0 - 7, 0, 0},
      {"8 rows above: the pane only", d0 - 8, -1, 0},
      {"on a divider: the pane above", d0, 0, 0},
      {"7 below a divider that is not the last: no pane", d0 + 7, 0, -1},
      {"1 below a divider that is not the last: no pane", d0 + 1, 0, -1},
      {"7 above the last divider", d1 - 7, 1, 1},
      {"on the last divider", d1, 1, 1},
      {"7 below the last divider: the bottom pane", d1 + 7, 1, 2},
      {"8 below the last divider", d1 + 8, -1, 2},
      {"the header above the top pane", 10, -1, 0},
      {"above the canvas", -5, -1, 0},
      {"below the bottom pane", 990, -1, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Move(1000, row.y);  // right of every bar: no read-out
    EXPECT_EQ(chart.DividerIndex(), row.divider);
    EXPECT_EQ(chart.ChartIndex(), row.pane);
    EXPECT_EQ(CursorOf(chart), row.divider >= 0 ? Qt::SizeVerCursor : Qt::ArrowCursor);
  }
}

TEST_F(PointerMoveTest, SinglePaneHasNoDivider) {
  OnePane();
  for (int64_t y : {0, 40, 300, 600, 900}) {
    SCOPED_TRACE(y);
    Move(20, y);
    EXPECT_EQ(chart.DividerIndex(), -1);
    EXPECT_EQ(chart.ChartIndex(), -1);
    EXPECT_EQ(CursorOf(chart), Qt::ArrowCursor);
  }
}

TEST_F(PointerMoveTest, ReadOutStillRunsTheHitTest) {
  ThreePanes();
  Move(XOf(3), d0 - 7);  // the pane's bottom row, 7 above the divider
  EXPECT_FALSE(Legend().isEmpty());
  EXPECT_EQ(chart.DividerIndex(), 0);
  EXPECT_EQ(chart.ChartIndex(), 0);
  EXPECT_EQ(CursorOf(chart), Qt::SizeVerCursor);
}

// Before any move no divider is under the pointer, so a press then cannot resize the top pane.
TEST_F(PointerMoveTest, NoDividerIsGrabbedBeforeTheFirstMove) {
  EXPECT_EQ(chart.DividerIndex(), -1);
  EXPECT_EQ(chart.ChartIndex(), 0) << "the chart menu's first pane";
  // A paint draws a divider; no move has been over it.
  Show({"candlesticks", "rsi"}, 11, 150);
  Paint();
  ASSERT_EQ(chart.View().dividers.size(), 1u);
  EXPECT_EQ(chart.DividerIndex(), -1);
  const double before = chart.ChartItems()->front()->Height;
  chart.MoveChartDivider(0, 20);
  EXPECT_EQ(chart.ChartItems()->front()->Height, before);
}

TEST_F(PointerMoveTest, BoxTenPixelsRightOfAndBelowThePointer) {
  OnePane();
  Move(200, 150);
  EXPECT_FALSE(Legend().isEmpty());
  EXPECT_EQ(chart.LegendX(), 210);
  EXPECT_EQ(chart.LegendY(), 160);
  const int64_t below = Layout().CandlesticksY2() + 10;  // below the pane: no read-out
  Move(200, below);
  EXPECT_TRUE(Legend().isEmpty());
  EXPECT_EQ(chart.LegendX(), 210);
  EXPECT_EQ(chart.LegendY(), 160);
  EXPECT_EQ(chart.PointerX(), 200);
  EXPECT_EQ(chart.PointerY(), below);
}

TEST_F(PointerMoveTest, RepaintOnlyWhenTheTextChangesOrTheCrosshairShows) {
  ThreePanes();
  struct Step {
    const char* name;
    int64_t x, y;
    bool crosshair;
    int64_t requests;
  };
  const Step steps[] = {
      {"a read-out appears", XOf(3), 100, false, 1},
      {"the same text again, lower in the bar", XOf(3) + 1, 120, false, 0},
      {"the next bar: another date", XOf(4), 120, false, 1},
      {"the read-out disappears", XOf(4), 300, false, 1},
      {"still none", XOf(5), 310, false, 0},
      {"crosshair shown, nothing changed", XOf(5), 310, true, 1},
      {"crosshair shown, the same position", XOf(5), 310, true, 1},
      {"crosshair shown, a read-out", XOf(3), 100, true, 1},
      {"crosshair hidden, the read-out kept", XOf(3), 101, false, 0},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    if (chart.CrosshairVisible() != step.crosshair) chart.SetCrosshairVisible(step.crosshair);
    const int64_t before = Requests();
    Move(step.x, step.y);
    EXPECT_EQ(Requests() - before, step.requests);
    if (!Legend().isEmpty()) {
      EXPECT_EQ(chart.LegendX(), step.x + 10) << "the box follows";
    }
  }
  // After the pointer has left, the first move back compares with the empty text.
  chart.canChart_MouseExit(chart.canChart());
  const int64_t before = Requests();
  Move(XOf(3), 101);
  EXPECT_EQ(Requests() - before, 1);
}

TEST_F(PointerMoveTest, WithoutSecurityOnlyTheTextAndPaneGo) {
  struct Row {
    const char* name;
    bool shown, crosshair;
    int64_t requests;
  };
  // Taking the security away empties the read-out, so a move after it has no text to take
  // away: only the crosshair asks for a repaint.
  const Row rows[] = {
      {"nothing shown", false, false, 0},
      {"a read-out was shown", true, false, 0},
      {"crosshair shown", false, true, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ThreePanes();
    // The pane's bottom row holds a read-out and grabs the first divider; 7 below the last
    // divider lies on it, over the bottom pane.
    Move(XOf(3), row.shown ? d0 - 7 : d1 + 7);
    ASSERT_EQ(Legend().isEmpty(), !row.shown);
    ASSERT_EQ(chart.ChartIndex(), row.shown ? 0 : 2);
    const int64_t divider = chart.DividerIndex();
    const int64_t legendX = chart.LegendX(), legendY = chart.LegendY();
    ASSERT_GE(divider, 0);
    chart.SetSecurity(nullptr);
    EXPECT_TRUE(Legend().isEmpty());
    chart.SetCrosshairVisible(row.crosshair);
    chart.canChart()->setCursor(Qt::CrossCursor);
    const int64_t before = Requests();
    Move(70, 80);
    EXPECT_EQ(chart.PointerX(), 70);
    EXPECT_EQ(chart.PointerY(), 80);
    EXPECT_TRUE(Legend().isEmpty());
    EXPECT_EQ(chart.ChartIndex(), -1);
    EXPECT_EQ(chart.DividerIndex(), divider);
    EXPECT_EQ(chart.LegendX(), legendX);
    EXPECT_EQ(chart.LegendY(), legendY);
    EXPECT_EQ(CursorOf(chart), Qt::CrossCursor);
    EXPECT_EQ(Requests() - before, row.requests);
  }
}

// A move that arrives while the handler lets pending events run stores its position and
// changes nothing else: not the read-out, the pane, the divider, the cursor or the repaints.
TEST_F(PointerMoveTest, BusyHandlerOnlyStoresThePosition) {
  ThreePanes();
  chart.SetCrosshairVisible(true);
  struct State {
    int64_t x = 0, y = 0;
    QString legend;
    int64_t pane = 0, divider = 0, requests = 0;
    Qt::CursorShape cursor = Qt::ArrowCursor;
    bool busy = false;
  };
  const auto take = [this](State& state) {
    return [this, &state] {
      state = {chart.PointerX(), chart.PointerY(), Legend(), chart.ChartIndex(), chart.DividerIndex(), Requests(),
               CursorOf(chart), chart.MoveBusy()};
    };
  };
  State before, after;
  // Queued in this order, all three run inside the outer move's handler.
  QMetaObject::invokeMethod(&chart, take(before), Qt::QueuedConnection);
  PostMove(chart.canChart(), static_cast<int>(XOf(5)), static_cast<int>(d1));  // on a divider
  QMetaObject::invokeMethod(&chart, take(after), Qt::QueuedConnection);
  Move(XOf(3), 100);
  ASSERT_TRUE(before.busy);
  ASSERT_FALSE(before.legend.isEmpty()) << "the outer move's read-out";
  EXPECT_EQ(after.x, XOf(5));
  EXPECT_EQ(after.y, d1);
  EXPECT_EQ(after.legend, before.legend);
  EXPECT_EQ(after.pane, before.pane);
  EXPECT_EQ(after.divider, before.divider);
  EXPECT_EQ(after.cursor, before.cursor);
  EXPECT_EQ(after.requests, before.requests);
  EXPECT_TRUE(after.busy);
}

TEST_F(PointerMoveTest, FailureReleasesTheGuard) {
  ThreePanes();
  // A price pane whose highs end before the visible bars: its range cannot be read.
  auto& sequence = Layout().Data[0]->Sequence;
  const auto highs = sequence[1];
  sequence[1] = std::make_shared<const Quorvant::Series>();
  EXPECT_THROW(Move(XOf(3), 100), std::out_of_range);
  EXPECT_FALSE(chart.MoveBusy());
  EXPECT_EQ(chart.PointerX(), XOf(3));
  sequence[1] = highs;
  Move(XOf(3), 100);
  EXPECT_FALSE(Legend().isEmpty()) << "the next move is handled in full";
}

TEST_F(PointerMoveTest, PendingEventsRunOffADividerOnly) {
  ThreePanes();
  // On a divider: the queued move waits for the event loop.
  PostMove(chart.canChart(), 11, 12);
  Move(XOf(3), d0 - 5);
  EXPECT_EQ(chart.PointerX(), XOf(3));
  QCoreApplication::processEvents();
  EXPECT_EQ(chart.PointerX(), 11) << "handled on its own";
  EXPECT_EQ(chart.ChartIndex(), 0);

  // Off a divider: the queued move arrives inside the handler and only leaves its position.
  PostMove(chart.canChart(), 21, 500);
  Move(XOf(3), 100);
  EXPECT_EQ(chart.PointerX(), 21);
  EXPECT_EQ(chart.PointerY(), 500);
  EXPECT_FALSE(Legend().isEmpty()) << "the read-out of the outer move";
  EXPECT_EQ(chart.LegendX(), XOf(3) + 10);
  EXPECT_EQ(chart.ChartIndex(), 0) << "the pane of the outer move";
  EXPECT_FALSE(chart.MoveBusy());
}

TEST_F(PointerMoveTest, ArmedToolStillGetsTheArrow) {
  ThreePanes();
  Move(XOf(3), d0);
  ASSERT_EQ(CursorOf(chart), Qt::SizeVerCursor);
  chart.AddTrendLine(false);
  ASSERT_TRUE(chart.AddingTrendline());
  Move(XOf(3), 100);
  EXPECT_EQ(CursorOf(chart), Qt::ArrowCursor);
  EXPECT_TRUE(Legend().isEmpty());
}

// The pointer layer over the kept picture of the panes.
class PointerLayerTest : public PointerMoveTest {
 protected:
  QImage PaintImage(int width = 800, int height = 600) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    QPainter painter(&image);
    Quorvant::Graphics g(&painter, width, height);
    chart.canChart_Paint(chart.canChart(), g, {});
    return image;
  }
};

TEST_F(PointerLayerTest, MoveRedrawsOnlyThePointerLayer) {
  Show({"candlesticks", "rsi", "volume"});
  chart.SetCrosshairVisible(true);
  PaintImage();
  const int64_t panes = chart.PanesPaints();
  const int64_t x = 300;
  const int64_t y = (Layout().CandlesticksY1() + Layout().CandlesticksY2()) / 2;
  Move(x, y);
  const QImage moved = PaintImage();
  EXPECT_EQ(chart.PanesPaints(), panes) << "the panes were not drawn again";
  EXPECT_EQ(moved.pixelColor(static_cast<int>(x), 30), QColor(Qt::black)) << "the crosshair follows";
  EXPECT_NE(moved.pixelColor(0, 30), QColor(Qt::black)) << "the earlier crosshair at 0 is gone";
  EXPECT_NE(moved.pixelColor(0, 0), QColor(Qt::red)) << "the whole canvas is covered";
  // The same state drawn from scratch gives the same picture.
  chart.SetTrendlinesVisible(true);
  const QImage full = PaintImage();
  EXPECT_EQ(chart.PanesPaints(), panes + 1);
  EXPECT_TRUE(full == moved);
}

// A move asks for where its layer was and where it will be; painting only that over the
// picture the canvas showed gives the picture a whole paint gives, at either ratio.
TEST_F(PointerLayerTest, MovePaintedWhereItAskedIsTheWholePicture) {
  for (double ratio : {1.0, 2.0}) {
    SCOPED_TRACE(ratio);
    Show({"candlesticks", "rsi", "volume"});
    chart.SetCrosshairVisible(true);
    QImage shown(static_cast<int>(800 * ratio), static_cast<int>(600 * ratio), QImage::Format_RGB32);
    shown.setDevicePixelRatio(ratio);
    const auto paint = [this](QImage& image, const std::vector<QRect>& areas) {
      QPainter painter(&image);
      Quorvant::Graphics g(&painter, 800, 600);
      chart.canChart_Paint(chart.canChart(), g, areas);
    };
    paint(shown, {});
    const int64_t y = (Layout().CandlesticksY1() + Layout().CandlesticksY2()) / 2;
    for (const int64_t x : {300, 310, 700, 795}) {
      Move(x, y + x / 10);
      const QRegion area = chart.RequestedArea();
      ASSERT_FALSE(area.isEmpty()) << "only part of the canvas is asked for";
      EXPECT_TRUE(area.contains(QPoint(static_cast<int>(x), 5))) << "the new crosshair";
      EXPECT_LT(area.boundingRect().height() * area.boundingRect().width(), 800 * 600 * 2);
      paint(shown, std::vector<QRect>(area.begin(), area.end()));
    }
    const int64_t panes = chart.PanesPaints();
    chart.SetTrendlinesVisible(true);
    EXPECT_TRUE(chart.RequestedArea().isEmpty()) << "all of the canvas is asked for";
    QImage whole(shown.size(), QImage::Format_RGB32);
    whole.setDevicePixelRatio(ratio);
    paint(whole, {});
    EXPECT_EQ(chart.PanesPaints(), panes + 1);
    EXPECT_TRUE(whole == shown);
  }
}

TEST_F(PointerLayerTest, PanesDrawnAgainWhenMoreThanThePointerChanged) {
  struct Row {
    const char* name;
    std::function<void()> change;
    int width;
    bool drawn;
  };
  const Row rows[] = {
      {"pointer only", [] {}, 800, false},
      {"crosshair switched", [this] { chart.SetCrosshairVisible(true); }, 800, false},
      {"pointer left", [this] { chart.canChart_MouseExit(chart.canChart()); }, 800, false},
      {"layout", [this] { chart.SetNotesVisible(false); }, 800, true},
      {"data", [this] { chart.CalculateData(); }, 800, true},
      {"view", [this] { chart.SetZoomDays(100); }, 800, true},
      {"canvas size", [] {}, 900, true},
      {"developer mode", [] { DevMode(true); }, 800, true},
      {"a recording paint between",
       [this] {
         Quorvant::Graphics recorder(800, 600);
         chart.canChart_Paint(chart.canChart(), recorder, {});
       },
       800, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Platform::Settings::Get().Remove("devmode");
    Show({"candlesticks", "rsi"});
    PaintImage();
    const int64_t panes = chart.PanesPaints();
    row.change();
    Move(300, 100);
    PaintImage(row.width);
    EXPECT_EQ(chart.PanesPaints() - panes, row.drawn ? 1 : 0);
  }
}

}  // namespace
