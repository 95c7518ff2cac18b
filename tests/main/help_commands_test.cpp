// The Help menu's windows from the main window: About and Release Notes shown modally
// from their items, and the Getting Started window, which no menu and no start reaches.
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTextEdit>
#include <QTemporaryDir>

#include "app/main_menu_bar.h"
#include "main_window_fixture.h"
#include "quorvant_config.h"
#include "support/when_shown.h"
#include "windows/window_about.h"
#include "windows/window_getting_started.h"
#include "windows/window_release_notes.h"

using namespace Quorvant;
using TestSupport::MainWindowTest;

namespace {

class HelpCommandsTest : public MainWindowTest {
 protected:
  // The notes folder is set through a static call and start.dat lies on disk, so both could
  // outlast a test. StartFile() needs App for its path, so the cleanup comes before the base
  // class's own.
  void TearDown() override {
    WindowReleaseNotes::SetNotesFolder(QString());
    QFile::remove(StartFile());
    MainWindowTest::TearDown();
  }
  static QString StartFile() { return QDir(App::Get().ProductFolder()).filePath("start.dat"); }

  // Whether any top-level window is a Getting Started window.
  static bool GettingStartedShown() {
    // The list also holds hidden windows, so one that was built but not shown does not count.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (qobject_cast<WindowGettingStarted*>(widget) && widget->isVisible()) return true;
    }
    return false;
  }
};

}  // namespace

TEST_F(HelpCommandsTest, AboutShowsTheRunningVersionUntilItIsClosed) {
  Open();
  QAction* item = MainMenuBar::Get()->Item("HelpAbout");
  ASSERT_TRUE(item->isEnabled());
  QString shown;
  QSize size;
  // Must be set up before trigger(), which does not return while the modal window is open. The
  // callback copies the values out, so the checks below do not touch a window that has closed.
  TestSupport::WhenShown<WindowAbout>([&](WindowAbout* about) {
    shown = about->lblVersion()->text();
    size = about->size();
    about->close();
  });
  item->trigger();  // returns once the window has closed
  EXPECT_EQ(shown, QStringLiteral("Version ") + QString::fromLatin1(QuorvantConfig::Version));
  EXPECT_EQ(size, QSize(400, 222));
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  // Calling the handler directly shows the window again, so another callback has to be waiting to
  // close it.
  TestSupport::WhenShown<WindowAbout>([](WindowAbout* about) { about->close(); });
  EXPECT_TRUE(window->_HelpAbout_Action()) << "handled";
}

TEST_F(HelpCommandsTest, ReleaseNotesShowTheFileBesideTheProgram) {
  QTemporaryDir folder;
  {
    // The inner scope ends the QFile, which flushes and closes it before the window reads the
    // notes.
    QFile notes(folder.filePath("ReleaseNotes.txt"));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    // The bold tags tell plain text from rich text: read as rich text, they would be missing from
    // toPlainText().
    notes.write("What is new: <b>charts</b>\n");
  }
  WindowReleaseNotes::SetNotesFolder(folder.path());
  Open();
  QAction* item = MainMenuBar::Get()->Item("HelpReleaseNotes");
  ASSERT_TRUE(item->isEnabled());
  QString shown;
  TestSupport::WhenShown<WindowReleaseNotes>([&](WindowReleaseNotes* notes) {
    shown = notes->txtReleaseNotes()->toPlainText();
    notes->close();
  });
  item->trigger();
  EXPECT_EQ(shown, "What is new: <b>charts</b>\n");
  TestSupport::WhenShown<WindowReleaseNotes>([](WindowReleaseNotes* notes) { notes->close(); });
  EXPECT_TRUE(window->_HelpReleaseNotes_Action());
  EXPECT_TRUE(ui->messages.empty());
}

TEST_F(HelpCommandsTest, StartingNeverShowsGettingStartedNorReadsStartDat) {
  // Three starts: the file says true, says false, or does not exist. The list type is spelled out
  // because it cannot be deduced from strings mixed with nullptr.
  for (const char* flag : std::initializer_list<const char*>{"true", "false", nullptr}) {
    SCOPED_TRACE(flag ? flag : "no start.dat");
    QFile::remove(StartFile());
    if (flag) {
      QFile file(StartFile());
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(flag);
    }
    const QDateTime written = QFileInfo(StartFile()).lastModified();
    Open();
    QCoreApplication::processEvents();
    EXPECT_FALSE(GettingStartedShown());
    // A start must neither create the file nor remove it; the time check below adds that an
    // existing one is not rewritten.
    EXPECT_EQ(QFileInfo::exists(StartFile()), flag != nullptr);
    if (flag) {
      EXPECT_EQ(QFileInfo(StartFile()).lastModified(), written);
    }
    // Each pass opens its own main window, so the old one goes first. The pointer is cleared so
    // that it does not dangle, and pending deletions run before the next pass.
    delete window;
    window = nullptr;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(HelpCommandsTest, NoMenuReachesGettingStarted) {
  Open();
  MainMenuBar* bar = MainMenuBar::Get();
  EXPECT_EQ(bar->Item("HelpGettingStarted"), nullptr);
  for (QMenu* menu : bar->findChildren<QMenu*>()) {
    for (QAction* action : menu->actions()) {
      SCOPED_TRACE(action->objectName().toStdString());
      // The ampersand marks the shortcut letter and may stand inside the phrase: "Getting
      // &Started" would not match unless it is removed.
      EXPECT_FALSE(action->text().remove('&').contains("Getting Started"));
    }
  }
}

TEST_F(HelpCommandsTest, TheHandlerShowsOneWindowNotModal) {
  Open();
  EXPECT_TRUE(window->_HelpGettingStarted_Action());
  WindowGettingStarted* shown = WindowGettingStarted::Get(window);
  EXPECT_TRUE(shown->isVisible());
  EXPECT_FALSE(shown->isModal());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(shown->parentWidget(), window) << "above the main window";
  EXPECT_TRUE(window->_HelpGettingStarted_Action());
  EXPECT_EQ(WindowGettingStarted::Get(window), shown) << "the same window again";
  int count = 0;
  // Hidden windows count here too, so a second one that was built but not shown would be found. A
  // window with a parent is still top-level, and each match adds 1.
  for (QWidget* widget : QApplication::topLevelWidgets()) count += qobject_cast<WindowGettingStarted*>(widget) != nullptr;
  EXPECT_EQ(count, 1);
  EXPECT_FALSE(QFileInfo::exists(StartFile())) << "showing writes nothing";
  shown->close();
}
