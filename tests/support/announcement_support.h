#pragma once
// Driving announcement windows: a point at a caret gap of the text field, a pointer move,
// and a recorder that answers the windows a walk shows modally.

#include <QApplication>
#include <QMouseEvent>
#include <QTextCursor>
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

// A point of the field's viewport whose caret position is the gap in front of the
// character at position: the caret line itself, which is nearest to that gap.
inline QPoint PointAtGap(QTextEdit* field, int position) {
  QTextCursor cursor(field->document());
  cursor.setPosition(position);
  return field->cursorRect(cursor).center();
}

// The pointer moved to a point of the field's viewport, no button held.
inline void MovePointer(QTextEdit* field, QPoint point) {
  QWidget* viewport = field->viewport();
  QMouseEvent move(QEvent::MouseMove, point, viewport->mapToGlobal(point), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QCoreApplication::sendEvent(viewport, &move);
}

// Answers the announcement windows that a walk shows modally, one after another: records
// what each showed and closes it as the script says (the close box once the script has
// run out), after an optional look of the test's own.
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
