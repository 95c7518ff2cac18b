#pragma once
// Acting in a window that a modal loop holds open (a prompt shown with exec(), a popup
// menu): the test schedules the act before the call that opens the window, and the act
// runs once the window is shown.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

namespace TestSupport {

// Runs act on the active modal window of class W (or the active popup, with popup set)
// as soon as one is shown, looking every 10 ms for at most timeoutMs.
template <class W>
void WhenShown(std::function<void(W*)> act, bool popup = false, int timeoutMs = 5000) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  auto clock = std::make_shared<QElapsedTimer>();
  clock->start();
  QObject::connect(timer, &QTimer::timeout, [timer, act, popup, clock, timeoutMs] {
    QWidget* active = popup ? QApplication::activePopupWidget() : QApplication::activeModalWidget();
    W* window = qobject_cast<W*>(active);
    if (!window && clock->elapsed() < timeoutMs) return;
    timer->stop();
    timer->deleteLater();
    if (!window) {
      ADD_FAILURE() << "no window of the class was shown";
      return;
    }
    act(window);
  });
  timer->start();
}

}  // namespace TestSupport
