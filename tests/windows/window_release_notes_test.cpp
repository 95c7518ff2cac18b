// The Release Notes window: the text of ReleaseNotes.txt from the program's folder, shown
// as plain text in a read-only area that keeps its margins as the window is resized.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QTextEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

#include "support/base/scripted_ui.h"
#include "windows/window_release_notes.h"

using namespace Quorvant;

namespace {

class ReleaseNotesTest : public ::testing::Test {
 protected:
  ReleaseNotesTest() { WindowReleaseNotes::SetNotesFolder(folder.path()); }
  ~ReleaseNotesTest() override {
    Close();
    WindowReleaseNotes::SetNotesFolder(QString());
  }

  QString NotesFile() const { return folder.filePath("ReleaseNotes.txt"); }

  void Write(const QByteArray& bytes) {
    QFile file(NotesFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
  }

  WindowReleaseNotes* Open() {
    window = WindowReleaseNotes::Get();
    return window;
  }

  void Close() {
    if (window) window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  QTemporaryDir folder;
  TestSupport::ScopedScriptedUi ui;
  QPointer<WindowReleaseNotes> window;
};

}  // namespace

TEST_F(ReleaseNotesTest, FormAsDesignedKeepsItsMarginsWhenResized) {
  Open();
  EXPECT_EQ(window->windowTitle(), "Release Notes");
  EXPECT_EQ(window->size(), QSize(554, 394));
  EXPECT_EQ(window->minimumSize(), QSize(64, 64));
  EXPECT_EQ(window->maximumSize(), QSize(32000, 32000));
  EXPECT_TRUE(window->windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(window->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  EXPECT_TRUE(window->isModal());
  QTextEdit* text = window->txtReleaseNotes();
  EXPECT_EQ(text->objectName(), "txtReleaseNotes");
  EXPECT_TRUE(text->isReadOnly());
  EXPECT_TRUE(text->tabChangesFocus());
  EXPECT_EQ(text->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(text->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_EQ(text->palette().color(QPalette::Text), Qt::black);
  EXPECT_EQ(text->palette().color(QPalette::Base), Qt::white);
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  const struct {
    QSize window;
    QRect area;
  } sizes[] = {
      {{554, 394}, {20, 20, 514, 354}},
      {{800, 600}, {20, 20, 760, 560}},
      {{64, 64}, {20, 20, 24, 24}},
      {{554, 394}, {20, 20, 514, 354}},
  };
  for (const auto& s : sizes) {
    SCOPED_TRACE(s.window.width());
    window->resize(s.window);
    EXPECT_EQ(window->size(), s.window);
    EXPECT_EQ(text->geometry(), s.area);
  }
}

TEST_F(ReleaseNotesTest, ShowsTheFilesTextAsItStands) {
  const struct {
    const char* name;
    std::optional<QByteArray> file;  // nothing: no file
    QString shown;
  } cases[] = {
      {"no file", std::nullopt, ""},
      {"empty file", QByteArray(), ""},
      {"markup shows as text", "<b>bold</b> & <i>not</i> &amp; <br>", "<b>bold</b> & <i>not</i> &amp; <br>"},
      {"UTF-8", "K\xC3\xB6rfez \xE2\x80\x94 \xE2\x82\xAC 5\n", QString::fromUtf8("K\xC3\xB6rfez \xE2\x80\x94 \xE2\x82\xAC 5\n")},
      {"lines and tabs", "one\n\ttwo\nthree", "one\n\ttwo\nthree"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(NotesFile());
    if (c.file) Write(*c.file);
    Open();
    EXPECT_EQ(window->txtReleaseNotes()->toPlainText(), c.shown);
    EXPECT_TRUE(ui->messages.empty()) << "nothing to say";
    Close();
  }
}

TEST_F(ReleaseNotesTest, EveryOpeningReadsTheFileAgain) {
  Write("first");
  Open();
  EXPECT_EQ(WindowReleaseNotes::Get(), window.data()) << "one window while it is open";
  Write("second");
  EXPECT_EQ(WindowReleaseNotes::Get()->txtReleaseNotes()->toPlainText(), "first") << "read once per window";
  Close();
  EXPECT_EQ(Open()->txtReleaseNotes()->toPlainText(), "second");
}

TEST_F(ReleaseNotesTest, AFileThatCannotBeReadIsNamedAndTheWindowOpensEmpty) {
  ASSERT_TRUE(QDir(folder.path()).mkdir("ReleaseNotes.txt"));
  Open();
  EXPECT_TRUE(window->txtReleaseNotes()->toPlainText().isEmpty());
  ASSERT_EQ(ui->messages.size(), 1u);
  const Platform::MessageRequest& box = ui->messages[0];
  EXPECT_EQ(box.icon, Platform::MessageIcon::Stop);
  EXPECT_TRUE(box.text.contains(QDir::toNativeSeparators(NotesFile()))) << box.text.toStdString();
  EXPECT_FALSE(box.explanation.isEmpty()) << "the reason";
  EXPECT_NE(box.title, "Unexpected Error");
}

TEST_F(ReleaseNotesTest, TheTextCanBeScrolledButNotChanged) {
  QByteArray lines;
  for (int i = 0; i < 400; ++i) lines += "A line of the notes that is long enough to be read in the window " + QByteArray::number(i) + "\n";
  Write(lines);
  Open();
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  QTextEdit* text = window->txtReleaseNotes();
  EXPECT_EQ(text->toPlainText(), QString::fromUtf8(lines)) << "read whole";
  EXPECT_GT(text->verticalScrollBar()->maximum(), 0);
  text->setFocus();
  QTest::keyClicks(text, "typed");
  QTest::keyClick(text, Qt::Key_Delete);
  QTest::keyClick(text, Qt::Key_Backspace);
  QTest::keyClick(text, Qt::Key_PageDown);
  EXPECT_EQ(text->toPlainText(), QString::fromUtf8(lines));
  EXPECT_GT(text->verticalScrollBar()->value(), 0) << "Page Down scrolls";
  for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
    QTest::keyClick(window, key);
    EXPECT_TRUE(window->isVisible());
  }
}
