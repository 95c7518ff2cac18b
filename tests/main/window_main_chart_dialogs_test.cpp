// The chart's double-click in the main window, with mouse events through the window as
// the window system sends them: Line Properties for a trendline and a gain ruler, Note
// Properties for a note, each driven inside its modal loop; the crosshair on empty space.
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <functional>

#include "chart/chart_canvas.h"
#include "chart/quorvant_chart.h"
#include "chart/dialogs/color_picker.h"
#include "chart/dialogs/window_note.h"
#include "chart/dialogs/window_trend_line.h"
#include "chart_core/graphics.h"
#include "chart_core/price_pane_color.h"
#include "main_window_fixture.h"
#include "store/database.h"

using namespace Quorvant;
using TestSupport::MainWindowTest;

namespace {

class ChartDialogsTest : public MainWindowTest {
 protected:
  void TearDown() override {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    MainWindowTest::TearDown();
  }

  // Runs drive on the modal dialog that the next double-click opens; drive must close it.
  // The dialog is looked for until it shows: the press before it may run pending events.
  template <class Dialog>
  void WhileOpen(std::function<void(Dialog*)> drive) {
    opened = false;
    QObject::disconnect(&poll, nullptr, nullptr, nullptr);
    QObject::connect(&poll, &QTimer::timeout, &poll, [this, drive] {
      auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      poll.stop();
      opened = true;
      drive(dialog);
      if (dialog->isVisible()) {
        ADD_FAILURE() << "the drive left the dialog open";
        dialog->done(0);
      }
    });
    poll.start(5);
  }

  // A double-click at a canvas point: press, release, press, release through the window,
  // as the window system delivers them; Qt turns the second press into the double-click.
  void DoubleClick(QWidget* canvas, int x, int64_t y) {
    const QPoint at = canvas->mapTo(window, QPoint(x, static_cast<int>(y)));
    QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    poll.stop();
  }

  static void Type(QLineEdit* field, const QString& text) {
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
  }

  // A colour as the user picks it: on the wheel, then the red slider one page up.
  static QColor PickColour(ColorPicker* picker) {
    QTest::mousePress(picker->canColorWheel(), Qt::LeftButton, {}, QPoint(40, 60));
    QTest::keyClick(picker->slideRed(), Qt::Key_PageUp);
    return picker->SelectedColor();
  }

  // Whether the drawing-tool bar paints a highlighted button.
  bool BarHighlights() {
    QWidget* bar = window->canControlbar();
    window->cbY = 0;
    Graphics g(bar->width(), bar->height());
    g.StartRecording();
    window->canControlbar_Paint(bar, g, {});
    for (const DrawOp& op : g.Recorded())
      if (op.kind == DrawOp::FillRect && op.color.alpha() == 102) return true;
    return false;
  }

  bool opened = false;
  QTimer poll;
};

}  // namespace

TEST_F(ChartDialogsTest, DoubleClicksEditTheDrawingsInTheirDialogsAndElseSwitchTheCrosshair) {
  Open();
  window->resize(1400, 900);
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  window->DisplaySecurity(4);
  QuorvantChart* chart = window->chartMain();
  ChartCanvas* canvas = chart->canChart();
  canvas->grab();  // one paint lays the panes and the bars out
  const ChartLayout& layout = *chart->View().layout;
  const int64_t top = layout.CandlesticksY1(), height = layout.CandlesticksY2() - top;
  ASSERT_GT(height, 120) << "canvas " << canvas->width() << " x " << canvas->height();
  ASSERT_GE(chart->View().endIndex, 59);
  const auto xOf = [&](int64_t bar) {
    return static_cast<int>((static_cast<double>(bar - chart->View().startIndex) + 0.5) * chart->View().dayWidth);
  };
  const int64_t lineRow = top + height / 5, rulerRow = top + height * 2 / 5, noteRow = top + height * 3 / 5;
  const double linePrice = chart->YToCandlesticksScale(lineRow);
  const double rulerPrice = chart->YToCandlesticksScale(rulerRow);
  const double notePrice = chart->YToCandlesticksScale(noteRow);
  auto line = std::make_shared<TrendlineItem>();
  line->Start = {10, linePrice};
  line->End = {11, linePrice};
  line->Horizontal = true;
  auto ruler = std::make_shared<GainRulerItem>();
  ruler->Start = {20, rulerPrice};
  ruler->End = {30, rulerPrice};
  auto note = std::make_shared<NoteItem>();
  note->Pos = {40, notePrice};
  chart->TrendLinesDaily() = {line};
  chart->GainRulersDaily() = {ruler};
  chart->NotesDaily() = {note};
  ASSERT_TRUE(chart->SaveTrendlines() && chart->SaveGainRulers() && chart->SaveNotes());
  const Security* security = chart->Security().get();
  const auto fileText = [&](DrawingKind kind) {
    QFile f(App::Get().DB()->DrawingFilePath(*security, kind, DrawingPeriod::Day));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };

  // The trendline: a colour from the wheel and a slider, width 3.
  QColor lineColour;
  WhileOpen<WindowTrendLine>([&](WindowTrendLine* d) {
    EXPECT_FALSE(d->GainRuler);
    EXPECT_EQ(d->Trendline(), line);
    EXPECT_EQ(d->cmdAdd()->text(), "Update");
    lineColour = PickColour(d->ColorPicker1());
    Type(d->txtLineWidth(), "3");
    QTest::mouseClick(d->cmdAdd(), Qt::LeftButton);
  });
  DoubleClick(canvas, xOf(5), lineRow);
  ASSERT_TRUE(opened) << "Line Properties opened";
  const QString lineText = ColorToText(lineColour.rgb());
  EXPECT_EQ(line->Color, lineText);
  EXPECT_EQ(line->LineWidth, 3);
  EXPECT_TRUE(line->Horizontal);
  EXPECT_NE(fileText(DrawingKind::Trendlines).indexOf(("\"color\":\"" + lineText + "\"").toUtf8()), -1);

  // The gain ruler, the same way, width 2.
  QColor rulerColour;
  WhileOpen<WindowTrendLine>([&](WindowTrendLine* d) {
    EXPECT_TRUE(d->GainRuler);
    EXPECT_EQ(d->Trendline(), ruler);
    QTest::mousePress(d->ColorPicker1()->canColorWheel(), Qt::LeftButton, {}, QPoint(120, 40));
    rulerColour = d->ColorPicker1()->SelectedColor();
    Type(d->txtLineWidth(), "2");
    QTest::mouseClick(d->cmdAdd(), Qt::LeftButton);
  });
  DoubleClick(canvas, xOf(25), rulerRow);
  ASSERT_TRUE(opened) << "Line Properties opened for the ruler";
  EXPECT_EQ(ruler->Color, ColorToText(rulerColour.rgb()));
  EXPECT_EQ(ruler->LineWidth, 2);

  // The note: a text with blanks around it and a colour.
  QColor noteColour;
  WhileOpen<WindowNote>([&](WindowNote* d) {
    EXPECT_EQ(d->Note(), note);
    EXPECT_EQ(d->txtNote()->text(), "Untitled");
    noteColour = PickColour(d->ColorPicker1());
    Type(d->txtNote(), "  Support holds  ");
    QTest::mouseClick(d->cmdAdd(), Qt::LeftButton);
  });
  DoubleClick(canvas, xOf(42), noteRow);
  ASSERT_TRUE(opened) << "Note Properties opened";
  EXPECT_EQ(note->Text, "Support holds");
  EXPECT_EQ(note->Color, ColorToText(noteColour.rgb()));
  EXPECT_TRUE(ui->messages.empty());

  // The next trendline takes the style, drawn with the tool from the bar.
  QWidget* bar = window->canControlbar();
  window->canControlbar_MouseMove(bar, 10, 20);
  window->canControlbar_MouseDown(bar, 10, 20);
  window->canControlbar_MouseUp(bar, 10, 20);
  ASSERT_TRUE(chart->AddingTrendline());
  const QPoint from = canvas->mapTo(window, QPoint(xOf(45), static_cast<int>(top + height * 4 / 5)));
  const QPoint to = canvas->mapTo(window, QPoint(xOf(55), static_cast<int>(top + height * 9 / 10)));
  QTest::mousePress(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, from);
  QTest::mouseMove(window->windowHandle(), to);
  QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, to);
  ASSERT_EQ(chart->TrendLinesDaily().size(), 2u);
  EXPECT_EQ(chart->TrendLinesDaily()[1]->Color, lineText);
  EXPECT_EQ(chart->TrendLinesDaily()[1]->LineWidth, 3);

  // Charted anew, everything reads back from the files and settings.dat.
  QFile settings(App::Get().SettingsFile());
  ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
  const Platform::Json stored = Platform::Json::parse(settings.readAll().toStdString());
  EXPECT_EQ(stored.at("lasttline").dump(), Platform::Json({{"color", lineText.toStdString()}, {"linewidth", 3}}).dump());
  EXPECT_EQ(stored.at("lastgruler").dump(),
            Platform::Json({{"color", ColorToText(rulerColour.rgb()).toStdString()}, {"linewidth", 2}}).dump());
  window->DisplaySecurity(5);
  window->DisplaySecurity(4);
  ASSERT_EQ(chart->Security()->ID, 4);
  ASSERT_EQ(chart->TrendLinesDaily().size(), 2u);
  EXPECT_EQ(chart->TrendLinesDaily()[0]->Color, lineText);
  EXPECT_EQ(chart->TrendLinesDaily()[0]->LineWidth, 3);
  EXPECT_TRUE(chart->TrendLinesDaily()[0]->Horizontal);
  ASSERT_EQ(chart->GainRulersDaily().size(), 1u);
  EXPECT_EQ(chart->GainRulersDaily()[0]->LineWidth, 2);
  ASSERT_EQ(chart->NotesDaily().size(), 1u);
  EXPECT_EQ(chart->NotesDaily()[0]->Text, "Support holds");

  // Empty space, between the level line and the ruler and right of both: the crosshair
  // and its button on the bar, on and off; no dialog.
  canvas->grab();
  const int64_t emptyRow = top + height * 3 / 10;
  for (bool shown : {true, false}) {
    SCOPED_TRACE(shown);
    WhileOpen<QDialog>([](QDialog* d) { d->close(); });
    DoubleClick(canvas, xOf(58), emptyRow + (shown ? 0 : 2));
    EXPECT_FALSE(opened);
    EXPECT_EQ(chart->CrosshairVisible(), shown);
    EXPECT_EQ(BarHighlights(), shown);
  }
  QCoreApplication::processEvents();
}
