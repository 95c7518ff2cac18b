// The Getting Started window: its form, the show-on-startup flag in start.dat (read at the
// opening, written only when the user changes the box) and task buttons that do nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <optional>

#include "app/app.h"
#include "platform/pictures.h"
#include "support/base/scripted_ui.h"
#include "windows/window_getting_started.h"

using namespace Quorvant;

namespace {

// Gives each test a start.dat path with nothing at it, a scripted UI that collects message boxes,
// and a parent for the window. Open() and Close() can be repeated within a test, which is how the
// tests see what a new window reads.
class GettingStartedTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The suite set-up can run again in the same process, for instance when the tests are
    // repeated, and the static flag keeps the application from being opened twice.
    static bool opened = false;
    if (!opened) App::Get().Event_Open();
    opened = true;
  }

  // The path comes from the application, so it must be open before a fixture is built. The removal
  // clears what an aborted run may have left.
  GettingStartedTest() : start(QDir(App::Get().ProductFolder()).filePath("start.dat")) { RemoveStartFile(); }
  ~GettingStartedTest() override {
    Close();
    RemoveStartFile();
  }

  void RemoveStartFile() {
    // Some tests put a folder at this path. remove() takes a file and rmdir() an empty folder, so
    // whichever does not fit fails without effect.
    QFile::remove(start);
    QDir().rmdir(start);
  }

  void WriteStartFile(const QByteArray& bytes) {
    QFile file(start);
    // Truncating matters when "true" replaces "false", where a letter would otherwise remain. A
    // failure here ends this helper but not the calling test.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
  }

  // The file's bytes, or nothing when there is no file.
  std::optional<QByteArray> StartFile() const {
    QFile file(start);
    // A folder at the path cannot be opened either and gives nothing. An empty file gives empty
    // bytes, which the "empty" case needs to tell apart from no file.
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return file.readAll();
  }

  // Gets the window without showing it. Tests that click or press keys call show() and wait for
  // the exposure themselves.
  WindowGettingStarted* Open() {
    window = WindowGettingStarted::Get(&parent);
    return window;
  }

  void Close() {
    if (window) window->close();
    // Carries out pending deletions at once, without waiting for an event loop. The QPointer is
    // then null and the next Open() gets a new window, so calling Close() twice does no harm.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // The user's click on the box, on the screen.
  void ClickBox() {
    QCheckBox* box = window->chkShowStartup();
    // The box is 336 wide, so its middle may lie past the end of the caption, where a click does
    // not toggle it. Eight pixels from the left edge meets the tick itself.
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
  }

  const QString start;
  TestSupport::ScopedScriptedUi ui;
  QWidget parent;
  QPointer<WindowGettingStarted> window;
};

}  // namespace

TEST_F(GettingStartedTest, FormAsDesigned) {
  Open();
  EXPECT_EQ(window->windowTitle(), "Getting Started");
  EXPECT_EQ(window->size(), QSize(376, 400));
  EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "not resizable";
  EXPECT_EQ(window->windowType(), Qt::Tool) << "floats above its parent";
  EXPECT_EQ(window->parentWidget(), &parent);
  for (const Qt::WindowType button :
       {Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint})
    EXPECT_TRUE(window->windowFlags() & button) << button;
  EXPECT_FALSE(window->windowFlags() & Qt::WindowFullscreenButtonHint);
  EXPECT_FALSE(window->isModal());

  EXPECT_EQ(window->canQuorvant()->geometry(), QRect(126, 20, 123, 32));
  ASSERT_TRUE(imgQuorvantLogo());
  // A pixmap may keep its picture in another pixel format than the source image, and images in
  // different formats can compare unequal. Both are brought to one format first.
  EXPECT_EQ(window->canQuorvant()->pixmap().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
            imgQuorvantLogo()->convertToFormat(QImage::Format_ARGB32_Premultiplied));
  EXPECT_EQ(window->canQuorvant()->focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(window->chkShowStartup()->geometry(), QRect(20, 360, 336, 20));
  EXPECT_EQ(window->chkShowStartup()->text(), "Show this window on startup");
  QLabel* what = window->lblWhat();
  EXPECT_EQ(what->geometry(), QRect(20, 76, 336, 20));
  EXPECT_EQ(what->text(), "What do you want to do?");
  EXPECT_TRUE(what->font().bold());
  // The mask drops the vertical bits, so the check does not depend on how the label is centred in
  // height.
  EXPECT_EQ(what->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
  EXPECT_EQ(what->textFormat(), Qt::PlainText);
  const struct {
    QPushButton* button;
    const char* caption;
    int top;
  } tasks[] = {
      {window->PushButton1(), "View a specific security", 121}, {window->PushButton2(), "Track my portfolio", 160},
      {window->PushButton3(), "Find investment opportunities", 199}, {window->PushButton4(), "Monitor trends", 238},
      {window->PushButton5(), "Measure security movements", 277},
  };
  for (const auto& t : tasks) {
    SCOPED_TRACE(t.caption);
    EXPECT_EQ(t.button->text(), t.caption);
    // The tops are 39 apart and the buttons 27 high, which leaves 12 between neighbours: the first
    // ends at 148 and the second starts at 160.
    EXPECT_EQ(t.button->geometry(), QRect(20, t.top, 336, 27));
    EXPECT_FALSE(t.button->isDefault());
    EXPECT_FALSE(t.button->autoDefault());
  }
  // Keyboard order: the box before the task buttons, although it lies below them.
  QWidget* order[] = {window->chkShowStartup(), window->PushButton1(), window->PushButton2(), window->PushButton3(),
                      window->PushButton4(), window->PushButton5()};
  for (size_t i = 0; i + 1 < std::size(order); ++i) {
    SCOPED_TRACE(i);
    // The focus chain also holds widgets that take no focus, such as labels. They are skipped,
    // because Tab would not stop at them.
    QWidget* next = order[i]->nextInFocusChain();
    while (next->focusPolicy() == Qt::NoFocus) next = next->nextInFocusChain();
    EXPECT_EQ(next, order[i + 1]);
  }
}

TEST_F(GettingStartedTest, OpeningSetsTheBoxFromStartDatAndWritesNothing) {
  // The box is cleared when the whole content, trimmed and in any case, is the word false: "
  // FaLsE \r\n" counts, "falsey" and "false\nmore" do not. Anything else ticks it, a missing file
  // included.
  const struct {
    const char* name;
    std::optional<QByteArray> file;  // nothing: no start.dat
    bool ticked;
  } cases[] = {
      {"no file", std::nullopt, true},
      {"true", "true", true},
      {"false", "false", false},
      {"capitals and blanks", "  FaLsE \r\n", false},
      {"tab before", "\tfalse", false},
      {"empty", "", true},
      {"blanks only", "   ", true},
      {"another word", "no", true},
      {"a number", "0", true},
      {"false and more letters", "falsey", true},
      {"false, then a second line", "false\nmore", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RemoveStartFile();
    if (c.file) WriteStartFile(*c.file);
    Open();
    EXPECT_EQ(window->chkShowStartup()->isChecked(), c.ticked);
    // An absent file equals nothing but an absent file, so the first case also proves that opening
    // does not create one.
    EXPECT_EQ(StartFile(), c.file) << "opening writes nothing";
    EXPECT_TRUE(ui->messages.empty());
    Close();
  }
}

TEST_F(GettingStartedTest, EachChangeOfTheBoxReplacesStartDatWithOneWord) {
  Open();
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  ASSERT_TRUE(window->chkShowStartup()->isChecked());
  ASSERT_FALSE(StartFile());
  // The fourth entry repeats the third. The box is already clear there, so two presses of Space
  // take it to ticked and back, and the file must end at "false" again.
  const struct {
    bool ticked;
    QByteArray file;
  } clicks[] = {{false, "false"}, {true, "true"}, {false, "false"}, {false, "false"}, {true, "true"}};
  for (const auto& c : clicks) {
    SCOPED_TRACE(c.file.constData());
    if (window->chkShowStartup()->isChecked() != c.ticked) {
      ClickBox();
    } else {
      QTest::keyClick(window->chkShowStartup(), Qt::Key_Space);  // the keyboard's toggle, twice
      QTest::keyClick(window->chkShowStartup(), Qt::Key_Space);
    }
    EXPECT_EQ(window->chkShowStartup()->isChecked(), c.ticked);
    EXPECT_EQ(StartFile(), c.file) << "exactly the word, no line end";
  }
  EXPECT_FALSE(QFileInfo::exists(QDir(App::Get().DataFolder()).filePath("start.dat"))) << "not in the data folder";
  EXPECT_TRUE(ui->messages.empty());
  // A new window reads what the last change left.
  Close();
  EXPECT_TRUE(Open()->chkShowStartup()->isChecked());
  // Written while the window is open with its box ticked. If closing saved the box, the file would
  // say "true" again and the last check would fail.
  WriteStartFile("false");
  Close();
  EXPECT_FALSE(Open()->chkShowStartup()->isChecked());
}

TEST_F(GettingStartedTest, AStartFileThatCannotBeWrittenIsNamedAndTheBoxKeepsTheUsersState) {
  Open();
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  // Made after the opening, so the read met no trouble and the single message below comes from the
  // failed write.
  ASSERT_TRUE(QDir().mkdir(start));  // a folder in the file's place refuses the write
  ClickBox();
  EXPECT_FALSE(window->chkShowStartup()->isChecked()) << "the user's change stands";
  ASSERT_EQ(ui->messages.size(), 1u);
  const Platform::MessageRequest& box = ui->messages[0];
  EXPECT_NE(box.title, "Unexpected Error");
  EXPECT_TRUE(box.text.contains(QDir::toNativeSeparators(start))) << box.text.toStdString();
  EXPECT_TRUE(QFileInfo(start).isDir()) << "nothing replaced";
  EXPECT_TRUE(window->isVisible());
}

TEST_F(GettingStartedTest, AStartFileThatCannotBeReadIsNamedAndTicksTheBox) {
  // Made before the opening this time, so it is the read that fails. The box then falls back to
  // ticked, as with no file.
  ASSERT_TRUE(QDir().mkdir(start));
  Open();
  EXPECT_TRUE(window->chkShowStartup()->isChecked());
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].icon, Platform::MessageIcon::Stop);
  EXPECT_TRUE(ui->messages[0].text.contains(QDir::toNativeSeparators(start)));
  EXPECT_FALSE(ui->messages[0].explanation.isEmpty());
  EXPECT_TRUE(QFileInfo(start).isDir());
}

TEST_F(GettingStartedTest, TaskButtonsAndKeysChangeNothing) {
  Open();
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  // Taken after show(), so the window and its parent count on both sides and a difference means
  // that a button opened something.
  const QWidgetList before = QApplication::topLevelWidgets();
  for (QPushButton* button : {window->PushButton1(), window->PushButton2(), window->PushButton3(),
                              window->PushButton4(), window->PushButton5()}) {
    SCOPED_TRACE(button->text().toStdString());
    QTest::mouseClick(button, Qt::LeftButton);
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Return);
    QTest::keyClick(button, Qt::Key_Escape);
    EXPECT_TRUE(window->isVisible());
  }
  EXPECT_EQ(QApplication::topLevelWidgets().size(), before.size()) << "no window opened";
  EXPECT_FALSE(StartFile());
  EXPECT_TRUE(ui->messages.empty());
  EXPECT_TRUE(window->chkShowStartup()->isChecked());
}

TEST_F(GettingStartedTest, OneWindowWhileItIsOpenANewOneAfterItCloses) {
  Open();
  WindowGettingStarted* first = window;
  EXPECT_EQ(WindowGettingStarted::Get(&parent), first);
  WriteStartFile("false");
  // The file now says false, but the accessor returns the window that is already open, and that
  // one does not read again. The new window after Close() does.
  EXPECT_TRUE(WindowGettingStarted::Get(&parent)->chkShowStartup()->isChecked()) << "read once per window";
  Close();
  EXPECT_FALSE(Open()->chkShowStartup()->isChecked());
}
