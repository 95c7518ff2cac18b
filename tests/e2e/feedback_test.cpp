// Client Feedback from the main window's tool bar against the test double, as a user goes
// through it: sign in by typing and send a message of three lines; open it again, signed in
// by itself, and send a message while the double drops the connection, then again; open
// it once more after the password changed and ask for a reset.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include "app/app.h"
#include "app/data_home.h"
#include "main/window_main.h"
#include "main_road_support.h"
#include "platform/app_state.h"
#include "store/data_driver.h"
#include "support/base/scripted_ui.h"
#include "support/fake_service.h"
#include "support/when_shown.h"
#include "windows/window_feedback.h"

using namespace Quorvant;

namespace {

bool Wait(const std::function<bool()>& done) { return QTest::qWaitFor(done, 15000); }

void Press(WindowFeedback* window, const char* button) {
  auto* b = window->findChild<QPushButton*>(QString::fromLatin1(button));
  ASSERT_TRUE(b && b->isVisible() && b->isEnabled()) << button;
  QTest::mouseClick(b, Qt::LeftButton);
}

void TypeLines(QPlainTextEdit* area, const QStringList& lines) {
  area->setFocus();
  for (int i = 0; i < lines.size(); ++i) {
    if (i > 0) QTest::keyClick(area, Qt::Key_Return);
    QTest::keyClicks(area, lines[i]);
  }
}

// Presses the tool bar's Feedback button; returns once the window has closed.
void PressFeedback(WindowMain* main) {
  QWidget* bar = main->canToolbar();
  main->canToolbar_MouseMove(bar, 20, 330);
  main->canToolbar_MouseUp(bar, 20, 330);
}

}  // namespace

TEST(FeedbackEndToEnd, FromTheToolBarThroughTicketsFailuresAndAReset) {
  TestSupport::ScopedDataHome home;  // the program's first start, and nothing left for the next test
  TestSupport::ScopedScriptedUi ui;
  TestSupport::FakeService service;
  service.AddUser("ann", "pass word");
  AppContext& app = App::Get();
  app.Event_Open();
  WindowMain* main = TestSupport::OpenMainWindow(service);

  // First opening: nothing stored, the user signs in by typing.
  QPointer<WindowFeedback> first;
  TestSupport::WhenShown<WindowFeedback>([&](WindowFeedback* w) {
    first = w;
    EXPECT_EQ(WindowFeedback::Get(), w) << "the open window, not a second one";
    EXPECT_EQ(w->APISocket()->ApiUrl(), service.Url()) << "the main window's service";
    EXPECT_EQ(w->pagMain()->currentIndex(), 0);
    QTest::keyClicks(w->txtUsername(), "ann");
    QTest::keyClicks(w->txtPassword(), "pass word");
    Press(w, "cmdSignIn");
    ASSERT_TRUE(Wait([&] { return w->pagMain()->currentIndex() == 1; }));
    TypeLines(w->txtMessage(), {"The list is empty.", "I pressed Update Data.", "Thank you."});
    Press(w, "cmdSend");
  });
  PressFeedback(main);
  EXPECT_TRUE(!first || first->IsClosed()) << "the command returned once the window closed";
  EXPECT_FALSE(Platform::AppState::Get().FeedbackWindowOpen);
  ASSERT_EQ(service.Tickets().size(), 1u);
  EXPECT_EQ(service.Tickets()[0].description, "The list is empty.\nI pressed Update Data.\nThank you.");
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].title, "Give Feedback");
  QString user, password;
  app.DataDriver()->GetSignInDetails(user, password);
  EXPECT_EQ(user, "ann");
  EXPECT_EQ(password, "pass word");

  // Second opening: signed in by itself; the first send is dropped, the second goes.
  QPointer<WindowFeedback> second;
  TestSupport::WhenShown<WindowFeedback>([&](WindowFeedback* w) {
    second = w;
    EXPECT_NE(w, first.data());
    ASSERT_TRUE(Wait([&] { return w->pagMain()->currentIndex() == 1; }));
    EXPECT_EQ(w->txtUsername()->text(), "ann");
    TypeLines(w->txtMessage(), {"Second message."});
    service.Drop("tickets/create", -1);
    Press(w, "cmdSend");
    ASSERT_TRUE(Wait([&] { return ui->messages.size() == 2; }));
    EXPECT_EQ(ui->messages[1].title, "Network Error");
    EXPECT_EQ(w->txtMessage()->toPlainText(), "Second message.");
    service.ClearScripts();
    Press(w, "cmdSend");
  });
  PressFeedback(main);
  EXPECT_TRUE(!second || second->IsClosed());
  ASSERT_EQ(service.Tickets().size(), 2u);
  EXPECT_EQ(service.Tickets()[1].description, "Second message.");

  // Third opening: the password was changed elsewhere; the user asks for a reset.
  service.AddUser("ann", "new one");
  TestSupport::WhenShown<WindowFeedback>([&](WindowFeedback* w) {
    ASSERT_TRUE(Wait([&] { return w->cmdForgotPassword()->isEnabled(); }));
    EXPECT_EQ(ui->messages.back().title, "Sign In Error");
    Press(w, "cmdForgotPassword");
    QTest::keyClicks(w->txtResetUsername(), "ann");
    Press(w, "cmdResetPassword");
  });
  PressFeedback(main);
  EXPECT_EQ(ui->messages.back().title, "Reset Password");
  EXPECT_EQ(service.ResetRequests(), std::vector<QString>{"ann"});
  EXPECT_FALSE(Platform::AppState::Get().FeedbackWindowOpen);

  delete main;
}
