/*
 * Passes each wait through one replaceable function; while that is empty, the wait comes back
 * unchanged.
 */
#include "platform/pace.h"

#include <utility>

namespace Platform {
namespace {

std::function<int(int)>& Current() {
  static std::function<int(int)> pace;
  return pace;
}

}  // namespace

int Pace::Wait(int ms) { return Current() ? Current()(ms) : ms; }

void Pace::Set(std::function<int(int)> pace) { Current() = std::move(pace); }

}  // namespace Platform
