#include "kit/single_window.h"

#include <QDialog>
#include <QEvent>

namespace Quorvant::SingleWindowDetail {
namespace {

// Watches one window for its closing. A dialog's finished() comes from every close
// (done() eats the close event itself); other windows show a close event and then hide.
class CloseWatch : public QObject {
 public:
  explicit CloseWatch(QWidget* window) : QObject(window) {
    window->installEventFilter(this);
    if (auto* dialog = qobject_cast<QDialog*>(window))
      connect(dialog, &QDialog::finished, this, [this] { mFinished = true; });
  }

  bool Closed(const QWidget* window) const { return mFinished || (mCloseAsked && window->isHidden()); }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Close) mCloseAsked = true;
    return false;
  }

 private:
  bool mFinished = false;
  bool mCloseAsked = false;
};

}  // namespace

QWidget* Slot::Open(bool ownClosed) const {
  if (!mWindow || ownClosed) return nullptr;
  const auto* watch = static_cast<const CloseWatch*>(mWatch.data());
  return watch && watch->Closed(mWindow) ? nullptr : mWindow.data();
}

void Slot::Keep(QWidget* window) {
  if (mWindow && mWindow != window) mWindow->deleteLater();
  mWindow = window;
  mWatch = window ? new CloseWatch(window) : nullptr;
}

}  // namespace Quorvant::SingleWindowDetail
