#pragma once
// The program's deferred steps run at the next turn of the event loop in every test
// executable (the test main sets the pace); the waits they asked for are kept, so that a
// test can check them instead of waiting them out. A timer of the program is checked by
// its interval and driven by Tick.

#include <QMetaObject>
#include <QTimer>
#include <mutex>
#include <vector>

#include "platform/pace.h"

namespace TestSupport {

class ImmediateSteps {
 public:
  static void Install() {
    Platform::Pace::Set([](int ms) {
      const std::lock_guard<std::mutex> lock(Mutex());
      Asked().push_back(ms);
      return 0;
    });
  }
  // The waits asked for since the last Clear.
  static std::vector<int> AskedWaits() {
    const std::lock_guard<std::mutex> lock(Mutex());
    return Asked();
  }
  static void Clear() {
    const std::lock_guard<std::mutex> lock(Mutex());
    Asked().clear();
  }

 private:
  static std::vector<int>& Asked() {
    static std::vector<int> asked;
    return asked;
  }
  static std::mutex& Mutex() {
    static std::mutex mutex;
    return mutex;
  }
};

// A tick of a running timer of the program, given at once: its timeout goes to whatever the
// program connected to it.
inline void Tick(QTimer* timer) { QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection); }

// For a test whose interleaving rests on the program's own waits: their real length while
// it lives.
class ProgramPace {
 public:
  ProgramPace() { Platform::Pace::Set({}); }
  ~ProgramPace() { ImmediateSteps::Install(); }
  ProgramPace(const ProgramPace&) = delete;
  ProgramPace& operator=(const ProgramPace&) = delete;
};

}  // namespace TestSupport
