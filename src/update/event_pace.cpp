/*
 * Runs a callback once kEveryMs has passed, counting from its last return.
 */
#include "update/event_pace.h"

namespace Quorvant {

EventPace::EventPace(std::function<void()> events) : mEvents(std::move(events)) { mSince.start(); }

void EventPace::Check() {
  if (!mEvents || mSince.elapsed() < kEveryMs) return;
  mEvents();
  mSince.restart();
}

}  // namespace Quorvant
