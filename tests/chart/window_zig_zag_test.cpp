// The ZigZag dialog driven as a user drives it: its form, adding, editing a record of the
// chart in place, the checks of the two fields, the colour chooser and the close box.
#include "chart/dialogs/window_zig_zag.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "kit/color_swatch.h"
#include "chart_paint_fixture.h"
#include "drawing_dialog_fixture.h"
#include "modal_drive.h"
#include "support/base/scripted_ui.h"

using namespace ChartTestSupport;
using Platform::Json;
using Quorvant::IndicatorRef;
using Quorvant::WindowZigZag;

namespace {

// A chart with one candlestick pane and an indicator list that already holds a moving average at
// index 0. A zigzag put in by a test therefore lands at index 1 or later, and a dialog that
// replaced the list or wrote to its first record would be noticed.
class ZigZagTest : public PaintTest {
 protected:
  void SetUp() override {
    SetPanes({{"candlesticks", 1}});
    overlays = std::make_shared<Json>(Json::parse(R"([{"type":"simplema","period":20}])"));
    // The chart shares this list and gets no copy, so the tests read through overlays what the
    // dialog has written.
    chart.SetIndicators(overlays);
    Chart(MakeSecurity(120));
  }
  void TearDown() override {
    // An object given to deleteLater waits for an event loop to destroy it. Sending those events
    // here ends closed dialogs before the base class takes the chart down.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    PaintTest::TearDown();
  }

  // The chart's record at index loaded into the open dialog.
  WindowZigZag* EditDialog(size_t index) {
    WindowZigZag* dialog = WindowZigZag::Get(&chart);
    // The record is named by its list and index, so the reference still holds after the list has
    // grown and moved its records in memory.
    dialog->SetIndicator(IndicatorRef{chart.Indicators(), index});
    EXPECT_EQ(WindowZigZag::Get(&chart), dialog) << "the same window, its record still set";
    return dialog;
  }

  // Records the message boxes and colour choosers that the dialog opens, and answers the choosers
  // from colorAnswers.
  TestSupport::ScopedScriptedUi ui;
  IndicatorListPtr overlays;
};

}  // namespace

TEST_F(ZigZagTest, FormAsTheUserFirstSeesIt) {
  WindowZigZag* dialog = WindowZigZag::Get(&chart);
  EXPECT_EQ(dialog->windowTitle(), "ZigZag");
  EXPECT_EQ(dialog->size(), QSize(296, 167));
  EXPECT_EQ(dialog->minimumSize(), QSize(64, 64)) << "resizable";
  EXPECT_EQ(dialog->maximumSize(), QSize(32000, 32000));
  EXPECT_EQ(dialog->parentWidget(), chart.window());
  const std::vector<FormControl> controls = {
      {dialog->cmdAdd(), "cmdAdd", {156, 118, 120, 29}},
      {dialog->lblPercentage(), "lblPercentage", {20, 21, 124, 20}},
      {dialog->txtPercentage(), "txtPercentage", {156, 20, 80, 22}},
      {dialog->lblColor(), "lblColor", {20, 53, 124, 20}},
      {dialog->canColor(), "canColor", {156, 53, 50, 22}},
      {dialog->lblLineWidth(), "lblLineWidth", {20, 85, 124, 20}},
      {dialog->txtLineWidth(), "txtLineWidth", {156, 84, 80, 22}},
  };
  // Every control keeps its place and size however the window is sized.
  for (const QSize size : {QSize(296, 167), QSize(700, 500), QSize(64, 64)}) {
    SCOPED_TRACE(size.width());
    // At 64 by 64 the button at 156,118 lies wholly outside the window and still must not be moved
    // or shrunk.
    dialog->resize(size);
    for (const FormControl& c : controls) {
      SCOPED_TRACE(c.name);
      EXPECT_EQ(c.widget->objectName(), c.name);
      EXPECT_EQ(c.widget->geometry(), c.geometry);
    }
  }
  EXPECT_EQ(dialog->cmdAdd()->text(), "Add");
  EXPECT_EQ(dialog->lblPercentage()->text(), "Percentage");
  EXPECT_EQ(dialog->lblColor()->text(), "Color");
  EXPECT_EQ(dialog->lblLineWidth()->text(), "Line Width");
  for (QLabel* label : {dialog->lblPercentage(), dialog->lblColor(), dialog->lblLineWidth()})
    EXPECT_TRUE(label->alignment() & Qt::AlignRight) << label->objectName().toStdString();
  EXPECT_EQ(dialog->txtPercentage()->text(), "4");
  EXPECT_EQ(dialog->txtLineWidth()->text(), "1");
  EXPECT_EQ(dialog->SLColor(), QColor(0, 0, 0));
  EXPECT_EQ(dialog->canColor()->Color(), QColor(0, 0, 0));
  EXPECT_FALSE(dialog->Indicator().list) << "add mode";
  // Without a focus policy the swatch is reached by the mouse alone, which is why the tab chain
  // below goes from one field straight to the other.
  EXPECT_EQ(dialog->canColor()->focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(TabChain(dialog->cmdAdd()),
            (std::vector<QWidget*>{dialog->cmdAdd(), dialog->txtPercentage(), dialog->txtLineWidth()}));
  // Five digits and two, nothing else.
  for (const auto& [field, typed, kept] : {std::tuple{dialog->txtPercentage(), "12a.3-456789", "12345"},
                                           std::tuple{dialog->txtLineWidth(), "9.87", "98"}}) {
    // Emptied first, because the starting 4 or 1 would use up one of the digits allowed. Of
    // 12a.3-456789 the digits 1 to 5 are kept and 6 to 9 find no room; of 9.87 the point is
    // dropped and the 7 is one too many.
    field->clear();
    QTest::keyClicks(field, typed);
    EXPECT_EQ(field->text(), kept);
  }
  delete dialog;
}

TEST_F(ZigZagTest, AddAppendsANewRecordAndRefusesABadPercentageFirstThenABadWidth) {
  // The percentage is checked before the width and the first failure ends the attempt, so the row
  // with both at 0 expects a single box, about the percentage.
  struct Row {
    const char* name;
    const char* percentage;
    const char* width;
    const char* refusal;  // the box's title, or null when the record is added
    const char* added;
  };
  const std::vector<Row> rows = {
      {"the starting values", "4", "1", nullptr,
       R"({"type":"zigzag","percentage":4,"color":"000000","linewidth":1})"},
      {"typed values", "12", "3", nullptr, R"({"type":"zigzag","percentage":12,"color":"000000","linewidth":3})"},
      {"percentage 0", "0", "1", "Invalid Percentage", nullptr},
      {"percentage 00", "00", "1", "Invalid Percentage", nullptr},
      {"no percentage", "", "1", "Invalid Percentage", nullptr},
      {"width 0", "4", "0", "Invalid Line Width", nullptr},
      {"no width", "4", "", "Invalid Line Width", nullptr},
      {"both 0: only the percentage is named", "0", "0", "Invalid Percentage", nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The list keeps the records added by earlier rows, so growth is measured from here and not
    // from a fixed size.
    const size_t before = overlays->size();
    ui->messages.clear();
    bool stayedOpen = false;
    ExecDriven<WindowZigZag>(WindowZigZag::Get(&chart), [&](WindowZigZag* d) {
      DrawingDialogTest::Type(d->txtPercentage(), row.percentage);
      DrawingDialogTest::Type(d->txtLineWidth(), row.width);
      d->cmdAdd()->click();
      // Taken inside the run, as the dialog must not be touched after it. A refusal leaves it
      // open, and then the driver has to close it for the run to end.
      stayedOpen = d->isVisible();
      if (stayedOpen) {
        EXPECT_EQ(d->txtPercentage()->text(), row.percentage) << "the typed text is kept";
        d->close();
      }
    });
    EXPECT_EQ(stayedOpen, row.refusal != nullptr);
    if (row.refusal) {
      ASSERT_EQ(ui->messages.size(), 1u);
      EXPECT_EQ(ui->messages[0].title, row.refusal);
      EXPECT_EQ(ui->messages[0].icon, Platform::MessageIcon::Stop);
      EXPECT_EQ(ui->messages[0].text, QString(row.refusal) == "Invalid Percentage"
                                          ? "Percentage needs to be a positive value."
                                          : "Line width needs to be equal to or greater than 1.");
      EXPECT_EQ(overlays->size(), before);
    } else {
      EXPECT_TRUE(ui->messages.empty());
      ASSERT_EQ(overlays->size(), before + 1);
      // Compared as text, so the order of the keys counts as well: type, percentage, color,
      // linewidth. The numbers have to be numbers and not the text of the fields.
      EXPECT_EQ(overlays->back().dump(), row.added);
    }
  }
  // Without a charted security the dialog closes and adds nothing.
  Chart(nullptr);
  const std::string kept = overlays->dump();
  // The fields hold their valid starting values, so nothing but the missing security can keep the
  // record out. The driver calls no close(); the button has to end the run by itself.
  ExecDriven<WindowZigZag>(WindowZigZag::Get(&chart), [](WindowZigZag* d) { d->cmdAdd()->click(); });
  EXPECT_EQ(overlays->dump(), kept);
}

TEST_F(ZigZagTest, EditLoadsTheRecordAndUpdateWritesIntoItInPlace) {
  // What is shown and what is written can differ. 2.5 is shown whole but written as 2, text such
  // as "6" becomes a number, and 1e30 is held at 4294967295, the largest unsigned 32-bit value.
  // Missing or unreadable parts take the form's start values: 4, black and 1.
  struct Row {
    const char* name;
    const char* record;
    const char* percentage;  // shown
    QColor color;            // shown
    const char* width;       // shown
    const char* typedWidth;  // then typed, or null
    const char* written;
  };
  const std::vector<Row> rows = {
      {"all keys", R"({"type":"zigzag","percentage":7,"color":"FF0000","linewidth":3})", "7", QColor(255, 0, 0), "3",
       "5", R"({"type":"zigzag","percentage":7,"color":"FF0000","linewidth":5})"},
      {"no colour, no width, no percentage, another key kept", R"({"type":"ZigZag","note":"mine"})", "4",
       QColor(0, 0, 0), "1", nullptr,
       R"({"type":"zigzag","note":"mine","percentage":4,"color":"000000","linewidth":1})"},
      {"a fraction and a colour that is no colour", R"({"type":"zigzag","percentage":2.5,"color":"red","linewidth":2})",
       "2.5", QColor(0, 0, 0), "2", nullptr,
       R"({"type":"zigzag","percentage":2,"color":"000000","linewidth":2})"},
      {"lower-case digits and a width held as text", R"({"type":"zigzag","percentage":"6","color":"00cc00",)"
       R"("linewidth":"4"})", "6", QColor(0, 0xCC, 0), "4", nullptr,
       R"({"type":"zigzag","percentage":6,"color":"00CC00","linewidth":4})"},
      {"a percentage beyond what the record keeps", R"({"type":"zigzag","percentage":1e30})", "1e+30",
       QColor(0, 0, 0), "1", nullptr, R"({"type":"zigzag","percentage":4294967295,"color":"000000","linewidth":1})"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    overlays->push_back(Json::parse(row.record));
    const size_t index = overlays->size() - 1;
    const size_t count = overlays->size();
    WindowZigZag* dialog = EditDialog(index);
    // Loaded text is not held to the five digits that typing is: 2.5 and 1e+30 stand in the field
    // as they are.
    EXPECT_EQ(dialog->txtPercentage()->text(), row.percentage);
    EXPECT_EQ(dialog->SLColor(), row.color);
    EXPECT_EQ(dialog->canColor()->Color(), row.color);
    EXPECT_EQ(dialog->txtLineWidth()->text(), row.width);
    EXPECT_EQ(dialog->cmdAdd()->text(), "Update");
    // Both sides go through the parser, so the spacing of the row's text plays no part; a key
    // added or changed by loading would.
    EXPECT_EQ((*overlays)[index].dump(), Json::parse(row.record).dump()) << "loading writes nothing";
    const int64_t requests = chart.RepaintRequests();
    ExecDriven<WindowZigZag>(dialog, [&](WindowZigZag* d) {
      if (row.typedWidth) DrawingDialogTest::Type(d->txtLineWidth(), row.typedWidth);
      d->cmdAdd()->click();
    });
    EXPECT_EQ(overlays->size(), count) << "nothing appended";
    // Keys the record already had keep their places, foreign ones such as note included, and
    // missing keys are put at the end.
    EXPECT_EQ((*overlays)[index].dump(), row.written);
    EXPECT_GT(chart.RepaintRequests(), requests) << "the chart draws it anew";
  }
  // The list holds six records by now, one from SetUp and five from the rows, so index 99 is past
  // its end.
  EXPECT_THROW(WindowZigZag::Get(&chart)->SetIndicator(IndicatorRef{overlays, 99}), std::invalid_argument);
  EXPECT_FALSE(WindowZigZag::Get(&chart)->Indicator().list) << "a refused record leaves add mode";
  delete WindowZigZag::Get(&chart);
}

TEST_F(ZigZagTest, TheSwatchOpensTheColourChooserAndOnlyUpdateWritesTheColour) {
  overlays->push_back(Json::parse(R"({"type":"zigzag","percentage":5,"color":"0000FF","linewidth":1})"));
  // Chosen, then cancelled: the swatch keeps the chosen colour; the close box writes nothing.
  ui->colorAnswers = {QColor(10, 20, 30), std::nullopt};
  // Index 1 is the zigzag just added, behind the moving average from SetUp.
  ExecDriven<WindowZigZag>(EditDialog(1), [](WindowZigZag* d) {
    QTest::mouseClick(d->canColor(), Qt::LeftButton);
    EXPECT_EQ(d->SLColor(), QColor(10, 20, 30));
    EXPECT_EQ(d->canColor()->Color(), QColor(10, 20, 30));
    QTest::mouseClick(d->canColor(), Qt::LeftButton);
    EXPECT_EQ(d->SLColor(), QColor(10, 20, 30)) << "a cancelled chooser changes nothing";
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) QTest::keyClick(d->txtPercentage(), key);
    EXPECT_TRUE(d->isVisible()) << "no key presses a button";
    d->close();
  });
  ASSERT_EQ(ui->colors.size(), 2u);
  EXPECT_EQ(ui->colors[0].title, "Select a Color");
  EXPECT_EQ(ui->colors[0].initial, QColor(0, 0, 0xFF)) << "from the record's colour";
  // The second chooser starts from the colour just picked and not from the record, which still
  // holds 0000FF.
  EXPECT_EQ(ui->colors[1].initial, QColor(10, 20, 30));
  EXPECT_EQ((*overlays)[1]["color"], "0000FF") << "the close box writes nothing";

  ui->colorAnswers = {QColor(0xAB, 0xCD, 0xEF, 90)};
  // The earlier dialog was closed, so this one loads the record afresh and the pick of 10, 20, 30
  // is gone.
  ExecDriven<WindowZigZag>(EditDialog(1), [](WindowZigZag* d) {
    QTest::mouseClick(d->canColor(), Qt::LeftButton);
    d->cmdAdd()->click();
  });
  EXPECT_EQ((*overlays)[1]["color"], "ABCDEF") << "opaque, six digits";

  // In add mode a colour picked and the close box add nothing.
  ui->colorAnswers = {QColor(1, 2, 3)};
  ExecDriven<WindowZigZag>(WindowZigZag::Get(&chart), [](WindowZigZag* d) {
    QTest::mouseClick(d->canColor(), Qt::LeftButton);
    d->close();
  });
  // The moving average and the one zigzag of this test.
  EXPECT_EQ(overlays->size(), 2u);
  WindowZigZag* again = WindowZigZag::Get(&chart);
  EXPECT_EQ(again->SLColor(), QColor(0, 0, 0)) << "a new dialog starts from the form";
  EXPECT_EQ(again->cmdAdd()->text(), "Add");
  delete again;
}
