#pragma once
// The waits of the program's own deferred steps (a step of the Update Data window, of the
// watchlist synchronisation) go through here, so that tests can run the steps at the next
// turn of the event loop instead of waiting, while they still see the wait each asked for.

#include <functional>

namespace Platform {

class Pace {
 public:
  // The milliseconds to wait before a step that asks for `ms`: ms itself unless a test has
  // set a pace.
  static int Wait(int ms);
  // Tests: told each wait asked for, gives the one to use; an empty function restores the
  // program's own pace.
  static void Set(std::function<int(int)> pace);
};

}  // namespace Platform
