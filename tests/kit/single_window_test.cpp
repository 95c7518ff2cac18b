/*
 * Checks that SingleWindow keeps handing out one window per type while it is open, and builds a
 * new one once the old one was closed, deleted or flagged as closed. Each window class wraps the
 * call in its own static Get; the tests change the window and compare what the next Get returns.
 * The instance outlives a single case, so cases that need a fresh start discard it first. Closed
 * windows are deleted late, so the tests run the pending deletions themselves before checking that
 * one is gone.
 */
#include "kit/single_window.h"

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QTimer>
#include <functional>
#include <stdexcept>

#include "kit/dialog_frame.h"

using namespace Quorvant;

namespace {

class TestDialog : public QDialog {
 public:
  static TestDialog* Get() {
    return SingleWindow<TestDialog>([] { return new TestDialog; });
  }
};

// A non-modal top-level window, like the scanners, that may refuse a close.
class TestWindow : public QWidget {
 public:
  static TestWindow* Get() {
    return SingleWindow<TestWindow>([] { return new TestWindow; });
  }
  bool refuse = false;

 protected:
  void closeEvent(QCloseEvent* event) override {
    if (refuse) {
      event->ignore();
    } else {
      event->accept();
    }
  }
};

// A window that keeps its own closed flag.
class FlaggedWindow : public QWidget {
 public:
  static FlaggedWindow* Get() {
    return SingleWindow<FlaggedWindow>([] { return new FlaggedWindow; });
  }
  bool IsClosed() const { return closed; }
  bool closed = false;
};

// A deferred delete waits for an event loop, and between steps none runs here. The null receiver
// carries out the pending deletions of all objects, not of one window.
void Settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Get may build a window just to have it deleted here; in return the delete gets a live object
// even when the previous instance was already closed.
template <class W>
void Discard() {
  // Leaves no instance behind for the next case.
  W* w = W::Get();
  delete w;
  Settle();
}

}  // namespace

TEST(SingleWindow, AnOpenDialogIsReturnedUntilItCloses) {
  struct Case {
    const char* name;
    std::function<void(TestDialog*)> route;
    bool stillOpen;
  } cases[] = {
      {"built, never shown", [](TestDialog*) {}, true},
      {"shown", [](TestDialog* d) { d->show(); }, true},
      {"shown, then hidden without a close", [](TestDialog* d) { d->show(); d->hide(); }, true},
      {"accept()", [](TestDialog* d) { d->show(); d->accept(); }, false},
      {"reject()", [](TestDialog* d) { d->show(); d->reject(); }, false},
      {"done(7)", [](TestDialog* d) { d->show(); d->done(7); }, false},
      {"the close box", [](TestDialog* d) { d->show(); d->close(); }, false},
      {"closed before it was shown", [](TestDialog* d) { d->reject(); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Discard<TestDialog>();
    QPointer<TestDialog> first = TestDialog::Get();
    EXPECT_EQ(TestDialog::Get(), first) << "a second call before anything happened";
    c.route(first);
    TestDialog* again = TestDialog::Get();
    // After done(7) the two pointers must differ, as stillOpen is false; after show() and hide()
    // they must match, since hiding is not closing.
    EXPECT_EQ(again == first, c.stillOpen);
    if (!c.stillOpen) {
      EXPECT_TRUE(again->isHidden()) << "the new one is built, not shown";
      EXPECT_EQ(TestDialog::Get(), again);
      Settle();
      EXPECT_TRUE(first.isNull()) << "the closed one is discarded";
    }
  }
  Discard<TestDialog>();
}

TEST(SingleWindow, ModalDialogIsTheInstanceWhileExecRuns) {
  Discard<TestDialog>();
  TestDialog* shown = TestDialog::Get();
  QPointer<TestDialog> dialog = shown;
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  TestDialog* inside = nullptr;
  // The zero timer fires only once exec() runs its own event loop, so Get is called while the
  // dialog is modal. The accept() ends that loop; without it exec() would not return.
  QTimer::singleShot(0, [&] {
    inside = TestDialog::Get();
    inside->accept();
  });
  dialog->exec();
  EXPECT_EQ(inside, shown);
  EXPECT_TRUE(dialog.isNull()) << "exec() deletes a dialog that deletes on close";
  EXPECT_NE(TestDialog::Get(), inside);
  Discard<TestDialog>();
}

TEST(SingleWindow, NonModalWindowClosesByItsCloseEvent) {
  struct Case {
    const char* name;
    bool refuse;
    bool stillOpen;
  } cases[] = {{"close accepted", false, false}, {"close refused", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Discard<TestWindow>();
    QPointer<TestWindow> window = TestWindow::Get();
    window->refuse = c.refuse;
    window->show();
    // close() returns whether the event was accepted: with refuse set, closeEvent ignores it,
    // close() gives false and the window must remain the instance.
    EXPECT_EQ(window->close(), !c.refuse);
    EXPECT_EQ(TestWindow::Get() == window, c.stillOpen);
  }
  // Deleting does not ask closeEvent, so the last window goes although it still refuses to close.
  Discard<TestWindow>();
}

TEST(SingleWindow, DeletedOrSelfFlaggedWindowIsNotReturned) {
  FlaggedWindow* first = FlaggedWindow::Get();
  // Only the flag changes; the window is neither closed nor deleted, so the flag alone must make
  // Get build another.
  first->closed = true;
  FlaggedWindow* second = FlaggedWindow::Get();
  EXPECT_NE(second, first);
  delete second;
  FlaggedWindow* third = FlaggedWindow::Get();
  EXPECT_EQ(FlaggedWindow::Get(), third);
  delete third;
  Settle();
}

namespace {

// A frame whose Open step counts its runs, and can fail.
class OpeningFrame : public DialogFrame {
 public:
  OpeningFrame() : DialogFrame(nullptr, QStringLiteral("Opening"), QSize(100, 100)) {}
  static OpeningFrame* Get() {
    return SingleWindow<OpeningFrame>([] { return new OpeningFrame; });
  }
  // Static because the window is built and opened inside Get, before a test could set a member on
  // it. It has to be set back, or the next new window throws too.
  static inline bool fail = false;
  int opens = 0;

 protected:
  void Event_Open() override {
    ++opens;
    // Get is called again from within the Open step, so the window must be registered before that
    // step runs. Otherwise this call would build another frame, whose Open step would do the same
    // without end.
    EXPECT_EQ(Get(), this) << "the Open step already reaches its window";
    if (fail) throw std::runtime_error("cannot open");
  }
};

}  // namespace

TEST(SingleWindow, OpenStepRunsOnceBeforeTheWindowIsHandedOut) {
  OpeningFrame* first = OpeningFrame::Get();
  EXPECT_EQ(first->opens, 1);
  EXPECT_EQ(OpeningFrame::Get(), first);
  first->RunOpen();
  EXPECT_EQ(first->opens, 1) << "once per window";
  first->reject();
  OpeningFrame* second = OpeningFrame::Get();
  EXPECT_NE(second, first);
  EXPECT_EQ(second->opens, 1);
  second->reject();
  Settle();

  // A failing Open step passes to the caller and leaves no window behind.
  OpeningFrame::fail = true;
  EXPECT_THROW(OpeningFrame::Get(), std::runtime_error);
  OpeningFrame::fail = false;
  QPointer<OpeningFrame> fresh = OpeningFrame::Get();
  EXPECT_EQ(fresh->opens, 1);
  fresh->reject();
  Settle();
  EXPECT_TRUE(fresh.isNull());
}
