// The main window's scanner commands: each tool-bar button and each Tools item opens its
// scanner window; none is inert or disabled.
#include <QAction>

#include "app/main_menu_bar.h"
#include "scanner_window_fixture.h"

namespace ScannerTest {
namespace {

using ScannerCommandsTest = ScannerWindowTest;

// The open scanner windows' titles.
QStringList OpenScanners() {
  QStringList titles;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* scanner = qobject_cast<ScannerFrame*>(widget); scanner && scanner->isVisible())
      titles << scanner->windowTitle();
  }
  return titles;
}

void CloseScanners() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* scanner = qobject_cast<ScannerFrame*>(widget)) scanner->close();
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(ScannerCommandsTest, EveryScannerButtonAndToolsItemOpensItsWindow) {
  struct Case {
    const char* title;
    int buttonY;       // a row of its tool-bar button
    const char* item;  // its Tools item; nullptr: the menu has none
  };
  const Case cases[] = {
      {"Spotlight", 94, nullptr},
      {"Voderov Izavar", 154, "ToolsVoderovIzavar"},
      {"Trend Triggers", 214, "ToolsTrendTriggers"},
      {"Swing Moves", 274, "ToolsSwingMoves"},
  };
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    CloseScanners();
    window->canToolbar_MouseMove(window->canToolbar(), 20, c.buttonY);
    window->canToolbar_MouseDown(window->canToolbar(), 20, c.buttonY);
    window->canToolbar_MouseUp(window->canToolbar(), 20, c.buttonY);
    EXPECT_EQ(OpenScanners(), QStringList{c.title}) << "the tool-bar button";
    if (!c.item) continue;
    CloseScanners();
    QAction* item = Quorvant::MainMenuBar::Get()->Item(c.item);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isEnabled());
    item->trigger();
    EXPECT_EQ(OpenScanners(), QStringList{c.title}) << "the Tools item";
  }
}

}  // namespace
}  // namespace ScannerTest
