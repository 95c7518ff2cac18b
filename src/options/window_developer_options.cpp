/*
 * Builds a tabbed dialog for whole-number indicator settings from constant tables: kFields gives
 * each setting's key, default and refusal title, and the kBlock tables give each control's page,
 * place and handler. The two sides are joined by the control's name, and Reset finds its rows by
 * tab caption, so the spellings must agree. The constructor creates the panel, fills its pages,
 * chains the focus and binds the fields, in that order. From then on mFields does the loading,
 * resetting and storing, and the button handlers only pass the request on. OK goes on to close the
 * dialog and refresh the chart only when storing has succeeded.
 */
#include "options/window_developer_options.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <algorithm>

#include "platform/pictures.h"
#include "kit/single_window.h"
#include "chart/quorvant_chart.h"

namespace Quorvant {
namespace {

// Box title for the rows that hold a signal line. Rows that leave the sixth member out take
// SettingsField's own "Invalid Period", so "abc" typed into txtRQC1_tf1buyLine is refused under
// this title, and the same text in txtRQ2_period under the other one.
constexpr const char* kInvalidLine = "Invalid Signal Line";

// In the order of the tabs; on RQC1 and RQC2 band 1 to band 5, the buy line first.
constexpr SettingsField kFields[] = {
    {"txtTrendFactor_P1", "trendfactorp1", 110, "Short Period", "Trend Factor"},
    {"txtTrendFactor_P2", "trendfactorp2", 220, "Medium Period", "Trend Factor"},
    {"txtTrendFactor_P3", "trendfactorp3", 440, "Medium Long Period", "Trend Factor"},
    {"txtTrendFactor_P4", "trendfactorp4", 880, "Long Period", "Trend Factor"},
    {"txtRQ1_rsiPeriod", "rq1rsiperiod", 9, "RSI Period", "RQ1"},
    {"txtRQ1_demaPeriod", "rq1demaperiod", 14, "DEMA Period", "RQ1"},
    {"txtRQ2_period", "rq2period", 8, "Period", "RQ2"},
    {"txtRQ3_period", "rq3period", 16, "Period", "RQ3"},
    {"txtRQ4_period", "rq4period", 44, "Period", "RQ4"},
    {"txtRQ5_period", "rq5period", 4, "Period", "RQ5"},
    {"txtRQ5_lookbackPeriod", "rq5lookbackperiod", 4, "Lookback Period", "RQ5"},
    {"txtRQC1_tf1buyLine", "rqc1tf1buyline", 50, "40 <= TF: Buy line", "RQC1", kInvalidLine},
    {"txtRQC1_tf1sellLine", "rqc1tf1sellline", 85, "40 <= TF: Sell line", "RQC1", kInvalidLine},
    {"txtRQC1_tf2buyLine", "rqc1tf2buyline", 35, "20 <= TF < 40: Buy line", "RQC1", kInvalidLine},
    {"txtRQC1_tf2sellLine", "rqc1tf2sellline", 75, "20 <= TF < 40: Sell line", "RQC1", kInvalidLine},
    {"txtRQC1_tf3buyLine", "rqc1tf3buyline", 15, "0 <= TF < 20: Buy line", "RQC1", kInvalidLine},
    {"txtRQC1_tf3sellLine", "rqc1tf3sellline", 65, "0 <= TF < 20: Sell line", "RQC1", kInvalidLine},
    {"txtRQC1_tf4buyLine", "rqc1tf4buyline", 15, "-12 <= TF < 0: Buy line", "RQC1", kInvalidLine},
    {"txtRQC1_tf4sellLine", "rqc1tf4sellline", 45, "-12 <= TF < 0: Sell line", "RQC1", kInvalidLine},
    {"txtRQC1_tf5buyLine", "rqc1tf5buyline", 15, "TF < -12: Buy line", "RQC1", kInvalidLine},
    {"txtRQC1_tf5sellLine", "rqc1tf5sellline", 45, "TF < -12: Sell line", "RQC1", kInvalidLine},
    {"txtRQC2_tf1buyLine", "rqc2tf1buyline", 60, "40 <= TF: Buy line", "RQC2", kInvalidLine},
    {"txtRQC2_tf1sellLine", "rqc2tf1sellline", 80, "40 <= TF: Sell line", "RQC2", kInvalidLine},
    {"txtRQC2_tf2buyLine", "rqc2tf2buyline", 35, "20 <= TF < 40: Buy line", "RQC2", kInvalidLine},
    {"txtRQC2_tf2sellLine", "rqc2tf2sellline", 70, "20 <= TF < 40: Sell line", "RQC2", kInvalidLine},
    {"txtRQC2_tf3buyLine", "rqc2tf3buyline", 25, "0 <= TF < 20: Buy line", "RQC2", kInvalidLine},
    {"txtRQC2_tf3sellLine", "rqc2tf3sellline", 65, "0 <= TF < 20: Sell line", "RQC2", kInvalidLine},
    {"txtRQC2_tf4buyLine", "rqc2tf4buyline", 20, "-12 <= TF < 0: Buy line", "RQC2", kInvalidLine},
    {"txtRQC2_tf4sellLine", "rqc2tf4sellline", 45, "-12 <= TF < 0: Sell line", "RQC2", kInvalidLine},
    {"txtRQC2_tf5buyLine", "rqc2tf5buyline", 20, "TF < -12: Buy line", "RQC2", kInvalidLine},
    {"txtRQC2_tf5sellLine", "rqc2tf5sellline", 45, "TF < -12: Sell line", "RQC2", kInvalidLine},
};

// These captions label the tabs and are also what the Reset handlers pass to mFields.Reset, which
// picks the rows whose tab member matches. Renaming a tab therefore means changing kFields as
// well, and the order here has to follow Page.
const QStringList kTabs = {QStringLiteral("Trend Factor"), QStringLiteral("RQ1"), QStringLiteral("RQ2"),
                           QStringLiteral("RQ3"), QStringLiteral("RQ4"), QStringLiteral("RQ5"),
                           QStringLiteral("RQC1"), QStringLiteral("RQC2")};

// Pages of the tab panel, counted from 1 in the order of the tabs.
enum Page { kTrendFactor = 1, kRQ1, kRQ2, kRQ3, kRQ4, kRQ5, kRQC1, kRQC2 };

using W = WindowDeveloperOptions;
using C = W::FormControl;
// Short names that keep a table row on one line. A row lists kind, name, page, text, rectangle,
// focus place and, for a button, its handler. The rectangle is x, y, width and height: {40, 59,
// 153, 20} ends at x 193, which leaves 12 before the field that starts at 205.
constexpr auto L = C::Label;
constexpr auto F = C::Field;
constexpr auto B = C::Button;

// The first block: the first five tabs, band 1 of RQC1 with that tab's Reset, and the
// RQ5 period label.
constexpr C kBlock0[] = {
    {L, "lblTrendFactor_P1", kTrendFactor, "Short Period", {40, 59, 153, 20}, 0},
    {F, "txtTrendFactor_P1", kTrendFactor, "", {205, 58, 56, 22}, 1},
    {L, "lblTrendFactor_P2", kTrendFactor, "Medium Period", {40, 92, 153, 20}, 2},
    {F, "txtTrendFactor_P2", kTrendFactor, "", {205, 91, 56, 22}, 3},
    {L, "lblTrendFactor_P3", kTrendFactor, "Medium Long Period", {40, 125, 153, 20}, 4},
    {F, "txtTrendFactor_P3", kTrendFactor, "", {205, 124, 56, 22}, 5},
    {L, "lblTrendFactor_P4", kTrendFactor, "Long Period", {40, 158, 153, 20}, 6},
    {F, "txtTrendFactor_P4", kTrendFactor, "", {205, 157, 56, 22}, 7},
    {B, "cmdTrendFactorReset", kTrendFactor, "Reset", {205, 190, 120, 29}, 8, &W::cmdTrendFactorReset_Action},
    {L, "lblRQ1_rsiPeriod", kRQ1, "RSI Period", {40, 59, 93, 20}, 0},
    {F, "txtRQ1_rsiPeriod", kRQ1, "", {145, 58, 56, 22}, 1},
    {L, "lblRQ1_demaPeriod", kRQ1, "DEMA Period", {40, 92, 93, 20}, 2},
    {F, "txtRQ1_demaPeriod", kRQ1, "", {145, 91, 56, 22}, 3},
    {B, "cmdRQ1Reset", kRQ1, "Reset", {145, 124, 120, 29}, 4, &W::cmdRQ1Reset_Action},
    {L, "lblRQ2_period", kRQ2, "Period", {40, 59, 75, 20}, 0},
    {F, "txtRQ2_period", kRQ2, "", {127, 58, 56, 22}, 1},
    {B, "cmdRQ2Reset", kRQ2, "Reset", {127, 91, 120, 29}, 2, &W::cmdRQ2Reset_Action},
    {L, "lblRQ3_period", kRQ3, "Period", {40, 59, 75, 20}, 0},
    {F, "txtRQ3_period", kRQ3, "", {127, 58, 56, 22}, 1},
    {B, "cmdRQ3Reset", kRQ3, "Reset", {127, 91, 120, 29}, 2, &W::cmdRQ3Reset_Action},
    {L, "lblRQ4_period", kRQ4, "Period", {40, 59, 75, 20}, 0},
    {F, "txtRQ4_period", kRQ4, "", {127, 58, 56, 22}, 1},
    {B, "cmdRQ4Reset", kRQ4, "Reset", {127, 91, 120, 29}, 2, &W::cmdRQ4Reset_Action},
    {L, "lblRQC1_tf1buyLine", kRQC1, "Buy line", {151, 59, 75, 20}, 0},
    {F, "txtRQC1_tf1buyLine", kRQC1, "", {238, 58, 56, 22}, 1},
    {B, "cmdRQC1Reset", kRQC1, "Reset", {174, 240, 120, 29}, 2, &W::cmdRQC1Reset_Action},
    {L, "lblRQC1_tf1sellLine", kRQC1, "Sell line", {306, 60, 75, 20}, 3},
    {F, "txtRQC1_tf1sellLine", kRQC1, "", {393, 59, 56, 22}, 4},
    {L, "lblRQ5_period", kRQ5, "Period", {40, 59, 98, 20}, 0},
};

// The second block: the rest of RQ5, the RQC2 Reset, the RQC1 band labels and rows 2 to
// 5 (band 5 two rows lower than the rhythm), and band row 1 of RQC2.
constexpr C kBlock1[] = {
    {F, "txtRQ5_period", kRQ5, "", {150, 59, 56, 22}, 1},
    {B, "cmdRQ5Reset", kRQ5, "Reset", {150, 124, 120, 29}, 2, &W::cmdRQ5Reset_Action},
    {L, "lblRQ5_lookbackPeriod", kRQ5, "Lookback Period", {40, 92, 98, 20}, 3},
    {F, "txtRQ5_lookbackPeriod", kRQ5, "", {150, 91, 56, 22}, 4},
    {B, "cmdRQC2Reset", kRQC2, "Reset", {173, 240, 120, 29}, 2, &W::cmdRQC2Reset_Action},
    {L, "lblRQC1_tf1", kRQC1, "40 <= TF:", {49, 59, 90, 20}, 5},
    {L, "lblRQC1_tf2buyLine", kRQC1, "Buy line", {151, 92, 75, 20}, 6},
    {F, "txtRQC1_tf2buyLine", kRQC1, "", {238, 91, 56, 22}, 7},
    {L, "lblRQC1_tf2sellLine", kRQC1, "Sell line", {306, 93, 75, 20}, 8},
    {F, "txtRQC1_tf2sellLine", kRQC1, "", {393, 92, 56, 22}, 9},
    {L, "lblRQC1_tf2", kRQC1, "20 <= TF < 40:", {49, 92, 90, 20}, 10},
    {L, "lblRQC1_tf3buyLine", kRQC1, "Buy line", {151, 125, 75, 20}, 11},
    {F, "txtRQC1_tf3buyLine", kRQC1, "", {238, 124, 56, 22}, 12},
    {L, "lblRQC1_tf3sellLine", kRQC1, "Sell line", {306, 126, 75, 20}, 13},
    {F, "txtRQC1_tf3sellLine", kRQC1, "", {393, 125, 56, 22}, 14},
    {L, "lblRQC1_tf3", kRQC1, "0 <= TF < 20:", {49, 125, 90, 20}, 15},
    {L, "lblRQC1_tf4buyLine", kRQC1, "Buy line", {151, 158, 75, 20}, 16},
    {F, "txtRQC1_tf4buyLine", kRQC1, "", {238, 157, 56, 22}, 17},
    {L, "lblRQC1_tf4sellLine", kRQC1, "Sell line", {306, 159, 75, 20}, 18},
    {F, "txtRQC1_tf4sellLine", kRQC1, "", {393, 158, 56, 22}, 19},
    {L, "lblRQC1_tf4", kRQC1, "-12 <= TF < 0:", {49, 158, 90, 20}, 20},
    {L, "lblRQC1_tf5buyLine", kRQC1, "Buy line", {151, 193, 75, 20}, 21},
    {F, "txtRQC1_tf5buyLine", kRQC1, "", {238, 192, 56, 22}, 22},
    {L, "lblRQC1_tf5sellLine", kRQC1, "Sell line", {306, 194, 75, 20}, 23},
    {F, "txtRQC1_tf5sellLine", kRQC1, "", {393, 193, 56, 22}, 24},
    {L, "lblRQC1_tf5", kRQC1, "TF < -12:", {49, 193, 90, 20}, 25},
    {L, "lblRQC2_tf1buyLine", kRQC2, "Buy line", {150, 59, 75, 20}, 5},
    {F, "txtRQC2_tf1buyLine", kRQC2, "", {237, 58, 56, 22}, 6},
    {L, "lblRQC2_tf1sellLine", kRQC2, "Sell line", {305, 60, 75, 20}, 7},
    {F, "txtRQC2_tf1sellLine", kRQC2, "", {392, 59, 56, 22}, 8},
};

// The third block's page controls: the RQC2 band labels and rows 2 to 5, 33 rows apart.
constexpr C kBlock2[] = {
    {L, "lblRQC2_tf1", kRQC2, "40 <= TF:", {48, 59, 90, 20}, 9},
    {L, "lblRQC2_tf2buyLine", kRQC2, "Buy line", {150, 92, 75, 20}, 10},
    {F, "txtRQC2_tf2buyLine", kRQC2, "", {237, 91, 56, 22}, 11},
    {L, "lblRQC2_tf2sellLine", kRQC2, "Sell line", {305, 93, 75, 20}, 12},
    {F, "txtRQC2_tf2sellLine", kRQC2, "", {392, 92, 56, 22}, 13},
    {L, "lblRQC2_tf2", kRQC2, "20 <= TF < 40:", {48, 92, 90, 20}, 14},
    {L, "lblRQC2_tf3buyLine", kRQC2, "Buy line", {150, 125, 75, 20}, 15},
    {F, "txtRQC2_tf3buyLine", kRQC2, "", {237, 124, 56, 22}, 16},
    {L, "lblRQC2_tf3sellLine", kRQC2, "Sell line", {305, 126, 75, 20}, 17},
    {F, "txtRQC2_tf3sellLine", kRQC2, "", {392, 125, 56, 22}, 18},
    {L, "lblRQC2_tf3", kRQC2, "0 <= TF < 20:", {48, 125, 90, 20}, 19},
    {L, "lblRQC2_tf4buyLine", kRQC2, "Buy line", {150, 158, 75, 20}, 20},
    {F, "txtRQC2_tf4buyLine", kRQC2, "", {237, 157, 56, 22}, 21},
    {L, "lblRQC2_tf4sellLine", kRQC2, "Sell line", {305, 159, 75, 20}, 22},
    {F, "txtRQC2_tf4sellLine", kRQC2, "", {392, 158, 56, 22}, 23},
    {L, "lblRQC2_tf4", kRQC2, "-12 <= TF < 0:", {48, 158, 90, 20}, 24},
    {L, "lblRQC2_tf5buyLine", kRQC2, "Buy line", {150, 191, 75, 20}, 25},
    {F, "txtRQC2_tf5buyLine", kRQC2, "", {237, 190, 56, 22}, 26},
    {L, "lblRQC2_tf5sellLine", kRQC2, "Sell line", {305, 192, 75, 20}, 27},
    {F, "txtRQC2_tf5sellLine", kRQC2, "", {392, 191, 56, 22}, 28},
    {L, "lblRQC2_tf5", kRQC2, "TF < -12:", {48, 191, 90, 20}, 29},
};

}  // namespace

// The span points into the constant table and copies nothing. The table has static storage, so the
// span that mFields keeps from its initializer stays valid as long as any dialog lives.
std::span<const SettingsField> WindowDeveloperOptions::Fields() { return kFields; }

// The chart is held through a QPointer, which becomes null by itself if the chart is destroyed
// first; cmdOK_Action relies on that. mFields has been initialized from Fields() before the body
// runs, so CreateControls can already bind it.
WindowDeveloperOptions::WindowDeveloperOptions(QuorvantChart* chart, QWidget* parent)
    : DialogFrame(parent, QStringLiteral("Developer Options"), QSize(600, 366)), mChart(chart) {
  CreateControls();
}

// The chart reaches the dialog only through the lambda, so a dialog that is already open keeps the
// chart it was made with, whatever is passed here. With a null chart the dialog has no parent, and
// its OK stores and closes but refreshes nothing.
WindowDeveloperOptions* WindowDeveloperOptions::Get(QuorvantChart* chart) {
  return SingleWindow<WindowDeveloperOptions>(
      [chart] { return new WindowDeveloperOptions(chart, chart ? chart->window() : nullptr); });
}

// This accessor and those below search the dialog's children by object name on each call and keep
// no pointer. The strings must match the names given in the kBlock tables and in the Add calls,
// and a control can be found only after the step that creates it.
QTabWidget* WindowDeveloperOptions::tabOptions() const { return Control<QTabWidget>("tabOptions"); }

QPushButton* WindowDeveloperOptions::cmdTrendFactorReset() const { return Control<QPushButton>("cmdTrendFactorReset"); }

QPushButton* WindowDeveloperOptions::cmdRQ1Reset() const { return Control<QPushButton>("cmdRQ1Reset"); }

QPushButton* WindowDeveloperOptions::cmdRQ2Reset() const { return Control<QPushButton>("cmdRQ2Reset"); }

QPushButton* WindowDeveloperOptions::cmdRQ3Reset() const { return Control<QPushButton>("cmdRQ3Reset"); }

QPushButton* WindowDeveloperOptions::cmdRQ4Reset() const { return Control<QPushButton>("cmdRQ4Reset"); }

QPushButton* WindowDeveloperOptions::cmdRQC1Reset() const { return Control<QPushButton>("cmdRQC1Reset"); }

QPushButton* WindowDeveloperOptions::cmdRQ5Reset() const { return Control<QPushButton>("cmdRQ5Reset"); }

QPushButton* WindowDeveloperOptions::cmdRQC2Reset() const { return Control<QPushButton>("cmdRQC2Reset"); }

QPushButton* WindowDeveloperOptions::cmdOK() const { return Control<QPushButton>("cmdOK"); }

QPushButton* WindowDeveloperOptions::cmdCancel() const { return Control<QPushButton>("cmdCancel"); }

QLabel* WindowDeveloperOptions::canHalvorsk1() const { return Control<QLabel>("canHalvorsk1"); }

// The order matters. The first step creates the tab panel whose pages the later controls go on,
// and ChainFocus needs the complete mFocusable list as well as OK and Cancel, which the third step
// adds.
void WindowDeveloperOptions::CreateControls() {
  _CreateControls0();
  _CreateControls1();
  _CreateControls2();
  ChainFocus();
  // Bind comes after all three blocks because it looks up every row of kFields by name and throws
  // std::logic_error for one that has no text field. A setting added to kFields without a Field
  // row in a block thus stops the dialog from being constructed.
  mFields.Bind(this, mTabOptions);
}

void WindowDeveloperOptions::_CreateControls0() {
  // The panel covers x 20 to 580 and y 20 to 305 of the 600 by 366 window, which leaves 12 between
  // it and the buttons at y 317. Build must come after it, since every row of the block names one
  // of its pages.
  mTabOptions = AddTabPanel("tabOptions", kTabs, QRect(20, 20, 560, 285));
  Build(kBlock0);
}

void WindowDeveloperOptions::_CreateControls1() { Build(kBlock1); }

// OK ends at 460 + 120 = 580, level with the panel's right edge, and Cancel ends at 448, 12 to the
// left of OK. Neither goes into mFocusable, because they belong to no page; ChainFocus adds them
// by name.
void WindowDeveloperOptions::_CreateControls2() {
  Build(kBlock2);
  // On the window itself, by its bottom-right corner; OK before Cancel in the focus order.
  QPushButton* ok = AddButton("cmdOK", QStringLiteral("OK"), QRect(460, 317, 120, 29));
  Connect(ok, &W::cmdOK_Action);
  QPushButton* cancel = AddButton("cmdCancel", QStringLiteral("Cancel"), QRect(328, 317, 120, 29));
  Connect(cancel, &W::cmdCancel_Action);
  AddPicture("canHalvorsk1", imgQuorvantLogo, QRect(20, 317, 123, 32), kRightBottom);
}

// Turns each table row into a control on its page. Fields and buttons are also noted in mFocusable
// with their page and place, for ChainFocus to sort later; labels take no focus and are left out,
// which is why the focus numbers in use have gaps.
void WindowDeveloperOptions::Build(std::span<const FormControl> block) {
  // Each control complete with its settings before its handler is connected.
  for (const FormControl& c : block) {
    const QString text = QString::fromUtf8(c.text);
    // There is no default case, so a row of a kind added to FormControl later creates nothing
    // until it gets a case here.
    switch (c.kind) {
      case FormControl::Label:
        AddLabel(c.name, text, c.design, Qt::AlignRight, kLeftTop, c.page);
        break;
      case FormControl::Field:
        // The row's text is not used for a field. It starts empty, and Bind then gives it the
        // default from kFields, so that number is written in one place only.
        mFocusable.push_back({c.page, c.tab, AddTextField(c.name, QString(), c.design, kLeftTop, c.page)});
        break;
      case FormControl::Button: {
        QPushButton* button = AddButton(c.name, text, c.design, kLeftTop, c.page);
        mFocusable.push_back({c.page, c.tab, button});
        // Each Button row has to name its handler, because Connect calls the member pointer
        // without testing for the nullptr that FormControl gives by default.
        Connect(button, c.action);
        break;
      }
    }
  }
}

// The lambda copies both the button and the member pointer, so it does not depend on the table row
// or the loop variable after Build returns. Passing this as the context object ends the connection
// when the dialog is destroyed.
void WindowDeveloperOptions::Connect(QPushButton* button, void (WindowDeveloperOptions::*action)(QPushButton*)) {
  connect(button, &QPushButton::clicked, this, [this, button, action] { (this->*action)(button); });
}

// Rebuilds the focus order from the page and tab numbers, since the blocks create the controls in
// another order. On RQC1 the buy field (1) is followed by Reset (2) and then the sell field (4);
// on RQC2 Reset (2) comes before the first field (6).
void WindowDeveloperOptions::ChainFocus() {
  // Pages are compared first and places only within the same page. The sort is stable, so two
  // controls with the same page and place would keep the order in which they were built.
  std::stable_sort(mFocusable.begin(), mFocusable.end(), [](const Focusable& a, const Focusable& b) {
    return a.page != b.page ? a.page < b.page : a.tab < b.tab;
  });
  std::vector<QWidget*> chain{mTabOptions};
  for (const Focusable& f : mFocusable) chain.push_back(f.control);
  chain.push_back(cmdOK());
  chain.push_back(cmdCancel());
  TabOrder(chain);
}

// Until this runs the fields show only the defaults that Bind gave them; here the stored values
// replace them.
void WindowDeveloperOptions::Event_Open() { LoadOptions(); }

void WindowDeveloperOptions::LoadOptions() { mFields.Load(); }

// The result decides whether OK may close the dialog. Storing is all or nothing: with one refused
// text among the 31, the other 30 are not stored either.
bool WindowDeveloperOptions::SaveOptions() { return mFields.Store(); }

// Page counts from 1 and kTabs from 0, hence the subtraction: kTrendFactor is 1 and gives
// kTabs[0], "Trend Factor", whose four fields go back to 110, 220, 440 and 880. Only the texts
// change; the settings keep their values until OK. The other Reset handlers work the same way.
void WindowDeveloperOptions::cmdTrendFactorReset_Action(QPushButton*) { mFields.Reset(kTabs[kTrendFactor - 1]); }

void WindowDeveloperOptions::cmdRQ1Reset_Action(QPushButton*) { mFields.Reset(kTabs[kRQ1 - 1]); }

void WindowDeveloperOptions::cmdRQ2Reset_Action(QPushButton*) { mFields.Reset(kTabs[kRQ2 - 1]); }

void WindowDeveloperOptions::cmdRQ3Reset_Action(QPushButton*) { mFields.Reset(kTabs[kRQ3 - 1]); }

void WindowDeveloperOptions::cmdRQ4Reset_Action(QPushButton*) { mFields.Reset(kTabs[kRQ4 - 1]); }

// kRQC1 is 7, so kTabs[6] is passed, and the ten line fields of all five bands go back to their
// defaults together.
void WindowDeveloperOptions::cmdRQC1Reset_Action(QPushButton*) { mFields.Reset(kTabs[kRQC1 - 1]); }

void WindowDeveloperOptions::cmdRQ5Reset_Action(QPushButton*) { mFields.Reset(kTabs[kRQ5 - 1]); }

void WindowDeveloperOptions::cmdRQC2Reset_Action(QPushButton*) { mFields.Reset(kTabs[kRQC2 - 1]); }

void WindowDeveloperOptions::cmdOK_Action(QPushButton*) {
  // After a refused text or a failed write the dialog stays open with what was typed, and the
  // chart is not touched.
  if (!SaveOptions()) return;
  // The dialog closes before the chart is recomputed. The values are already in the settings by
  // then, so the recalculation can use them.
  accept();
  // Every pane again with the values just stored, the cyclic signal of the security and
  // its period series, then one repaint of the whole chart.
  if (mChart) {
    // This order puts the repaint last, after both recalculations, so that one repaint shows the
    // results of both. With no chart, or one destroyed meanwhile, mChart is null and all three
    // calls are skipped.
    mChart->CalculateData();
    mChart->RefreshRQC();
    mChart->Invalidate(false);
  }
}

// There is nothing to undo: typing and Reset change only the texts in the fields, and within this
// dialog only OK calls Store.
void WindowDeveloperOptions::cmdCancel_Action(QPushButton*) { reject(); }

}  // namespace Quorvant
