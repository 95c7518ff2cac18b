#pragma once
// Fixture of the Client Feedback tests: an empty product folder with the program's local
// store, the scripted Ui, and the test double of the data service with the user ann. The
// window is got through its accessor, pointed at the double, shown and activated.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <functional>
#include <memory>

#include "app/app.h"
#include "platform/app_state.h"
#include "platform/folders.h"
#include "store/data_driver.h"
#include "support/base/scripted_ui.h"
#include "support/fake_service.h"
#include "windows/window_feedback.h"

namespace FeedbackTest {

using Quorvant::WindowFeedback;

// Runs the deferred deletions of closed windows.
inline void Settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Public, so that the rows of a table can act on it.
class FeedbackFixture : public ::testing::Test {
 public:
  FeedbackFixture() {
    Platform::ProductFolder().removeRecursively();
    Quorvant::App::Get().DataDriver() = std::make_shared<Quorvant::DataDriver>();
    service.AddUser("ann", "secret");
  }
  ~FeedbackFixture() override {
    delete window.data();
    Settle();
    Quorvant::App::Get().DataDriver().reset();
    Platform::AppState::Get().FeedbackWindowOpen = false;
  }

  // A new window from the accessor, talking to the double, shown and activated: with
  // details stored, its automatic sign-in has gone out. prepare runs before it is shown.
  WindowFeedback& Open(const std::function<void(WindowFeedback&)>& prepare = {}) {
    window = WindowFeedback::Get();
    window->APISocket()->SetApiUrl(service.Url());
    if (prepare) prepare(*window);
    window->show();
    window->activateWindow();
    (void)QTest::qWaitForWindowActive(window);
    window->Event_Activate();  // in case the platform has not activated it yet
    return *window;
  }

  bool WaitFor(const std::function<bool()>& done, int timeoutMs = 15000) {
    return QTest::qWaitFor(done, timeoutMs);
  }
  bool WaitPage(int index) {
    return WaitFor([&] { return window && window->pagMain()->currentIndex() == index; });
  }
  bool WaitMessages(size_t count) {
    return WaitFor([&] { return ui->messages.size() >= count; });
  }
  bool WaitClosed() {
    return WaitFor([&] { return !window || window->IsClosed(); });
  }
  // Waits for the window to sign in with the stored details and show its message page.
  void SignInStored(const QString& user = "ann", const QString& password = "secret") {
    ASSERT_TRUE(Driver().SetSignInDetails(user, password));
    Open();
    ASSERT_TRUE(WaitPage(1));
  }

  Quorvant::DataDriver& Driver() { return *Quorvant::App::Get().DataDriver(); }
  std::pair<QString, QString> Stored() {
    QString user, password;
    Driver().GetSignInDetails(user, password);
    return {user, password};
  }
  static QByteArray UserDbBytes() {
    QFile file(Platform::ProductFolder().filePath("user.db"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  QPushButton* Button(const char* name) const { return window->findChild<QPushButton*>(QString::fromLatin1(name)); }
  static void Click(QPushButton* button) {
    ASSERT_TRUE(button);
    ASSERT_TRUE(button->isVisible() && button->isEnabled()) << button->objectName().toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
  }
  void TypeMessage(const QString& text) {
    window->txtMessage()->setFocus();
    QTest::keyClicks(window->txtMessage(), text);
  }

  TestSupport::ScopedScriptedUi ui;
  TestSupport::FakeService service;
  QPointer<WindowFeedback> window;
};

}  // namespace FeedbackTest
