#include "main/sync_line.h"

#include <algorithm>
#include <exception>

namespace Quorvant {

void SyncLine::Ask(Kind kind, std::function<void()> send) {
  const bool pollWaits = std::any_of(mWaiting.begin(), mWaiting.end(),
                                     [](const Request& r) { return r.kind == Kind::Poll; });
  if (kind != Kind::Poll || !pollWaits) mWaiting.push_back({kind, std::move(send), false});
  SendNext();
}

void SyncLine::Answered() {
  mInFlight = false;
  SendNext();
}

void SyncLine::Failed() {
  if (!mInFlight) return;
  mInFlight = false;
  if (mCurrent.kind != Kind::Change) {
    SendNext();
    return;
  }
  const bool again = !mCurrent.failedBefore && !mWaiting.empty();
  mCurrent.failedBefore = true;
  mWaiting.push_front(std::move(mCurrent));
  if (again) SendNext();
}

void SyncLine::SendNext() {
  // A request whose sending throws brought nothing on its way: the next one goes out.
  while (!mInFlight && !mWaiting.empty()) {
    mCurrent = std::move(mWaiting.front());
    mWaiting.pop_front();
    mInFlight = true;
    try {
      mCurrent.send();
    } catch (const std::exception&) {
      mInFlight = false;
    }
  }
}

}  // namespace Quorvant
