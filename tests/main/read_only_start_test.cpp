// A start of the program on a data folder made read-only (`chmod -R a-w`), through the
// main window as the program opens it: every box of the start and its opening is counted.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>

#include "app/app.h"
#include "app/data_folder_modes.h"
#include "main/window_main.h"
#include "net/socket.h"
#include "support/base/bounded_child.h"
#include "support/base/child_entry.h"
#include "support/base/scripted_ui.h"
#include "support/base/unprivileged.h"
#include "support/fake_service.h"

using namespace Quorvant;

namespace {

constexpr int kNotShown = 5;
constexpr int kNotOver = 6;

// How long after its beginning a start is watched for boxes at least: a box put off by a
// timer of the opening within it is counted, however the opening's steps are timed.
constexpr qint64 kWatchedMs = 3000;

// Runs the event loop until every timer and deferred step of the opening has run: the
// tooltip timer, the longest of them, stops itself at its first shot (the synchronisation
// waits for the sign-in, which the service holds, and puts no step off); then once more
// for the tooltip timer's interval, and a little, so that a step put off by as long from
// the opening, the first paint's steps, and what a last step put off in turn have run too.
// False when the timer has not stopped within 10 s.
bool RunTheOpeningOut(WindowMain* window) {
  const QTimer* tooltip = window->tmrTooltip();
  if (!QTest::qWaitFor([tooltip] { return !tooltip->isActive(); }, 10000)) return false;
  QTest::qWait(tooltip->interval() + 100);
  return !tooltip->isActive();
}

// FillDataFolder in its own process, whose lock goes when it ends.
int FillChild() { return TestSupport::FillDataFolder() ? 0 : 1; }
const TestSupport::ChildEntry kFillChild("ReadOnlyStartFill", &FillChild);

// A start in the data folder of XDG_DATA_HOME as the program makes it: App::Open, then the
// main window, shown and opened, until it has painted, its sign-in has reached the data
// service, which holds it unanswered, and every timer and deferred step of its opening has
// run. The opening applies the stored choices again (the signal generator, a template),
// and their handlers save them; then the layout and the settings are saved once more. With
// drop, as a user whom modes bind (the superuser gives the tree to one and becomes it).
// Prints a line for each box of the whole start, the first kWatchedMs of it at least, and
// for each of the last two saves that counted as done ("saved=<what>").
int WindowStart(bool drop) {
  QElapsedTimer started;
  started.start();
  TestSupport::FakeService service;  // before the drop: it reads its certificates
  service.Hang("users/signin", -1);
  if (drop && !TestSupport::GiveTreeAndDropTo(qgetenv("XDG_DATA_HOME").constData(), TestSupport::UnusedId()))
    return TestSupport::kNotDropped;
  TestSupport::ScopedScriptedUi ui;
  if (!App::Open()) return TestSupport::kNotOpened;
  auto* window = new WindowMain();
  window->APISocket()->SetApiUrl(service.Url());
  window->show();
  window->Event_Open();
  if (!QTest::qWaitForWindowExposed(window) || !service.WaitForRequests(1)) return kNotShown;
  if (!RunTheOpeningOut(window)) return kNotOver;
  QTest::qWait(static_cast<int>(std::max<qint64>(kWatchedMs - started.elapsed(), 0)) + 100);
  AppContext& app = App::Get();
  if (app.SaveReported(&AppContext::SaveChartLayout)) TestSupport::ReportLine("saved", "layout");
  if (app.SaveReported(&AppContext::SaveSettings)) TestSupport::ReportLine("saved", "settings");
  for (const Platform::MessageRequest& m : ui->messages) TestSupport::ReportLine("box", m.title + '|' + m.text);
  return 0;
}
const TestSupport::ChildEntry kWindowStartChild("ReadOnlyWindowStart", [] { return WindowStart(false); });
const TestSupport::ChildEntry kWindowStartDroppedChild("ReadOnlyWindowStartDropped", [] { return WindowStart(true); });

std::string Lines(const TestSupport::ChildRun& run) { return run.lines.join('\n').toStdString(); }

}  // namespace

// A start with the main window on a data folder made read-only shows no "File Permission
// Error" box, nor any other, though its opening saves settings.dat. The folder is one that
// a start with the window left, so the files hold what the opening writes. Modes bind a
// normal user, whose saves the file system refuses: they would write what the files hold,
// so they count as done and are not told. Modes do not bind the superuser, whose saves go
// through, changing no byte and no mode; the start is then also run as a user whom they
// bind.
TEST(PrivateModes, AStartOnAReadOnlyDataFolderShowsNoBox) {
  const TestSupport::UsualUmask umask;
  for (const char* child : {"ReadOnlyWindowStart", "ReadOnlyWindowStartDropped"}) {
    SCOPED_TRACE(child);
    QTemporaryDir home(QDir::tempPath() + "/quorvant-read-only-XXXXXX");
    ASSERT_TRUE(home.isValid());
    const TestSupport::ChildRun fill = TestSupport::RunBoundedChild("ReadOnlyStartFill", home.path());
    ASSERT_TRUE(fill.ended && fill.exitCode == 0);
    const TestSupport::ChildRun writable = TestSupport::RunBoundedChild("ReadOnlyWindowStart", home.path());
    ASSERT_TRUE(writable.ended);
    ASSERT_EQ(writable.exitCode, 0) << Lines(writable);
    ASSERT_EQ(writable.Values("box"), QStringList()) << Lines(writable);
    const TestSupport::WritableAtTheEnd cleanUp(home.path());
    TestSupport::TakeWriteAccessAway(home.path());
    const auto before = TestSupport::ModesAndBytes(home.path());

    const TestSupport::ChildRun run = TestSupport::RunBoundedChild(child, home.path());
    ASSERT_TRUE(run.ended);
    ASSERT_EQ(run.exitCode, 0) << Lines(run);
    EXPECT_EQ(run.Values("box"), QStringList()) << Lines(run);
    EXPECT_EQ(run.Values("saved"), (QStringList{"layout", "settings"}));
    EXPECT_EQ(TestSupport::ModesAndBytes(home.path()), before);
  }
}
