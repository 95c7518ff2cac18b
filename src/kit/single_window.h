#pragma once
// One instance at a time of a window class. A window's accessor is written
//
//   WindowNote* WindowNote::Get() {
//     return SingleWindow<WindowNote>([] { return new WindowNote(parentWindow); });
//   }
//
// and returns the instance built by an earlier call while that instance is not closed,
// whether or not it has been shown yet: callers get the window, set its item, may get it
// again, and then show it (modally with exec() or not with show()). A new window's Open
// step (RunOpen(), where the class has one: DialogFrame's Event_Open) runs once, before
// the accessor hands the window out; an exception from make or from that step passes to
// the caller, and no window is kept. Once the window has closed, the next call builds a
// new one from make, so every use starts from the form's values; a closed window that is
// still around (one without WA_DeleteOnClose) is deleted later by the event loop.
//
// A window counts as closed once a QDialog has finished (accept(), reject(), done(), the
// close box), once any window has taken a close event and is hidden (a refused close
// leaves it open), or once its own IsClosed() says so, where the class has one.

#include <QPointer>
#include <QWidget>

namespace Quorvant {
namespace SingleWindowDetail {

// The instance of one window class and what is known of its closing.
class Slot {
 public:
  // The kept window while it is open, else nullptr. ownClosed: the window's own flag.
  QWidget* Open(bool ownClosed) const;
  QWidget* Kept() const { return mWindow; }
  // Keeps window as the instance; a former, closed one is deleted later.
  void Keep(QWidget* window);

 private:
  QPointer<QWidget> mWindow;
  QPointer<QObject> mWatch;
};

template <class W>
Slot& SlotOf() {
  static Slot slot;
  return slot;
}

template <class W>
void RunOpen(W* window) {
  if constexpr (requires { window->RunOpen(); }) window->RunOpen();
}

template <class W>
bool OwnClosed(const W* window) {
  if constexpr (requires { window->IsClosed(); }) {
    return window->IsClosed();
  } else {
    return false;
  }
}

}  // namespace SingleWindowDetail

// The open instance of W, or the one make returns (a new W*), which becomes the instance.
template <class W, class Make>
W* SingleWindow(Make&& make) {
  SingleWindowDetail::Slot& slot = SingleWindowDetail::SlotOf<W>();
  if (QWidget* kept = slot.Kept()) {
    if (slot.Open(SingleWindowDetail::OwnClosed(static_cast<W*>(kept)))) return static_cast<W*>(kept);
  }
  W* window = make();
  // Kept first, so that the Open step already reaches this window through the accessor.
  slot.Keep(window);
  try {
    SingleWindowDetail::RunOpen(window);
  } catch (...) {
    slot.Keep(nullptr);
    throw;
  }
  return window;
}

}  // namespace Quorvant
