/*
 * Checks the main window in two conditions: as its constructor leaves it, and as opening leaves it
 * once the stored settings have been applied. Apart from the constructor test, each test calls the
 * fixture's Open() and then reads or drives the widgets through window. Settings and templates
 * come from the one App object, so a test that needs them sets them before Open(). Later tests
 * hand mouse positions, service replies and timer ticks straight to the window and compare
 * geometry, message boxes and flags. Tests that open several windows delete each one and clear the
 * fixture's pointer before the next.
 */
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include "app/main_menu_bar.h"
#include "main_window_fixture.h"
#include "net/socket.h"
#include "support/base/immediate_steps.h"
#include "support/base/scripted_ui.h"

using namespace Quorvant;
using TestSupport::MainWindowTest;

namespace {

// Collects the entries from top to bottom, so that one comparison covers the texts, their order
// and their number. An empty popup gives an empty list.
QStringList Rows(QComboBox* popup) {
  QStringList rows;
  for (int i = 0; i < popup->count(); ++i) rows << popup->itemText(i);
  return rows;
}

// Builds a template whose layout has a single chart item, by way of the JSON reader. The pane name
// is pasted into the text unescaped, so it must hold no quote or backslash: "rsi" gives
// [{"chart":"rsi","height":1}].
ChartTemplatePtr MakeTemplate(const QString& name, const char* pane) {
  auto t = std::make_shared<ChartTemplate>();
  t->Name = name;
  t->Layout = ChartItemsFromJson(Platform::Json::parse(std::string(R"([{"chart":")") + pane + R"(","height":1}])"));
  return t;
}

// The next widget that the Tab key reaches.
QWidget* NextTabStop(QWidget* from) {
  // Qt's focus chain is a ring, so the walk ends at the starting widget if no other widget takes
  // Tab; the result is then from itself, not null. isVisibleTo() asks whether a widget would show
  // along with its window, so hidden widgets are skipped even when the window itself is not on
  // screen.
  QWidget* w = from->nextInFocusChain();
  while (w != from && !((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(from->window()))) w = w->nextInFocusChain();
  return w;
}

}  // namespace

TEST_F(MainWindowTest, FreshFromConstructionBeforeOpening) {
  // Built directly and not through Open(), so every value below comes from the constructor.
  // Several differ after opening: the title gains the version, the signal row goes from 0 to 4,
  // the zoom from 10 to 150 days and SyncState from 0 to 1.
  WindowMain built;
  EXPECT_TRUE(built.FirstActivation);
  EXPECT_EQ(built.SyncState, 0);
  EXPECT_EQ(built.LastSyncTime, 0);
  EXPECT_FALSE(built.Loading || built.BlockWLRefresh || built.ResizeSymbolList || built.UpdateWindowOpen);
  EXPECT_TRUE(built.SyncWatchlistQueue.empty());
  EXPECT_EQ(built.windowTitle(), "Halvorsk Quorvant");
  EXPECT_EQ(built.menuBar(), MainMenuBar::Get());
  EXPECT_EQ(Rows(built.comTemplate()), QStringList({"Quorvant Default"}));
  EXPECT_EQ(built.comTemplate()->currentIndex(), 0);
  EXPECT_EQ(Rows(built.comSignalGenerator()),
            QStringList({"None", "RQC1", "RQC2", "MACD", "Power Signal 1", "Power Signal 2"}));
  EXPECT_EQ(built.comSignalGenerator()->currentIndex(), 0);
  EXPECT_EQ(built.comWatchlists()->count(), 0);
  EXPECT_EQ(built.SecurityList()->Count(), 0);
  EXPECT_EQ(built.SecurityList()->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), "Security");
  EXPECT_EQ(built.lstSecurities()->dragDropMode(), QAbstractItemView::NoDragDrop);
  EXPECT_TRUE(built.txtFilter()->text().isEmpty());
  EXPECT_EQ(built.lblView()->text(), "View:");
  EXPECT_EQ(built.lblSearch()->text(), "Search:");
  EXPECT_EQ(built.lblTemplate()->text(), "Template:");
  EXPECT_EQ(built.lblSignalGenerator()->text(), "Signals:");
  EXPECT_TRUE(built.tmrTooltip()->isActive());
  EXPECT_EQ(built.tmrTooltip()->interval(), 500);
  EXPECT_FALSE(built.tmrSync()->isActive());
  EXPECT_EQ(built.tmrSync()->interval(), 30000);
  EXPECT_EQ(built.chartMain()->ZoomDays(), 10);
  // The client takes replies from its creation on: the sign-in of the opening is never
  // dropped for want of an activation.
  EXPECT_TRUE(built.APISocket()->FromMain());
  // Filling the popups changes their current row, which could set off handlers that store a
  // setting. Empty settings show that construction stored nothing.
  EXPECT_TRUE(App::Get().Settings().Object().empty()) << "no handler ran";
}

TEST_F(MainWindowTest, OpensWithEmptySettings) {
  Open();
  EXPECT_EQ(window, WindowMain::Get()) << "one main window";
  EXPECT_EQ(window->windowTitle(), "Halvorsk Quorvant v4.7.5");
  EXPECT_TRUE(window->windowState() & Qt::WindowMaximized);
  EXPECT_EQ(window->comWatchlists()->currentIndex(), 0);
  EXPECT_EQ(window->comWatchlists()->currentText(), "All securities");
  // A missing key is not the same as a stored "none": without the key the fourth signal row is
  // chosen, with "none" row 0.
  EXPECT_EQ(window->comSignalGenerator()->currentText(), "Power Signal 1");
  EXPECT_EQ(window->comTemplate()->currentIndex(), -1);
  EXPECT_FALSE(MainMenuBar::Get()->Item("HelpDeveloperMode")->isChecked());
  EXPECT_FALSE(MainMenuBar::Get()->Item("ToolsDeveloperOptions")->isVisible());
  EXPECT_EQ(window->chartMain()->ChartItems(), App::Get().ChartLayout()) << "the layout itself";
  EXPECT_EQ(static_cast<size_t>(window->SecurityList()->Count()), AllCount());
  EXPECT_FALSE(window->Loading);
  EXPECT_EQ(window->SyncState, 1);
  EXPECT_EQ(window->chartMain()->ZoomDays(), 150);
  QFile file(App::Get().SettingsFile());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Compared byte for byte: opening stores the signal generator it fell back to and nothing else.
  // A template index or developer mode written at this point would fail here.
  EXPECT_EQ(file.readAll(), QByteArray(R"({"signalgenerator":"powersignals"})"));
}

TEST_F(MainWindowTest, RestoresTheStoredSignalGenerator) {
  struct Case {
    const char* stored;
    int row;
    const char* saved;
  } cases[] = {{"rqc1", 1, "rqc1"},     {"rqc2", 2, "rqc2"},          {"macd", 3, "macd"},
               {"powersignals", 4, "powersignals"}, {"powersignals2", 5, "powersignals2"},
               {"none", 0, "none"},     {"bogus", 0, "none"}};
  // Each case opens a window of its own. The last one shows the fallback for an unknown value:
  // "bogus" selects row 0 and is written back as "none", so the unknown text does not survive the
  // opening.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    // Opening writes settings back, so they are emptied to leave each case with its own key alone.
    App::Get().Settings().Reset();
    App::Get().Settings().Set("signalgenerator", c.stored);
    WindowMain* opened = Open();
    EXPECT_EQ(opened->comSignalGenerator()->currentIndex(), c.row);
    EXPECT_EQ(App::Get().Settings().LookupText("signalgenerator", ""), c.saved);
    delete opened;
    // Without this the fixture would go on pointing at a deleted window.
    window = nullptr;
  }
}

TEST_F(MainWindowTest, RestoresTheStoredTemplateAndDeveloperMode) {
  // Given out of alphabetical order on purpose. Index 0 must select "Alpha", which shows that the
  // stored index counts the sorted popup rows and not the order in which the templates were
  // supplied.
  App::Get().Templates() = {MakeTemplate("Zeta", "rsi"), MakeTemplate("Alpha", "volume")};
  App::Get().Settings().Set("templateindex", 0);
  App::Get().Settings().Set("devmode", true);
  Open();
  EXPECT_EQ((QStringList{window->comTemplate()->itemText(0), window->comTemplate()->itemText(1)}),
            QStringList({"Alpha", "Zeta"}));
  EXPECT_EQ(window->comTemplate()->currentText(), "Alpha");
  ASSERT_EQ(window->chartMain()->ChartItems()->size(), 1u);
  EXPECT_EQ(window->chartMain()->ChartItems()->front()->Chart, "volume");
  EXPECT_EQ(App::Get().ChartLayout()->front()->Chart, "volume");
  EXPECT_TRUE(window->chartMain()->Indicators() && window->chartMain()->Indicators()->is_array());
  // The fallback of -9 differs from the expected 0, so a key lost during the restore cannot pass
  // for the right index.
  EXPECT_EQ(App::Get().Settings().LookupInt("templateindex", -9), 0);
  EXPECT_TRUE(MainMenuBar::Get()->Item("HelpDeveloperMode")->isChecked());
  EXPECT_TRUE(MainMenuBar::Get()->Item("ToolsDeveloperOptions")->isVisible());
}

TEST_F(MainWindowTest, StoredTemplateIndexOutsideTheTemplatesSelectsNothing) {
  // Two templates make 0 and 1 the valid rows; 2 is the first value past the end and -5 lies below
  // the range.
  for (int stored : {2, -5}) {
    SCOPED_TRACE(stored);
    App::Get().Templates() = {MakeTemplate("Zeta", "rsi"), MakeTemplate("Alpha", "volume")};
    App::Get().Settings().Reset();
    App::Get().Settings().Set("templateindex", stored);
    WindowMain* opened = Open();
    EXPECT_EQ(opened->comTemplate()->currentIndex(), -1);
    // The selection falls to -1, but the stored number stays as it was: opening must not overwrite
    // it with the row it ended up with.
    EXPECT_EQ(App::Get().Settings().LookupInt("templateindex", -9), stored);
    delete opened;
    window = nullptr;
  }
}

TEST_F(MainWindowTest, AnchorsFollowTheContentArea) {
  Open();
  // Opening leaves the window maximised, so it goes back to normal before an exact content size is
  // asked for.
  window->showNormal();
  window->ResizeContent(QSize(840, 599));
  ASSERT_EQ(window->Content()->size(), QSize(840, 599));
  EXPECT_EQ(window->chartMain()->geometry(), QRect(435, 55, 333, 525));
  // The content grows by 100 by 50. The chart takes up both, 333 to 433 wide and 525 to 575 high,
  // while its top left corner stays put.
  window->ResizeContent(QSize(940, 649));
  ASSERT_EQ(window->Content()->size(), QSize(940, 649));
  EXPECT_EQ(window->chartMain()->geometry(), QRect(435, 55, 433, 575));
  // The list keeps its width of 351 and only grows in height. The control bar keeps its width of
  // 40 and its right edge stays 20 from the content's: 880 + 40 = 920 of 940.
  EXPECT_EQ(window->lstSecurities()->geometry(), QRect(72, 88, 351, 541));
  EXPECT_EQ(window->canControlbar()->geometry(), QRect(880, 53, 40, 526));
  EXPECT_EQ(window->canToolbar()->geometry(), QRect(10, 88, 50, 490));
  EXPECT_EQ(window->txtFilter()->geometry(), QRect(72, 55, 351, 22));
  EXPECT_EQ(window->comSignalGenerator()->geometry(), QRect(701, 19, 119, 22));
}

TEST_F(MainWindowTest, SplitterKeepsEachSideAboveOneHundredPixels) {
  Open();
  window->showNormal();
  window->ResizeContent(QSize(840, 599));
  EXPECT_FALSE(window->Event_MouseDown(423, 300)) << "on the list's right edge";
  EXPECT_FALSE(window->Event_MouseDown(435, 300)) << "on the chart's left edge";
  // The list ends at 72 + 351 = 423 and the chart begins at 435, so 430 lies on the divider
  // between them. The height of 10 is above both, and the press still counts.
  ASSERT_TRUE(window->Event_MouseDown(430, 10));
  // A move of 50 to the right widens the list from 351 to 401 and narrows the chart from 333 to
  // 283, its left edge going from 435 to 485.
  window->Event_MouseDrag(480, 10);
  EXPECT_EQ(window->lstSecurities()->width(), 401);
  EXPECT_EQ(window->txtFilter()->width(), 401);
  EXPECT_EQ(window->chartMain()->geometry(), QRect(485, 55, 283, 525));
  window->Event_MouseDrag(480 + 183, 10);  // the chart would be 100 wide: refused whole
  EXPECT_EQ(window->chartMain()->width(), 283);
  // A refused drag must not move the reference point. The next one is therefore still measured
  // from 480: 182 more leaves the chart 283 - 182 = 101 wide, the least that is accepted.
  EXPECT_EQ(window->PrevMouseX, 480);
  window->Event_MouseDrag(480 + 182, 10);
  EXPECT_EQ(window->chartMain()->width(), 101);
  window->Event_MouseDrag(-1000, 10);  // the list would be far below 101
  EXPECT_EQ(window->lstSecurities()->width(), 351 + 50 + 182);
  // A resize keeps the divider where the drag left it.
  window->ResizeContent(QSize(940, 649));
  // The two accepted drags add up to 50 + 182 = 232. The 100 pixels gained by the resize go to the
  // chart, 101 to 201, and the list stays at 583.
  EXPECT_EQ(window->chartMain()->geometry(), QRect(435 + 232, 55, 201, 575));
  EXPECT_EQ(window->lstSecurities()->width(), 583);
}

TEST_F(MainWindowTest, TabOrderLeadsFromTheViewToTheList) {
  Open();
  EXPECT_EQ(NextTabStop(window->comWatchlists()), window->txtFilter());
  EXPECT_EQ(NextTabStop(window->txtFilter()), window->lstSecurities());
  EXPECT_EQ(NextTabStop(window->comTemplate()), window->comSignalGenerator());
  EXPECT_EQ(window->chartMain()->focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(window->canToolbar()->focusPolicy(), Qt::NoFocus);
}

TEST_F(MainWindowTest, SingleChangeFailureShowsTheServiceMessage) {
  Open();
  // State 200 makes the handler read a reply as the answer to a single change. Of the four replies
  // two show a box: a message is shown as it came, and a bare failure gets the general text. Error
  // code 1035 and a success stay silent.
  window->SyncState = 200;
  window->APISocket_Response(window->APISocket(),
                             Halvorsk::ApiReply(Platform::Json{{"success", false}, {"message", "No such list"}}));
  window->APISocket_Response(window->APISocket(),
                             Halvorsk::ApiReply(Platform::Json{{"success", false}, {"error_code", 1035}}));
  window->APISocket_Response(window->APISocket(), Halvorsk::ApiReply(Platform::Json{{"success", false}}));
  window->APISocket_Response(window->APISocket(), Halvorsk::ApiReply(Platform::Json{{"success", true}}));
  ASSERT_EQ(ui->messages.size(), 2u);
  EXPECT_EQ(ui->messages[0].text, "No such list");
  EXPECT_EQ(ui->messages[1].text, "Unexpected server socket error.");
}

TEST_F(MainWindowTest, MouseOnTheBareWindowReachesTheDivider) {
  Open();
  window->showNormal();
  window->ResizeContent(QSize(840, 599));
  QWidget* content = window->Content();
  // These events go through Qt to the content widget, where the splitter test calls the window's
  // mouse methods directly. This covers the forwarding and the cursor shape too.
  QTest::mouseMove(content, QPoint(430, 300));
  EXPECT_EQ(content->cursor().shape(), Qt::SizeHorCursor);
  QTest::mouseMove(content, QPoint(200, 5));
  EXPECT_EQ(content->cursor().shape(), Qt::ArrowCursor);
  QTest::mousePress(content, Qt::LeftButton, Qt::NoModifier, QPoint(430, 300));
  EXPECT_TRUE(window->ResizeSymbolList);
  // Built by hand because QTest::mouseMove has no parameter for a held button. The move itself
  // names no button, and the left one is given as held down.
  QMouseEvent drag(QEvent::MouseMove, QPointF(450, 300), content->mapToGlobal(QPointF(450, 300)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(content, &drag);
  QTest::mouseRelease(content, Qt::LeftButton, Qt::NoModifier, QPoint(450, 300));
  // The drag from 430 to 450 adds 20 to the list, 351 to 371, and shifts the chart from 435 to
  // 455.
  EXPECT_EQ(window->lstSecurities()->width(), 371);
  EXPECT_EQ(window->chartMain()->x(), 455);
}

TEST_F(MainWindowTest, TooltipTimerStopsItselfWithNothingPending) {
  Open();
  EXPECT_TRUE(window->tmrTooltip()->isActive());
  EXPECT_EQ(window->tmrTooltip()->interval(), 500);
  // One tick with nothing to show is enough to stop the timer, so it does not keep firing every
  // 500 ms.
  TestSupport::Tick(window->tmrTooltip());
  EXPECT_FALSE(window->tmrTooltip()->isActive());
  EXPECT_FALSE(window->tmrSync()->isActive());
}

TEST_F(MainWindowTest, LoadingHoldsOffTheViewAndSearchHandlers) {
  Open();
  const size_t all = AllCount();
  // With the flag set, the widgets still take the new text and row, but their handlers must leave
  // the list alone: a search for "mining" would otherwise shorten it.
  window->Loading = true;
  window->txtFilter()->setText("mining");
  window->comWatchlists()->setCurrentIndex(1);
  EXPECT_EQ(window->txtFilter()->text(), "mining");
  EXPECT_EQ(static_cast<size_t>(window->SecurityList()->Count()), all);
  window->Loading = false;
}
