// The Moving Average dialog driven as a user drives it: add mode, edit mode with its live
// preview, Apply, Cancel and the close box.
#include "chart/dialogs/window_moving_average.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <functional>

#include "kit/color_swatch.h"
#include "chart/dialogs/color_picker.h"
#include "chart_paint_fixture.h"
#include "modal_drive.h"
#include "support/base/scripted_ui.h"

using namespace ChartTestSupport;
using Platform::Json;
using Quorvant::IndicatorRef;
using Quorvant::WindowMovingAverage;

namespace {

// Counts the paints of a widget.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

QWidget* NextTabStop(QWidget* widget) {
  QWidget* next = widget->nextInFocusChain();
  while (next != widget && !(next->focusPolicy() & Qt::TabFocus)) next = next->nextInFocusChain();
  return next;
}

std::string Record(const char* type, int period, const QColor& color, int width) {
  Json record = Json::object();
  Quorvant::WriteMovingAverage(record, QByteArray(type) == "expma", period, color.rgb() & 0xFFFFFF, width);
  return record.dump();
}

class MovingAverageTest : public PaintTest {
 protected:
  void SetUp() override {
    SetPanes({{"candlesticks", 0.4}, {"heikinashi", 0.3}, {"trendcandles", 0.3}});
    overlays = std::make_shared<Json>(Json::parse(R"([{"type":"zigzag","percentage":5,"color":"0000FF"}])"));
    chart.SetIndicators(overlays);
    const Quorvant::SecurityPtr security = MakeSecurity(120);
    security->CalculateHeikinAshi();
    Chart(security);
  }
  void TearDown() override {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    PaintTest::TearDown();
  }

  // Shows the dialog modally and runs drive inside; drive must close it.
  void Exec(WindowMovingAverage* dialog, const std::function<void(WindowMovingAverage*)>& drive) {
    ExecDriven(dialog, drive);
  }

  // The chart's record at index in edit mode, in a dialog that is open.
  WindowMovingAverage* EditDialog(size_t index) {
    WindowMovingAverage* dialog = WindowMovingAverage::Get(&chart);
    dialog->SetIndicator(IndicatorRef{chart.Indicators(), index});
    EXPECT_EQ(WindowMovingAverage::Get(&chart), dialog) << "the same window, its item still set";
    return dialog;
  }

  static void Type(QLineEdit* field, const QString& text) {
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
  }

  TestSupport::ScopedScriptedUi ui;
  IndicatorListPtr overlays;
};

}  // namespace

TEST_F(MovingAverageTest, FormAsTheUserFirstSeesIt) {
  WindowMovingAverage* dialog = WindowMovingAverage::Get(&chart);
  EXPECT_EQ(dialog->windowTitle(), "Moving Average");
  EXPECT_EQ(dialog->size(), QSize(378, 386));
  EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize()) << "not resizable";
  EXPECT_EQ(dialog->parentWidget(), chart.window()) << "above the chart's window";
  struct Control {
    QWidget* widget;
    const char* name;
    QRect geometry;
  } controls[] = {
      {dialog->cmdApply(), "cmdApply", {238, 337, 120, 29}},
      {dialog->lblType(), "lblType", {20, 20, 160, 20}},
      {dialog->comType(), "comType", {192, 20, 166, 22}},
      {dialog->lblPeriod(), "lblPeriod", {20, 53, 160, 20}},
      {dialog->txtPeriod(), "txtPeriod", {192, 54, 80, 22}},
      {dialog->lblColor(), "lblColor", {20, 118, 160, 20}},
      {dialog->canColor(), "canColor", {192, 119, 50, 22}},
      {dialog->lblLineWidth(), "lblLineWidth", {20, 86, 160, 20}},
      {dialog->txtLineWidth(), "txtLineWidth", {192, 85, 80, 22}},
      {dialog->ColorPicker1(), "ColorPicker1", {20, 153, 338, 160}},
      {dialog->cmdCancel(), "cmdCancel", {106, 337, 120, 29}},
  };
  for (const Control& c : controls) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.widget->objectName(), c.name);
    EXPECT_EQ(c.widget->geometry(), c.geometry);
    EXPECT_TRUE(c.widget->isEnabled());
  }
  EXPECT_EQ(dialog->cmdApply()->text(), "Apply");
  EXPECT_EQ(dialog->cmdCancel()->text(), "Cancel");
  EXPECT_EQ(dialog->lblType()->text(), "Moving Average Type");
  EXPECT_TRUE(dialog->lblPeriod()->alignment() & Qt::AlignRight);
  ASSERT_EQ(dialog->comType()->count(), 2);
  EXPECT_EQ(dialog->comType()->itemText(0), "Simple");
  EXPECT_EQ(dialog->comType()->itemText(1), "Exponential");
  EXPECT_EQ(dialog->comType()->currentIndex(), 0);
  EXPECT_EQ(dialog->txtPeriod()->text(), "20");
  EXPECT_EQ(dialog->txtLineWidth()->text(), "1");
  EXPECT_EQ(dialog->MAColor(), QColor(0x00, 0xCC, 0x00));
  EXPECT_EQ(dialog->canColor()->Color(), QColor(0x00, 0xCC, 0x00));
  EXPECT_EQ(dialog->ColorPicker1()->SelectedColor(), QColor(0, 0, 0));
  EXPECT_EQ(dialog->ColorPicker1()->slideRed()->value(), 0);
  EXPECT_FALSE(dialog->Indicator().list) << "add mode";
  // Keyboard focus: from the type popup to the period field, then to the line width.
  EXPECT_EQ(NextTabStop(dialog->comType()), dialog->txtPeriod());
  EXPECT_EQ(NextTabStop(dialog->txtPeriod()), dialog->txtLineWidth());
  delete dialog;
}

TEST_F(MovingAverageTest, AddWithTheStartingValuesAppendsOneRecord) {
  QPointer<WindowMovingAverage> dialog = WindowMovingAverage::Get(&chart);
  Exec(dialog, [](WindowMovingAverage* d) {
    // Add mode previews nothing; changing and changing back leaves the starting values.
    d->comType()->setCurrentIndex(1);
    d->comType()->setCurrentIndex(0);
    QTest::mouseClick(d->cmdApply(), Qt::LeftButton);
  });
  ASSERT_EQ(overlays->size(), 2u);
  EXPECT_EQ((*overlays)[1].dump(), R"({"type":"simplema","period":20,"color":"00CC00","linewidth":1})");
  EXPECT_EQ((*overlays)[0]["type"], "zigzag") << "appended at the end";
  EXPECT_TRUE(ui->messages.empty()) << (ui->messages.empty() ? "" : ui->messages[0].text.toStdString());
  EXPECT_TRUE(dialog.isNull()) << "closed and discarded";
  // The new line is drawn on every price pane.
  auto g = Paint(900, 700);
  const Quorvant::ChartLayout& layout = *chart.View().layout;
  const std::pair<int64_t, int64_t> bands[] = {{layout.CandlesticksY1(), layout.CandlesticksY2()},
                                               {layout.HeikinAshiY1(), layout.HeikinAshiY2()},
                                               {layout.TrendCandlesY1(), layout.TrendCandlesY2()}};
  for (const auto& [top, bottom] : bands) {
    SCOPED_TRACE(top);
    int green = 0;
    for (const auto& op : OpsOf(*g, Quorvant::DrawOp::Line)) {
      const double y = op.rect.top();
      if (op.color == QColor(0x00, 0xCC, 0x00) && y >= top && y <= bottom) ++green;
    }
    EXPECT_GT(green, 10);
  }
}

TEST_F(MovingAverageTest, AddWithoutAChartedSecurityClosesAndAddsNothing) {
  chart.SetSecurity(nullptr);
  QPointer<WindowMovingAverage> dialog = WindowMovingAverage::Get(&chart);
  Exec(dialog, [](WindowMovingAverage* d) { d->cmdApply()->click(); });
  EXPECT_EQ(overlays->size(), 1u);
  EXPECT_TRUE(dialog.isNull());
}

TEST_F(MovingAverageTest, ApplyRefusesAShortPeriodFirstThenANarrowLine) {
  struct Case {
    const char* period;
    const char* width;
    const char* title;  // nullptr: accepted
    const char* text;
  } cases[] = {
      {"", "1", "Invalid Period", "Period value needs to be equal to or greater than 2."},
      {"1", "1", "Invalid Period", "Period value needs to be equal to or greater than 2."},
      {"1", "0", "Invalid Period", "Period value needs to be equal to or greater than 2."},
      {"2", "0", "Invalid Line Width", "Line width needs to be equal to or greater than 1."},
      {"2", "", "Invalid Line Width", "Line width needs to be equal to or greater than 1."},
      {"2", "1", nullptr, nullptr},
      {"99999", "99", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.period) + " / " + c.width);
    ui->messages.clear();
    const size_t before = overlays->size();
    QPointer<WindowMovingAverage> dialog = WindowMovingAverage::Get(&chart);
    bool openAfterApply = false;
    Exec(dialog, [&](WindowMovingAverage* d) {
      Type(d->txtPeriod(), c.period);
      Type(d->txtLineWidth(), c.width);
      QTest::mouseClick(d->cmdApply(), Qt::LeftButton);
      openAfterApply = d->isVisible();
      if (openAfterApply) {
        EXPECT_EQ(d->txtPeriod()->text(), c.period) << "what was typed stays";
        EXPECT_EQ(d->txtLineWidth()->text(), c.width);
        d->cmdCancel()->click();
      }
    });
    if (c.title) {
      EXPECT_TRUE(openAfterApply);
      ASSERT_EQ(ui->messages.size(), 1u);
      EXPECT_EQ(ui->messages[0].title, c.title);
      EXPECT_EQ(ui->messages[0].text, c.text);
      EXPECT_EQ(ui->messages[0].icon, Platform::MessageIcon::Stop);
      EXPECT_EQ(ui->messages[0].buttons, QStringList({"OK"}));
      EXPECT_EQ(overlays->size(), before);
    } else {
      EXPECT_FALSE(openAfterApply);
      EXPECT_TRUE(ui->messages.empty());
      ASSERT_EQ(overlays->size(), before + 1);
      EXPECT_EQ(overlays->back()["period"], std::stoll(c.period));
      EXPECT_EQ(overlays->back()["linewidth"], std::stoll(c.width));
    }
  }
}

TEST_F(MovingAverageTest, EditPreviewsEveryChangeAndEveryCloseButApplyRevertsIt) {
  const char* original = R"({"type":"simplema","period":20,"color":"00CC00","linewidth":1})";
  struct Case {
    const char* name;
    std::function<void(WindowMovingAverage*)> close;
    bool kept;
  };
  const std::vector<Case> cases = {
      {"Cancel", [](WindowMovingAverage* d) { QTest::mouseClick(d->cmdCancel(), Qt::LeftButton); }, false},
      {"the close box", [](WindowMovingAverage* d) { d->close(); }, false},
      {"Apply", [](WindowMovingAverage* d) { QTest::mouseClick(d->cmdApply(), Qt::LeftButton); }, true},
  };
  // A reddish pixel of the shipped wheel, then its green part a page lower.
  const QPoint wheel(150, 80);
  const QColor picked = Quorvant::imgColorWheel()->pixelColor(wheel);
  const QColor sliderMade(picked.red(), picked.green() - 20, picked.blue());
  ASSERT_GE(picked.green(), 20);
  chart.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
  PaintCounter canvas(chart.canChart());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    overlays->push_back(Json::parse(original));
    const size_t index = overlays->size() - 1;
    const size_t count = overlays->size();
    WindowMovingAverage* dialog = EditDialog(index);
    Exec(dialog, [&](WindowMovingAverage* d) {
      EXPECT_EQ((*overlays)[index].dump(), original) << "loading writes nothing";
      // Each change shows at once: the record holds all four keys and the canvas has
      // painted before the handler returned.
      struct Step {
        const char* name;
        std::function<void()> change;
        std::string record;
      };
      const QColor green(0x00, 0xCC, 0x00);
      const std::vector<Step> steps = {
          {"type",
           [d] {
             d->comType()->setFocus();
             QTest::keyClick(d->comType(), Qt::Key_Down);
           },
           Record("expma", 20, green, 1)},
          {"period", [d] { QTest::keyClick(d->txtPeriod(), Qt::Key_5); }, Record("expma", 205, green, 1)},
          {"period cleared", [d] { d->txtPeriod()->clear(); }, Record("expma", 0, green, 1)},
          {"period typed", [d] { QTest::keyClicks(d->txtPeriod(), "50"); }, Record("expma", 50, green, 1)},
          {"width", [d] { Type(d->txtLineWidth(), "2"); }, Record("expma", 50, green, 2)},
          {"colour on the wheel",
           [d, wheel] { QTest::mousePress(d->ColorPicker1()->canColorWheel(), Qt::LeftButton, {}, wheel); },
           Record("expma", 50, picked, 2)},
          {"one slider", [d] { QTest::keyClick(d->ColorPicker1()->slideGreen(), Qt::Key_PageDown); },
           Record("expma", 50, sliderMade, 2)},
      };
      for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        const int paints = canvas.paints;
        s.change();
        EXPECT_EQ((*overlays)[index].dump(), s.record);
        EXPECT_GT(canvas.paints, paints);
      }
      EXPECT_EQ(d->canColor()->Color(), sliderMade) << "the swatch follows the picker";
      c.close(d);
    });
    EXPECT_EQ(overlays->size(), count) << "an edit appends nothing";
    EXPECT_EQ((*overlays)[index].dump(), c.kept ? Record("expma", 50, sliderMade, 2) : original);
  }
}

TEST_F(MovingAverageTest, LoadingReadsDefaultsAndTheRevertRestoresTheRecordExactly) {
  struct Case {
    const char* record;
    int row;  // the popup row after loading; it starts at Exponential
    const char* period;
    QColor color;
    const char* width;
  } cases[] = {
      {R"({"type":"simplema","period":20,"color":"ff8000","linewidth":3})", 0, "20", QColor(0xFF, 0x80, 0x00), "3"},
      {R"({"type":"simplema"})", 0, "0", QColor(0, 0, 0), "1"},
      {R"({"type":"expma","period":12.5,"color":"#00CC00","note":"kept"})", 1, "12", QColor(0, 0, 0), "1"},
      {R"({"linewidth":4,"type":"bands","period":"30"})", 1, "30", QColor(0, 0, 0), "4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    overlays->push_back(Json::parse(c.record));
    const size_t index = overlays->size() - 1;
    WindowMovingAverage* dialog = WindowMovingAverage::Get(&chart);
    dialog->comType()->setCurrentIndex(1);
    dialog->SetIndicator(IndicatorRef{overlays, index});
    EXPECT_EQ((*overlays)[index].dump(), c.record) << "loading writes nothing";
    EXPECT_EQ(dialog->comType()->currentIndex(), c.row);
    EXPECT_EQ(dialog->txtPeriod()->text(), c.period);
    EXPECT_EQ(dialog->MAColor(), c.color);
    EXPECT_EQ(dialog->canColor()->Color(), c.color);
    EXPECT_EQ(dialog->ColorPicker1()->SelectedColor(), c.color);
    EXPECT_EQ(dialog->txtLineWidth()->text(), c.width);
    // The first change writes all four keys; the close gives back the record as loaded,
    // without the keys it lacked.
    Exec(dialog, [](WindowMovingAverage* d) {
      QTest::keyClicks(d->txtLineWidth(), "9");
      d->close();
    });
    EXPECT_EQ((*overlays)[index].dump(), c.record);
  }
}

TEST_F(MovingAverageTest, ReopenedDialogStartsFromItsDefaults) {
  overlays->push_back(Json::parse(R"({"type":"expma","period":50,"color":"FF0000","linewidth":3})"));
  WindowMovingAverage* first = EditDialog(1);
  Exec(first, [](WindowMovingAverage* d) { d->cmdCancel()->click(); });
  WindowMovingAverage* again = WindowMovingAverage::Get(&chart);
  EXPECT_FALSE(again->Indicator().list) << "add mode";
  EXPECT_EQ(again->comType()->currentText(), "Simple");
  EXPECT_EQ(again->txtPeriod()->text(), "20");
  EXPECT_EQ(again->txtLineWidth()->text(), "1");
  EXPECT_EQ(again->MAColor(), QColor(0x00, 0xCC, 0x00));
  EXPECT_THROW(again->SetIndicator(IndicatorRef{overlays, 9}), std::invalid_argument);
  EXPECT_FALSE(again->Indicator().list) << "a refused item leaves add mode";
  delete again;
}

TEST_F(MovingAverageTest, ReturnAndEscapePressNoButton) {
  overlays->push_back(Json::parse(R"({"type":"simplema","period":20,"color":"00CC00","linewidth":1})"));
  WindowMovingAverage* dialog = EditDialog(1);
  Exec(dialog, [](WindowMovingAverage* d) {
    for (QWidget* focus : std::initializer_list<QWidget*>{d->txtPeriod(), d->cmdApply(), d->cmdCancel()}) {
      focus->setFocus();
      for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) QTest::keyClick(focus, key);
    }
    EXPECT_TRUE(d->isVisible());
    QTest::keyClick(d->txtPeriod(), Qt::Key_7);
    d->close();
  });
  EXPECT_EQ(overlays->size(), 2u);
  EXPECT_EQ((*overlays)[1]["period"], 20) << "nothing applied, the close reverted";
}
