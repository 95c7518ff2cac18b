// The developer password prompt driven with QTest: its form, the keys, the three ways out
// and resizing.
#include "options/window_developer_password.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <functional>

#include "platform/app_state.h"

using namespace Quorvant;

namespace {

// Returned by reference, so a test can both read the value and assign to it. It belongs to the
// application state that all the tests share, which is why TearDown clears it.
QString& DevPassword() { return Platform::AppState::Get().DevPassword; }

class PromptTest : public ::testing::Test {
 protected:
  // The wait for activation comes before setFocus because Qt reports a focus widget only in the
  // active window, and the key tests depend on it.
  void SetUp() override {
    prompt = WindowDeveloperPassword::Get();
    prompt->show();
    prompt->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(prompt));
    prompt->txtPassword()->setFocus();
  }
  // Closes a prompt that a test left open, then delivers the pending deferred deletes by hand, as
  // no event loop runs between tests. Without that, the next Get() could meet the old window.
  void TearDown() override {
    if (prompt && !prompt->IsClosed()) prompt->done(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    DevPassword().clear();
  }
  // Turns null when the window is destroyed, so TearDown can tell a prompt that is already gone
  // from one still to be closed.
  QPointer<WindowDeveloperPassword> prompt;
};

}  // namespace

TEST_F(PromptTest, FormAsTheUserFirstSeesIt) {
  EXPECT_EQ(prompt->windowTitle(), "Developer Password");
  EXPECT_EQ(prompt->size(), QSize(340, 128));
  EXPECT_EQ(prompt->minimumSize(), QSize(340, 128));
  EXPECT_EQ(prompt->maximumSize(), QSize(32000, 32000));
  EXPECT_TRUE(prompt->windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(prompt->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  EXPECT_EQ(prompt->txtPassword()->geometry(), QRect(20, 20, 300, 22));
  EXPECT_EQ(prompt->cmdOK()->geometry(), QRect(200, 79, 120, 29));
  EXPECT_EQ(prompt->cmdCancel()->geometry(), QRect(68, 79, 120, 29));
  EXPECT_EQ(prompt->txtPassword()->echoMode(), QLineEdit::Password);
  EXPECT_TRUE(prompt->txtPassword()->text().isEmpty());
  EXPECT_TRUE(prompt->txtPassword()->placeholderText().isEmpty());
  // With neither flag set, QDialog has no button to press for Return. What Return does in the
  // field is therefore the prompt's own handling, and Return on OK presses nothing.
  for (QPushButton* b : {prompt->cmdOK(), prompt->cmdCancel()}) {
    EXPECT_FALSE(b->isDefault());
    EXPECT_FALSE(b->autoDefault());
  }
  // Tab order: the field, OK, Cancel, and round again.
  std::vector<QWidget*> order;
  for (int i = 0; i < 3; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    order.push_back(QApplication::focusWidget());
  }
  EXPECT_EQ(order, (std::vector<QWidget*>{prompt->cmdOK(), prompt->cmdCancel(), prompt->txtPassword()}));
}

TEST_F(PromptTest, EnlargingWidensTheFieldAndMovesTheButtons) {
  // Growth over the design size of 340 x 128. For {260, 45} the field becomes 560 wide, OK moves
  // to (460, 124) and Cancel to (328, 124), while the buttons keep their size.
  struct Case {
    int w, h;
  } cases[] = {{0, 0}, {100, 0}, {0, 60}, {260, 45}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
    prompt->resize(340 + c.w, 128 + c.h);
    EXPECT_EQ(prompt->txtPassword()->geometry(), QRect(20, 20, 300 + c.w, 22));
    EXPECT_EQ(prompt->cmdOK()->geometry(), QRect(200 + c.w, 79 + c.h, 120, 29));
    EXPECT_EQ(prompt->cmdCancel()->geometry(), QRect(68 + c.w, 79 + c.h, 120, 29));
  }
  prompt->resize(200, 60);
  EXPECT_EQ(prompt->size(), QSize(340, 128)) << "never smaller than its design";
}

// OK and Return in the field store the text untrimmed, even when empty. Cancel empties the value,
// whereas the close box leaves it as it was. Keypad Enter, Escape and Return on OK do nothing.
TEST_F(PromptTest, TheWaysOutAndWhatTheyLeaveInDevPassword) {
  struct Case {
    const char* name;
    const char* typed;
    std::function<void(WindowDeveloperPassword*)> leave;
    bool closes;
    const char* left;  // DevPassword afterwards; it holds "before" when the prompt opens
  } cases[] = {
      {"OK", " Open Sesame ", [](auto* p) { p->cmdOK()->click(); }, true, " Open Sesame "},
      {"OK on an empty field", "", [](auto* p) { p->cmdOK()->click(); }, true, ""},
      {"Return", "abc", [](auto* p) { QTest::keyClick(p->txtPassword(), Qt::Key_Return); }, true, "abc"},
      {"Return on an empty field", "", [](auto* p) { QTest::keyClick(p->txtPassword(), Qt::Key_Return); }, true, ""},
      {"keypad Enter",
       "abc",
       [](auto* p) { QTest::keyClick(p->txtPassword(), Qt::Key_Enter, Qt::KeypadModifier); },
       false,
       "before"},
      {"Escape", "abc", [](auto* p) { QTest::keyClick(p->txtPassword(), Qt::Key_Escape); }, false, "before"},
      {"Return on OK",
       "abc",
       [](auto* p) {
         p->cmdOK()->setFocus();
         QTest::keyClick(p->cmdOK(), Qt::Key_Return);
       },
       false,
       "before"},
      {"Cancel", "abc", [](auto* p) { p->cmdCancel()->click(); }, true, ""},
      {"the close box", "abc", [](auto* p) { p->close(); }, true, "before"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs a fresh prompt, so the fixture is cycled by hand. "before" is assigned after
    // that, because TearDown clears the value.
    TearDown();
    SetUp();
    DevPassword() = "before";
    QTest::keyClicks(prompt->txtPassword(), QString::fromLatin1(c.typed));
    // Attached after the typing, so it counts just the clicks that the case's own action causes.
    QSignalSpy ok(prompt->cmdOK(), &QPushButton::clicked);
    c.leave(prompt);
    EXPECT_EQ(prompt->IsClosed(), c.closes);
    EXPECT_EQ(DevPassword(), c.left);
    if (!c.closes) {
      EXPECT_EQ(ok.count(), 0);
      EXPECT_TRUE(prompt->isVisible());
      EXPECT_EQ(prompt->txtPassword()->text(), c.typed) << "the key went on to the field";
    }
  }
}

TEST_F(PromptTest, ModalShowingReturnsAfterTheClose) {
  QPointer<WindowDeveloperPassword> shown = prompt.data();
  // SetUp has already shown the prompt, and Qt applies a change of modality only at the next show,
  // so it is hidden before exec().
  prompt->hide();
  // Fires once exec() runs its event loop. Get() must hand back the very window being shown, or
  // the Return would close another one and exec() would not come back.
  QTimer::singleShot(0, [] {
    WindowDeveloperPassword* p = WindowDeveloperPassword::Get();
    QTest::keyClicks(p->txtPassword(), "typed");
    QTest::keyClick(p->txtPassword(), Qt::Key_Return);
  });
  shown->exec();
  EXPECT_EQ(DevPassword(), "typed");
  // No deferred deletes are flushed here: the window has to be destroyed by the time exec()
  // returns, so nobody may use the pointer afterwards.
  EXPECT_TRUE(shown.isNull()) << "gone once closed";
  WindowDeveloperPassword* next = WindowDeveloperPassword::Get();
  EXPECT_TRUE(next->txtPassword()->text().isEmpty()) << "a new prompt";
  // The fixture's pointer is null by now, so TearDown would not close this second prompt.
  next->done(0);
}
