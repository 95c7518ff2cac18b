// The Voderov Izavar window's form: opened from the Tools menu and the tool bar, one at a
// time, its eighteen controls where the form places them at the opening and the smallest
// size, their texts, pages and keyboard order.
#include <QAction>
#include <QLabel>

#include "app/main_menu_bar.h"
#include "scanner_window_fixture.h"

namespace ScannerTest {
namespace {

// The form's geometry table at W x H = 960 x 500 and 640 x 450.
const std::vector<ScannerWindowTest::Placed>& Form() {
  // Each row gives a control's object name, its class, the page it stands on (-1 for the page
  // stack itself) and its rectangle at the two sizes. A control that stretches keeps its margins:
  // progAnalysis is 960 - 40 = 920 wide, then 640 - 40 = 600, and its top rises from 230 to 180
  // with the 50 lost in height.
  static const std::vector<ScannerWindowTest::Placed> form = {
      {"pagAnalyst", "QStackedWidget", -1, {0, 0, 960, 500}, {0, 0, 640, 450}},
      {"lblFilter", "QLabel", 0, {487, 20, 160, 20}, {487, 20, 160, 20}},
      {"lblCloseMin", "QLabel", 0, {326, 53, 149, 20}, {326, 53, 149, 20}},
      {"txtCloseMin", "QLineEdit", 0, {487, 52, 56, 22}, {487, 52, 56, 22}},
      {"lblVCMin", "QLabel", 0, {326, 86, 149, 20}, {326, 86, 149, 20}},
      {"txtVCMin", "QLineEdit", 0, {487, 86, 120, 22}, {487, 86, 120, 22}},
      {"lblHighLowPeriod", "QLabel", 0, {326, 119, 149, 20}, {326, 119, 149, 20}},
      {"txtHighLowPeriod", "QLineEdit", 0, {487, 118, 56, 22}, {487, 118, 56, 22}},
      {"cmdAnalyse", "QPushButton", 0, {487, 152, 120, 29}, {487, 152, 120, 29}},
      {"lstDataGroups", "QTreeView", 0, {20, 20, 294, 198}, {20, 20, 294, 148}},
      {"progAnalysis", "QProgressBar", 0, {20, 230, 920, 20}, {20, 180, 600, 20}},
      {"lblHistory", "QLabel", 0, {20, 262, 237, 20}, {20, 212, 237, 20}},
      {"lstHistory", "QTreeView", 0, {20, 286, 785, 194}, {20, 236, 465, 194}},
      {"cmdView", "QPushButton", 0, {817, 286, 123, 29}, {497, 236, 123, 29}},
      {"canQuorvant", "QLabel", 0, {817, 448, 123, 32}, {497, 398, 123, 32}},
      {"lstSecurities", "QTreeView", 1, {0, 0, 960, 439}, {0, 0, 640, 389}},
      {"cmdBack", "QPushButton", 1, {20, 451, 120, 29}, {20, 401, 120, 29}},
      {"canQuorvant2", "QLabel", 1, {817, 451, 123, 32}, {497, 401, 123, 32}},
  };
  return form;
}

using FormTest = ScannerWindowTest;

TEST_F(FormTest, ControlsStandWhereTheFormPlacesThemAtTheOpeningAndTheSmallestSize) {
  WindowVoderovIzavar* scanner = OpenScanner();
  ExpectForm(scanner, "Voderov Izavar", Form());
  // The table's three buttons are cmdAnalyse, cmdView and cmdBack, so a button added to the window
  // without a row in the table fails here.
  EXPECT_EQ(scanner->findChildren<QPushButton*>().size(), 3);
}

TEST_F(FormTest, TextsColumnsAndStatesAreTheFormsWhenTheWindowOpens) {
  WindowVoderovIzavar* scanner = OpenScanner();
  // Finds a label by its object name, so the names used below must match those in Form().
  auto text = [&](const char* name) { return scanner->findChild<QLabel*>(name)->text(); };
  EXPECT_EQ(text("lblFilter"), "Filter");
  EXPECT_TRUE(scanner->lblFilter()->font().bold());
  EXPECT_EQ(text("lblCloseMin"), "Close Minimum");
  EXPECT_EQ(text("lblVCMin"), "Volume * Close Minimum");
  EXPECT_EQ(text("lblHighLowPeriod"), "High/Low Period");
  // testFlag lets a vertical alignment stand beside AlignRight. Plain text is asked for because a
  // QLabel left on its default guesses whether its text is markup.
  for (const char* label : {"lblCloseMin", "lblVCMin", "lblHighLowPeriod"}) {
    EXPECT_TRUE(scanner->findChild<QLabel*>(label)->alignment().testFlag(Qt::AlignRight)) << label;
    EXPECT_EQ(scanner->findChild<QLabel*>(label)->textFormat(), Qt::PlainText) << label;
  }
  EXPECT_EQ(scanner->txtCloseMin()->text(), "1");
  EXPECT_EQ(scanner->txtVCMin()->text(), "4000000");
  EXPECT_EQ(scanner->txtHighLowPeriod()->text(), "200");
  ExpectFrameAsOpened(scanner);
  EXPECT_FALSE(scanner->canQuorvant()->pixmap().isNull());
  EXPECT_FALSE(scanner->canQuorvant2()->pixmap().isNull());

  // "Signal" heads both column 9 and column 11, so a column has to be addressed by its index, not
  // its title.
  EXPECT_EQ(Headers(scanner->lstSecurities()),
            (QStringList{"Security", "Symbol", "Close", "HL", "Volume * Close", "Day %", "Week %", "Trend", "RQC1",
                         "Signal", "RQC2", "Signal", "EMA8", "DTrends", "FR", "MACD", "Div"}));
  EXPECT_EQ(scanner->Results()->Count(), 0);
  // The columns' shares of the table's width, in percent (the last takes the rest).
  const std::vector<int> shares = {9, 6, 6, 4, 11, 6, 7, 5, 5, 5, 5, 5, 5, 6, 5, 5, 5};
  // The table is on the second page; that page is shown and its pending events run before its
  // width is read.
  scanner->pagAnalyst()->setCurrentIndex(1);
  QCoreApplication::processEvents();
  const int width = scanner->lstSecurities()->viewport()->width();
  // Multiplying before the whole-number division keeps the share: a width of 960 at 9 percent
  // gives 8640 / 100 = 86. The dropped fractions end up in column 16, which is therefore not
  // compared.
  for (int c = 0; c < 16; ++c)
    EXPECT_EQ(scanner->lstSecurities()->header()->sectionSize(c), width * shares[size_t(c)] / 100) << c;
  const int groups = scanner->lstDataGroups()->viewport()->width();
  EXPECT_EQ(scanner->lstDataGroups()->header()->sectionSize(0), groups * 20 / 100);
}

TEST_F(FormTest, TheTabKeyFollowsTheFormsOrderOnEachPage) {
  WindowVoderovIzavar* scanner = OpenScanner();
  // Keyboard focus belongs to the active window, so the Tab presses must wait until this one is
  // active.
  QApplication::setActiveWindow(scanner);
  ASSERT_TRUE(QTest::qWaitForWindowActive(scanner));
  // View takes the focus only while it is enabled.
  scanner->cmdView()->setEnabled(true);
  // Seven presses yield eight names, the start included; ending on cmdAnalyse again shows that the
  // order closes into a ring.
  EXPECT_EQ(TabVisits(scanner->cmdAnalyse(), 7), (QStringList{"cmdAnalyse", "txtCloseMin", "txtVCMin", "txtHighLowPeriod",
                                                          "lstDataGroups", "lstHistory", "cmdView", "cmdAnalyse"}));
  // Tab passes over hidden controls, so with this page shown only its own two remain in the ring.
  scanner->pagAnalyst()->setCurrentIndex(1);
  EXPECT_EQ(TabVisits(scanner->lstSecurities(), 2), (QStringList{"lstSecurities", "cmdBack", "lstSecurities"}));
}

TEST_F(FormTest, TheToolsMenuAndTheToolBarShowTheOneWindowAndANewOneAfterAClose) {
  Open();
  QAction* item = Quorvant::MainMenuBar::Get()->Item("ToolsVoderovIzavar");
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->isEnabled());
  // The action's slots run within trigger(), so the window can be looked up straight afterwards.
  item->trigger();
  WindowVoderovIzavar* first = WindowVoderovIzavar::Get(window);
  EXPECT_TRUE(first->isVisible());
  // The tool bar's third button, while the window is open: the same window.
  first->txtCloseMin()->setText("7");
  window->canToolbar_MouseMove(window->canToolbar(), 20, 150);
  window->canToolbar_MouseUp(window->canToolbar(), 20, 150);
  EXPECT_EQ(WindowVoderovIzavar::Get(window), first);
  // The typed 7 differs from the opening 1, so its survival shows that the window was neither
  // rebuilt nor reset.
  EXPECT_EQ(first->txtCloseMin()->text(), "7");
  int scanners = 0;
  // Hidden top-level windows are counted too, so a second scanner that was never shown would also
  // fail the test.
  for (QWidget* w : QApplication::topLevelWidgets()) scanners += qobject_cast<WindowVoderovIzavar*>(w) ? 1 : 0;
  EXPECT_EQ(scanners, 1);

  QPointer<WindowVoderovIzavar> closed = first;
  first->close();
  // The closed window is deleted by a posted event, which is delivered here by hand; from then on
  // first dangles and only the QPointer may be asked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(closed.isNull());
  window->canToolbar_MouseMove(window->canToolbar(), 20, 150);
  window->canToolbar_MouseUp(window->canToolbar(), 20, 150);
  WindowVoderovIzavar* second = WindowVoderovIzavar::Get(window);
  EXPECT_TRUE(second->isVisible());
  // The opening text tells a new window from the old one; comparing addresses would not, since a
  // new object may reuse a freed address.
  EXPECT_EQ(second->txtCloseMin()->text(), "1");
  EXPECT_EQ(second->windowTitle(), "Voderov Izavar");
}

}  // namespace
}  // namespace ScannerTest
