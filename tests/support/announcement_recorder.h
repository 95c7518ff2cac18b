#pragma once
// Answers the announcement windows that a walk shows modally, one after another: records
// what each showed and closes it as the script says (the close box once the script has
// run out), after an optional look of the test's own.

#include <QApplication>
#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "windows/window_announcement.h"

namespace TestSupport {

class AnnouncementRecorder {
 public:
  enum class Answer { CloseBox, OK, DontShowAgain };
  struct Shown {
    int64_t id = 0;
    QString text;               // as the field shows it
    bool previousClosed = true;  // the window before it had closed when it was shown
    bool boxTicked = false;      // "Don't show again" as the window came
  };

  explicit AnnouncementRecorder(std::deque<Answer> script = {},
                                std::function<void(Quorvant::WindowAnnouncement*)> look = {})
      : mScript(std::move(script)), mLook(std::move(look)) {
    mTimer.setInterval(5);
    QObject::connect(&mTimer, &QTimer::timeout, [this] { Respond(); });
    mTimer.start();
  }

  std::vector<Shown> shown;

 private:
  void Respond() {
    auto* window = qobject_cast<Quorvant::WindowAnnouncement*>(QApplication::activeModalWidget());
    if (!window || window->IsClosed() || window->property("answered").toBool()) return;
    window->setProperty("answered", true);
    shown.push_back({window->AnnouncementId(), window->txtMessage()->toPlainText(),
                     !mLast || mLast->IsClosed(), window->chkDontShow()->isChecked()});
    mLast = window;
    if (mLook) mLook(window);
    const Answer answer = mScript.empty() ? Answer::CloseBox : mScript.front();
    if (!mScript.empty()) mScript.pop_front();
    if (answer == Answer::CloseBox) {
      window->close();
      return;
    }
    window->chkDontShow()->setChecked(answer == Answer::DontShowAgain);
    window->cmdOK()->click();
  }

  std::deque<Answer> mScript;
  std::function<void(Quorvant::WindowAnnouncement*)> mLook;
  QPointer<Quorvant::WindowAnnouncement> mLast;
  QTimer mTimer;
};

}  // namespace TestSupport
