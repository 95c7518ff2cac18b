#pragma once
// The drawing dialogs driven as a user drives them, over the drawing-editing chart: a
// dialog shown modally with a drive run inside its loop, typing, a colour picked on the
// wheel, and the drawing files and settings.dat as they stand.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <functional>
#include <vector>

#include "app/app.h"
#include "chart/dialogs/color_picker.h"
#include "chart_drawing_fixture.h"
#include "modal_drive.h"

namespace ChartTestSupport {

class DrawingDialogTest : public DrawingEditTest {
 protected:
  void TearDown() override {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    DrawingEditTest::TearDown();
  }

 public:
  // Runs drive on the modal dialog that the next call opens; drive must close it.
  template <class Dialog>
  static void WhileModal(const std::function<void(Dialog*)>& drive) {
    QTimer::singleShot(0, [drive] {
      QPointer<Dialog> open = qobject_cast<Dialog*>(QApplication::activeModalWidget());
      if (!open) {
        ADD_FAILURE() << "no such dialog is open";
        if (QWidget* other = QApplication::activeModalWidget()) other->close();
        return;
      }
      drive(open);
      if (open && open->isVisible()) {
        ADD_FAILURE() << "the drive left the dialog open";
        open->done(0);
      }
    });
  }

  static void Type(QLineEdit* field, const QString& text) {
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
  }

  // A reddish pixel of the program's colour wheel, and its colour.
  static QPoint WheelPoint() { return {150, 80}; }
  static QColor WheelColor() { return Quorvant::imgColorWheel()->pixelColor(WheelPoint()); }
  static void PickOnWheel(Quorvant::ColorPicker* picker) {
    QTest::mousePress(picker->canColorWheel(), Qt::LeftButton, {}, WheelPoint());
  }

  // The charted security's nine drawing files: trendlines, gain rulers, notes, each day,
  // week, month.
  std::vector<QByteArray> Files() const {
    std::vector<QByteArray> files;
    for (auto kind : {Quorvant::DrawingKind::Trendlines, Quorvant::DrawingKind::GainRulers, Quorvant::DrawingKind::Notes})
      for (auto period : {Quorvant::DrawingPeriod::Day, Quorvant::DrawingPeriod::Week, Quorvant::DrawingPeriod::Month})
        files.push_back(FileText(*chart.Security(), kind, period));
    return files;
  }
  // The three files of the kind as the chart's lists would be written now.
  std::vector<QByteArray> TrendlineTexts() const {
    return {Quorvant::DrawingListText(chart.TrendLinesDaily()), Quorvant::DrawingListText(chart.TrendLinesWeekly()),
            Quorvant::DrawingListText(chart.TrendLinesMonthly())};
  }
  std::vector<QByteArray> GainRulerTexts() const {
    return {Quorvant::DrawingListText(chart.GainRulersDaily()), Quorvant::DrawingListText(chart.GainRulersWeekly()),
            Quorvant::DrawingListText(chart.GainRulersMonthly())};
  }
  std::vector<QByteArray> NoteTexts() const {
    return {Quorvant::DrawingListText(chart.NotesDaily()), Quorvant::DrawingListText(chart.NotesWeekly()),
            Quorvant::DrawingListText(chart.NotesMonthly())};
  }
  // The files of one kind out of Files(): 0 trendlines, 1 gain rulers, 2 notes.
  static std::vector<QByteArray> KindOf(const std::vector<QByteArray>& files, size_t kind) {
    return {files.begin() + static_cast<std::ptrdiff_t>(kind * 3),
            files.begin() + static_cast<std::ptrdiff_t>(kind * 3 + 3)};
  }
  // Every list of the chart saved as it stands, so each file holds something of its own.
  void SaveAll() {
    const auto& db = *Quorvant::App::Get().DB();
    const Quorvant::Security* security = chart.Security().get();
    ASSERT_TRUE(db.SaveTrendlines(security, chart.TrendLinesDaily(), chart.TrendLinesWeekly(), chart.TrendLinesMonthly()));
    ASSERT_TRUE(db.SaveGainRulers(security, chart.GainRulersDaily(), chart.GainRulersWeekly(), chart.GainRulersMonthly()));
    ASSERT_TRUE(db.SaveNotes(security, chart.NotesDaily(), chart.NotesWeekly(), chart.NotesMonthly()));
  }

  static QByteArray SettingsFileText() {
    QFile file(Quorvant::App::Get().SettingsFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }
  // The settings value of key as stored, "null" when missing.
  static std::string Setting(const char* key) {
    const Platform::Json* value = Platform::Settings::Get().Find(key);
    return value ? value->dump() : "null";
  }
};

// A control of a form: its name and its place on the window.
struct FormControl {
  QWidget* widget;
  const char* name;
  QRect geometry;
};

// A drawing dialog's window (its title, its fixed 378 x 320 size, centred over the chart's
// window) and each control's name and place.
inline void ExpectForm(QWidget* dialog, QWidget* chartWindow, const char* title,
                       std::initializer_list<FormControl> controls) {
  EXPECT_EQ(dialog->windowTitle(), title);
  EXPECT_EQ(dialog->size(), QSize(378, 320));
  EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize()) << "not resizable";
  EXPECT_EQ(dialog->parentWidget(), chartWindow);
  for (const FormControl& c : controls) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.widget->objectName(), c.name);
    EXPECT_EQ(c.widget->geometry(), c.geometry);
  }
}

// The widgets that take the keyboard focus, in Tab order from first.
inline std::vector<QWidget*> TabChain(QWidget* first) {
  std::vector<QWidget*> chain{first};
  for (QWidget* next = first->nextInFocusChain(); next != first; next = next->nextInFocusChain())
    if ((next->focusPolicy() & Qt::TabFocus) && next->isEnabled()) chain.push_back(next);
  return chain;
}

}  // namespace ChartTestSupport
