#pragma once
// Lets pending events run every few milliseconds while a long stretch of work goes on; the
// price batch writer paces its writing of the gathered rows with one.

#include <QElapsedTimer>
#include <cstdint>
#include <functional>

namespace Quorvant {

class EventPace {
 public:
  // How long the work goes without letting pending events run.
  static constexpr qint64 kEveryMs = 20;

  // events: what lets them run; none, and the pace does nothing.
  explicit EventPace(std::function<void()> events);
  // One step of a loop: the clock is asked every few thousand steps.
  void Step() {
    if ((++mSteps & 0xFFF) == 0) Check();
  }
  // Events run when kEveryMs have gone by since the pace began or they last ran.
  void Check();

 private:
  std::function<void()> mEvents;
  QElapsedTimer mSince;
  uint32_t mSteps = 0;
};

}  // namespace Quorvant
