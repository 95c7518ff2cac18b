// The Spotlight window's form: opened by the tool bar only, one at a time; its fifteen
// controls where the form places them at the opening, wider and taller, and at the
// smallest size, with the alert lists sharing the width; their texts, pages and keyboard
// order.
#include <QAction>
#include <QLabel>

#include "app/main_menu_bar.h"
#include "spotlight_window_fixture.h"

namespace ScannerTest {
namespace {

// The form at the opening size (960 x 400) and the smallest (640 x 400), and the controls
// that move or grow with the window at 1060 x 450.
const std::vector<ScannerWindowTest::Placed>& Form() {
  static const std::vector<ScannerWindowTest::Placed> form = {
      {"pagAnalyst", "QStackedWidget", -1, {0, 0, 960, 400}, {0, 0, 640, 400}},
      {"cmdAnalyse", "QPushButton", 0, {326, 189, 120, 29}, {326, 189, 120, 29}},
      {"cmdBack", "QPushButton", 1, {20, 351, 120, 29}, {20, 351, 120, 29}},
      {"progAnalysis", "QProgressBar", 0, {20, 230, 920, 20}, {20, 230, 600, 20}},
      {"lstDataGroups", "QTreeView", 0, {20, 20, 294, 198}, {20, 20, 294, 198}},
      {"lstHistory", "QTreeView", 0, {20, 285, 785, 95}, {20, 285, 465, 95}},
      {"lblHistory", "QLabel", 0, {20, 262, 237, 20}, {20, 262, 237, 20}},
      {"cmdView", "QPushButton", 0, {817, 285, 123, 29}, {497, 285, 123, 29}},
      {"lstPositive", "QTreeView", 1, {20, 43, 450, 296}, {20, 43, 290, 296}},
      {"lblPositiveAlerts", "QLabel", 1, {20, 20, 149, 20}, {20, 20, 149, 20}},
      {"lstNegative", "QTreeView", 1, {490, 43, 450, 296}, {330, 43, 290, 296}},
      {"lblNegativeAlerts", "QLabel", 1, {490, 20, 149, 20}, {330, 20, 149, 20}},
      {"canHalvorsk1", "QLabel", 0, {817, 348, 123, 32}, {497, 348, 123, 32}},
      {"canHalvorsk2", "QLabel", 1, {817, 351, 123, 32}, {497, 351, 123, 32}},
      {"lblDescription", "QLabel", 0, {326, 20, 614, 108}, {326, 20, 294, 108}},
  };
  return form;
}

using SpotlightFormTest = SpotlightWindowTest;

TEST_F(SpotlightFormTest, ControlsStandWhereTheFormPlacesThemAndTheListsShareTheWidth) {
  WindowSpotlight* scanner = OpenSpotlight();
  EXPECT_EQ(scanner->minimumSize(), QSize(640, 400));
  ExpectForm(scanner, "Spotlight", Form());

  // 100 wider and 50 taller: the anchored controls follow, the lists share the width.
  struct Grown {
    QWidget* control;
    QRect at;
  };
  scanner->resize(1060, 450);
  QCoreApplication::processEvents();
  const Grown grown[] = {
      {scanner->pagAnalyst(), {0, 0, 1060, 450}},      {scanner->cmdAnalyse(), {326, 239, 120, 29}},
      {scanner->progAnalysis(), {20, 280, 1020, 20}},  {scanner->lstDataGroups(), {20, 20, 294, 248}},
      {scanner->lstHistory(), {20, 335, 885, 95}},     {scanner->cmdView(), {917, 335, 123, 29}},
      {scanner->canHalvorsk1(), {917, 398, 123, 32}},  {scanner->lblDescription(), {326, 20, 714, 108}},
      {scanner->cmdBack(), {20, 401, 120, 29}},        {scanner->lstPositive(), {20, 43, 500, 346}},
      {scanner->lstNegative(), {540, 43, 500, 346}},   {scanner->canHalvorsk2(), {917, 401, 123, 32}},
  };
  for (const Grown& g : grown) {
    SCOPED_TRACE(g.control->objectName().toStdString());
    if (g.control->parentWidget() == scanner->pagAnalyst()->widget(1)) scanner->pagAnalyst()->setCurrentIndex(1);
    EXPECT_EQ(g.control->geometry(), g.at);
  }
  EXPECT_EQ(scanner->lblNegativeAlerts()->pos(), QPoint(540, 20));
  EXPECT_EQ(scanner->lblPositiveAlerts()->pos(), QPoint(20, 20));
  EXPECT_EQ(scanner->lblHistory()->pos(), QPoint(20, 312));
  // An odd width: the half pixel is dropped and the right margin is 21.
  scanner->resize(961, 400);
  QCoreApplication::processEvents();
  EXPECT_EQ(scanner->lstPositive()->width(), 450);
  EXPECT_EQ(scanner->lstNegative()->geometry(), QRect(490, 43, 450, 296));
  EXPECT_EQ(scanner->lblNegativeAlerts()->x(), 490);
  EXPECT_EQ(scanner->findChildren<QPushButton*>().size(), 3);
}

TEST_F(SpotlightFormTest, TextsColumnsAndStatesAreTheFormsWhenTheWindowOpens) {
  WindowSpotlight* scanner = OpenSpotlight();
  EXPECT_EQ(scanner->pagAnalyst()->currentIndex(), 0);
  EXPECT_EQ(scanner->lblPositiveAlerts()->text(), "Positive Alerts");
  EXPECT_EQ(scanner->lblNegativeAlerts()->text(), "Negative Alerts");
  EXPECT_TRUE(scanner->lblPositiveAlerts()->font().bold());
  EXPECT_TRUE(scanner->lblNegativeAlerts()->font().bold());
  EXPECT_FALSE(scanner->lblHistory()->font().bold());
  EXPECT_EQ(scanner->lblDescription()->text(),
            "The Spotlight detects cyclic signals: RQC1, RQC2 and Rudiruzirir moving average breaks, as well as "
            "candlestick pattern triggers: Engulfing Bull, Engulfing Bear and GAPS.");
  EXPECT_TRUE(scanner->lblDescription()->wordWrap());
  EXPECT_EQ(scanner->lblDescription()->textFormat(), Qt::PlainText);
  ExpectFrameAsOpened(scanner);
  EXPECT_FALSE(scanner->canHalvorsk1()->pixmap().isNull());
  EXPECT_FALSE(scanner->canHalvorsk2()->pixmap().isNull());

  scanner->pagAnalyst()->setCurrentIndex(1);
  QCoreApplication::processEvents();
  const std::vector<int> shares = {16, 34, 14, 20};
  for (QTreeView* list : {scanner->lstPositive(), scanner->lstNegative()}) {
    SCOPED_TRACE(list->objectName().toStdString());
    EXPECT_EQ(Headers(list), (QStringList{"Symbol", "Security", "TF", "Cyclic", "Candles"}));
    EXPECT_EQ(list->model()->rowCount(), 0);
    EXPECT_TRUE(list->isSortingEnabled());
    EXPECT_EQ(list->header()->sortIndicatorSection(), -1);
    EXPECT_EQ(list->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    const int width = list->viewport()->width();
    for (int c = 0; c < 4; ++c) EXPECT_EQ(list->header()->sectionSize(c), width * shares[size_t(c)] / 100) << c;
  }
}

TEST_F(SpotlightFormTest, TheTabKeyFollowsTheFormsOrderOnEachPage) {
  WindowSpotlight* scanner = OpenSpotlight();
  QApplication::setActiveWindow(scanner);
  ASSERT_TRUE(QTest::qWaitForWindowActive(scanner));
  scanner->cmdView()->setEnabled(true);
  EXPECT_EQ(TabVisits(scanner->cmdAnalyse(), 4),
            (QStringList{"cmdAnalyse", "lstDataGroups", "lstHistory", "cmdView", "cmdAnalyse"}));
  scanner->pagAnalyst()->setCurrentIndex(1);
  EXPECT_EQ(TabVisits(scanner->cmdBack(), 3), (QStringList{"cmdBack", "lstPositive", "lstNegative", "cmdBack"}));
}

TEST_F(SpotlightFormTest, OnlyTheToolBarOpensItOneWindowAtATimeAndANewOneAfterAClose) {
  Open();
  for (QAction* item : Quorvant::MainMenuBar::Get()->findChildren<QAction*>()) {
    EXPECT_FALSE(item->objectName().contains("Spotlight")) << item->objectName().toStdString();
    EXPECT_FALSE(item->text().contains("Spotlight")) << item->text().toStdString();
  }
  WindowSpotlight* first = OpenSpotlight();
  EXPECT_TRUE(first->isVisible());
  first->pagAnalyst()->setCurrentIndex(1);
  PressSpotlightButton();
  EXPECT_EQ(WindowSpotlight::Get(window), first);
  EXPECT_EQ(first->pagAnalyst()->currentIndex(), 1);
  int scanners = 0;
  for (QWidget* w : QApplication::topLevelWidgets()) scanners += qobject_cast<WindowSpotlight*>(w) ? 1 : 0;
  EXPECT_EQ(scanners, 1);

  QPointer<WindowSpotlight> closed = first;
  first->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(closed.isNull());
  PressSpotlightButton();
  WindowSpotlight* second = WindowSpotlight::Get(window);
  EXPECT_TRUE(second->isVisible());
  EXPECT_EQ(second->pagAnalyst()->currentIndex(), 0);
  EXPECT_EQ(second->windowTitle(), "Spotlight");
}

}  // namespace
}  // namespace ScannerTest
