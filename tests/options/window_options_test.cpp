// The Options dialog driven as a user drives it: opening, typing, Reset, OK, Cancel and the
// close box, with what reaches the settings, settings.dat and the chart.
#include "options/window_options.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <optional>

#include "app/app.h"
#include "chart_core/chart_layout.h"
#include "core/oscillators.h"
#include "core/series.h"
#include "options_window_fixture.h"

using namespace ChartTestSupport;
using namespace OptionsTestSupport;
using Platform::Json;
using Quorvant::WindowOptions;

namespace {

using Texts = std::vector<QString>;

// Sets up a charted security with an RSI and a stochastic pane, so that a test can follow a period
// from its field through the settings and the file to the recomputed series.
class OptionsTest : public OptionsWindowTest<WindowOptions> {
 protected:
  void SetUp() override {
    OptionsWindowTest::SetUp();
    // The order fixes the indexes given to PaneSeries: 1 is the RSI and 2 the stochastic. The
    // shares add up to 1.
    SetPanes({{"candlesticks", 0.5}, {"rsi", 0.25}, {"stochastic", 0.25}});
    security = MakeSecurity(120);
    Chart(security);
  }

  // Every expected Texts list follows this order: maximum periods, stochastic period and
  // smoothing, RSI, RMI, RMI lookback. The keys that OK adds to an empty settings file come in the
  // same order.
  static Texts FieldTexts(WindowOptions* w) {
    Texts texts;
    for (QLineEdit* f : {w->txtData_AEMaximumPeriods(), w->txtStochastic_Period(), w->txtStochastic_SmoothPeriod(),
                         w->txtRSI_Period(), w->txtRMI_Period(), w->txtRMI_LookbackPeriod()})
      texts.push_back(f->text());
    return texts;
  }

  // The reference points into the current layout. OK puts another layout in place, so call this
  // again after each OK instead of keeping the result.
  const Quorvant::Series& PaneSeries(int pane) {
    return chart.View().layout->Data.at(pane)->GetArray(0);
  }

  // Kept so that tests can compute the expected indicators from the same prices as the chart.
  Quorvant::SecurityPtr security;
};

}  // namespace

TEST_F(OptionsTest, FormAsTheUserFirstSeesIt) {
  WindowOptions* w = Open();
  EXPECT_EQ(w->windowTitle(), "Options");
  EXPECT_EQ(w->size(), QSize(506, 320));
  EXPECT_EQ(w->minimumSize(), w->maximumSize()) << "not resizable";
  w->show();
  QTabWidget* tabs = w->tabOptions();
  ASSERT_EQ(tabs->count(), 4);
  EXPECT_EQ(tabs->tabText(0), "Data");
  EXPECT_EQ(tabs->tabText(1), "Stochastic");
  EXPECT_EQ(tabs->tabText(2), "RSI");
  EXPECT_EQ(tabs->tabText(3), "RMI");
  EXPECT_EQ(tabs->currentIndex(), 0);
  EXPECT_EQ(InWindow(tabs), QRect(20, 20, 466, 239));

  // The third column is 0 for a control outside the tabs, otherwise the tab's index plus one. OK
  // ends at 366 + 120 = 486, level with the right edge of the tabs at 20 + 466.
  const FormControl controls[] = {
      {"cmdDataReset", "QPushButton", 1, "Reset", {259, 91, 120, 29}},
      {"lblData_AEMaximumPeriods", "QLabel", 1, "Voderov Izavar Maximum Periods", {40, 59, 207, 20}},
      {"txtData_AEMaximumPeriods", "QLineEdit", 1, "1000", {259, 58, 101, 22}},
      {"txtStochastic_Period", "QLineEdit", 2, "14", {150, 58, 101, 22}},
      {"lblStochastic_Period", "QLabel", 2, "Period", {40, 59, 98, 20}},
      {"txtStochastic_SmoothPeriod", "QLineEdit", 2, "4", {150, 92, 101, 22}},
      {"lblStochastic_SmoothPeriod", "QLabel", 2, "Smooth Period", {40, 93, 98, 20}},
      {"cmdStochasticReset", "QPushButton", 2, "Reset", {150, 126, 120, 29}},
      {"txtRSI_Period", "QLineEdit", 3, "9", {150, 58, 101, 22}},
      {"lblRSI_Period", "QLabel", 3, "Period", {40, 59, 98, 20}},
      {"cmdRSIReset", "QPushButton", 3, "Reset", {150, 92, 120, 29}},
      {"txtRMI_Period", "QLineEdit", 4, "9", {160, 58, 101, 22}},
      {"lblRMI_Period", "QLabel", 4, "Period", {40, 59, 108, 20}},
      {"cmdRMIReset", "QPushButton", 4, "Reset", {160, 125, 120, 29}},
      {"txtRMI_LookbackPeriod", "QLineEdit", 4, "5", {160, 92, 101, 22}},
      {"lblRMI_LookbackPeriod", "QLabel", 4, "Lookback Period", {40, 93, 108, 20}},
      {"cmdOK", "QPushButton", 0, "OK", {366, 271, 120, 29}},
      {"cmdCancel", "QPushButton", 0, "Cancel", {234, 271, 120, 29}},
      {"canHalvorsk1", "QLabel", 0, "", {20, 268, 123, 32}},
  };
  for (const FormControl& c : controls) ExpectFormControl(w, tabs, c);
  EXPECT_FALSE(w->canHalvorsk1()->pixmap().isNull()) << "the product logo";
  EXPECT_EQ(w->canHalvorsk1()->pixmap().size(), QSize(123, 32));
}

TEST_F(OptionsTest, TabOrderPageByPage) {
  WindowOptions* w = Open();
  w->show();
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  // The order is not the visual one throughout: on the RMI page Reset comes between the two
  // fields, although it sits below both of them.
  struct Case {
    int page;
    std::vector<std::string> order;  // from the tab strip on, until it has the focus again
  } cases[] = {
      {0, {"txtData_AEMaximumPeriods", "cmdDataReset", "cmdOK", "cmdCancel"}},
      {1, {"txtStochastic_Period", "txtStochastic_SmoothPeriod", "cmdStochasticReset", "cmdOK", "cmdCancel"}},
      {2, {"txtRSI_Period", "cmdRSIReset", "cmdOK", "cmdCancel"}},
      {3, {"txtRMI_Period", "cmdRMIReset", "txtRMI_LookbackPeriod", "cmdOK", "cmdCancel"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    EXPECT_EQ(TabChain(w->tabOptions(), c.page), c.order);
  }
}

// A key absent from the settings shows its default, while a stored 0 counts as a value and shows
// as 0. Loading does no range or type check; odd values are dealt with when OK is pressed.
TEST_F(OptionsTest, OpensOnDataWithTheStoredValuesOrTheDefaults) {
  struct Case {
    const char* stored;
    Texts shown;
  } cases[] = {
      {"{}", {"1000", "14", "4", "9", "9", "5"}},
      {R"({"rsiperiod":20})", {"1000", "14", "4", "20", "9", "5"}},
      {R"({"aemaxperiods":250,"stochperiod":0,"rmilookbackperiod":12})", {"250", "0", "4", "9", "9", "12"}},
      // Hand-edited: a sign, a text, a long number, a fraction and a boolean show as stored.
      {R"({"stochperiod":-3,"rsiperiod":"abc","aemaxperiods":1234567,"rmiperiod":2.5,"stochsmoothperiod":true})",
       {"1234567", "-3", "true", "abc", "2.5", "5"}},
      {R"({"rmiperiod":18446744073709551615})", {"1000", "14", "4", "9", "18446744073709551615", "5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    Store(c.stored);
    WindowOptions* w = Open();
    // Leaves the Data tab, so that index 0 at the next opening shows that the tab is not
    // remembered.
    w->tabOptions()->setCurrentIndex(2);
    EXPECT_EQ(FieldTexts(w), c.shown);
    w->cmdCancel()->click();
    WindowOptions* again = Open();
    EXPECT_NE(again, w);
    EXPECT_EQ(again->tabOptions()->currentIndex(), 0) << "every opening starts on Data";
    EXPECT_EQ(FieldTexts(again), c.shown) << "loaded afresh";
    // An open dialog would be handed out again by the next Open(), with the values of this case
    // still in it.
    again->done(0);
  }
}

// The filter works key by key: a refused character is dropped and the following ones still count,
// so "1.5" ends as "15" and "-7" as "7". A sixth digit is dropped too.
TEST_F(OptionsTest, FieldsTakeFiveDigitsAndNothingElse) {
  WindowOptions* w = Open();
  w->show();
  struct Case {
    const char* typed;
    const char* shown;
  } cases[] = {{"12345", "12345"}, {"123456", "12345"}, {"-7", "7"}, {"1.5", "15"}, {"a9", "9"}, {" 4", "4"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    w->tabOptions()->setCurrentIndex(2);
    Type(w->txtRSI_Period(), QString::fromLatin1(c.typed));
    EXPECT_EQ(w->txtRSI_Period()->text(), c.shown);
  }
  // A key that the field refuses leaves the text as it was.
  Type(w->txtRSI_Period(), "20");
  // Starting from "20", the first three keys are refused and the 7 is taken, which gives "207".
  for (const char* key : {"x", "-", ".", "7"}) QTest::keyClicks(w->txtRSI_Period(), key);
  EXPECT_EQ(w->txtRSI_Period()->text(), "207");
}

TEST_F(OptionsTest, OkStoresIntegersInPlaceAndRecomputesTheChart) {
  Store(R"({"signalgenerator":"rqc1","rsiperiod":9,"templatename":"x"})");
  // The old layout and the repaint count are taken before OK, as the recomputation is recognised
  // by a different layout and a higher count.
  const auto before = chart.View().layout;
  const int64_t requests = chart.RepaintRequests();
  WindowOptions* w = Open();
  w->show();
  w->tabOptions()->setCurrentIndex(2);
  // An emptied field is accepted and stored as 0, not refused and not replaced by the default of
  // 9.
  Type(w->txtRSI_Period(), "");
  w->cmdOK()->click();
  EXPECT_TRUE(w->IsClosed());
  EXPECT_EQ(FileBytes(settingsFile),
            QByteArray(R"({"signalgenerator":"rqc1","rsiperiod":0,"templatename":"x","aemaxperiods":1000,)"
                       R"("stochperiod":14,"stochsmoothperiod":4,"rmiperiod":9,"rmilookbackperiod":5})"))
      << "keys in their places, new ones at the end, every value a JSON integer";
  EXPECT_TRUE(Quorvant::App::Get().Settings().Object()["rsiperiod"].is_number_integer());
  EXPECT_NE(chart.View().layout, before) << "recomputed";
  EXPECT_GT(chart.RepaintRequests(), requests) << "through the chart's repaint path";
  const Quorvant::Series& rsi = PaneSeries(1);
  ASSERT_EQ(rsi.size(), security->Close.size());
  // Values at or below NoValue stand for bars without a value, so the series keeps its full length
  // but has nothing to draw. Painting such a pane must not throw, which is checked next.
  for (double v : rsi) EXPECT_LE(v, Quorvant::NoValue) << "a period of 0 draws no line";
  EXPECT_NO_THROW(Paint(800, 600));
  WindowOptions* again = Open();
  EXPECT_EQ(again->txtRSI_Period()->text(), "0");

  // A value: the pane shows the 20-bar RSI and the 5-bar stochastic at once.
  again->tabOptions()->setCurrentIndex(2);
  Type(again->txtRSI_Period(), "20");
  again->tabOptions()->setCurrentIndex(1);
  Type(again->txtStochastic_Period(), "05");
  again->cmdOK()->click();
  // Both panes are compared with indicators computed directly from the prices. The stochastic
  // takes the new period 5 together with the untouched smoothing of 4, so all fields must be in
  // the settings before the chart recomputes.
  EXPECT_EQ(PaneSeries(1), Quorvant::RSI(security->Close, 20));
  EXPECT_EQ(PaneSeries(2), Quorvant::Stochastic(security->Close, security->High, security->Low, 5, 4));
  EXPECT_EQ(Quorvant::App::Get().Settings().Object()["stochperiod"], 5) << "leading zeros dropped";
  EXPECT_EQ(FieldTexts(Open()), (Texts{"1000", "5", "4", "20", "9", "5"}));
}

// OK does not look for changes: with no settings stored it still writes all six defaults and
// replaces the layout. ReturnAndEscapePressNothing relies on this when it takes the absence of the
// file as proof that OK was not pressed.
TEST_F(OptionsTest, OkWithNothingChangedStillWritesAndRecomputes) {
  const auto before = chart.View().layout;
  Open()->cmdOK()->click();
  EXPECT_EQ(FileBytes(settingsFile),
            QByteArray(R"({"aemaxperiods":1000,"stochperiod":14,"stochsmoothperiod":4,"rsiperiod":9,)"
                       R"("rmiperiod":9,"rmilookbackperiod":5})"));
  EXPECT_NE(chart.View().layout, before);
  // Also with no security charted.
  chart.SetSecurity(nullptr);
  // Removed so that its return can come only from the second OK, the one without a security.
  QFile::remove(settingsFile);
  Open()->cmdOK()->click();
  EXPECT_TRUE(FileBytes(settingsFile).has_value());
}

// Reset brings back the built-in defaults, not the stored values: the RMI period goes to 9
// although 30 is stored. The other tabs keep what was typed, and nothing reaches the settings
// until OK.
TEST_F(OptionsTest, ResetPutsBackItsOwnTabOnlyAndStoresNothing) {
  const QByteArray stored = R"({"rsiperiod":20,"rmiperiod":30,"rmilookbackperiod":40})";
  Store(stored);
  WindowOptions* w = Open();
  w->show();
  const Texts typed = {"11", "12", "13", "14", "15", "16"};
  QLineEdit* fields[] = {w->txtData_AEMaximumPeriods(), w->txtStochastic_Period(), w->txtStochastic_SmoothPeriod(),
                         w->txtRSI_Period(), w->txtRMI_Period(), w->txtRMI_LookbackPeriod()};
  struct Case {
    const char* tab;
    std::function<QPushButton*(WindowOptions*)> reset;
    Texts after;
  } cases[] = {
      {"RMI", &WindowOptions::cmdRMIReset, {"11", "12", "13", "14", "9", "5"}},
      {"RSI", &WindowOptions::cmdRSIReset, {"11", "12", "13", "9", "15", "16"}},
      {"Stochastic", &WindowOptions::cmdStochasticReset, {"11", "14", "4", "14", "15", "16"}},
      {"Data", &WindowOptions::cmdDataReset, {"1000", "12", "13", "14", "15", "16"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tab);
    // Refills all six fields before each case, so that one tab's Reset cannot hide what the next
    // one changes.
    for (size_t i = 0; i < typed.size(); ++i) fields[i]->setText(typed[i]);
    c.reset(w)->click();
    EXPECT_EQ(FieldTexts(w), c.after);
    c.reset(w)->click();
    EXPECT_EQ(FieldTexts(w), c.after) << "twice gives the same";
  }
  // Neither Reset, nor Cancel after it, nor the close box stores anything.
  EXPECT_EQ(FileBytes(settingsFile), stored);
  w->cmdCancel()->click();
  WindowOptions* again = Open();
  // The stored 20, 30 and 40 are back, neither the typed numbers nor the defaults, so Cancel
  // dropped everything.
  EXPECT_EQ(FieldTexts(again), (Texts{"1000", "14", "4", "20", "30", "40"}));
  again->cmdRMIReset()->click();
  again->show();
  again->close();
  EXPECT_TRUE(again->IsClosed());
  EXPECT_EQ(FileBytes(settingsFile), stored) << "byte for byte";
  EXPECT_EQ(Quorvant::App::Get().Settings().Object(), Json::parse(stored));
}

TEST_F(OptionsTest, HandEditedValuesKeepTheirSignOrAreRefused) {
  struct Case {
    const char* stored;
    const char* refusedTab;  // nullptr: stored
    const char* refusedField;
    const char* expectedKey;
    Json expected;
  } cases[] = {
      {R"({"stochperiod":-3})", nullptr, nullptr, "stochperiod", -3},
      {R"({"rmiperiod":"12abc"})", nullptr, nullptr, "rmiperiod", 12},
      {R"({"rmiperiod":2.9})", nullptr, nullptr, "rmiperiod", 2},
      {R"({"aemaxperiods":9223372036854775807})", nullptr, nullptr, "aemaxperiods", INT64_MAX},
      {R"({"rsiperiod":"abc"})", "RSI", "txtRSI_Period", nullptr, nullptr},
      {R"({"stochsmoothperiod":true})", "Stochastic", "txtStochastic_SmoothPeriod", nullptr, nullptr},
      {R"({"rmilookbackperiod":18446744073709551615})", "RMI", "txtRMI_LookbackPeriod", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    Store(c.stored);
    // Emptied for each case, so that the count of one below means this case's refusal alone.
    ui->messages.clear();
    const auto layout = chart.View().layout;
    WindowOptions* w = Open();
    w->show();
    // The refusal is expected to move the focus to the offending field, which can be observed only
    // in an active window.
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->cmdOK()->click();
    if (!c.refusedTab) {
      EXPECT_TRUE(w->IsClosed());
      EXPECT_TRUE(ui->messages.empty());
      EXPECT_EQ(Quorvant::App::Get().Settings().Object()[c.expectedKey], c.expected);
      // Looks for the bare number right after the key, for example rmiperiod":12, so a value
      // written back as a quoted string would fail.
      EXPECT_TRUE(FileBytes(settingsFile)->contains(QByteArray(c.expectedKey) + "\":" + c.expected.dump().c_str()));
      continue;
    }
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].title, "Invalid Period");
    EXPECT_EQ(ui->messages[0].icon, Platform::MessageIcon::Stop);
    EXPECT_TRUE(ui->messages[0].text.contains(QStringLiteral("on the \"%1\" tab").arg(c.refusedTab)))
        << ui->messages[0].text.toStdString();
    EXPECT_FALSE(w->IsClosed());
    EXPECT_EQ(w->tabOptions()->tabText(w->tabOptions()->currentIndex()), c.refusedTab);
    EXPECT_EQ(QApplication::focusWidget(), w->findChild<QLineEdit*>(c.refusedField));
    EXPECT_EQ(FileBytes(settingsFile), QByteArray(c.stored)) << "nothing stored";
    EXPECT_EQ(Quorvant::App::Get().Settings().Object(), Json::parse(c.stored));
    EXPECT_EQ(chart.View().layout, layout) << "the chart is left alone";
    // A refused OK leaves the dialog open, and it has to go before the next case stores other
    // values and opens its own.
    w->done(0);
  }
  Store(R"({"rsiperiod":"abc"})");
  Open()->cmdOK()->click();
  // The last message is taken because the list still holds the one from the final case of the
  // loop.
  EXPECT_EQ(ui->messages.back().text, "Please enter a whole number for \"Period\" on the \"RSI\" tab.");
}

// OK changes the settings, the file and the chart as one step: when the write fails, the settings
// in memory return to their former values, the chart is not recomputed and the dialog stays open
// with its text.
TEST_F(OptionsTest, FailedWriteKeepsEverythingAndTheDialogOpen) {
  Store(R"({"rsiperiod":9,"devmode":false})");
  const Json stored = Quorvant::App::Get().Settings().Object();
  QFile::remove(settingsFile);
  // A folder under the file's name makes opening it for writing fail even for a user whom file
  // permissions would not stop.
  ASSERT_TRUE(QDir().mkdir(settingsFile)) << "a folder where settings.dat belongs";
  const auto layout = chart.View().layout;
  WindowOptions* w = Open();
  w->show();
  Type(w->txtData_AEMaximumPeriods(), "77");
  w->cmdOK()->click();
  ASSERT_EQ(ui->messages.size(), 1u);
  // A failed write is reported as a case of its own, with the path and a reason, not under the
  // title "Unexpected Error".
  EXPECT_NE(ui->messages[0].title, "Unexpected Error");
  EXPECT_TRUE(ui->messages[0].text.contains(QDir::toNativeSeparators(settingsFile)))
      << ui->messages[0].text.toStdString();
  EXPECT_FALSE(ui->messages[0].explanation.isEmpty()) << "the reason";
  EXPECT_EQ(Quorvant::App::Get().Settings().Object(), stored) << "put back as before OK";
  EXPECT_TRUE(QFileInfo(settingsFile).isDir());
  EXPECT_FALSE(w->IsClosed());
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->txtData_AEMaximumPeriods()->text(), "77") << "what was typed stays";
  EXPECT_EQ(chart.View().layout, layout) << "not recomputed";
  // Once the file can be written again, OK goes through.
  QDir().rmdir(settingsFile);
  // The same dialog is used again without retyping: the 77 still in the field is what gets stored
  // once the folder is gone.
  w->cmdOK()->click();
  EXPECT_TRUE(w->IsClosed());
  EXPECT_TRUE(FileBytes(settingsFile)->contains("\"aemaxperiods\":77"));
}

TEST_F(OptionsTest, ReturnAndEscapePressNothing) {
  WindowOptions* w = Open();
  w->show();
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  // The list's type is spelled out because the elements are pointers to different widget classes,
  // from which no common type could be deduced.
  for (QWidget* target : std::initializer_list<QWidget*>{w->txtData_AEMaximumPeriods(), w->cmdDataReset(), w->cmdOK(),
                                                         w->cmdCancel()}) {
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
      SCOPED_TRACE(target->objectName().toStdString() + " " + std::to_string(key));
      // Differs from the default of 1000, so a press of Reset would show in the field.
      w->txtData_AEMaximumPeriods()->setText("123");
      target->setFocus();
      QTest::keyClick(target, key);
      EXPECT_TRUE(w->isVisible());
      EXPECT_FALSE(w->IsClosed());
      EXPECT_EQ(w->txtData_AEMaximumPeriods()->text(), "123") << "Reset was not pressed";
    }
  }
  EXPECT_FALSE(QFileInfo::exists(settingsFile)) << "OK was not pressed";
}

// While the dialog is open, Open() returns that same window. Its OK therefore ends the outer
// exec() with Accepted; a second window would leave exec() waiting.
TEST_F(OptionsTest, ModalFromAnExecWithTheSameWindowInside) {
  WindowOptions* shown = Open();
  WindowOptions* inside = nullptr;
  // Runs inside exec()'s event loop. Capturing by reference works because both locals outlive that
  // loop.
  QTimer::singleShot(0, [&] {
    inside = Open();
    inside->cmdOK()->click();
  });
  EXPECT_EQ(shown->exec(), QDialog::Accepted);
  EXPECT_EQ(inside, shown);
  EXPECT_TRUE(QFileInfo::exists(settingsFile));
}
