// The Trend Triggers window's form: opened from the Tools menu and the tool bar, one at a
// time, its twelve controls where the form places them at the opening and the smallest
// size, their texts, columns, states and keyboard order.
#include <QAction>
#include <QLabel>

#include "app/main_menu_bar.h"
#include "scanner_window_fixture.h"

namespace ScannerTest {
namespace {

// The form's geometry table at 800 x 500 and 640 x 450.
const std::vector<ScannerWindowTest::Placed>& Form() {
  // An entry gives a control's object name, its class, the page it stands on, with -1 for the
  // stack itself, and its rectangle at both sizes. The smaller window loses 160 in width and 50 in
  // height: lstTriggers shrinks by both, while cmdView keeps its size and moves by both.
  static const std::vector<ScannerWindowTest::Placed> form = {
      {"pagTriggers", "QStackedWidget", -1, {0, 0, 800, 500}, {0, 0, 640, 450}},
      {"lstDataGroups", "QTreeView", 0, {20, 20, 294, 198}, {20, 20, 294, 148}},
      {"cmdAnalyse", "QPushButton", 0, {326, 189, 120, 29}, {326, 139, 120, 29}},
      {"progAnalysis", "QProgressBar", 0, {20, 230, 760, 20}, {20, 180, 600, 20}},
      {"lstTriggers", "QTreeView", 1, {20, 20, 760, 419}, {20, 20, 600, 369}},
      {"cmdBack", "QPushButton", 1, {20, 451, 120, 29}, {20, 401, 120, 29}},
      {"lstHistory", "QTreeView", 0, {20, 285, 625, 195}, {20, 235, 465, 195}},
      {"lblHistory", "QLabel", 0, {20, 262, 237, 20}, {20, 212, 237, 20}},
      {"cmdView", "QPushButton", 0, {657, 285, 123, 29}, {497, 235, 123, 29}},
      {"lblDescription", "QLabel", 0, {326, 20, 454, 108}, {326, 20, 294, 108}},
      {"canQuorvant", "QLabel", 0, {657, 448, 123, 32}, {497, 398, 123, 32}},
      {"canQuorvant2", "QLabel", 1, {657, 451, 123, 32}, {497, 401, 123, 32}},
  };
  return form;
}

using TriggersFormTest = ScannerWindowTest;

TEST_F(TriggersFormTest, ControlsStandWhereTheFormPlacesThemAtTheOpeningAndTheSmallestSize) {
  WindowTrendTriggers* scanner = OpenTrendTriggers();
  ExpectForm(scanner, "Trend Triggers", Form());
  // The table vouches just for the controls it names, so these counts catch an extra button or
  // list. findChildren searches both pages, shown or not.
  EXPECT_EQ(scanner->findChildren<QPushButton*>().size(), 3);
  EXPECT_EQ(scanner->findChildren<QTreeView*>().size(), 3);
}

TEST_F(TriggersFormTest, TextsColumnsAndStatesAreTheFormsWhenTheWindowOpens) {
  WindowTrendTriggers* scanner = OpenTrendTriggers();
  ExpectFrameAsOpened(scanner);
  QLabel* description = scanner->lblDescription();
  EXPECT_EQ(description->text(),
            "Trend Triggers detects breaks through the trend lines that are added to your charts.");
  EXPECT_TRUE(description->wordWrap());
  EXPECT_EQ(description->textFormat(), Qt::PlainText);
  // Wrapped inside its box: its lines fit the box's width and height.
  EXPECT_LE(description->heightForWidth(description->width()), description->height());
  // Higher than one line of the font, so the text really wraps; a text that fits on a single line
  // would pass the check above too.
  EXPECT_GT(description->heightForWidth(description->width()), description->fontMetrics().height());
  EXPECT_TRUE(scanner->cmdAnalyse()->isEnabled());
  EXPECT_FALSE(scanner->canQuorvant()->pixmap().isNull());
  EXPECT_FALSE(scanner->canQuorvant2()->pixmap().isNull());

  EXPECT_EQ(Headers(scanner->lstTriggers()), (QStringList{"Security", "Symbol", "Date", "Period", "TBreak"}));
  EXPECT_EQ(scanner->Results()->Count(), 0);
  EXPECT_EQ(scanner->lstTriggers()->selectionMode(), QAbstractItemView::SingleSelection);
  EXPECT_EQ(scanner->lstTriggers()->dragDropMode(), QAbstractItemView::NoDragDrop);
  EXPECT_FALSE(scanner->lstTriggers()->isSortingEnabled());
  // The result list stands on the second page. That page is shown and the pending events run
  // first, so that the viewport has its laid-out width when the columns are measured.
  scanner->pagTriggers()->setCurrentIndex(1);
  QCoreApplication::processEvents();
  const int width = scanner->lstTriggers()->viewport()->width();
  const std::vector<int> shares = {24, 16, 20, 20};  // the last column takes the rest
  // Whole percents with the fraction cut off: a viewport 758 wide would give a first column of
  // 181. The four shares sum to 80, which leaves the last column about a fifth.
  for (int c = 0; c < 4; ++c)
    EXPECT_EQ(scanner->lstTriggers()->header()->sectionSize(c), width * shares[size_t(c)] / 100) << c;
  EXPECT_EQ(scanner->lstTriggers()->header()->sectionResizeMode(0), QHeaderView::Interactive);
}

TEST_F(TriggersFormTest, TheTabKeyFollowsTheFormsOrderOnEachPage) {
  WindowTrendTriggers* scanner = OpenTrendTriggers();
  QApplication::setActiveWindow(scanner);
  ASSERT_TRUE(QTest::qWaitForWindowActive(scanner));
  // Tab passes over a disabled button, so cmdView is enabled by hand to take its place in the
  // order.
  scanner->cmdView()->setEnabled(true);
  // Four steps give five names, the start included. Ending on the start shows that the order
  // closes within the page.
  EXPECT_EQ(TabVisits(scanner->lstDataGroups(), 4),
            (QStringList{"lstDataGroups", "cmdAnalyse", "lstHistory", "cmdView", "lstDataGroups"}));
  scanner->pagTriggers()->setCurrentIndex(1);
  EXPECT_EQ(TabVisits(scanner->lstTriggers(), 2), (QStringList{"lstTriggers", "cmdBack", "lstTriggers"}));
}

TEST_F(TriggersFormTest, TheToolsMenuAndTheToolBarShowTheOneWindowAndANewOneAfterAClose) {
  Open();
  QAction* item = Quorvant::MainMenuBar::Get()->Item("ToolsTrendTriggers");
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->isEnabled());
  item->trigger();
  WindowTrendTriggers* first = WindowTrendTriggers::Get(window);
  EXPECT_TRUE(first->isVisible());
  // The tool bar's fourth button while the window is open: the same window, on the page
  // it shows.
  first->pagTriggers()->setCurrentIndex(1);
  window->canToolbar_MouseMove(window->canToolbar(), 20, 200);
  window->canToolbar_MouseUp(window->canToolbar(), 20, 200);
  EXPECT_EQ(WindowTrendTriggers::Get(window), first);
  EXPECT_EQ(first->pagTriggers()->currentIndex(), 1);
  int scanners = 0;
  // topLevelWidgets lists hidden windows too, so a second scanner would be counted even if it were
  // not shown.
  for (QWidget* w : QApplication::topLevelWidgets()) scanners += qobject_cast<WindowTrendTriggers*>(w) ? 1 : 0;
  EXPECT_EQ(scanners, 1);

  // The raw pointer dangles once the window is deleted; the QPointer turns null at that moment and
  // can still be asked.
  QPointer<WindowTrendTriggers> closed = first;
  first->close();
  // A deferred deletion waits for an event loop, which this test does not run, so it is delivered
  // here by hand.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(closed.isNull());
  window->canToolbar_MouseMove(window->canToolbar(), 20, 200);
  window->canToolbar_MouseUp(window->canToolbar(), 20, 200);
  WindowTrendTriggers* second = WindowTrendTriggers::Get(window);
  EXPECT_TRUE(second->isVisible());
  // The first window was left on page 1, so page 0 marks a window built afresh.
  EXPECT_EQ(second->pagTriggers()->currentIndex(), 0);
  EXPECT_EQ(second->windowTitle(), "Trend Triggers");
}

}  // namespace
}  // namespace ScannerTest
