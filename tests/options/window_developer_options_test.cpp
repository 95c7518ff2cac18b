// The Developer Options dialog driven as a user drives it: the form on its eight tabs,
// loading, typing, Reset, OK, Cancel and the close box, with what reaches the settings,
// settings.dat and the chart's panes, signal series and arrows.
#include "options/window_developer_options.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <map>
#include <optional>
#include <set>

#include "app/app.h"
#include "chart_core/chart_layout.h"
#include "core/rq_indicators.h"
#include "core/series.h"
#include "options_window_fixture.h"

using namespace ChartTestSupport;
using namespace OptionsTestSupport;
using Platform::Json;
using Quorvant::WindowDeveloperOptions;

namespace {

using Texts = std::map<std::string, QString>;  // field name -> text

// The 31 fields, their keys, defaults and tabs, in the order of the tabs.
struct Setting {
  // Object name of the line edit, by which Field finds it.
  const char* field;
  const char* key;
  // Used both as the text of the field and, without quotes, as the number in settings.dat, so it
  // has to be a plain JSON integer such as 110.
  const char* def;
  // Has to match the caption of the tab exactly, since the Reset test compares the two to decide
  // which fields a button puts back.
  const char* tab;
};
// The order of the rows matters: DefaultKeys joins them as they stand, and the OK test compares
// the result with the file byte for byte. A new setting belongs where the dialog writes its key.
const Setting kSettings[] = {
    {"txtTrendFactor_P1", "trendfactorp1", "110", "Trend Factor"},
    {"txtTrendFactor_P2", "trendfactorp2", "220", "Trend Factor"},
    {"txtTrendFactor_P3", "trendfactorp3", "440", "Trend Factor"},
    {"txtTrendFactor_P4", "trendfactorp4", "880", "Trend Factor"},
    {"txtRQ1_rsiPeriod", "rq1rsiperiod", "9", "RQ1"},
    {"txtRQ1_demaPeriod", "rq1demaperiod", "14", "RQ1"},
    {"txtRQ2_period", "rq2period", "8", "RQ2"},
    {"txtRQ3_period", "rq3period", "16", "RQ3"},
    {"txtRQ4_period", "rq4period", "44", "RQ4"},
    {"txtRQ5_period", "rq5period", "4", "RQ5"},
    {"txtRQ5_lookbackPeriod", "rq5lookbackperiod", "4", "RQ5"},
    {"txtRQC1_tf1buyLine", "rqc1tf1buyline", "50", "RQC1"},
    {"txtRQC1_tf1sellLine", "rqc1tf1sellline", "85", "RQC1"},
    {"txtRQC1_tf2buyLine", "rqc1tf2buyline", "35", "RQC1"},
    {"txtRQC1_tf2sellLine", "rqc1tf2sellline", "75", "RQC1"},
    {"txtRQC1_tf3buyLine", "rqc1tf3buyline", "15", "RQC1"},
    {"txtRQC1_tf3sellLine", "rqc1tf3sellline", "65", "RQC1"},
    {"txtRQC1_tf4buyLine", "rqc1tf4buyline", "15", "RQC1"},
    {"txtRQC1_tf4sellLine", "rqc1tf4sellline", "45", "RQC1"},
    {"txtRQC1_tf5buyLine", "rqc1tf5buyline", "15", "RQC1"},
    {"txtRQC1_tf5sellLine", "rqc1tf5sellline", "45", "RQC1"},
    {"txtRQC2_tf1buyLine", "rqc2tf1buyline", "60", "RQC2"},
    {"txtRQC2_tf1sellLine", "rqc2tf1sellline", "80", "RQC2"},
    {"txtRQC2_tf2buyLine", "rqc2tf2buyline", "35", "RQC2"},
    {"txtRQC2_tf2sellLine", "rqc2tf2sellline", "70", "RQC2"},
    {"txtRQC2_tf3buyLine", "rqc2tf3buyline", "25", "RQC2"},
    {"txtRQC2_tf3sellLine", "rqc2tf3sellline", "65", "RQC2"},
    {"txtRQC2_tf4buyLine", "rqc2tf4buyline", "20", "RQC2"},
    {"txtRQC2_tf4sellLine", "rqc2tf4sellline", "45", "RQC2"},
    {"txtRQC2_tf5buyLine", "rqc2tf5buyline", "20", "RQC2"},
    {"txtRQC2_tf5sellLine", "rqc2tf5sellline", "45", "RQC2"},
};

Texts Defaults() {
  Texts texts;
  for (const Setting& s : kSettings) texts[s.field] = QString::fromLatin1(s.def);
  return texts;
}

// The defaults with some fields changed.
Texts DefaultsWith(const Texts& changed) {
  // A field name that is not in kSettings would add an entry here, and the comparison with
  // FieldTexts would then fail.
  Texts texts = Defaults();
  for (const auto& [field, text] : changed) texts[field] = text;
  return texts;
}

// All 31 keys with their default values, compact, in the order of the tabs.
QByteArray DefaultKeys() {
  QByteArray json;
  // Each entry brings its own leading comma, and mid(1) drops the first one:
  // ,"trendfactorp1":110,"trendfactorp2":220 becomes "trendfactorp1":110,"trendfactorp2":220. The
  // braces are left to the caller, who may put other keys in front.
  for (const Setting& s : kSettings) json += QByteArray(",\"") + s.key + "\":" + s.def;
  return json.mid(1);
}

// Daily bars that climb and swing on a 16-bar wave of changing depth, so the cyclic signal
// turns often, its troughs at many levels.
Quorvant::SecurityPtr SwingingSecurity(int bars) {
  auto security = std::make_shared<Quorvant::Security>();
  security->ID = 9;
  security->Symbol = "SWG";
  security->Title = "Swing";
  QDate day(2019, 1, 7);
  // The first day is a Monday. Once the day after a Friday bar is reached, the inner loop moves on
  // to the next Monday, so no bar falls on a weekend.
  for (int i = 0; i < bars; ++i) {
    while (day.dayOfWeek() > 5) day = day.addDays(1);
    // The depth of the 16-bar wave, itself swinging over 90 bars between 0.02 and 0.07, because
    // the sine term runs from 0 to 2.
    const double swing = 0.02 + 0.025 * (1 + std::sin(i * 2 * M_PI / 90));
    // The trend starts at 20 and grows by about 0.4 % a bar. The two waves together move the price
    // at most 10 % off it (0.07 + 0.03), so it stays positive. For i = 0 both sines are 0 and the
    // close is 20.
    const double close =
        20 * std::exp(0.004 * i) * (1 + swing * std::sin(i * 2 * M_PI / 16) + 0.03 * std::sin(i * 2 * M_PI / 57));
    // The open lies below the close while the 16-bar wave rises and above it while it falls. For i
    // = 0 the cosine is 1 and the open is 19.8.
    const double open = close * (1 - 0.01 * std::cos(i * 2 * M_PI / 16));
    // The day is packed as year * 10000 + month * 100 + day. The high is 1 % above the larger of
    // open and close and the low 1 % below the smaller, so each bar encloses its body: the first
    // has 20.2 and 19.602.
    security->AddDayRecord(static_cast<uint32_t>(day.year() * 10000 + day.month() * 100 + day.day()), open,
                           std::max(open, close) * 1.01, std::min(open, close) * 0.99, close, 1000 + i);
    day = day.addDays(1);
  }
  // The derived series are computed once all bars are in. RQC has to be filled before the bars are
  // charted, as the OK test copies it for comparison before anything is stored.
  security->CalculateHeikinAshi();
  security->CalculateRQC();
  return security;
}

// Gives each test a chart with three panes and a security of 120 bars, so that pressing OK has
// something to recompute. The helpers read and fill the dialog by field name and take snapshots of
// what the chart holds and paints.
class DeveloperOptionsTest : public OptionsWindowTest<WindowDeveloperOptions> {
 protected:
  void SetUp() override {
    OptionsWindowTest::SetUp();
    // The shares of the height add up to 1. The rqc1 pane is there so that changed signal lines
    // show in the pane data.
    SetPanes({{"candlesticks", 0.5}, {"rqc1", 0.25}, {"rqoscillator", 0.25}});
    security = MakeSecurity(120);
    Chart(security);
  }

  static QLineEdit* Field(WindowDeveloperOptions* w, const std::string& name) {
    return w->Control<QLineEdit>(name.c_str());
  }
  // Reads the fields of every tab, whichever one is selected, so a comparison with Defaults or
  // DefaultsWith covers the whole form at once.
  static Texts FieldTexts(WindowDeveloperOptions* w) {
    Texts texts;
    for (const Setting& s : kSettings) texts[s.field] = Field(w, s.field)->text();
    return texts;
  }
  // Sets the texts directly, without focus or key events, which also works for fields on tabs that
  // are not shown.
  static void SetAll(WindowDeveloperOptions* w, const QString& text) {
    for (const Setting& s : kSettings) Field(w, s.field)->setText(text);
  }
  static QString CurrentTab(WindowDeveloperOptions* w) {
    return w->tabOptions()->tabText(w->tabOptions()->currentIndex());
  }

  // Every series of every pane, by value.
  std::vector<std::vector<Quorvant::Series>> PaneData() {
    // The series are copied, not pointed to. A snapshot taken before OK therefore keeps its old
    // values when the chart recomputes, and two snapshots compare by content.
    std::vector<std::vector<Quorvant::Series>> panes;
    for (const auto& stack : chart.View().layout->Data) {
      panes.emplace_back();
      for (const auto& series : stack->Sequence) panes.back().push_back(*series);
    }
    return panes;
  }
  // Where the paint puts its pictures: the signal arrows.
  std::vector<QRectF> Arrows() {
    // The paint size is fixed because the places depend on it: two snapshots can be compared only
    // if both were painted at the same size.
    std::vector<QRectF> places;
    for (const auto& op : OpsOf(*Paint(1400, 900), Quorvant::DrawOp::Picture)) places.push_back(op.rect);
    return places;
  }

  Quorvant::SecurityPtr security;
};

}  // namespace

TEST_F(DeveloperOptionsTest, FormOfEightyFourNamedControls) {
  WindowDeveloperOptions* w = Open();
  EXPECT_EQ(w->windowTitle(), "Developer Options");
  EXPECT_EQ(w->size(), QSize(600, 366));
  // Qt lets a window take any size between its minimum and maximum, so equal ones leave just the
  // one.
  EXPECT_EQ(w->minimumSize(), w->maximumSize()) << "not resizable";
  w->show();
  QTabWidget* tabs = w->tabOptions();
  const QStringList captions = {"Trend Factor", "RQ1", "RQ2", "RQ3", "RQ4", "RQ5", "RQC1", "RQC2"};
  ASSERT_EQ(tabs->count(), captions.size());
  for (int i = 0; i < tabs->count(); ++i) EXPECT_EQ(tabs->tabText(i), captions[i]);
  EXPECT_EQ(tabs->currentIndex(), 0) << "opens on Trend Factor";

  // The number after the class is 0 for a control of the dialog itself and otherwise the tab index
  // plus one: RQ1 has tab index 1 and its controls carry 2. The texts are those of a form opened
  // with nothing stored. Rows may stand in any order, since each is checked on its own and the
  // names are gathered in a set.
  const std::vector<FormControl> controls = {
      {"tabOptions", "QTabWidget", 0, "", {20, 20, 560, 285}},
      {"lblTrendFactor_P1", "QLabel", 1, "Short Period", {40, 59, 153, 20}},
      {"txtTrendFactor_P1", "QLineEdit", 1, "110", {205, 58, 56, 22}},
      {"lblTrendFactor_P2", "QLabel", 1, "Medium Period", {40, 92, 153, 20}},
      {"txtTrendFactor_P2", "QLineEdit", 1, "220", {205, 91, 56, 22}},
      {"lblTrendFactor_P3", "QLabel", 1, "Medium Long Period", {40, 125, 153, 20}},
      {"txtTrendFactor_P3", "QLineEdit", 1, "440", {205, 124, 56, 22}},
      {"lblTrendFactor_P4", "QLabel", 1, "Long Period", {40, 158, 153, 20}},
      {"txtTrendFactor_P4", "QLineEdit", 1, "880", {205, 157, 56, 22}},
      {"cmdTrendFactorReset", "QPushButton", 1, "Reset", {205, 190, 120, 29}},
      {"lblRQ1_rsiPeriod", "QLabel", 2, "RSI Period", {40, 59, 93, 20}},
      {"txtRQ1_rsiPeriod", "QLineEdit", 2, "9", {145, 58, 56, 22}},
      {"lblRQ1_demaPeriod", "QLabel", 2, "DEMA Period", {40, 92, 93, 20}},
      {"txtRQ1_demaPeriod", "QLineEdit", 2, "14", {145, 91, 56, 22}},
      {"cmdRQ1Reset", "QPushButton", 2, "Reset", {145, 124, 120, 29}},
      {"lblRQ2_period", "QLabel", 3, "Period", {40, 59, 75, 20}},
      {"txtRQ2_period", "QLineEdit", 3, "8", {127, 58, 56, 22}},
      {"cmdRQ2Reset", "QPushButton", 3, "Reset", {127, 91, 120, 29}},
      {"lblRQ3_period", "QLabel", 4, "Period", {40, 59, 75, 20}},
      {"txtRQ3_period", "QLineEdit", 4, "16", {127, 58, 56, 22}},
      {"cmdRQ3Reset", "QPushButton", 4, "Reset", {127, 91, 120, 29}},
      {"lblRQ4_period", "QLabel", 5, "Period", {40, 59, 75, 20}},
      {"txtRQ4_period", "QLineEdit", 5, "44", {127, 58, 56, 22}},
      {"cmdRQ4Reset", "QPushButton", 5, "Reset", {127, 91, 120, 29}},
      {"lblRQC1_tf1buyLine", "QLabel", 7, "Buy line", {151, 59, 75, 20}},
      {"txtRQC1_tf1buyLine", "QLineEdit", 7, "50", {238, 58, 56, 22}},
      {"cmdRQC1Reset", "QPushButton", 7, "Reset", {174, 240, 120, 29}},
      {"lblRQC1_tf1sellLine", "QLabel", 7, "Sell line", {306, 60, 75, 20}},
      {"txtRQC1_tf1sellLine", "QLineEdit", 7, "85", {393, 59, 56, 22}},
      {"lblRQ5_period", "QLabel", 6, "Period", {40, 59, 98, 20}},
      {"txtRQ5_period", "QLineEdit", 6, "4", {150, 59, 56, 22}},
      {"cmdRQ5Reset", "QPushButton", 6, "Reset", {150, 124, 120, 29}},
      {"lblRQ5_lookbackPeriod", "QLabel", 6, "Lookback Period", {40, 92, 98, 20}},
      {"txtRQ5_lookbackPeriod", "QLineEdit", 6, "4", {150, 91, 56, 22}},
      {"cmdRQC2Reset", "QPushButton", 8, "Reset", {173, 240, 120, 29}},
      {"lblRQC1_tf1", "QLabel", 7, "40 <= TF:", {49, 59, 90, 20}},
      {"lblRQC1_tf2buyLine", "QLabel", 7, "Buy line", {151, 92, 75, 20}},
      {"txtRQC1_tf2buyLine", "QLineEdit", 7, "35", {238, 91, 56, 22}},
      {"lblRQC1_tf2sellLine", "QLabel", 7, "Sell line", {306, 93, 75, 20}},
      {"txtRQC1_tf2sellLine", "QLineEdit", 7, "75", {393, 92, 56, 22}},
      {"lblRQC1_tf2", "QLabel", 7, "20 <= TF < 40:", {49, 92, 90, 20}},
      {"lblRQC1_tf3buyLine", "QLabel", 7, "Buy line", {151, 125, 75, 20}},
      {"txtRQC1_tf3buyLine", "QLineEdit", 7, "15", {238, 124, 56, 22}},
      {"lblRQC1_tf3sellLine", "QLabel", 7, "Sell line", {306, 126, 75, 20}},
      {"txtRQC1_tf3sellLine", "QLineEdit", 7, "65", {393, 125, 56, 22}},
      {"lblRQC1_tf3", "QLabel", 7, "0 <= TF < 20:", {49, 125, 90, 20}},
      {"lblRQC1_tf4buyLine", "QLabel", 7, "Buy line", {151, 158, 75, 20}},
      {"txtRQC1_tf4buyLine", "QLineEdit", 7, "15", {238, 157, 56, 22}},
      {"lblRQC1_tf4sellLine", "QLabel", 7, "Sell line", {306, 159, 75, 20}},
      {"txtRQC1_tf4sellLine", "QLineEdit", 7, "45", {393, 158, 56, 22}},
      {"lblRQC1_tf4", "QLabel", 7, "-12 <= TF < 0:", {49, 158, 90, 20}},
      {"lblRQC1_tf5buyLine", "QLabel", 7, "Buy line", {151, 193, 75, 20}},
      {"txtRQC1_tf5buyLine", "QLineEdit", 7, "15", {238, 192, 56, 22}},
      {"lblRQC1_tf5sellLine", "QLabel", 7, "Sell line", {306, 194, 75, 20}},
      {"txtRQC1_tf5sellLine", "QLineEdit", 7, "45", {393, 193, 56, 22}},
      {"lblRQC1_tf5", "QLabel", 7, "TF < -12:", {49, 193, 90, 20}},
      {"lblRQC2_tf1buyLine", "QLabel", 8, "Buy line", {150, 59, 75, 20}},
      {"txtRQC2_tf1buyLine", "QLineEdit", 8, "60", {237, 58, 56, 22}},
      {"lblRQC2_tf1sellLine", "QLabel", 8, "Sell line", {305, 60, 75, 20}},
      {"txtRQC2_tf1sellLine", "QLineEdit", 8, "80", {392, 59, 56, 22}},
      {"lblRQC2_tf1", "QLabel", 8, "40 <= TF:", {48, 59, 90, 20}},
      {"lblRQC2_tf2buyLine", "QLabel", 8, "Buy line", {150, 92, 75, 20}},
      {"txtRQC2_tf2buyLine", "QLineEdit", 8, "35", {237, 91, 56, 22}},
      {"lblRQC2_tf2sellLine", "QLabel", 8, "Sell line", {305, 93, 75, 20}},
      {"txtRQC2_tf2sellLine", "QLineEdit", 8, "70", {392, 92, 56, 22}},
      {"lblRQC2_tf2", "QLabel", 8, "20 <= TF < 40:", {48, 92, 90, 20}},
      {"lblRQC2_tf3buyLine", "QLabel", 8, "Buy line", {150, 125, 75, 20}},
      {"txtRQC2_tf3buyLine", "QLineEdit", 8, "25", {237, 124, 56, 22}},
      {"lblRQC2_tf3sellLine", "QLabel", 8, "Sell line", {305, 126, 75, 20}},
      {"txtRQC2_tf3sellLine", "QLineEdit", 8, "65", {392, 125, 56, 22}},
      {"lblRQC2_tf3", "QLabel", 8, "0 <= TF < 20:", {48, 125, 90, 20}},
      {"lblRQC2_tf4buyLine", "QLabel", 8, "Buy line", {150, 158, 75, 20}},
      {"txtRQC2_tf4buyLine", "QLineEdit", 8, "20", {237, 157, 56, 22}},
      {"lblRQC2_tf4sellLine", "QLabel", 8, "Sell line", {305, 159, 75, 20}},
      {"txtRQC2_tf4sellLine", "QLineEdit", 8, "45", {392, 158, 56, 22}},
      {"lblRQC2_tf4", "QLabel", 8, "-12 <= TF < 0:", {48, 158, 90, 20}},
      {"lblRQC2_tf5buyLine", "QLabel", 8, "Buy line", {150, 191, 75, 20}},
      {"txtRQC2_tf5buyLine", "QLineEdit", 8, "20", {237, 190, 56, 22}},
      {"lblRQC2_tf5sellLine", "QLabel", 8, "Sell line", {305, 192, 75, 20}},
      {"txtRQC2_tf5sellLine", "QLineEdit", 8, "45", {392, 191, 56, 22}},
      {"lblRQC2_tf5", "QLabel", 8, "TF < -12:", {48, 191, 90, 20}},
      {"cmdOK", "QPushButton", 0, "OK", {460, 317, 120, 29}},
      {"cmdCancel", "QPushButton", 0, "Cancel", {328, 317, 120, 29}},
      {"canHalvorsk1", "QLabel", 0, "", {20, 317, 123, 32}},
  };
  // The 84 are 31 fields with a label each, 10 labels for the TF bands, 8 Reset buttons, OK,
  // Cancel, the tab widget and the logo.
  ASSERT_EQ(controls.size(), 84u);
  std::set<QString> named;
  for (const FormControl& c : controls) {
    named.insert(QString::fromLatin1(c.name));
    ExpectFormControl(w, tabs, c);
    // Control gives null when the named control is no line edit, so this block runs for the fields
    // only.
    if (auto* f = w->Control<QLineEdit>(c.name)) {
      SCOPED_TRACE(c.name);
      EXPECT_EQ(f->validator(), nullptr) << "any text";
      EXPECT_TRUE(f->inputMask().isEmpty());
      EXPECT_EQ(f->echoMode(), QLineEdit::Normal);
      EXPECT_FALSE(f->isReadOnly());
    }
  }
  // These and no other controls can be found by name.
  std::set<QString> found;
  for (QWidget* child : w->findChildren<QWidget*>()) {
    // Qt creates children of its own inside a tab widget, with names such as qt_tabwidget_tabbar.
    // Asking for one of the form's prefixes and then a capital letter keeps them out of the set.
    static const QRegularExpression prefix(QStringLiteral("^(tab|lbl|txt|cmd|can)[A-Z]"));
    if (prefix.match(child->objectName()).hasMatch()) found.insert(child->objectName());
  }
  // Comparing whole sets catches both a control missing from the form and one missing from the
  // table.
  EXPECT_EQ(found, named);
  // Counted by type and not by name, so a line edit without a name would show up here.
  EXPECT_EQ(w->findChildren<QLineEdit*>(QString(), Qt::FindChildrenRecursively).size(), 31);
  EXPECT_FALSE(w->canHalvorsk1()->pixmap().isNull()) << "the product logo";
  EXPECT_EQ(w->canHalvorsk1()->focusPolicy(), Qt::NoFocus);
}

TEST_F(DeveloperOptionsTest, TabOrderPageByPage) {
  WindowDeveloperOptions* w = Open();
  w->show();
  w->activateWindow();
  // Keyboard focus moves only in an active window, and activation may arrive later than the call
  // that asks for it.
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  // The order on RQC1 is irregular: Reset comes between the two fields of the first band. These
  // three are therefore written out, and the loop adds bands 2 to 5 behind them. On RQC2 Reset
  // comes first and all five bands follow, so both lists end up with 11 names.
  std::vector<std::string> rqc1 = {"txtRQC1_tf1buyLine", "cmdRQC1Reset", "txtRQC1_tf1sellLine"};
  std::vector<std::string> rqc2 = {"cmdRQC2Reset"};
  for (int band = 1; band <= 5; ++band) {
    for (const char* line : {"buyLine", "sellLine"}) {
      if (band > 1) rqc1.push_back("txtRQC1_tf" + std::to_string(band) + line);
      rqc2.push_back("txtRQC2_tf" + std::to_string(band) + line);
    }
  }
  struct Case {
    // Counts from 0 like the tab widget, unlike the number in the form table, which is one higher.
    int page;
    std::vector<std::string> order;  // from the tab strip on, until OK
  } cases[] = {
      {0, {"txtTrendFactor_P1", "txtTrendFactor_P2", "txtTrendFactor_P3", "txtTrendFactor_P4", "cmdTrendFactorReset"}},
      {1, {"txtRQ1_rsiPeriod", "txtRQ1_demaPeriod", "cmdRQ1Reset"}},
      {2, {"txtRQ2_period", "cmdRQ2Reset"}},
      {3, {"txtRQ3_period", "cmdRQ3Reset"}},
      {4, {"txtRQ4_period", "cmdRQ4Reset"}},
      {5, {"txtRQ5_period", "cmdRQ5Reset", "txtRQ5_lookbackPeriod"}},
      {6, rqc1},
      {7, rqc2},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.page);
    // OK and Cancel belong to the dialog and follow the controls of each page, so they are added
    // here and not in every row.
    c.order.insert(c.order.end(), {"cmdOK", "cmdCancel"});
    EXPECT_EQ(TabChain(w->tabOptions(), c.page), c.order);
  }
}

TEST_F(DeveloperOptionsTest, OpensOnTrendFactorWithTheStoredValuesOrTheDefaults) {
  // Each row is stored, opened, altered without saving and opened again. What the file holds is
  // shown as it is, even where OK would refuse it: "abc" is displayed here, but pressing OK on
  // such a text brings a message.
  struct Case {
    QByteArray stored;
    Texts changed;  // what differs from the defaults
  } cases[] = {
      {"{}", {}},
      {R"({"rq2period":12})", {{"txtRQ2_period", "12"}}},
      {R"({"rq2period":-5,"rqc2tf3buyline":0})", {{"txtRQ2_period", "-5"}, {"txtRQC2_tf3buyLine", "0"}}},
      // Hand-edited: a text, a fraction, a boolean and the largest unsigned number show as stored.
      {R"({"trendfactorp1":"abc","rq5lookbackperiod":2.5,"rqc1tf5sellline":true,"rq4period":18446744073709551615})",
       {{"txtTrendFactor_P1", "abc"},
        {"txtRQ5_lookbackPeriod", "2.5"},
        {"txtRQC1_tf5sellLine", "true"},
        {"txtRQ4_period", "18446744073709551615"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored.toStdString());
    Store(c.stored);
    WindowDeveloperOptions* w = Open();
    EXPECT_EQ(FieldTexts(w), DefaultsWith(c.changed));
    // Leaves another tab selected and a typed text behind. If Cancel kept the old window or its
    // state, the second opening would show them.
    w->tabOptions()->setCurrentIndex(7);
    Field(w, "txtRQ2_period")->setText("typed");
    w->cmdCancel()->click();
    WindowDeveloperOptions* again = Open();
    EXPECT_NE(again, w);
    EXPECT_EQ(CurrentTab(again), "Trend Factor") << "every opening starts on Trend Factor";
    EXPECT_EQ(FieldTexts(again), DefaultsWith(c.changed)) << "loaded afresh";
    again->done(0);
    // Comparing bytes also rules out a rewrite that keeps the values but changes their form or
    // adds default keys.
    EXPECT_EQ(FileBytes(settingsFile), c.stored) << "loading writes nothing";
  }
}

TEST_F(DeveloperOptionsTest, OkStoresWholeNumbersWithTheirSign) {
  // The number at the start of the text counts and its fraction is cut off toward zero: -5.7 gives
  // -5, not -6, and -0.5 gives 0 without a sign. Empty text counts as 0, and leading blanks and
  // trailing letters are ignored. The last row is the largest signed 64-bit number, which a detour
  // through double would round up by one.
  struct Case {
    const char* typed;
    Json stored;
    const char* shownAgain;
  } cases[] = {
      {"110.9", 110, "110"}, {"-1", -1, "-1"},   {"", 0, "0"},          {"0.99", 0, "0"},
      {"-0.5", 0, "0"},      {"-5.7", -5, "-5"}, {" 12abc", 12, "12"},  {"9223372036854775807", INT64_MAX, "9223372036854775807"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    WindowDeveloperOptions* w = Open();
    w->show();
    w->tabOptions()->setCurrentIndex(6);
    QLineEdit* buy = Field(w, "txtRQC1_tf1buyLine");
    // One field is a signal line and the other a period, so the same rule is checked for both
    // kinds.
    Type(buy, QString::fromLatin1(c.typed));
    EXPECT_EQ(buy->text(), c.typed) << "the field takes any text";
    Field(w, "txtRQ2_period")->setText(QString::fromLatin1(c.typed));
    w->cmdOK()->click();
    EXPECT_TRUE(w->IsClosed());
    const Json& settings = Quorvant::App::Get().Settings().Object();
    for (const char* key : {"rqc1tf1buyline", "rq2period"}) {
      SCOPED_TRACE(key);
      EXPECT_EQ(settings[key], c.stored);
      // The JSON library treats 110 and 110.0 as equal, so the comparison above would not notice a
      // value stored as a floating-point number.
      EXPECT_TRUE(settings[key].is_number_integer());
      EXPECT_TRUE(FileBytes(settingsFile)->contains(QByteArray("\"") + key + "\":" + c.stored.dump().c_str()));
    }
    // The stored number is shown and not the text as typed: after " 12abc" the field reads 12.
    WindowDeveloperOptions* again = Open();
    EXPECT_EQ(Field(again, "txtRQC1_tf1buyLine")->text(), c.shownAgain);
    EXPECT_EQ(Field(again, "txtRQ2_period")->text(), c.shownAgain);
    again->done(0);
  }
}

TEST_F(DeveloperOptionsTest, OkWithNothingChangedWritesAllKeysAndKeepsTheOthers) {
  // rq2period stands between two keys that the dialog does not edit, which makes a changed order
  // or a lost key visible. Its 12 differs from the default 8, so OK must write what the field
  // shows.
  Store(R"({"signalgenerator":"rqc1","rq2period":12,"devmode":true})");
  Open()->cmdOK()->click();
  // The stored rq2period keeps its place among the first three keys, so it is taken out of the
  // default list. The other 30 follow behind, 33 keys in all.
  QByteArray rest = DefaultKeys().replace("\"rq2period\":8,", "");
  EXPECT_EQ(FileBytes(settingsFile), R"({"signalgenerator":"rqc1","rq2period":12,"devmode":true,)" + rest + "}")
      << "in place, new keys at the end in the order of the tabs, every value a JSON integer";
  // With no security charted: stored, and the window closes.
  chart.SetSecurity(nullptr);
  QFile::remove(settingsFile);
  // Removing the file is not enough, because the settings are also held in memory and would be
  // written out again with the next OK.
  Quorvant::App::Get().Settings().Reset();
  WindowDeveloperOptions* w = Open();
  w->cmdOK()->click();
  EXPECT_TRUE(w->IsClosed());
  EXPECT_EQ(FileBytes(settingsFile), "{" + DefaultKeys() + "}");
  EXPECT_TRUE(chart.View().layout->Data.empty());
}

// One bad field has to stop the whole OK. The message names the field by its caption and tab, the
// focus goes to it, and the file, the settings in memory and the chart stay as they were.
TEST_F(DeveloperOptionsTest, RefusesTextThatIsNoWholeNumberAndStoresNothing) {
  // The title depends on the kind of field, period or signal line. The text tells input without a
  // number, such as a lone minus sign, from a number outside the signed 64-bit range:
  // 9223372036854775808 is one above the largest, and -1e19, read with its exponent, lies below
  // the smallest.
  struct Case {
    const char* field;
    const char* typed;
    const char* title;
    const char* text;
  } cases[] = {
      {"txtRQ2_period", "abc", "Invalid Period", "Please enter a whole number for \"Period\" on the \"RQ2\" tab."},
      {"txtTrendFactor_P3", "x", "Invalid Period",
       "Please enter a whole number for \"Medium Long Period\" on the \"Trend Factor\" tab."},
      {"txtRQ5_lookbackPeriod", "-", "Invalid Period",
       "Please enter a whole number for \"Lookback Period\" on the \"RQ5\" tab."},
      {"txtRQC1_tf1buyLine", "x", "Invalid Signal Line",
       "Please enter a whole number for \"40 <= TF: Buy line\" on the \"RQC1\" tab."},
      {"txtRQC2_tf4sellLine", "abc", "Invalid Signal Line",
       "Please enter a whole number for \"-12 <= TF < 0: Sell line\" on the \"RQC2\" tab."},
      {"txtRQC2_tf5buyLine", "9223372036854775808", "Invalid Signal Line",
       "The number for \"TF < -12: Buy line\" on the \"RQC2\" tab is too large."},
      {"txtRQ1_demaPeriod", "-1e19", "Invalid Period", "The number for \"DEMA Period\" on the \"RQ1\" tab is too large."},
  };
  const QByteArray stored = R"({"rq2period":12,"signalgenerator":"rqc1"})";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    Store(stored);
    ui->messages.clear();
    // Compared after OK: the same layout means that the chart was not recomputed.
    const auto layout = chart.View().layout;
    WindowDeveloperOptions* w = Open();
    w->show();
    w->activateWindow();
    // QApplication::focusWidget is null while no window of the program is active, so the focus
    // check below needs this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    Field(w, c.field)->setText(QString::fromLatin1(c.typed));
    // A valid change beside the bad one. It must not be stored either, so every field has to be
    // checked before the first is saved.
    Field(w, "txtRQ3_period")->setText("20");
    w->cmdOK()->click();
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].title, c.title);
    EXPECT_EQ(ui->messages[0].icon, Platform::MessageIcon::Stop);
    EXPECT_EQ(ui->messages[0].text, c.text);
    EXPECT_FALSE(w->IsClosed());
    EXPECT_EQ(QApplication::focusWidget(), Field(w, c.field));
    // A tab widget hides the pages that are not selected. The dialog opens on Trend Factor, so for
    // fields on other tabs this holds only if OK switched to the right one.
    EXPECT_TRUE(Field(w, c.field)->isVisible()) << "its tab is shown";
    EXPECT_EQ(FileBytes(settingsFile), stored) << "nothing stored";
    EXPECT_EQ(Quorvant::App::Get().Settings().Object(), Json::parse(stored.toStdString()));
    EXPECT_EQ(chart.View().layout, layout) << "the chart is left alone";
    EXPECT_EQ(Field(w, "txtRQ3_period")->text(), "20") << "what was typed stays";
    // Closes the dialog, so that the next row opens a new one which loads the stored values and
    // not the texts typed here.
    w->done(0);
  }
}

TEST_F(DeveloperOptionsTest, OkRecomputesThePanesTheSignalAndTheArrows) {
  Store(R"({"signalgenerator":"rqc1"})");
  // Replaces the security of 120 bars with a long one whose signal turns often, so that moved
  // lines and periods change some arrows.
  Quorvant::SecurityPtr swinging = SwingingSecurity(700);
  Chart(swinging);
  const Quorvant::Series signalBefore = swinging->RQC;
  const auto panesBefore = PaneData();
  const std::vector<QRectF> arrowsBefore = Arrows();
  // Without any arrows at the start, the comparisons below would say nothing about them.
  ASSERT_FALSE(arrowsBefore.empty());
  const int64_t requests = chart.RepaintRequests();

  // The rows build on each other, since each OK stores its value: the second runs with the buy
  // line still at 30. A line only changes where arrows appear and what the pane draws, while the
  // RQ2 period goes into the signal itself.
  struct Case {
    const char* name;
    const char* field;
    const char* typed;
    bool signalChanges;  // the cyclic signal itself, besides the lines
  } cases[] = {
      {"lower band-1 buy line", "txtRQC1_tf1buyLine", "30", false},
      {"shorter RQ2 period", "txtRQ2_period", "3", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Snapshots are taken anew for each row, so each change is measured against the state the row
    // before left behind.
    const Quorvant::Series signal = swinging->RQC;
    const auto panes = PaneData();
    const std::vector<QRectF> arrows = Arrows();
    WindowDeveloperOptions* w = Open();
    Field(w, c.field)->setText(QString::fromLatin1(c.typed));
    w->cmdOK()->click();
    EXPECT_TRUE(w->IsClosed());
    EXPECT_GT(chart.RepaintRequests(), requests) << "through the chart's repaint path";
    EXPECT_NE(PaneData(), panes);
    EXPECT_NE(Arrows(), arrows) << "the arrows changed at once";
    EXPECT_EQ(swinging->RQC != signal, c.signalChanges);
    // RQC1 is given just the prices and takes the periods from the settings, so equality shows
    // that the security's signal was computed with the values OK has stored.
    EXPECT_EQ(swinging->RQC, Quorvant::RQC1(swinging->Open, swinging->High, swinging->Low, swinging->Close));

    // What a fresh computation with the stored settings gives.
    const auto panesAfter = PaneData();
    const std::vector<QRectF> arrowsAfter = Arrows();
    // The signal is refreshed first and the pane data then built again. If OK had left any of it
    // outdated, this second pass would give something else than the snapshots taken just before.
    chart.RefreshRQC();
    chart.CalculateData();
    EXPECT_EQ(PaneData(), panesAfter);
    EXPECT_EQ(Arrows(), arrowsAfter);
  }
  EXPECT_NE(swinging->RQC, signalBefore);
  EXPECT_NE(PaneData(), panesBefore);
}

TEST_F(DeveloperOptionsTest, ResetPutsBackItsOwnTabOnlyAndStoresNothing) {
  // Three tabs have a value that differs from its default (8, 25 and 110), so going back to the
  // stored values can be told from going back to the defaults.
  const QByteArray stored = R"({"rq2period":12,"rqc2tf3buyline":30,"trendfactorp1":100})";
  Store(stored);
  WindowDeveloperOptions* w = Open();
  w->show();
  struct Case {
    const char* tab;
    // A pointer to the accessor of the button, so that one loop can press all eight on the same
    // window.
    QPushButton* (WindowDeveloperOptions::*reset)() const;
  } cases[] = {
      {"Trend Factor", &WindowDeveloperOptions::cmdTrendFactorReset},
      {"RQ1", &WindowDeveloperOptions::cmdRQ1Reset},
      {"RQ2", &WindowDeveloperOptions::cmdRQ2Reset},
      {"RQ3", &WindowDeveloperOptions::cmdRQ3Reset},
      {"RQ4", &WindowDeveloperOptions::cmdRQ4Reset},
      {"RQ5", &WindowDeveloperOptions::cmdRQ5Reset},
      {"RQC1", &WindowDeveloperOptions::cmdRQC1Reset},
      {"RQC2", &WindowDeveloperOptions::cmdRQC2Reset},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tab);
    Texts after;
    // Turning one side into a std::string makes this compare the characters and not the addresses.
    // In the RQ1 row, for example, the two RQ1 fields expect 9 and 14 and the other 29 keep the x.
    for (const Setting& s : kSettings) after[s.field] = c.tab == std::string(s.tab) ? s.def : "x";
    SetAll(w, "x");
    // RQ2 is selected each time, so most of the buttons are pressed while their tab is hidden.
    // click works there too, and a Reset that switched to its own tab would be noticed.
    w->tabOptions()->setCurrentIndex(2);
    (w->*c.reset)()->click();
    EXPECT_EQ(FieldTexts(w), after);
    (w->*c.reset)()->click();
    EXPECT_EQ(FieldTexts(w), after) << "twice gives the same";
    EXPECT_EQ(CurrentTab(w), "RQ2") << "the selected tab stays";
  }
  // RQ5 puts "4" in both fields; RQC2 its own defaults, not the RQC1 ones.
  SetAll(w, "x");
  w->cmdRQ5Reset()->click();
  w->cmdRQC2Reset()->click();
  EXPECT_EQ(Field(w, "txtRQ5_period")->text(), "4");
  EXPECT_EQ(Field(w, "txtRQ5_lookbackPeriod")->text(), "4");
  // The two signal tabs have the same layout but different defaults: for these two fields RQC1
  // would give 50 and 15.
  EXPECT_EQ(Field(w, "txtRQC2_tf1buyLine")->text(), "60");
  EXPECT_EQ(Field(w, "txtRQC2_tf3buyLine")->text(), "25");

  // Neither Reset, nor Cancel after it, nor the close box stores anything.
  EXPECT_EQ(FileBytes(settingsFile), stored);
  w->cmdCancel()->click();
  const Texts storedTexts =
      DefaultsWith({{"txtRQ2_period", "12"}, {"txtRQC2_tf3buyLine", "30"}, {"txtTrendFactor_P1", "100"}});
  WindowDeveloperOptions* again = Open();
  EXPECT_EQ(FieldTexts(again), storedTexts) << "the stored values, not the defaults";
  // Resets two tabs whose stored values differ from the defaults, and then leaves by the close box
  // and not by Cancel.
  again->cmdRQC2Reset()->click();
  again->cmdTrendFactorReset()->click();
  again->show();
  again->close();
  EXPECT_TRUE(again->IsClosed());
  EXPECT_EQ(FileBytes(settingsFile), stored) << "byte for byte";
  EXPECT_EQ(Quorvant::App::Get().Settings().Object(), Json::parse(stored.toStdString()));
  EXPECT_EQ(FieldTexts(Open()), storedTexts);

  // Reset followed by OK stores that tab's defaults with whatever the others show.
  WindowDeveloperOptions* last = Open();
  Field(last, "txtRQ3_period")->setText("21");
  last->cmdRQ2Reset()->click();
  last->cmdOK()->click();
  // Three sources meet in one OK: 8 is the default that Reset put back over the stored 12, 21 was
  // typed, and 100 was stored before and left alone.
  EXPECT_EQ(Quorvant::App::Get().Settings().Object()["rq2period"], 8);
  EXPECT_EQ(Quorvant::App::Get().Settings().Object()["rq3period"], 21);
  EXPECT_EQ(Quorvant::App::Get().Settings().Object()["trendfactorp1"], 100);
}

TEST_F(DeveloperOptionsTest, FailedWriteKeepsEverythingAndTheDialogOpen) {
  Store(R"({"rq2period":12,"devmode":true})");
  // A copy and not a reference, since it is compared with the settings after OK has tried to
  // change them.
  const Json stored = Quorvant::App::Get().Settings().Object();
  QFile::remove(settingsFile);
  // A folder cannot be opened as a file for writing, so saving fails for any user, whatever the
  // permissions are.
  ASSERT_TRUE(QDir().mkdir(settingsFile)) << "a folder where settings.dat belongs";
  const auto layout = chart.View().layout;
  const Quorvant::Series signal = security->RQC;
  WindowDeveloperOptions* w = Open();
  w->show();
  Field(w, "txtRQC2_tf2sellLine")->setText("77");
  w->cmdOK()->click();
  ASSERT_EQ(ui->messages.size(), 1u);
  // The failure has to be reported by a message of its own, one that names the file and gives the
  // reason, and not end in the general error box.
  EXPECT_NE(ui->messages[0].title, "Unexpected Error");
  EXPECT_TRUE(ui->messages[0].text.contains(QDir::toNativeSeparators(settingsFile)))
      << ui->messages[0].text.toStdString();
  EXPECT_FALSE(ui->messages[0].explanation.isEmpty()) << "the reason";
  // OK changes the settings in memory as well as the file. If they kept the 77 after the failed
  // write, the program would work with a value that is not saved.
  EXPECT_EQ(Quorvant::App::Get().Settings().Object(), stored) << "put back as before OK";
  EXPECT_TRUE(QFileInfo(settingsFile).isDir());
  EXPECT_FALSE(w->IsClosed());
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(Field(w, "txtRQC2_tf2sellLine")->text(), "77") << "what was typed stays";
  EXPECT_EQ(chart.View().layout, layout) << "not recomputed";
  EXPECT_EQ(security->RQC, signal);
  // Once the file can be written again, OK goes through.
  QDir().rmdir(settingsFile);
  // The same window is used again with its text untouched, so the 77 typed before the failure is
  // what gets saved now.
  w->cmdOK()->click();
  EXPECT_TRUE(w->IsClosed());
  EXPECT_TRUE(FileBytes(settingsFile)->contains("\"rqc2tf2sellline\":77"));
}

// A Qt dialog by default presses a button on Return and closes on Escape. Here neither may happen,
// whether a field or one of the buttons has the focus.
TEST_F(DeveloperOptionsTest, ReturnAndEscapePressNothing) {
  WindowDeveloperOptions* w = Open();
  w->show();
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  QLineEdit* field = Field(w, "txtTrendFactor_P2");
  for (QWidget* target :
       std::initializer_list<QWidget*>{field, w->cmdTrendFactorReset(), w->cmdOK(), w->cmdCancel()}) {
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
      SCOPED_TRACE(target->objectName().toStdString() + " " + std::to_string(key));
      // Differs from the default 220, so a pressed Reset would show. It is set again for each key,
      // so one combination cannot affect the next.
      field->setText("123");
      target->setFocus();
      QTest::keyClick(target, key);
      EXPECT_TRUE(w->isVisible());
      EXPECT_FALSE(w->IsClosed());
      EXPECT_EQ(field->text(), "123") << "Reset was not pressed";
    }
  }
  // Nothing was stored in this test, so the file would exist only if OK had written it.
  EXPECT_FALSE(QFileInfo::exists(settingsFile)) << "OK was not pressed";
  w->close();
  EXPECT_TRUE(w->IsClosed());
  EXPECT_FALSE(QFileInfo::exists(settingsFile)) << "the close box stores nothing";
}

TEST_F(DeveloperOptionsTest, ModalFromAnExecWithTheSameWindowInside) {
  WindowDeveloperOptions* shown = Open();
  WindowDeveloperOptions* inside = nullptr;
  QString typed;
  // Queued before exec, which blocks until the dialog closes. The timer fires inside the event
  // loop that exec runs, and its OK click is what lets exec return.
  QTimer::singleShot(0, [&] {
    // Opening twice from inside the modal loop must give the window already on screen both times.
    // A new one would show 44, the default, in place of the 50 typed here.
    Field(Open(), "txtRQ4_period")->setText("50");
    inside = Open();
    typed = Field(inside, "txtRQ4_period")->text();
    inside->cmdOK()->click();
  });
  EXPECT_EQ(shown->exec(), QDialog::Accepted);
  EXPECT_EQ(inside, shown);
  EXPECT_EQ(typed, "50") << "the same window, with what was typed";
  EXPECT_EQ(Quorvant::App::Get().Settings().Object()["rq4period"], 50);
}
