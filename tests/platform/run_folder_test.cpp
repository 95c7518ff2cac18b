#include "support/base/run_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <memory>

#include "support/base/bounded_child.h"
#include "support/base/child_entry.h"
#include "support/base/killed_child.h"
#include "support/base/process_folder.h"

namespace {

constexpr const char* kRunName = "qv-run-0a1b";

QStringList Entries(const QString& folder) {
  QStringList entries;
  QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  while (it.hasNext()) entries << QFileInfo(it.next()).fileName();
  entries.sort();
  return entries;
}

void Write(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  f.write(bytes);
}

QByteArray Read(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Reports its folder, then holds until its standard input closes.
int RunHoldChild() {
  TestSupport::ReportLine("folder", qEnvironmentVariable(TestSupport::kFolderVariable));
  TestSupport::ReportLine("holding", "1");
  char byte;
  while (::read(STDIN_FILENO, &byte, 1) > 0) {
  }
  return 0;
}
const TestSupport::ChildEntry kRunHoldChild("RunFolderHold", &RunHoldChild);

// A test process of a ctest run whose temporary folder is tmp.
QProcessEnvironment InRun(const QString& tmp) {
  QProcessEnvironment env = TestSupport::ChildEnvironment("RunFolderHold");
  env.remove(TestSupport::kFolderVariable);
  env.insert(TestSupport::kRunVariable, kRunName);
  env.insert("TMPDIR", tmp);
  return env;
}

QString Reported(const TestSupport::KilledChild& child) {
  for (const QByteArray& line : child.out.split('\n'))
    if (line.startsWith("folder=")) return QString::fromUtf8(line.mid(7));
  return {};
}

std::string Path(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace

// A test process of a run works in the run folder. The folder of one killed outright stays
// when it dies, and goes at the run's end, or at the start of the next run when the first
// never reached its end; the folder of one that lives stays, and the run folder goes with
// the last process to leave it.
TEST(RunFolder, TheFoldersOfKilledProcessesGoByTheRunsEnd) {
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  const QString run = tmp.filePath(kRunName);
  const TestSupport::RunFolderResult made = TestSupport::MakeRunFolder(Path(run));
  ASSERT_TRUE(made.ok) << made.message;
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(run).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0711u);
  const QByteArray token = Read(run + "/mark");
  ASSERT_EQ(token.size(), 32);

  auto killed = std::make_unique<TestSupport::KilledChild>();
  killed->killAfterMs = 0;
  killed->Start(InRun(tmp.path()), "holding=1");
  TestSupport::WaitForAll({killed.get()});
  const QString killedFolder = Reported(*killed);
  EXPECT_EQ(QFileInfo(killedFolder).path().toStdString(), run.toStdString());
  ASSERT_TRUE(QFileInfo(killedFolder).isDir()) << "a killed process removed its folder itself?";
  EXPECT_EQ(Read(killedFolder + "/mark"), token);

  QProcess living;
  living.setProcessEnvironment(InRun(tmp.path()));
  living.start(QCoreApplication::applicationFilePath(), {});
  QByteArray out;
  while (!out.contains("holding=1") && living.waitForReadyRead(30000)) out += living.readAllStandardOutput();
  const QString livingFolder = QString::fromUtf8(out.mid(out.indexOf("folder=") + 7).split('\n').value(0));
  ASSERT_TRUE(livingFolder.startsWith(run + "/t-")) << out.toStdString();

  // The next run's first step, then this run's last: neither touches the living one's.
  const TestSupport::RunFolderResult taken = TestSupport::MakeRunFolder(Path(run));
  EXPECT_TRUE(taken.ok) << taken.message;
  EXPECT_FALSE(QFileInfo::exists(killedFolder));
  EXPECT_EQ(Read(run + "/mark"), token);
  const TestSupport::RunFolderResult swept = TestSupport::SweepRunFolder(Path(run));
  EXPECT_TRUE(swept.ok) << swept.message;
  EXPECT_TRUE(QFileInfo(livingFolder).isDir());

  living.closeWriteChannel();
  ASSERT_TRUE(living.waitForFinished(30000));
  EXPECT_EQ(living.exitCode(), 0);
  EXPECT_EQ(Entries(tmp.path()), QStringList());
  const TestSupport::RunFolderResult last = TestSupport::SweepRunFolder(Path(run));
  EXPECT_TRUE(last.ok) << last.message;
}

// A test process makes the run folder when it is missing (a run's first step not taken),
// and the last process to leave it takes it, however it ends: a run stopped by Ctrl-C, whose
// last step may never run, leaves nothing.
TEST(RunFolder, TheLastProcessToLeaveTakesTheRunFolderHoweverItEnds) {
  const struct {
    const char* name;
    int signal;  // 0: its input closes and it ends by itself
  } cases[] = {{"its end", 0}, {"INT", SIGINT}, {"TERM", SIGTERM}, {"HUP", SIGHUP}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    QProcess child;
    child.setProcessEnvironment(InRun(tmp.path()));
    child.start(QCoreApplication::applicationFilePath(), {});
    QByteArray out;
    while (!out.contains("holding=1") && child.waitForReadyRead(30000)) out += child.readAllStandardOutput();
    EXPECT_TRUE(out.contains(("folder=" + tmp.filePath(kRunName) + "/t-").toUtf8())) << out.toStdString();
    if (c.signal == 0)
      child.closeWriteChannel();
    else
      ::kill(static_cast<pid_t>(child.processId()), c.signal);
    ASSERT_TRUE(child.waitForFinished(30000));
    EXPECT_EQ(child.exitStatus(), c.signal == 0 ? QProcess::NormalExit : QProcess::CrashExit);
    EXPECT_EQ(Entries(tmp.path()), QStringList());
  }
}

// What the run did not make stays: a folder without the run's token or with another, a link
// to a folder that carries it, a file. A run folder that is a link, no folder, or a folder
// of entries without a mark is neither taken nor swept.
TEST(RunFolder, OnlyWhatTheRunMadeIsRemoved) {
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  const QString run = tmp.filePath(kRunName);
  ASSERT_TRUE(TestSupport::MakeRunFolder(Path(run)).ok);
  const QByteArray token = Read(run + "/mark");
  const QString outside = tmp.filePath("outside");
  ASSERT_TRUE(QDir().mkpath(outside));
  Write(outside + "/mark", token);
  ASSERT_TRUE(QDir().mkpath(run + "/qv-test-unmarked"));
  ASSERT_TRUE(QDir().mkpath(run + "/qv-test-other"));
  Write(run + "/qv-test-other/mark", QByteArray(32, 'f'));
  ASSERT_TRUE(QFile::link(outside, run + "/qv-test-link"));
  Write(run + "/notes", "a person's");
  const QStringList before = Entries(run);

  const TestSupport::RunFolderResult swept = TestSupport::SweepRunFolder(Path(run));
  EXPECT_TRUE(swept.ok) << swept.message;
  EXPECT_EQ(Entries(run), before);
  EXPECT_EQ(Entries(outside), QStringList{"mark"});

  struct Case {
    const char* name;
    void (*make)(const QString& path, const QString& outside);
  };
  const Case cases[] = {
      {"a link to a folder", [](const QString& path, const QString& outside) { QFile::link(outside, path); }},
      {"a file", [](const QString& path, const QString&) { Write(path, "kept"); }},
      {"a folder with entries but no mark",
       [](const QString& path, const QString&) {
         QDir().mkpath(path + "/qv-test-kept");
         Write(path + "/qv-test-kept/mark", "kept");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir place;
    ASSERT_TRUE(place.isValid());
    const QString path = place.filePath(kRunName);
    c.make(path, outside);
    const QStringList placeBefore = Entries(place.path());
    const QStringList pathBefore = Entries(path);
    EXPECT_FALSE(TestSupport::MakeRunFolder(Path(path)).ok);
    EXPECT_FALSE(TestSupport::SweepRunFolder(Path(path)).ok);
    EXPECT_EQ(Entries(place.path()), placeBefore);
    EXPECT_EQ(Entries(path), pathBefore);
    EXPECT_EQ(Entries(outside), QStringList{"mark"});
  }
}
