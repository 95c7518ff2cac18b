// The double-click: the dialog of the selected drawing, or the crosshair switched; and the
// gesture of its press as the canvas delivers it. Then the pointer's exit and the wheel.
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTimer>
#include <QWheelEvent>

#include "chart/dialogs/window_note.h"
#include "chart/dialogs/window_trend_line.h"
#include "chart_drawing_fixture.h"

using namespace ChartTestSupport;
using Quorvant::DrawingKind;
using Quorvant::DrawingPeriod;

namespace {

const PricePaneRows& Candles() { return FixturePricePanes()[0]; }

// What the dialog that a double-click opened was given, read inside its loop.
struct Opened {
  QString title;
  bool gainRuler = false;
  const void* item = nullptr;
};

class DoubleClickTest : public DrawingEditTest {
 protected:
  void TearDown() override {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    DrawingEditTest::TearDown();
  }

  // Records and closes, by its close box, the modal dialog that the next call opens.
  void CloseNextDialog(Opened& opened) {
    QTimer::singleShot(0, [&opened] {
      QWidget* dialog = QApplication::activeModalWidget();
      if (!dialog) return;
      opened.title = dialog->windowTitle();
      if (auto* line = qobject_cast<Quorvant::WindowTrendLine*>(dialog)) {
        opened.gainRuler = line->GainRuler;
        opened.item = line->Trendline().get();
      } else if (auto* note = qobject_cast<Quorvant::WindowNote*>(dialog)) {
        opened.item = note->Note().get();
      }
      dialog->close();
    });
  }
};

}  // namespace

TEST_F(DoubleClickTest, TheFirstSelectedDrawingOpensItsDialogElseTheCrosshairSwitches) {
  PricePanes(6100);
  chart.TrendLinesDaily() = {Line(10, 100, 20, 120)};
  chart.GainRulersDaily() = {Ruler(40, 160, 60, 160)};
  chart.NotesDaily() = {Note(80, 200, "n")};
  const auto line = chart.TrendLinesDaily()[0];
  const auto ruler = chart.GainRulersDaily()[0];
  const auto note = chart.NotesDaily()[0];
  struct Row {
    const char* name;
    bool line, ruler, note;
    const char* title;  // nullptr: no dialog, the crosshair switches
    const void* item;
    bool gainRuler;
  } rows[] = {
      {"a trendline and a gain ruler", true, true, false, "Line Properties", line.get(), false},
      {"all three", true, true, true, "Line Properties", line.get(), false},
      {"a gain ruler and a note", false, true, true, "Line Properties", ruler.get(), true},
      {"a note", false, false, true, "Note Properties", note.get(), false},
      {"nothing", false, false, false, nullptr, nullptr, false},
      {"nothing, again", false, false, false, nullptr, nullptr, false},
  };
  QSignalSpy switched(&chart, &QuorvantChart::CrosshairSwitched);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The row's drawings under one spot (bar 50, price 100), the others 150 rows above it;
    // a right-click there selects what lies under it.
    const auto at = [](bool under) { return under ? 100.0 : 250.0; };
    line->Start = {40, at(row.line)};
    line->End = {60, at(row.line)};
    ruler->Start = {40, at(row.ruler)};
    ruler->End = {60, at(row.ruler)};
    note->Pos = {45, at(row.note)};
    RightClick(static_cast<int>(XOf(50)), static_cast<int>(Candles().Row(100)));
    ASSERT_EQ(chart.SelectedTrendline(), row.line ? line : nullptr);
    ASSERT_EQ(chart.SelectedGainRuler(), row.ruler ? ruler : nullptr);
    ASSERT_EQ(chart.SelectedNote(), row.note ? note : nullptr);
    const bool crosshair = chart.CrosshairVisible();
    const int switches = switched.count();
    const int64_t requests = Requests();
    Opened opened;
    if (row.title) CloseNextDialog(opened);
    // The position is never read: a spot far from every drawing.
    chart.canChart_DoubleClick(chart.canChart(), XOf(140), Candles().Row(5));
    if (row.title) {
      EXPECT_EQ(opened.title, row.title);
      EXPECT_EQ(opened.item, row.item) << "the selected item itself";
      EXPECT_EQ(opened.gainRuler, row.gainRuler);
      EXPECT_EQ(chart.CrosshairVisible(), crosshair);
      EXPECT_EQ(switched.count(), switches);
      EXPECT_EQ(Requests(), requests) << "the close box repaints nothing";
    } else {
      EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
      EXPECT_EQ(chart.CrosshairVisible(), !crosshair);
      EXPECT_EQ(switched.count(), switches + 1) << "the tool bar's button follows";
      EXPECT_GT(Requests(), requests);
    }
    EXPECT_EQ(chart.SelectedTrendline(), row.line ? line : nullptr) << "the selection stays";
    EXPECT_EQ(chart.SelectedGainRuler(), row.ruler ? ruler : nullptr);
    EXPECT_EQ(chart.SelectedNote(), row.note ? note : nullptr);
  }
  EXPECT_FALSE(chart.CrosshairVisible()) << "two switches give it back";
}

TEST_F(DoubleClickTest, ADialogTakesTheReleaseAndEndsThePressesGesture) {
  PricePanes(6200);
  chart.TrendLinesDaily() = {Line(10, 100, 20, 120)};
  chart.NotesDaily() = {Note(80, 200, "n")};
  const auto line = chart.TrendLinesDaily()[0];
  struct Row {
    const char* name;
    int64_t bar;
    double price;
    const char* title;
  } rows[] = {
      {"a trendline's end point", 20, 120, "Line Properties"},
      {"a trendline between its points", 15, 110, "Line Properties"},
      {"a note", 82, 200, "Note Properties"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const int x = static_cast<int>(XOf(row.bar)), y = static_cast<int>(Candles().Row(row.price));
    // The first click as a plain press and release, the second as Qt delivers it.
    Send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, x, y);
    Send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, x, y);
    const Quorvant::TrendlineItem kept = *line;
    const Quorvant::DrawingPoint notePos = chart.NotesDaily()[0]->Pos;
    Opened opened;
    CloseNextDialog(opened);
    Send(QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, x, y);
    EXPECT_EQ(opened.title, row.title);
    EXPECT_FALSE(chart.SelectedPoint()) << "no point is left to drag";
    // Whatever follows of the gesture goes nowhere: no drag, and no save at a release (the
    // first click's release saved; the files are taken away to see whether one comes back).
    const auto& db = *Quorvant::App::Get().DB();
    const QString lineFile = db.DrawingFilePath(*chart.Security(), DrawingKind::Trendlines, DrawingPeriod::Day);
    const QString noteFile = db.DrawingFilePath(*chart.Security(), DrawingKind::Notes, DrawingPeriod::Day);
    QFile::remove(lineFile);
    QFile::remove(noteFile);
    Send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, x + 20, y - 40);
    Send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, x + 20, y - 40);
    EXPECT_EQ(line->Start.x, kept.Start.x);
    EXPECT_EQ(line->End.x, kept.End.x);
    EXPECT_EQ(line->End.y, kept.End.y);
    EXPECT_EQ(chart.NotesDaily()[0]->Pos.x, notePos.x);
    EXPECT_EQ(chart.NotesDaily()[0]->Pos.y, notePos.y);
    EXPECT_FALSE(QFile::exists(lineFile));
    EXPECT_FALSE(QFile::exists(noteFile));
  }
  // On empty space the double-click switches the crosshair, and its press goes on as a
  // press: the release still ends it.
  const int x = static_cast<int>(XOf(140)), y = static_cast<int>(Candles().Row(5));
  for (bool shown : {true, false}) {
    SCOPED_TRACE(shown);
    Send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, x, y);
    Send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, x, y);
    Send(QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, x, y);
    EXPECT_EQ(chart.CrosshairVisible(), shown);
    EXPECT_TRUE(chart.MoveChart()) << "the press scrolls by drag";
    Send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, x, y);
  }
}

TEST_F(ChartTest, LeavingWithTheCrosshairOnShowsNeitherItNorTheReadOut) {
  Chart(MakeSecurity(500));
  chart.resize(800, 600);
  chart.SetCrosshairVisible(true);
  const auto paint = [this] {
    QImage image(chart.canChart()->size(), QImage::Format_RGB32);
    chart.canChart()->render(&image);
    return image;
  };
  paint();
  const int x = chart.canChart()->width() / 2;
  ASSERT_GT(x, 100);
  chart.canChart_MouseMove(chart.canChart(), x, chart.canChart()->height() / 2);
  const QImage over = paint();
  ASSERT_EQ(over.pixelColor(x, 30), QColor(Qt::black)) << "the crosshair's vertical line";
  chart.canChart_MouseExit(chart.canChart());
  const QImage left = paint();
  EXPECT_TRUE(chart.CrosshairVisible()) << "the switch stays on";
  EXPECT_NE(left.pixelColor(x, 30), QColor(Qt::black));
  EXPECT_EQ(chart.PointerX(), -1);
  EXPECT_EQ(chart.PointerY(), -1);
}

TEST_F(ChartTest, EveryWheelEventZoomsOneStepWhateverItsSize) {
  Chart(MakeSecurity(500));
  struct Case {
    const char* name;
    int64_t deltaX, deltaY;
    int64_t zoom;
  } cases[] = {{"three steps down, one step out", 0, 3, 200},
               {"five steps down, one step out", 2, 5, 250},
               {"three steps up, one step in", 0, -3, 200},
               {"sideways only", 4, 0, 200},
               {"sideways the other way", -4, 0, 200}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(chart.canChart_MouseWheel(chart.canChart(), 5, 5, c.deltaX, c.deltaY));
    EXPECT_EQ(chart.ZoomDays(), c.zoom);
  }
  // Through the canvas: five notches turned at once are one event and one step.
  QWheelEvent event(QPointF(20, 20), chart.canChart()->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, -600),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(chart.canChart(), &event);
  EXPECT_EQ(chart.ZoomDays(), 250);
}
