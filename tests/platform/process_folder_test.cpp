#include "support/base/process_folder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <csignal>
#include <cstring>

#include "support/base/bounded_child.h"
#include "support/base/child_entry.h"
#include "support/base/killed_child.h"

namespace {

using TestSupport::kFolderVariable;
using TestSupport::ReportLine;

QString Folder() { return qEnvironmentVariable(kFolderVariable); }

// Every entry below the folder, hidden ones too, in order.
QStringList Entries(const QString& folder) {
  QStringList entries;
  QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) entries << it.next();
  entries.sort();
  return entries;
}

void ReportFolders() {
  ReportLine("folder", Folder());
  ReportLine("data", qEnvironmentVariable("XDG_DATA_HOME"));
}

// Writes where a Qt program keeps what it keeps for its user (the file dialogs' history, the
// runtime folder, a temporary folder), then ends at once: no clean-up of its own runs.
int EndAtOnceChild() {
  ReportFolders();
  QSettings(QSettings::UserScope, "QtProject").setValue("FileDialog/history", QStringList{"/somewhere"});
  QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  QTemporaryDir kept;
  kept.setAutoRemove(false);
  std::fflush(stdout);
  ::_exit(0);
}
const TestSupport::ChildEntry kEndAtOnceChild("ProcessFolderEndAtOnce", &EndAtOnceChild);

// Holds until its standard input closes: its parent's end, however it comes, ends it.
int HoldChild() {
  ReportFolders();
  ReportLine("holding", "1");
  char byte;
  while (::read(STDIN_FILENO, &byte, 1) > 0) {
  }
  return 0;
}
const TestSupport::ChildEntry kHoldChild("ProcessFolderHold", &HoldChild);

// Runs a child that ends at once and one that is killed, and reports their folders and
// whether each was still there after its child ended.
int ParentChild() {
  ReportFolders();
  const TestSupport::ChildRun ended = TestSupport::RunBoundedChild(TestSupport::ChildEnvironment("ProcessFolderEndAtOnce"));
  ReportLine("ended", ended.Value("folder"));
  ReportLine("endedData", ended.Value("data"));
  ReportLine("endedLeft", QString::number(QFileInfo(ended.Value("folder")).isDir()));

  QProcess held;
  held.setProcessEnvironment(TestSupport::ChildEnvironment("ProcessFolderHold"));
  held.start(QCoreApplication::applicationFilePath(), {});
  QByteArray out;
  while (!out.contains("holding=") && held.waitForReadyRead(30000)) out += held.readAllStandardOutput();
  held.kill();
  held.waitForFinished(5000);
  for (const QByteArray& line : out.split('\n'))
    if (line.startsWith("folder=")) {
      const QString folder = QString::fromUtf8(line.mid(7));
      ReportLine("killed", folder);
      ReportLine("killedLeft", QString::number(QFileInfo(folder).isDir()));
    }
  return 0;
}
const TestSupport::ChildEntry kParentChild("ProcessFolderParent", &ParentChild);

// Mid-way through its work when a signal comes: a closed folder in its temporary folder and a
// held child (its folder inside this one's) that ends once this process has.
int SignalledChild() {
  ReportFolders();
  const QString closed = QDir::temp().filePath("closed");
  QDir().mkpath(closed + "/deeper");
  QFile(closed + "/deeper/file").open(QIODevice::WriteOnly);
  ::chmod(QFile::encodeName(closed).constData(), 0);
  QProcess held;
  held.setProcessEnvironment(TestSupport::ChildEnvironment("ProcessFolderHold"));
  held.start(QCoreApplication::applicationFilePath(), {});
  QByteArray out;
  while (!out.contains("holding=") && held.waitForReadyRead(30000)) out += held.readAllStandardOutput();
  for (const QByteArray& line : out.split('\n'))
    if (line.startsWith("folder=")) ReportLine("held", QString::fromUtf8(line.mid(7)));
  ReportLine("heldPid", QString::number(held.processId()));
  ReportLine("ready", "1");
  for (;;) ::pause();
}
const TestSupport::ChildEntry kSignalledChild("ProcessFolderSignalled", &SignalledChild);

// The environment of a test process started on its own, in the temporary folder and home given.
QProcessEnvironment OnItsOwn(const char* entry, const QString& tmp, const QString& home) {
  QProcessEnvironment env = TestSupport::ChildEnvironment(entry);
  for (const char* variable : {kFolderVariable, TestSupport::kRunVariable, "XDG_CONFIG_HOME", "XDG_CACHE_HOME",
                               "XDG_STATE_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"})
    env.remove(variable);
  env.insert("TMPDIR", tmp);
  env.insert("HOME", home);
  return env;
}

// Whether the process runs: one that ended but is not yet reaped (state Z) does not.
bool Lives(pid_t pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return false;
  const QByteArray text = stat.readAll();
  const qsizetype state = text.lastIndexOf(')') + 2;
  return state > 1 && state < text.size() && text[state] != 'Z';
}

QString Reported(const QByteArray& out, const QString& key) {
  for (const QByteArray& line : out.split('\n'))
    if (line.startsWith((key + '=').toUtf8())) return QString::fromUtf8(line.mid(key.size() + 1));
  return {};
}

}  // namespace

// HOME, the XDG folders and the temporary folder are the process's own, in its folder.
TEST(ProcessFolder, TheUsersFoldersLieInTheProcesssOwn) {
  const QString inside = Folder() + '/';
  ASSERT_NE(inside, "/");
  const QString places[] = {QDir::homePath(),
                            QDir::tempPath(),
                            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
                            QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation),
                            QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
                            QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation),
                            qEnvironmentVariable("XDG_STATE_HOME")};
  for (const QString& place : places) EXPECT_TRUE(place.startsWith(inside)) << place.toStdString();
  struct stat runtime {};
  ASSERT_EQ(::stat(qgetenv("XDG_RUNTIME_DIR").constData(), &runtime), 0);
  EXPECT_EQ(runtime.st_mode & 07777, 0700u);
  EXPECT_EQ(runtime.st_uid, ::geteuid());
}

// A process started without a folder to lie in makes its own in TMPDIR. Its children make
// theirs inside it and keep the data folder given them; one that ends at once and one
// that is killed leave theirs, and the parent's end takes them with its own: nothing stays
// in TMPDIR or HOME.
TEST(ProcessFolder, TheFoldersOfChildrenThatEndAtOnceOrAreKilledGoWithTheParents) {
  QTemporaryDir tmp;
  QTemporaryDir home;
  ASSERT_TRUE(tmp.isValid() && home.isValid());
  const TestSupport::ChildRun run =
      TestSupport::RunBoundedChild(OnItsOwn("ProcessFolderParent", tmp.path(), home.path()));
  ASSERT_TRUE(run.ended);
  ASSERT_EQ(run.exitCode, 0) << run.lines.join('\n').toStdString();

  const QString parent = run.Value("folder");
  EXPECT_EQ(QFileInfo(parent).path().toStdString(), tmp.path().toStdString());
  EXPECT_TRUE(QFileInfo(parent).fileName().startsWith("qv-test-")) << parent.toStdString();
  for (const char* child : {"ended", "killed"}) {
    SCOPED_TRACE(child);
    EXPECT_EQ(QFileInfo(run.Value(child)).path().toStdString(), parent.toStdString());
    EXPECT_EQ(run.Value(QString(child) + "Left").toStdString(), "1");
  }
  EXPECT_EQ(run.Value("endedData").toStdString(), run.Value("data").toStdString());
  EXPECT_EQ(Entries(tmp.path()).join('\n').toStdString(), "");
  EXPECT_EQ(Entries(home.path()).join('\n').toStdString(), "");
}

// A test process ended by INT, TERM or HUP mid-way removes its folder, a closed folder and a
// running child's folder in it, and still ends by that signal; its child ends with it.
TEST(ProcessFolder, AProcessEndedByASignalRemovesItsFolder) {
  const struct {
    const char* name;
    int signal;
  } cases[] = {{"INT", SIGINT}, {"TERM", SIGTERM}, {"HUP", SIGHUP}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir tmp;
    QTemporaryDir home;
    ASSERT_TRUE(tmp.isValid() && home.isValid());
    TestSupport::KilledChild child;
    child.killAfterMs = 0;
    child.signal = c.signal;
    child.Start(OnItsOwn("ProcessFolderSignalled", tmp.path(), home.path()), "ready=1");
    TestSupport::WaitForAll({&child});
    ASSERT_TRUE(child.Printed("ready=1")) << child.out.toStdString();
    EXPECT_EQ(child.process.exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(child.process.exitCode(), c.signal);

    const QString folder = Reported(child.out, "folder");
    EXPECT_EQ(QFileInfo(folder).path().toStdString(), tmp.path().toStdString());
    EXPECT_TRUE(Reported(child.out, "held").startsWith(folder + "/child-")) << child.out.toStdString();
    EXPECT_EQ(Entries(tmp.path()).join('\n').toStdString(), "");
    EXPECT_EQ(Entries(home.path()).join('\n').toStdString(), "");
    const pid_t held = static_cast<pid_t>(Reported(child.out, "heldPid").toLongLong());
    ASSERT_GT(held, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Lives(held); }, 30000)) << "the held child lives on";
  }
}

// The clean-up removes folders that a test left closed and read-only, and what a link in
// the tree points to stays.
TEST(ProcessFolder, RemoveTreeTakesClosedFoldersAndNoLinksTarget) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString outside = dir.filePath("outside");
  const QString tree = dir.filePath("tree");
  ASSERT_TRUE(QDir().mkpath(outside + "/folder"));
  ASSERT_TRUE(QDir().mkpath(tree + "/closed/deeper"));
  ASSERT_TRUE(QDir().mkpath(tree + "/read-only"));
  for (const QString& file : {outside + "/file", outside + "/folder/file", tree + "/closed/deeper/file",
                              tree + "/read-only/file"}) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("kept");
  }
  ASSERT_TRUE(QFile::link(outside + "/file", tree + "/read-only/to-file"));
  ASSERT_TRUE(QFile::link(outside + "/folder", tree + "/read-only/to-folder"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(tree + "/fifo").constData(), 0600), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(tree + "/closed/deeper").constData(), 0), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(tree + "/closed").constData(), 0), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(tree + "/read-only").constData(), 0500), 0);

  EXPECT_TRUE(TestSupport::RemoveTree(QFile::encodeName(tree).toStdString()));
  EXPECT_FALSE(QFileInfo::exists(tree));
  EXPECT_EQ(Entries(outside), (QStringList{outside + "/file", outside + "/folder", outside + "/folder/file"}))
      << Entries(outside).join('\n').toStdString();
  EXPECT_TRUE(TestSupport::RemoveTree(QFile::encodeName(dir.filePath("absent")).toStdString()));
}

// A test process's leave of the run folder (run_folder.h) met by a signal at each point of
// it: the seam of kLeaveFaultVariable has the process send itself the signal just there, as
// one from outside would come.
namespace {

constexpr const char* kRunName = "qv-run-1e5f";

// Reports its folder and ends: its leave is what the tests try.
int LeaveChild() {
  TestSupport::ReportLine("folder", qEnvironmentVariable(TestSupport::kFolderVariable));
  return 0;
}
const TestSupport::ChildEntry kLeaveChild("RunFolderLeave", &LeaveChild);

// A test process of a run in tmp, alone in it unless others are started, that sends itself
// the signal at the point given ("" for none).
TestSupport::ChildRun RunInRun(const QString& tmp, const QString& fault) {
  QProcessEnvironment env = TestSupport::ChildEnvironment("RunFolderLeave");
  env.remove(TestSupport::kFolderVariable);
  env.insert(TestSupport::kRunVariable, kRunName);
  env.insert("TMPDIR", tmp);
  if (!fault.isEmpty()) env.insert(TestSupport::kLeaveFaultVariable, fault);
  // A hang holds up every later process of the run: the bound catches it.
  return TestSupport::RunBoundedChild(env, 15000);
}

// The points of a process's making of its folder and of its leave: after its folder is made
// and before its mark, once it holds the run folder's lock, and after each entry removed
// (its folder holds eight: the seven folders and the mark; the ninth removal is its folder,
// the tenth the run folder's mark).
struct Point {
  const char* name;
  int count;
};
constexpr Point kPoints[] = {{"joined", 1},  {"locked", 1},  {"removed", 1}, {"removed", 2},
                             {"removed", 3}, {"removed", 4}, {"removed", 5}, {"removed", 6},
                             {"removed", 7}, {"removed", 8}, {"removed", 9}, {"removed", 10}};

QString Fault(const Point& point, int signal) {
  return QStringLiteral("%1:%2:%3").arg(point.name).arg(signal).arg(point.count);
}

}  // namespace

// INT, TERM or HUP wherever they meet a process's leave (its own lock on the run folder held
// among them) end it by that signal, and it leaves nothing; the next process of the run runs.
TEST(RunFolderLeave, ASignalAnywhereInTheLeaveEndsTheProcessAndLeavesNothing) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    for (const Point& point : kPoints) {
      const QString fault = Fault(point, signal);
      SCOPED_TRACE(fault.toStdString());
      QTemporaryDir tmp;
      ASSERT_TRUE(tmp.isValid());
      const TestSupport::ChildRun signalled = RunInRun(tmp.path(), fault);
      EXPECT_TRUE(signalled.ended) << "it hangs";
      EXPECT_EQ(signalled.exitCode, -1) << "it did not end by the signal";
      EXPECT_EQ(Entries(tmp.path()).join('\n').toStdString(), "");
      const TestSupport::ChildRun next = RunInRun(tmp.path(), {});
      EXPECT_TRUE(next.ended) << "the next process hangs";
      EXPECT_EQ(next.exitCode, 0);
      EXPECT_EQ(Entries(tmp.path()).join('\n').toStdString(), "");
    }
  }
}

// A process killed outright wherever it is in making its folder or leaving leaves what the
// run's sweep (or the next run's first step) knows as the run's and removes.
TEST(RunFolderLeave, AProcessKilledAnywhereInItsLeaveLeavesWhatTheSweepRemoves) {
  for (const bool nextRun : {false, true}) {
    for (const Point& point : kPoints) {
      const QString fault = Fault(point, SIGKILL);
      SCOPED_TRACE(fault.toStdString() + (nextRun ? ", the next run" : ", the run's sweep"));
      QTemporaryDir tmp;
      ASSERT_TRUE(tmp.isValid());
      const TestSupport::ChildRun killed = RunInRun(tmp.path(), fault);
      EXPECT_TRUE(killed.ended);
      EXPECT_EQ(killed.exitCode, -1) << "not killed";
      const std::string run = QFile::encodeName(tmp.filePath(kRunName)).toStdString();
      if (nextRun) {
        const TestSupport::RunFolderResult made = TestSupport::MakeRunFolder(run);
        EXPECT_TRUE(made.ok) << made.message;
        EXPECT_EQ(Entries(QString::fromStdString(run)).join('\n').toStdString(), run + "/mark") << made.message;
      }
      const TestSupport::RunFolderResult swept = TestSupport::SweepRunFolder(run);
      EXPECT_TRUE(swept.ok) << swept.message;
      EXPECT_EQ(Entries(tmp.path()).join('\n').toStdString(), "") << swept.message;
    }
  }
}

// A folder swapped for a link to another just after it was found a folder (a test's own
// link, or another process's): neither the folder the link leads to nor its mode is touched,
// whether the folder was open or closed to its owner.
TEST(ProcessFolder, RemoveTreeNeverFollowsALinkPutInAFoldersPlace) {
  for (const mode_t mode : {mode_t(0700), mode_t(0)}) {
    SCOPED_TRACE(mode);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray outside = QFile::encodeName(dir.filePath("outside"));
    const QByteArray tree = QFile::encodeName(dir.filePath("tree"));
    ASSERT_EQ(::mkdir(outside.constData(), 0700), 0);
    QFile kept(dir.filePath("outside/kept"));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.close();
    ASSERT_EQ(::chmod(outside.constData(), 0500), 0);
    ASSERT_EQ(::mkdir(tree.constData(), 0700), 0);
    ASSERT_EQ(::mkdir((tree + "/folder").constData(), mode), 0);
    // Made only then, so that the removal does not meet it first; beside the folder, which
    // may not move to another (it may be closed).
    static QByteArray target;
    target = outside;
    static int swaps;
    swaps = 0;
    TestSupport::RemoveTreeFolderFound() = [](int at, const char* name) {
      if (std::strcmp(name, "folder") == 0 && swaps == 0 && ::symlinkat(target.constData(), at, "link") == 0)
        swaps += ::renameat2(at, "folder", at, "link", RENAME_EXCHANGE) == 0;
    };
    TestSupport::RemoveTree(tree.toStdString());
    TestSupport::RemoveTreeFolderFound() = nullptr;
    EXPECT_EQ(swaps, 1);
    EXPECT_TRUE(TestSupport::RemoveTree(tree.toStdString()));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("tree")));
    struct stat st {};
    ASSERT_EQ(::stat(outside.constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0500u) << "the link was followed";
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("outside/kept")));
    ::chmod(outside.constData(), 0700);
  }
}
