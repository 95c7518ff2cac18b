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

struct Placed {
  const char* name;
  const char* kind;
  int page;         // -1: on the window
  QRect opening;    // at 960 x 400
  QRect grown;      // at 1060 x 450
  QRect smallest;   // at 640 x 400
};

const std::vector<Placed>& Form() {
  static const std::vector<Placed> form = {
      {"pagAnalyst", "QStackedWidget", -1, {0, 0, 960, 400}, {0, 0, 1060, 450}, {0, 0, 640, 400}},
      {"cmdAnalyse", "QPushButton", 0, {326, 189, 120, 29}, {326, 239, 120, 29}, {326, 189, 120, 29}},
      {"cmdBack", "QPushButton", 1, {20, 351, 120, 29}, {20, 401, 120, 29}, {20, 351, 120, 29}},
      {"progAnalysis", "QProgressBar", 0, {20, 230, 920, 20}, {20, 280, 1020, 20}, {20, 230, 600, 20}},
      {"lstDataGroups", "QTreeView", 0, {20, 20, 294, 198}, {20, 20, 294, 248}, {20, 20, 294, 198}},
      {"lstHistory", "QTreeView", 0, {20, 285, 785, 95}, {20, 335, 885, 95}, {20, 285, 465, 95}},
      {"lblHistory", "QLabel", 0, {20, 262, 237, 20}, {20, 312, 237, 20}, {20, 262, 237, 20}},
      {"cmdView", "QPushButton", 0, {817, 285, 123, 29}, {917, 335, 123, 29}, {497, 285, 123, 29}},
      {"lstPositive", "QTreeView", 1, {20, 43, 450, 296}, {20, 43, 500, 346}, {20, 43, 290, 296}},
      {"lblPositiveAlerts", "QLabel", 1, {20, 20, 149, 20}, {20, 20, 149, 20}, {20, 20, 149, 20}},
      {"lstNegative", "QTreeView", 1, {490, 43, 450, 296}, {540, 43, 500, 346}, {330, 43, 290, 296}},
      {"lblNegativeAlerts", "QLabel", 1, {490, 20, 149, 20}, {540, 20, 149, 20}, {330, 20, 149, 20}},
      {"canHalvorsk1", "QLabel", 0, {817, 348, 123, 32}, {917, 398, 123, 32}, {497, 348, 123, 32}},
      {"canHalvorsk2", "QLabel", 1, {817, 351, 123, 32}, {917, 401, 123, 32}, {497, 351, 123, 32}},
      {"lblDescription", "QLabel", 0, {326, 20, 614, 108}, {326, 20, 714, 108}, {326, 20, 294, 108}},
  };
  return form;
}

using SpotlightFormTest = SpotlightWindowTest;

TEST_F(SpotlightFormTest, ControlsStandWhereTheFormPlacesThemAndTheListsShareTheWidth) {
  WindowSpotlight* scanner = OpenSpotlight();
  EXPECT_EQ(scanner->size(), QSize(960, 400));
  EXPECT_EQ(scanner->minimumSize(), QSize(640, 400));
  EXPECT_EQ(scanner->windowTitle(), "Spotlight");
  EXPECT_EQ(scanner->parentWidget(), window);
  EXPECT_FALSE(scanner->isModal());
  const Qt::WindowFlags flags = scanner->windowFlags();
  EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
  struct Size {
    const char* name;
    QSize size;
    QRect Placed::*rect;
  };
  // Wider and taller, then no smaller than the smallest size (only the width can shrink).
  for (const Size& s : {Size{"960 x 400", {960, 400}, &Placed::opening}, Size{"1060 x 450", {1060, 450}, &Placed::grown},
                        Size{"640 x 400", {300, 200}, &Placed::smallest}}) {
    SCOPED_TRACE(s.name);
    scanner->resize(s.size);
    QCoreApplication::processEvents();
    for (const Placed& p : Form()) {
      SCOPED_TRACE(p.name);
      auto* control = scanner->findChild<QWidget*>(QString::fromLatin1(p.name));
      ASSERT_NE(control, nullptr);
      EXPECT_TRUE(control->inherits(p.kind)) << control->metaObject()->className();
      if (p.page >= 0) scanner->pagAnalyst()->setCurrentIndex(p.page);
      EXPECT_EQ(control->parentWidget(), p.page < 0 ? scanner : scanner->pagAnalyst()->widget(p.page));
      const QRect expected = p.*s.rect;
      auto* label = qobject_cast<QLabel*>(control);
      if (label && label->pixmap().isNull() && !label->wordWrap()) {
        // A caption wider than its box widens it to the right.
        EXPECT_EQ(control->pos(), expected.topLeft());
        EXPECT_EQ(control->height(), expected.height());
        EXPECT_GE(control->width(), expected.width());
      } else {
        EXPECT_EQ(control->geometry(), expected);
      }
    }
    scanner->pagAnalyst()->setCurrentIndex(0);
  }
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
  EXPECT_EQ(scanner->lblHistory()->text(), "Analysis History");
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
  EXPECT_EQ(scanner->cmdAnalyse()->text(), "Analyse");
  EXPECT_EQ(scanner->cmdView()->text(), "View");
  EXPECT_EQ(scanner->cmdBack()->text(), "<< Back");
  for (QPushButton* button : scanner->findChildren<QPushButton*>()) {
    EXPECT_FALSE(button->autoDefault()) << button->objectName().toStdString();
    EXPECT_FALSE(button->isDefault()) << button->objectName().toStdString();
  }
  EXPECT_FALSE(scanner->progAnalysis()->isVisible());
  EXPECT_EQ(scanner->progAnalysis()->maximum(), 100);
  EXPECT_FALSE(scanner->cmdView()->isEnabled());
  EXPECT_FALSE(scanner->canHalvorsk1()->pixmap().isNull());
  EXPECT_FALSE(scanner->canHalvorsk2()->pixmap().isNull());

  auto headers = [](QTreeView* list) {
    QStringList texts;
    for (int c = 0; c < list->model()->columnCount(); ++c)
      texts << list->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    return texts;
  };
  EXPECT_EQ(headers(scanner->lstDataGroups()), (QStringList{"Analyze", "Data Group"}));
  EXPECT_EQ(headers(scanner->lstHistory()), (QStringList{"Date", "Time", "Exchanges"}));
  scanner->pagAnalyst()->setCurrentIndex(1);
  QCoreApplication::processEvents();
  const std::vector<int> shares = {16, 34, 14, 20};
  for (QTreeView* list : {scanner->lstPositive(), scanner->lstNegative()}) {
    SCOPED_TRACE(list->objectName().toStdString());
    EXPECT_EQ(headers(list), (QStringList{"Symbol", "Security", "TF", "Cyclic", "Candles"}));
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
  auto visit = [&](QWidget* first, int steps) {
    first->setFocus(Qt::TabFocusReason);
    QStringList names{QApplication::focusWidget()->objectName()};
    for (int i = 0; i < steps; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      names << QApplication::focusWidget()->objectName();
    }
    return names;
  };
  scanner->cmdView()->setEnabled(true);
  EXPECT_EQ(visit(scanner->cmdAnalyse(), 4),
            (QStringList{"cmdAnalyse", "lstDataGroups", "lstHistory", "cmdView", "cmdAnalyse"}));
  scanner->pagAnalyst()->setCurrentIndex(1);
  EXPECT_EQ(visit(scanner->cmdBack(), 3), (QStringList{"cmdBack", "lstPositive", "lstNegative", "cmdBack"}));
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
