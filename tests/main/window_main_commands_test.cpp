/*
 * Drives the main window's two button bars, its template and signal popups, its menu commands and
 * the chart's drawing tools, and checks what the window, the chart, the recorded message boxes and
 * the written files show afterwards. Most tests call a window handler or trigger a menu item
 * directly, with securities charted by their number. A command that opens a modal window blocks
 * until that window closes, so the step that fills it in and closes it is queued with a zero timer
 * before the command runs. App and its settings and templates outlive a window, so a test can
 * delete the window and open another to play a restart. Reading settings.dat back first makes such
 * a restart depend on what was written, not on what is still in memory.
 */
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QScrollBar>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <cerrno>
#include <cstring>

#include "app/main_menu_bar.h"
#include "chart/chart_canvas.h"
#include "chart/quorvant_chart.h"
#include "chart/dialogs/window_moving_average.h"
#include "chart_core/graphics.h"
#include "store/database.h"
#include "main/developer_password.h"
#include "main_window_fixture.h"
#include "support/base/file_size_limit.h"
#include "support/base/immediate_steps.h"
#include "options/window_developer_options.h"
#include "options/window_developer_password.h"
#include "options/window_options.h"
#include "scan/windows/window_spotlight.h"
#include "update/window_update.h"

using namespace Quorvant;
using TestSupport::MainWindowTest;

namespace {

// Builds a template of one pane that takes the full height: for pane "rsi" the parsed text is
// [{"chart":"rsi","height":1}]. With a single pane, its kind is enough to tell which template the
// chart took. The pane text goes into the JSON unescaped, so it must hold no quotes or
// backslashes.
ChartTemplatePtr Template(const QString& name, const char* pane) {
  auto t = std::make_shared<ChartTemplate>();
  t->Name = name;
  t->Layout = ChartItemsFromJson(Platform::Json::parse(std::string(R"([{"chart":")") + pane + R"(","height":1}])"));
  return t;
}

// The settings as settings.dat holds them.
void ReloadSettings() {
  // A failed ASSERT here returns from this helper, not from the test that called it, and the
  // settings in memory then stay as they were.
  QFile file(App::Get().SettingsFile());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Replaces what is in memory, so a lookup after this call succeeds because the value reached the
  // file, not because the window had just set it.
  App::Get().Settings().Reset(Platform::Json::parse(file.readAll().toStdString()));
}

// Needs a chart with at least one pane: front() of an empty list is undefined.
std::string FirstPane(QuorvantChart* chart) { return chart->ChartItems()->front()->Chart; }

// A file that cannot be opened gives a marker instead of empty bytes, so a comparison before and
// after a failed save also notices a file that appeared or vanished.
QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The rows of the bar's highlight fills.
std::vector<int> HighlightedTops(const std::function<void(Graphics&)>& paint, double w, double h) {
  // The painter records its operations instead of being judged by pixels, so a test can ask for
  // the exact rectangles that were filled.
  Graphics g(w, h);
  g.StartRecording();
  paint(g);
  std::vector<int> tops;
  for (const DrawOp& op : g.Recorded()) {
    // A fill counts as a highlight by its alpha of 102; fills of another alpha, such as a
    // background, are passed over. The result keeps the paint order, which the tests compare as it
    // is.
    if (op.kind == DrawOp::FillRect && op.color.alpha() == 102) tops.push_back(int(op.rect.top()));
  }
  return tops;
}

// Gives each test a known developer password and the two helpers that switch Developer Mode and
// read it back. The password is set through a static call and so is not tied to the fixture
// object, which is why TearDown clears it again.
class CommandsTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // The configured value is the hash made with the same salt, not the text; a different salt in
    // the two calls would make the right password fail.
    DeveloperPassword::Configure("salt", DeveloperPassword::Hash("salt", "open sesame"));
  }
  void TearDown() override {
    // Cleared before the base class tears down, so the next test does not inherit this password.
    DeveloperPassword::Configure("", "");
    MainWindowTest::TearDown();
  }
  // Runs the Developer Mode command, typing the text and leaving by OK, Return or Cancel.
  void DeveloperMode(const QString& text, const char* leave = "ok") {
    // Queued before the command, because the command does not return while its prompt is open; the
    // prompt's own event loop runs this step. Use it with the mode off: switching off shows no
    // prompt, and the step would then wait for some later event loop. The text is captured by
    // value, so it stays valid until then.
    QTimer::singleShot(0, [text, leave] {
      WindowDeveloperPassword* prompt = WindowDeveloperPassword::Get();
      prompt->txtPassword()->setText(text);
      if (QByteArray(leave) == "ok") prompt->cmdOK()->click();
      if (QByteArray(leave) == "return") QTest::keyClick(prompt->txtPassword(), Qt::Key_Return);
      if (QByteArray(leave) == "cancel") prompt->cmdCancel()->click();
    });
    EXPECT_TRUE(window->_HelpDeveloperMode_Action());
  }
  // Asks for both signs of the mode, the check mark and the visible options item, so a switch that
  // changed one without the other counts as off.
  bool DeveloperOn() const {
    return MainMenuBar::Get()->Item("HelpDeveloperMode")->isChecked() &&
           MainMenuBar::Get()->Item("ToolsDeveloperOptions")->isVisible();
  }
};

}  // namespace

// Walks the pointer over both edges of buttons and the gaps between them. A button covers 51 rows
// and the next starts 60 further down: 9 to 59, then 69 to 119.
TEST_F(CommandsTest, ScannerBarRowsHighlightTooltipAndCommand) {
  Open();
  QWidget* bar = window->canToolbar();
  // tooltipY has no meaning where tip is null; the loop leaves such a row before it is looked at.
  struct Case {
    int y;
    const char* tip;  // start of the tooltip, nullptr for none
    int tooltipY;
  };
  // 8 and 60 lie just outside the first button, 9 and 59 on its first and last row, so an
  // off-by-one at either edge fails. 359 and 360 do the same for the end of the last button.
  const Case cases[] = {{8, nullptr, 0},          {9, "Update Data", 88 + 59},      {59, "Update Data", 88 + 59},
                        {60, nullptr, 0},         {68, nullptr, 0},                 {69, "Spotlight", 88 + 119},
                        {200, "Trend Triggers", 88 + 239}, {359, "Feedback", 88 + 359}, {360, nullptr, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    // Text and timer are cleared by hand so that no row is judged by what the row before it left
    // behind.
    window->TooltipString.clear();
    window->tmrTooltip()->stop();
    window->canToolbar_MouseMove(bar, 20, c.y);
    EXPECT_EQ(window->tbY, c.y);
    EXPECT_EQ(window->tmrTooltip()->isActive(), c.tip != nullptr);
    // Paints after the move, since the highlight follows the tbY that the move has just stored.
    const std::vector<int> tops = HighlightedTops(
        [&](Graphics& g) { window->canToolbar_Paint(bar, g, {}); }, bar->width(), bar->height());
    if (!c.tip) {
      EXPECT_TRUE(tops.empty());
      continue;
    }
    EXPECT_TRUE(window->TooltipString.startsWith(c.tip));
    EXPECT_EQ(window->TooltipX, bar->x() + 50 + 10);
    EXPECT_EQ(window->TooltipY, c.tooltipY);
    ASSERT_EQ(tops.size(), 1u);
    // The expected highlight top is derived from the tooltip row: for y 200 the tooltip is at 88 +
    // 239, and taking off 88 and then 50 leaves 189, the top of the button that covers 189 to 239.
    EXPECT_EQ(tops[0], c.tooltipY - 88 - 50);
  }
  window->canToolbar_MouseExit(bar);
  // 0 lies above the first button, which starts at 9, so a paint after the pointer has left lights
  // nothing.
  EXPECT_EQ(window->tbY, 0);
  EXPECT_FALSE(window->tmrTooltip()->isActive());
}

TEST_F(CommandsTest, TooltipShowsOnceAtTheButtonsTopBesideTheBar) {
  Open();
  QWidget* bar = window->canToolbar();
  window->canToolbar_MouseMove(bar, 5, 70);  // button 2
  // The pointer is at 70 but the point expected is at 69, the button's top: the tooltip's place
  // depends on the button, not on where in it the pointer rests. The sideways offset of 60 is
  // counted from the bar's left edge.
  EXPECT_EQ(window->TooltipScreenPoint(),
            window->Content()->mapToGlobal(QPoint(0, 0)) + QPoint(bar->x() + 60, bar->y() + 69));
  // Shown by the timer 500 ms after the last move, once.
  window->canToolbar_MouseMove(bar, 5, 71);
  // The second move stays on the same button and must leave the timer running, with the text still
  // waiting to be shown.
  EXPECT_TRUE(window->tmrTooltip()->isActive());
  EXPECT_EQ(window->tmrTooltip()->interval(), 500);
  EXPECT_FALSE(window->TooltipString.isEmpty());
  TestSupport::Tick(window->tmrTooltip());
  // The emptied text and the stopped timer together are what keep the tooltip from coming up a
  // second time.
  EXPECT_TRUE(window->TooltipString.isEmpty());
  EXPECT_FALSE(window->tmrTooltip()->isActive());
  // Into a gap: nothing pending is shown later.
  window->canToolbar_MouseMove(bar, 5, 70);
  // 65 is in the gap from 60 to 68. The move before it started the timer, so this one has to
  // cancel it, or a tooltip would appear for a button the pointer has left.
  window->canToolbar_MouseMove(bar, 5, 65);
  EXPECT_FALSE(window->tmrTooltip()->isActive());
}

// Covers which tools exclude each other. Buttons on this bar cover 41 rows and start 50 apart: 9
// to 49, 59 to 99, and so on down to 209 to 249.
TEST_F(CommandsTest, DrawingBarArmsToolsAndShowsTheArmedOne) {
  Open();
  window->DisplaySecurity(3);
  QuorvantChart* chart = window->chartMain();
  ASSERT_TRUE(chart->Security());
  QWidget* bar = window->canControlbar();
  // Plays a press whose release lands off the bar. The release is sent at 200, a row in the gap
  // between 199 and 209, so the button that runs cannot come from the release point; it comes from
  // cbY, which is put back by hand after the exit.
  auto click = [&](int y) {
    window->canControlbar_MouseMove(bar, 10, y);
    EXPECT_TRUE(window->canControlbar_MouseDown(bar, 10, y));
    window->canControlbar_MouseExit(bar);  // released outside: the last move still counts
    window->cbY = y;
    window->canControlbar_MouseUp(bar, 200, 200);
  };
  // A button is lit either because the pointer is over it or because its tool is armed. Setting
  // cbY to 0 takes the pointer away, and what stays lit is armed.
  auto armedTops = [&] {
    window->cbY = 0;
    return HighlightedTops([&](Graphics& g) { window->canControlbar_Paint(bar, g, {}); }, bar->width(),
                           bar->height());
  };
  EXPECT_TRUE(armedTops().empty());
  click(49);
  EXPECT_TRUE(chart->AddingTrendline());
  EXPECT_EQ(armedTops(), std::vector<int>({9}));
  // Arming the second tool must disarm the first: 59 is the first row of the next button, and the
  // lit top moves from 9 to 59.
  click(59);
  EXPECT_FALSE(chart->AddingTrendline());
  EXPECT_TRUE(chart->AddingHTrendline());
  EXPECT_EQ(armedTops(), std::vector<int>({59}));
  click(55);  // a gap: nothing changes
  EXPECT_TRUE(chart->AddingHTrendline());
  click(249);
  EXPECT_TRUE(chart->CrosshairVisible());
  // The crosshair is a switch of its own, not one of the exclusive tools, so the armed trendline
  // at 59 stays lit beside it.
  EXPECT_EQ(armedTops(), std::vector<int>({59, 209}));
  // 209 and 249 are the first and last row of the same button, so this second click switches the
  // crosshair off again.
  click(209);
  EXPECT_FALSE(chart->CrosshairVisible());

  // The tooltip ends 10 px left of the bar, level with the button's top.
  window->canControlbar_MouseMove(bar, 10, 120);
  // The text is measured at font size 12 because the tooltip's left edge depends on its width: bar
  // x, less the width cut to a whole number, less 10.
  Graphics measure(1, 1);
  measure.SetFontSize(12);
  EXPECT_TRUE(window->TooltipString.startsWith("Gain Ruler"));
  EXPECT_EQ(window->TooltipX, bar->x() - int64_t(measure.TextWidth(window->TooltipString)) - 10);
  // Row 120 belongs to the button that starts at 109, and the stored row is 50 below that top,
  // whatever row of the button the pointer is on.
  EXPECT_EQ(window->TooltipY, bar->y() + 109 + 50);
}

// A press takes its own position: once the pointer has left a bar (the window a command
// opened came over it) a second press there, without a move, runs the button again.
TEST_F(CommandsTest, ASecondPressOnAnUnmovedPointerRunsItsButtonOnBothBars) {
  Open();
  window->DisplaySecurity(3);
  // Finds the Spotlight window by looking through the top-level widgets and asking for visibility
  // too, since a closed window can still be in that list until it is deleted.
  const auto shownSpotlight = [] {
    Quorvant::WindowSpotlight* shown = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* s = qobject_cast<Quorvant::WindowSpotlight*>(w);
      if (s && s->isVisible()) shown = s;
    }
    return shown;
  };
  QWidget* toolbar = window->canToolbar();
  // The one move on this bar. Both presses in the loop have to work from the position they carry
  // themselves, because the exit between them has dropped the stored one.
  window->canToolbar_MouseMove(toolbar, 20, 90);
  for (int press = 1; press <= 2; ++press) {
    SCOPED_TRACE(press);
    EXPECT_TRUE(window->canToolbar_MouseDown(toolbar, 20, 90));
    window->canToolbar_MouseUp(toolbar, 20, 90);
    Quorvant::WindowSpotlight* spotlight = shownSpotlight();
    ASSERT_NE(spotlight, nullptr);
    window->canToolbar_MouseExit(toolbar);
    spotlight->close();
    // No event loop runs between the two presses, so a deletion posted by close() is carried out
    // here; otherwise the second round could meet the first round's window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(shownSpotlight(), nullptr);
  }
  QuorvantChart* chart = window->chartMain();
  QWidget* controlbar = window->canControlbar();
  window->canControlbar_MouseMove(controlbar, 10, 249);  // the crosshairs
  // The same button pressed twice without a move: the first press shows the crosshair, the second
  // hides it. A lost second press would leave it visible.
  for (bool visible : {true, false}) {
    SCOPED_TRACE(visible);
    EXPECT_TRUE(window->canControlbar_MouseDown(controlbar, 10, 249));
    window->canControlbar_MouseUp(controlbar, 10, 249);
    EXPECT_EQ(chart->CrosshairVisible(), visible);
    window->canControlbar_MouseExit(controlbar);
  }
}

TEST_F(CommandsTest, DefaultTemplateOnlyUntilTheUserHasALayout) {
  // Alpha comes before Candlesticks, so the default found below is chosen by its name and not for
  // being the first row.
  App::Get().Templates() = {Template("Alpha", "rsi"), Template("Candlesticks", "candlesticks")};
  Open();
  // Opening the window chooses no template; the default is taken when the first security is
  // charted.
  ASSERT_EQ(window->comTemplate()->currentIndex(), -1);
  window->DisplaySecurity(2);
  EXPECT_EQ(window->comTemplate()->currentText(), "Candlesticks");
  EXPECT_EQ(FirstPane(window->chartMain()), "candlesticks");
  // The user changes the panes: the template is let go.
  window->chartMain_ChartLayoutChanged(window->chartMain(), window->chartMain()->ChartItems());
  EXPECT_EQ(window->comTemplate()->currentIndex(), -1);
  // The fallback is 0, so a missing key would read as 0 and fail: -1 has to have been stored.
  EXPECT_EQ(App::Get().Settings().LookupInt("templateindex", 0), -1);
  // A refill that selects the same security again leaves the panes alone.
  window->DisplaySecurities(QString());
  EXPECT_EQ(window->comTemplate()->currentIndex(), -1);
  // Another security keeps the user's panes: no template is chosen for it.
  window->DisplaySecurity(4);
  EXPECT_EQ(window->comTemplate()->currentIndex(), -1);
  EXPECT_EQ(window->chartMain()->Security()->ID, 4);
}

TEST_F(CommandsTest, ChosenTemplateIsFoundByNameAfterTemplatesChange) {
  App::Get().Templates() = {Template("Beta", "rsi"), Template("Delta", "macd")};
  Open();
  // Delta is the second of two rows here, so its position is 1 before the list changes.
  window->comTemplate()->setCurrentIndex(window->comTemplate()->findText("Delta"));
  EXPECT_EQ(App::Get().Settings().LookupText("templatename", ""), "Delta");
  delete window;
  // A template that sorts first: the position moved, the name did not.
  App::Get().Templates().push_back(Template("Alpha", "volume"));
  ReloadSettings();
  Open();
  // With Alpha added the rows are Alpha, Beta, Delta. A restart that trusted the old position 1
  // would show Beta.
  EXPECT_EQ(window->comTemplate()->currentText(), "Delta");
  EXPECT_EQ(FirstPane(window->chartMain()), "macd");
  delete window;
  // Removed: no other template takes its place.
  App::Get().Templates().pop_back();
  // After the two removals Delta is gone and one template is left, and the popup must show none
  // instead of falling back to that one.
  App::Get().Templates().erase(App::Get().Templates().begin() + 1);
  Open();
  EXPECT_EQ(window->comTemplate()->currentIndex(), -1);
}

TEST_F(CommandsTest, SignalGeneratorIsStoredAndSurvivesARestart) {
  Open();
  EXPECT_EQ(window->comSignalGenerator()->currentText(), "Power Signal 1");
  window->comSignalGenerator()->setCurrentIndex(5);
  delete window;
  ReloadSettings();
  // The choice is stored as a name, not as row 5, and the new window has to turn the name back
  // into the row.
  EXPECT_EQ(App::Get().Settings().LookupText("signalgenerator", ""), "powersignals2");
  Open();
  EXPECT_EQ(window->comSignalGenerator()->currentIndex(), 5);
}

TEST_F(CommandsTest, DeveloperModeNeedsTheConfiguredPassword) {
  Open();
  EXPECT_FALSE(DeveloperOn());
  // Neither an empty text nor a cancelled prompt counts as a failed attempt: no box appears, even
  // though the cancelled prompt held the right password.
  DeveloperMode("");
  DeveloperMode("open sesame", "cancel");
  EXPECT_TRUE(ui->messages.empty());
  EXPECT_FALSE(DeveloperOn());
  // Differs from the password in upper and lower case alone, and must be refused with one box.
  DeveloperMode("Open Sesame");
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text, "Developer authorization failed.");
  EXPECT_EQ(ui->messages[0].title, "Password Error");
  // A refused password must leave no key at all, not even one that says false.
  EXPECT_FALSE(App::Get().Settings().Has("devmode"));
  DeveloperMode("open sesame", "return");
  EXPECT_TRUE(DeveloperOn());
  EXPECT_TRUE(App::Get().DevPassword().isEmpty()) << "the typed text is dropped";
  ReloadSettings();
  // Each lookup of this key falls back to the opposite of what is expected, false here and true
  // below, so a key that was never written fails both times.
  EXPECT_TRUE(App::Get().Settings().LookupBool("devmode", false));
  // Off at once, without a prompt.
  EXPECT_TRUE(window->_HelpDeveloperMode_Action());
  EXPECT_FALSE(DeveloperOn());
  ReloadSettings();
  EXPECT_FALSE(App::Get().Settings().LookupBool("devmode", true));
}

// A folder where settings.dat goes: no write of it can succeed, whoever runs the test.
void BlockFile(const QString& file, bool blocked) {
  if (blocked) {
    // A folder cannot be made where a file of that name exists, so the file goes first.
    QFile::remove(file);
    QDir().mkpath(file);
  } else {
    // Unblocking leaves neither folder nor file: the old content is not put back, and the file
    // returns with the next successful save.
    QDir(file).removeRecursively();
  }
}

// A switch of Developer Mode whose save fails is told in one box that says why, and the
// mode, its menu items and the settings stay as they were.
TEST_F(CommandsTest, DeveloperModeThatCannotBeSavedStaysAsItWas) {
  Open();
  const QString settings = App::Get().SettingsFile();
  // The order matters, because the rounds share one window: the first fails to switch on and then
  // switches on properly, which gives the second a mode to switch off.
  for (bool on : {false, true}) {
    SCOPED_TRACE(on ? "switching off" : "switching on");
    BlockFile(settings, true);
    // Taken after blocking and before the attempt; comparing the whole object catches a change in
    // memory that was not undone when the save failed.
    const Platform::Json before = App::Get().Settings().Object();
    ui->messages.clear();
    // Switching off asks for no password, so the command is called directly; the helper would
    // leave a queued step behind.
    if (on) EXPECT_TRUE(window->_HelpDeveloperMode_Action());
    else DeveloperMode("open sesame");
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].title, "File Error");
    EXPECT_TRUE(ui->messages[0].text.contains("settings.dat")) << ui->messages[0].text.toStdString();
    EXPECT_EQ(DeveloperOn(), on);
    EXPECT_EQ(MainMenuBar::Get()->Item("ToolsDeveloperOptions")->isVisible(), on);
    EXPECT_EQ(App::Get().Settings().Object(), before);
    BlockFile(settings, false);
    if (!on) DeveloperMode("open sesame");  // saved: on for the next round
    // Holds in both rounds for different reasons: in the first the mode was just saved as on, in
    // the second the failed switch-off left it on.
    EXPECT_TRUE(DeveloperOn());
  }
}

// The template and signal popups keep what was chosen when its save fails, and one box
// says that the choice was not saved.
TEST_F(CommandsTest, PopupChoicesThatCannotBeSavedAreKeptAndSaidSo) {
  App::Get().Templates() = {Template("Beta", "rsi"), Template("Delta", "macd")};
  Open();
  window->DisplaySecurity(2);
  // One choice made while one file is blocked. kept is asked after the file is unblocked and looks
  // at the chart or the settings in memory, where the choice has to survive.
  struct Case {
    const char* name;
    QString blocked;  // the file that cannot be written
    std::function<void()> choose;
    std::function<bool()> kept;
  };
  // The rows run in this order on one window, and each picks something other than what is showing,
  // since setting a combo box to its current row changes nothing. With no Candlesticks template
  // the chart starts on Beta, so the first row goes to Delta and the second back to Beta. The
  // "macd" of the last row is a signal generator's stored name, not a pane.
  const Case cases[] = {
      {"template, layout blocked", App::Get().ChartLayoutFile(),
       [&] { window->comTemplate()->setCurrentIndex(window->comTemplate()->findText("Delta")); },
       [&] { return FirstPane(window->chartMain()) == "macd"; }},
      {"template, settings blocked", App::Get().SettingsFile(),
       [&] { window->comTemplate()->setCurrentIndex(window->comTemplate()->findText("Beta")); },
       [&] { return FirstPane(window->chartMain()) == "rsi"; }},
      {"signal generator", App::Get().SettingsFile(), [&] { window->comSignalGenerator()->setCurrentIndex(3); },
       [&] { return App::Get().Settings().LookupText("signalgenerator", "") == "macd"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui->messages.clear();
    BlockFile(c.blocked, true);
    c.choose();
    // Unblocked before the checks; the box must already have been recorded during the choice.
    BlockFile(c.blocked, false);
    EXPECT_TRUE(c.kept());
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].title, "File Error");
    EXPECT_TRUE(ui->messages[0].text.contains(QFileInfo(c.blocked).fileName())) << ui->messages[0].text.toStdString();
    EXPECT_TRUE(ui->messages[0].text.endsWith("but the choice was not saved.")) << ui->messages[0].text.toStdString();
  }
}

// On a full disk, Move Chart Down cannot save chartlayout.dat, and the pane change resets
// a chosen template in the popup, whose handler saves settings.dat. The change gives one
// box naming each file that could not be written, and nothing of a template chosen.
TEST_F(CommandsTest, APaneChangeThatCannotBeSavedGivesOneBoxNamingEachFile) {
  // Two panes are needed for a move down to have somewhere to go. Candlesticks comes first, so
  // "rsi" in front afterwards shows that the change happened.
  auto two = std::make_shared<ChartTemplate>();
  two->Name = "Two";
  two->Layout = ChartItemsFromJson(
      Platform::Json::parse(R"([{"chart":"candlesticks","height":0.5},{"chart":"rsi","height":0.5}])"));
  App::Get().Templates() = {two};
  Open();
  window->DisplaySecurity(2);
  struct Case {
    const char* name;
    bool templateChosen;  // the popup shows one, which the change resets
    QStringList named;
  };
  // With a template chosen, the pane change also resets the popup, and that writes settings.dat as
  // well. With none chosen the popup is already at -1, so the layout file is the one save that can
  // fail.
  const Case cases[] = {
      {"a template chosen", true, {"chartlayout.dat", "settings.dat"}},
      {"no template chosen", false, {"chartlayout.dat"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window->comTemplate()->setCurrentIndex(c.templateChosen ? window->comTemplate()->findText("Two") : -1);
    // Both files are read after the popup is set, because setting it may save them; from here to
    // the checks no byte of either may change.
    const QByteArray layout = FileBytes(App::Get().ChartLayoutFile());
    const QByteArray settings = FileBytes(App::Get().SettingsFile());
    ui->messages.clear();
    QAction moveDown;
    moveDown.setObjectName("mnuMoveChartDown");
    moveDown.setData(0);
    {
      // The limit lives for this block alone. The checks after it, and the move that restores the
      // panes, need writing to work again.
      const TestSupport::FileSizeLimit fullDisk(8);  // every staged file fails, as on a full disk
      window->chartMain()->canChart_ContextualMenuAction(nullptr, &moveDown);
    }
    EXPECT_EQ(FirstPane(window->chartMain()), "rsi") << "the chart shows the change";
    EXPECT_EQ(window->comTemplate()->currentIndex(), -1);
    EXPECT_EQ(FileBytes(App::Get().ChartLayoutFile()), layout);
    EXPECT_EQ(FileBytes(App::Get().SettingsFile()), settings);
    ASSERT_EQ(ui->messages.size(), 1u);
    const Platform::MessageRequest& box = ui->messages[0];
    EXPECT_EQ(box.title, "File Error");
    // Goes through both names in each case, so a file that was not involved is also checked to be
    // absent from the text.
    for (const QString& file : {QStringLiteral("chartlayout.dat"), QStringLiteral("settings.dat")}) {
      EXPECT_EQ(box.text.contains(file), c.named.contains(file)) << file.toStdString() << ": " << box.text.toStdString();
    }
    EXPECT_FALSE(box.text.contains("template", Qt::CaseInsensitive)) << box.text.toStdString();
    // Going past a process's file size limit gives EFBIG, where a disk that is really full gives
    // ENOSPC. The text from strerror is in the locale's encoding, hence fromLocal8Bit.
    EXPECT_EQ(box.explanation, QString::fromLocal8Bit(std::strerror(EFBIG)));
    // The panes back as they were, for the next row.
    window->chartMain()->canChart_ContextualMenuAction(nullptr, &moveDown);
  }
}

TEST_F(CommandsTest, CancelledPromptFromTheMenuLeavesNoCheckMark) {
  Open();
  QTimer::singleShot(0, [] { WindowDeveloperPassword::Get()->cmdCancel()->click(); });
  // Triggering a checkable action flips its check mark before the command runs, so a cancelled
  // prompt has to take the mark back. Calling the command directly, as DeveloperMode does, would
  // not show this.
  MainMenuBar::Get()->Item("HelpDeveloperMode")->trigger();
  EXPECT_FALSE(MainMenuBar::Get()->Item("HelpDeveloperMode")->isChecked());
  EXPECT_FALSE(MainMenuBar::Get()->Item("ToolsDeveloperOptions")->isVisible());
}

TEST_F(CommandsTest, WithoutAConfiguredPasswordNothingSwitchesOn) {
  // Replaces the password from SetUp before the window opens. With an empty hash, even the text
  // that works in the other tests is refused.
  DeveloperPassword::Configure("salt", "");
  Open();
  DeveloperMode("open sesame");
  EXPECT_FALSE(DeveloperOn());
  EXPECT_EQ(ui->messages.size(), 1u);
}

TEST_F(CommandsTest, MenuItemsReachTheirCommandsOrStayDisabled) {
  Open();
  MainMenuBar* bar = MainMenuBar::Get();
  // Looked at before a security is charted: these commands must not depend on one.
  for (const char* name : {"ToolsVoderovIzavar", "ToolsTrendTriggers", "ToolsSwingMoves", "ToolsOptions", "HelpAbout",
                           "HelpReleaseNotes"})
    EXPECT_TRUE(bar->Item(name)->isEnabled()) << name;
  window->DisplaySecurity(1);
  bar->Item("IndicatorsHTrendline")->trigger();
  EXPECT_TRUE(window->chartMain()->AddingHTrendline());
  bar->Item("IndicatorsTrendline")->trigger();
  EXPECT_TRUE(window->chartMain()->AddingTrendline());
  // Arming the plain trendline from the menu disarms the horizontal one, the same rule the bar's
  // buttons follow.
  EXPECT_FALSE(window->chartMain()->AddingHTrendline());
  bar->Item("HelpUpdate")->trigger();
  ASSERT_EQ(ui->urls.size(), 1u);
  EXPECT_TRUE(ui->urls[0].scheme() == "https");
  EXPECT_TRUE(ui->messages.empty()) << "opened: nothing to say";
  // Update Data: the window opens modally; closing it without an update keeps the chart.
  bool opened = false;
  QTimer::singleShot(0, [&] {
    WindowUpdate* update = qobject_cast<WindowUpdate*>(QApplication::activeModalWidget());
    opened = update != nullptr;
    // Closing is what lets the trigger below return; without it the test would hang in the modal
    // loop.
    if (update) update->CloseWindow();
  });
  const SecurityPtr before = window->chartMain()->Security();
  bar->Item("DataUpdate")->trigger();
  EXPECT_TRUE(opened);
  EXPECT_EQ(window->chartMain()->Security(), before) << "nothing was stored: not read again";
}

TEST_F(CommandsTest, UpdateDataClosedWithoutStoringKeepsTheChartsView) {
  Open();
  window->DisplaySecurity(3);
  QuorvantChart* chart = window->chartMain();
  // Zoom and scroll position are set away from where a freshly charted security would be expected
  // to stand, so that charting it again would show up.
  chart->SetZoomDays(20);
  chart->scrollDays()->setValue(15);
  const SecurityPtr before = chart->Security();
  const int row = window->SelectedSecurityRow();
  // Makes the later comparison of rows mean something: without a selection it could pass by
  // comparing -1 with -1.
  ASSERT_GE(row, 0);
  QTimer::singleShot(0, [] {
    if (auto* update = qobject_cast<WindowUpdate*>(QApplication::activeModalWidget())) update->CloseWindow();
  });
  window->actionUpdateData();
  EXPECT_EQ(chart->Security(), before);
  EXPECT_EQ(chart->ZoomDays(), 20);
  EXPECT_EQ(chart->scrollDays()->value(), 15);
  EXPECT_EQ(window->SelectedSecurityRow(), row);
}

TEST_F(CommandsTest, ChartRepaintsAtOnceForEveryTemplateSignalGeneratorAndDeveloperMode) {
  App::Get().Templates() = {Template("A volume", "volume"), Template("Candlesticks", "candlesticks")};
  Open();
  window->DisplaySecurity(3);
  QWidget* canvas = window->chartMain()->canChart();
  OnScreen(canvas);  // the maximised window settles
  // The popup is worked with real keys. Candlesticks, the second row, is showing at the start, so
  // Home moves to row 0 and Down back to row 1, and both rounds are true changes.
  for (const int row : {0, 1}) {
    SCOPED_TRACE(row);
    QTest::keyClick(window->comTemplate(), row == 0 ? Qt::Key_Home : Qt::Key_Down);
    ASSERT_EQ(window->comTemplate()->currentIndex(), row);
    EXPECT_TRUE(ScreenIsCurrent(canvas));
  }
  // Gives the six signal generators below the same panes to draw on, so that differences between
  // the pictures come from the generators.
  window->chartMain()->SetChartItems(CopyChartItems(*App::Get().DefaultTemplate()));
  QComboBox* popup = window->comSignalGenerator();
  QTest::keyClick(popup, Qt::Key_Home);
  std::vector<QImage> shown;
  for (int row = 0; row < 6; ++row) {
    SCOPED_TRACE(row);
    if (row > 0) QTest::keyClick(popup, Qt::Key_Down);
    ASSERT_EQ(popup->currentIndex(), row);
    shown.push_back(OnScreen(canvas));
    // Compares what is on the screen with a fresh rendering of the canvas; they differ when the
    // choice changed the data but asked for no repaint.
    EXPECT_TRUE(shown.back() == Rendered(canvas)) << "the screen still shows the previous arrows";
  }
  // Six pictures give five neighbouring pairs, and three of them have to differ. If the generators
  // drew alike, the check in the loop would pass even with a stale screen.
  int changes = 0;
  for (size_t i = 1; i < shown.size(); ++i) changes += shown[i] != shown[i - 1];
  EXPECT_GE(changes, 3) << "the generators draw different arrows";
  // The developer's second RSI line comes and goes with the mode.
  const QImage before = shown.back();
  DeveloperMode("open sesame");
  ASSERT_TRUE(DeveloperOn());
  EXPECT_TRUE(ScreenIsCurrent(canvas));
  EXPECT_TRUE(OnScreen(canvas) != before);
  EXPECT_TRUE(window->_HelpDeveloperMode_Action());
  ASSERT_FALSE(DeveloperOn());
  EXPECT_TRUE(ScreenIsCurrent(canvas));
  // Equality with the picture from before the mode shows that the extra line is removed
  // completely, not merely redrawn.
  EXPECT_TRUE(OnScreen(canvas) == before);
}

TEST_F(CommandsTest, UpdateQuorvantWithoutABrowserSaysWhereToGo) {
  Open();
  // Makes the next attempt to open an address report failure; the test then expects one attempt
  // and one box whose text ends with that address.
  ui->openAnswers.push_back(false);
  EXPECT_TRUE(window->_HelpUpdate_Action());
  ASSERT_EQ(ui->urls.size(), 1u);
  ASSERT_EQ(ui->messages.size(), 1u);
  const Platform::MessageRequest& box = ui->messages[0];
  EXPECT_EQ(box.title, "Update Quorvant");
  EXPECT_EQ(box.buttons, QStringList{"OK"});
  EXPECT_TRUE(box.text.endsWith(ui->urls[0].toString())) << box.text.toStdString();
}

TEST_F(CommandsTest, ScannerSecurityClearsTheSelectionAndStaysThroughARefresh) {
  App::Get().Templates() = {Template("Candlesticks", "candlesticks")};
  Open();
  window->DisplaySecurity(2);
  QuorvantChart* chart = window->chartMain();
  // Charting what is already charted must not touch the list's selection; the next call, with
  // another security, is the one that clears it.
  window->SetChartSecurity(2);  // already charted: the selection stays
  EXPECT_GE(window->SelectedSecurityRow(), 0);
  window->SetChartSecurity(9);
  EXPECT_EQ(window->SelectedSecurityRow(), -1);
  ASSERT_TRUE(chart->Security());
  EXPECT_EQ(chart->Security()->ID, 9);
  const SecurityPtr shown = chart->Security();
  // With no row selected there is nothing to refresh from, so the chart must keep the very same
  // security object.
  window->RefreshSelectedSecurity();
  EXPECT_EQ(chart->Security(), shown) << "no selected row: nothing is read again";
  window->SetChartSecurity(987654);
  EXPECT_FALSE(chart->Security()) << "unknown security: the chart is empty";
  EXPECT_TRUE(ui->messages.empty());
}

// Gives the chart a security together with a period. When the security is already charted, the
// period must change without a new object being read.
TEST_F(CommandsTest, ScannerSecurityInAPeriodChartsItThenSwitchesThePeriod) {
  App::Get().Templates() = {Template("Candlesticks", "candlesticks")};
  Open();
  QuorvantChart* chart = window->chartMain();
  // What one call asks for and what the chart must show after it. reloaded is judged by the
  // identity of the security object, not by its content.
  struct Step {
    const char* name;
    int64_t id;
    int periodRow;
    int64_t charted;  // 0: none
    int shownRow;
    bool reloaded;  // a new security object in the chart
  };
  // Each step starts from what the one before it left. That is why -1, "keep the period", ends on
  // row 2: the steps before it had chosen monthly.
  const Step steps[] = {
      {"a new security in the weekly period", 9, 1, 9, 1, true},
      {"the same security, monthly: only the period changes", 9, 2, 9, 2, false},
      {"the same security and period: nothing changes", 9, 2, 9, 2, false},
      {"-1 keeps the period", 4, -1, 4, 2, true},
      {"back to daily", 4, 0, 4, 0, false},
      {"a security the store does not hold: the period is set still", 987654, 1, 0, 1, true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    const SecurityPtr before = chart->Security();
    window->SetChartSecurity(s.id, s.periodRow);
    if (s.charted) {
      ASSERT_TRUE(chart->Security());
      EXPECT_EQ(chart->Security()->ID, s.charted);
    } else {
      EXPECT_FALSE(chart->Security());
    }
    // In the last step the object before is security 4 and afterwards there is none, which also
    // counts as a change.
    EXPECT_EQ(chart->Security() != before, s.reloaded);
    EXPECT_EQ(chart->PeriodRow(), s.shownRow);
    // Weekly and Monthly hold only while something is charted: in the last step the period row is
    // 1 but both are false, because the chart is empty.
    EXPECT_EQ(chart->Weekly(), s.charted && s.shownRow == 1);
    EXPECT_EQ(chart->Monthly(), s.charted && s.shownRow == 2);
  }
  EXPECT_TRUE(ui->messages.empty());
}

TEST_F(CommandsTest, SecurityWithoutPricesLeavesTheChartEmptyAndTheRowSelected) {
  Open();
  const QString file = App::Get().DataDriver()->PriceFilePath(5);
  const QString kept = file + ".kept";
  // Moving the price file aside makes the security known but without prices; it is put back below
  // under its old name.
  ASSERT_TRUE(QFile::rename(file, kept));
  window->DisplaySecurity(5);
  EXPECT_FALSE(window->chartMain()->Security());
  // The row has to stay selected, as the later refresh uses it to find out which security to read.
  EXPECT_GE(window->SelectedSecurityRow(), 0);
  ASSERT_TRUE(QFile::rename(kept, file));
  // Prices arrived: the end of an update shows them.
  window->RefreshSelectedSecurity();
  ASSERT_TRUE(window->chartMain()->Security());
  EXPECT_EQ(window->chartMain()->Security()->ID, 5);
}

TEST_F(CommandsTest, RemovedTemplateRefillsThePopupAndKeepsThePanes) {
  App::Get().Templates() = {Template("Alpha", "rsi"), Template("Beta", "macd")};
  Open();
  window->comTemplate()->setCurrentIndex(1);
  // Removes Alpha, not the chosen Beta. The popup still ends with no choice, while the chart keeps
  // the macd pane that Beta gave it.
  App::Get().Templates().erase(App::Get().Templates().begin());
  window->chartMain_RemovedTemplate(window->chartMain());
  EXPECT_EQ(window->comTemplate()->count(), 1);
  EXPECT_EQ(window->comTemplate()->currentIndex(), -1);
  EXPECT_EQ(FirstPane(window->chartMain()), "macd");
}

TEST_F(CommandsTest, DefaultTemplateIsCandlesticksElseTheFirstRow) {
  struct Case {
    std::vector<const char*> names;
    const char* chosen;  // "" for none
  };
  // Zeta is added before Beta, yet Beta is expected: the first row is that of the sorted popup,
  // not of the order of adding. The empty list covers a chart shown without any template.
  const Case cases[] = {{{"Alpha", "Candlesticks", "Zeta"}, "Candlesticks"}, {{"Zeta", "Beta"}, "Beta"}, {{}, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    // Each row is a first start: no panes of the user's stored.
    App::Get().ChartLayoutStored() = false;
    App::Get().Templates().clear();
    for (const char* name : c.names) App::Get().Templates().push_back(Template(name, "volume"));
    Open();
    window->DisplaySecurity(6);
    EXPECT_EQ(window->comTemplate()->currentText(), c.chosen);
    ASSERT_TRUE(window->chartMain()->Security()) << "shown with or without a template";
    delete window;
  }
}

TEST_F(CommandsTest, MovingAverageItemAddsAnAverageToTheChartedSecurity) {
  App::Get().Templates() = {Template("Candlesticks", "candlesticks")};
  Open();
  window->DisplaySecurity(3);
  QAction* item = MainMenuBar::Get()->Item("IndicatorsMovingAverage");
  ASSERT_TRUE(item->isEnabled());
  bool addMode = false;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<WindowMovingAverage*>(QApplication::activeModalWidget());
    ASSERT_TRUE(dialog);
    // Two things tell adding from editing and placing: the dialog holds no list of an existing
    // indicator, and the main window is its parent. The flag is checked outside, after the modal
    // loop has ended.
    addMode = !dialog->Indicator().list && dialog->parentWidget() == window;
    dialog->cmdApply()->click();
  });
  item->trigger();
  EXPECT_TRUE(addMode);
  const IndicatorListPtr overlays = window->chartMain()->Indicators();
  ASSERT_TRUE(overlays);
  ASSERT_EQ(overlays->size(), 1u);
  // Applied untouched, so this text is the dialog's defaults, compared with their key order.
  EXPECT_EQ(overlays->back().dump(), R"({"type":"simplema","period":20,"color":"00CC00","linewidth":1})");
}

TEST_F(CommandsTest, EachDrawingToolFromTheBarDrawsOnTheChartAndTheFilesKeepIt) {
  // Sets the style for trendlines and none for gain rulers. Below, both trendlines have to take
  // 0000ff and width 2, while the ruler falls back to 000000 and width 1.
  Platform::Settings::Get().Set("lasttline", Platform::Json::parse(R"({"color":"0000ff","linewidth":2})"));
  Open();
  window->DisplaySecurity(4);
  QuorvantChart* chart = window->chartMain();
  const Security* security = chart->Security().get();
  ASSERT_TRUE(security);
  QWidget* canvas = chart->canChart();
  canvas->resize(1000, 700);
  canvas->grab();  // one paint lays the panes and the bars out
  const ChartLayout& layout = *chart->View().layout;
  const int64_t top = layout.CandlesticksY1();
  // The drawings use the rows 30 and 80 below the top of the candlestick pane, so the pane must be
  // more than 100 high.
  ASSERT_LT(top + 100, layout.CandlesticksY2());
  ASSERT_GE(chart->View().endIndex, 50);
  // The middle of a bar in canvas pixels: with the first visible bar 0 and a bar width of 10, bar
  // 5 lies at 55. The middle keeps rounding from ending on a neighbouring bar. Reads the view on
  // each call, so it follows a change of zoom or scroll.
  const auto xOf = [&](int64_t bar) {
    return static_cast<int>((static_cast<double>(bar - chart->View().startIndex) + 0.5) * chart->View().dayWidth);
  };
  // Sends straight to the canvas and returns when the event is handled. held is the button state
  // after the event, so a release passes NoButton; a move names no button of its own but still
  // carries the held one.
  const auto send = [&](QEvent::Type type, Qt::MouseButtons held, int x, int64_t y) {
    const QPointF p(x, static_cast<double>(y));
    QMouseEvent event(type, p, canvas->mapToGlobal(p), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      held, Qt::NoModifier);
    QCoreApplication::sendEvent(canvas, &event);
  };
  QWidget* bar = window->canControlbar();
  // The rows 20, 70, 120 and 170 used below fall on the buttons that start at 9, 59, 109 and 159.
  const auto arm = [&](int y) {
    window->canControlbar_MouseMove(bar, 10, y);
    window->canControlbar_MouseDown(bar, 10, y);
    window->canControlbar_MouseUp(bar, 10, y);
  };
  const auto armedTops = [&] {
    window->cbY = 0;
    return HighlightedTops([&](Graphics& g) { window->canControlbar_Paint(bar, g, {}); }, bar->width(), bar->height());
  };
  const int64_t y1 = top + 30, y2 = top + 80;
  // The prices are worked out before anything is drawn, from the same rows the mouse uses, and can
  // be compared exactly with the files.
  const double p1 = chart->YToCandlesticksScale(y1), p2 = chart->YToCandlesticksScale(y2);

  // A sloped trendline drawn leftwards, from bar 50 to bar 40.
  arm(20);
  ASSERT_TRUE(chart->AddingTrendline());
  send(QEvent::MouseButtonPress, Qt::LeftButton, xOf(50), y1);
  // A move between press and release passes bar 45 first; the stored line must keep the last
  // point, not this one.
  send(QEvent::MouseMove, Qt::LeftButton, xOf(45), y2);
  send(QEvent::MouseMove, Qt::LeftButton, xOf(40), y2);
  send(QEvent::MouseButtonRelease, Qt::NoButton, xOf(40), y2);
  EXPECT_FALSE(chart->AddingTrendline());
  EXPECT_TRUE(armedTops().empty()) << "the tool's button is no longer lit";
  // A horizontal trendline at bar 20: placed by the press.
  arm(70);
  ASSERT_TRUE(chart->AddingHTrendline());
  send(QEvent::MouseButtonPress, Qt::LeftButton, xOf(20), y2);
  send(QEvent::MouseButtonRelease, Qt::NoButton, xOf(20), y2);
  EXPECT_FALSE(chart->AddingHTrendline());
  // A gain ruler from bar 10 to bar 30, without a style of its own.
  arm(120);
  ASSERT_TRUE(chart->AddingGainRuler());
  send(QEvent::MouseButtonPress, Qt::LeftButton, xOf(10), y2);
  send(QEvent::MouseMove, Qt::LeftButton, xOf(30), y1);
  send(QEvent::MouseButtonRelease, Qt::NoButton, xOf(30), y1);
  EXPECT_FALSE(chart->AddingGainRuler());
  // A note at bar 5.
  arm(170);
  ASSERT_TRUE(chart->AddingNote());
  send(QEvent::MouseButtonPress, Qt::LeftButton, xOf(5), y1);
  send(QEvent::MouseButtonRelease, Qt::NoButton, xOf(5), y1);
  EXPECT_FALSE(chart->AddingNote());
  EXPECT_TRUE(armedTops().empty());

  // The daily files, read back as JSON with the keys in their file order.
  const auto file = [&](DrawingKind kind, DrawingPeriod period) {
    QFile f(App::Get().DB()->DrawingFilePath(*security, kind, period));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return Platform::Json::parse(f.readAll().toStdString());
  };
  // Lists the keys in the order the parsed object holds them, so a change in the order of writing
  // fails even when the values are right.
  const auto keys = [](const Platform::Json& item) {
    std::vector<std::string> names;
    for (auto it = item.begin(); it != item.end(); ++it) names.push_back(it.key());
    return names;
  };
  const auto point = [](int64_t x, double y) { return Platform::Json{{"x", x}, {"y", y}}; };
  const Platform::Json lines = file(DrawingKind::Trendlines, DrawingPeriod::Day);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(keys(lines[0]), (std::vector<std::string>{"type", "start", "end", "color", "linewidth"}));
  EXPECT_EQ(lines[0]["type"], "trendline");
  // The press was at bar 50 and price p1, the release at bar 40 and price p2. The ends are swapped
  // as whole points, so bar 40 keeps p2 and bar 50 keeps p1.
  EXPECT_EQ(lines[0]["start"], point(40, p2)) << "start on the earlier bar, at the price the drag ended";
  EXPECT_EQ(lines[0]["end"], point(50, p1));
  EXPECT_EQ(lines[0]["color"], "0000ff");
  EXPECT_EQ(lines[0]["linewidth"], 2);
  EXPECT_EQ(keys(lines[1]), (std::vector<std::string>{"type", "start", "end", "horizontal", "color", "linewidth"}));
  EXPECT_EQ(lines[1]["start"], point(20, p2));
  // One press gives a horizontal line two points: bar 20, where it was placed, and bar 21 at the
  // same price.
  EXPECT_EQ(lines[1]["end"], point(21, p2));
  EXPECT_EQ(lines[1]["horizontal"], true);
  const Platform::Json rulers = file(DrawingKind::GainRulers, DrawingPeriod::Day);
  ASSERT_EQ(rulers.size(), 1u);
  EXPECT_EQ(keys(rulers[0]), (std::vector<std::string>{"type", "start", "end", "color", "linewidth"}));
  EXPECT_EQ(rulers[0]["type"], "gainruler");
  EXPECT_EQ(rulers[0]["start"], point(10, p2));
  EXPECT_EQ(rulers[0]["end"], point(30, p1));
  EXPECT_EQ(rulers[0]["color"], "000000");
  EXPECT_EQ(rulers[0]["linewidth"], 1);
  const Platform::Json notes = file(DrawingKind::Notes, DrawingPeriod::Day);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(keys(notes[0]), (std::vector<std::string>{"type", "pos", "text", "color"}));
  EXPECT_EQ(notes[0]["pos"], point(5, p1));
  EXPECT_EQ(notes[0]["text"], "Untitled");
  EXPECT_EQ(notes[0]["color"], "000000");
  // The weekly and monthly files must exist, as the lambda expects each to open, and hold nothing:
  // a drawing belongs to the period it was made in.
  for (auto kind : {DrawingKind::Trendlines, DrawingKind::GainRulers, DrawingKind::Notes})
    for (auto period : {DrawingPeriod::Week, DrawingPeriod::Month}) EXPECT_TRUE(file(kind, period).empty());
  // What the chart shows is what the files hold.
  EXPECT_EQ(chart->TrendLinesDaily().size(), 2u);
  EXPECT_EQ(chart->GainRulersDaily().size(), 1u);
  EXPECT_EQ(chart->NotesDaily().size(), 1u);
}

TEST_F(CommandsTest, ToolsOptionsShowsTheDialogModallyAndRefreshesTheMainChart) {
  Open();
  window->DisplaySecurity(1);
  QuorvantChart* chart = window->chartMain();
  // The layout object is kept for comparison by identity. Holding on to it also prevents a new
  // layout from getting the same address.
  const auto before = chart->View().layout;
  QString shownOn;
  QTimer::singleShot(0, [&] {
    auto* options = qobject_cast<WindowOptions*>(QApplication::activeModalWidget());
    // A failed ASSERT inside the lambda leaves the lambda, not the test; shownOn then stays empty
    // and the check on it below fails.
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(WindowOptions::Get(nullptr), options) << "the open window";
    shownOn = options->tabOptions()->tabText(options->tabOptions()->currentIndex());
    options->txtRSI_Period()->setText("20");
    options->cmdOK()->click();
  });
  EXPECT_TRUE(window->_ToolsOptions_Action());
  EXPECT_EQ(shownOn, "Data");
  // The fallback is 9 and the value typed is 20, so the lookup cannot pass on its default, here or
  // after the reload.
  EXPECT_EQ(App::Get().Settings().LookupInt("rsiperiod", 9), 20);
  EXPECT_NE(chart->View().layout, before) << "the main chart recomputed its panes";
  ReloadSettings();
  EXPECT_EQ(App::Get().Settings().LookupInt("rsiperiod", 9), 20) << "written to settings.dat";
}

TEST_F(CommandsTest, ToolsDeveloperOptionsShowsTheDialogModallyAndRefreshesTheMainChart) {
  Open();
  // The menu item belongs to Developer Mode, so the mode has to be on before the item can be used.
  DeveloperMode("open sesame");
  ASSERT_TRUE(DeveloperOn());
  EXPECT_TRUE(MainMenuBar::Get()->Item("ToolsDeveloperOptions")->isEnabled());
  window->DisplaySecurity(1);
  QuorvantChart* chart = window->chartMain();
  const auto before = chart->View().layout;
  // Kept from before the dialog, to show that the new periods reached the security's data and not
  // just the panes.
  const Series signal = chart->Security()->RQC;
  QString shownOn;
  QTimer::singleShot(0, [&] {
    auto* options = qobject_cast<WindowDeveloperOptions*>(QApplication::activeModalWidget());
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(WindowDeveloperOptions::Get(nullptr), options) << "the open window";
    shownOn = options->tabOptions()->tabText(options->tabOptions()->currentIndex());
    // Periods short enough for the cyclic signal to start within the market's 60 bars.
    options->Control<QLineEdit>("txtRQ1_rsiPeriod")->setText("3");
    options->Control<QLineEdit>("txtRQ1_demaPeriod")->setText("3");
    options->Control<QLineEdit>("txtRQ4_period")->setText("10");
    options->cmdOK()->click();
  });
  MainMenuBar::Get()->Item("ToolsDeveloperOptions")->trigger();
  EXPECT_EQ(shownOn, "Trend Factor");
  // 10 differs from the fallback of 44, so a key that was not stored is noticed.
  EXPECT_EQ(App::Get().Settings().LookupInt("rq4period", 44), 10);
  EXPECT_NE(chart->View().layout, before) << "the main chart recomputed its panes";
  EXPECT_NE(chart->Security()->RQC, signal) << "and its cyclic signal";
  ReloadSettings();
  EXPECT_EQ(App::Get().Settings().LookupInt("rq4period", 44), 10) << "written to settings.dat";
  // Opens the dialog a second time through the handler itself and leaves by Cancel: the command
  // counts as handled however the dialog was closed.
  QTimer::singleShot(0, [] { WindowDeveloperOptions::Get(nullptr)->cmdCancel()->click(); });
  EXPECT_TRUE(window->_ToolsDeveloperOptions_Action()) << "the command is handled";
}
