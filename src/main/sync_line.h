#pragma once
// The line of the main window's requests to the data service: one request in flight at a
// time, so that every reply is read as the answer to its own request and every request
// carries the token of the reply before it. The window asks for a request by handing over
// the code that sends it (and sets SyncState for it); the line runs that code at once
// when nothing is in flight, else when the requests before it have had their reply or
// error handled.
//
// Waiting polls count as one. A single change that ends without a reply is kept first in
// line: it goes out again before the next request, at once when others wait behind it,
// else when the next request is asked for. A kept change that fails again waits for the
// next request to be asked for, so a lasting outage sends it once per ask.

#include <cstddef>
#include <deque>
#include <functional>

namespace Quorvant {

class SyncLine {
 public:
  enum class Kind { Step, Poll, Change };

  // Queues the request and sends it when its turn has come (at once on an idle line).
  void Ask(Kind kind, std::function<void()> send);
  // The reply of the request in flight has been handled; the next one goes out.
  void Answered();
  // The request in flight ended without a reply and its error has been handled.
  void Failed();

  bool InFlight() const { return mInFlight; }
  // Requests waiting behind the one in flight (a kept change included).
  size_t Waiting() const { return mWaiting.size(); }

 private:
  struct Request {
    Kind kind = Kind::Step;
    std::function<void()> send;
    bool failedBefore = false;
  };
  void SendNext();

  std::deque<Request> mWaiting;
  Request mCurrent;
  bool mInFlight = false;
};

}  // namespace Quorvant
