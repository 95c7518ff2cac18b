#pragma once
// A dialog shown modally, as its opener shows it, with a drive that runs inside the
// dialog's loop: the drive acts as the user and must close the dialog.

#include <gtest/gtest.h>

#include <QPointer>
#include <QTimer>
#include <functional>

namespace ChartTestSupport {

template <class Dialog>
void ExecDriven(Dialog* dialog, const std::function<void(Dialog*)>& drive) {
  QPointer<Dialog> open = dialog;
  QTimer::singleShot(0, [open, drive] {
    drive(open);
    if (open && open->isVisible()) {
      ADD_FAILURE() << "the drive left the dialog open";
      open->done(0);
    }
  });
  dialog->exec();
}

}  // namespace ChartTestSupport
