// A save is on the disk, bytes and name, before it is reported done: its staged bytes are
// synced, the file put in place, then its folder synced, and only then does the save
// return. Loops of saves may sync a folder once at their end; a folder that cannot be read
// or synced fails no save; a save whose unnamed file cannot be named is staged again under
// a name.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <optional>
#include <utility>

#include "kit/file_error_box.h"
#include "store/whole_file.h"
#include "support/base/bounded_child.h"
#include "support/base/child_entry.h"
#include "support/base/save_trace.h"
#include "support/base/scripted_ui.h"
#include "support/base/unprivileged.h"

using namespace Quorvant;
using TestSupport::SaveTrace;
using SaveStep = WholeFile::SaveStep;

namespace {

QByteArray Bytes(const QString& path) { return WholeFile::Read(path, WholeFile::kOwnFileBound).value_or("<none>"); }

QStringList Entries(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Saves staged under staged names for its life, as on a file system without unnamed files.
struct NamedStaging {
  NamedStaging() { WholeFile::SetUnnamedStaging(false); }
  ~NamedStaging() { WholeFile::SetUnnamedStaging(true); }
};

}  // namespace

// A save's steps, staged unnamed or under a name, new or over a file: the bytes synced, the
// file linked to its name (where it is free and the staged file has none) or renamed over
// it, the folder synced, and only then true.
TEST(WholeFileSync, ASaveIsSyncedPlacedAndItsFolderSyncedBeforeItReturns) {
  struct Case {
    const char* name;
    bool named, replaces;
    const char* placed;
  } cases[] = {
      {"unnamed, new", false, false, "linked a.wl"},
      {"unnamed, replacing", false, true, "renamed a.wl"},
      {"named, new", true, false, "renamed a.wl"},
      {"named, replacing", true, true, "renamed a.wl"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    std::optional<NamedStaging> staging;
    if (c.named) staging.emplace();
    if (c.replaces) {
      ASSERT_TRUE(WholeFile::Write(dir.filePath("a.wl"), "old"));
    }
    SaveTrace trace(dir.path());
    ASSERT_TRUE(WholeFile::Write(dir.filePath("a.wl"), "new"));
    trace.Mark("returned");
    EXPECT_EQ(trace.Steps(), (QStringList{"data synced a.wl", c.placed, "folder synced .", "returned"}));
    EXPECT_EQ(Bytes(dir.filePath("a.wl")), "new");
  }
}

// A pair: both staged files synced (together, in either order), then the companion put in
// place and its folder synced, and only then the report renamed, its folder synced after;
// a SyncsAtEnd on the thread puts off the report's folder sync, never the companion's.
TEST(WholeFileSync, APairsCompanionIsOnTheDiskBeforeTheReportsRename) {
  for (const bool guarded : {false, true}) {
    SCOPED_TRACE(guarded ? "under a SyncsAtEnd" : "alone");
    QTemporaryDir dir;
    ASSERT_TRUE(WholeFile::Write(dir.filePath("1.aer"), "old"));
    SaveTrace trace(dir.path());
    {
      std::optional<WholeFile::SyncsAtEnd> later;
      if (guarded) later.emplace();
      ASSERT_TRUE(WholeFile::WritePair(dir.filePath("1.aer"), "report", dir.filePath("1.exchg"), "companion"));
      trace.Mark("returned");
      if (later) {
        EXPECT_TRUE(later->Finish().empty());
      }
    }
    QStringList steps = trace.Steps();
    ASSERT_GE(steps.size(), 2);
    std::sort(steps.begin(), steps.begin() + 2);  // the two data syncs run at once
    const QStringList placed = {"data synced 1.aer", "data synced 1.exchg", "linked 1.exchg", "folder synced .",
                                "renamed 1.aer"};
    EXPECT_EQ(steps, placed + (guarded ? QStringList{"returned", "folder synced ."}
                                       : QStringList{"folder synced .", "returned"}));
    EXPECT_EQ(Bytes(dir.filePath("1.aer")), "report");
    EXPECT_EQ(Bytes(dir.filePath("1.exchg")), "companion");
  }
}

// A loop of saves under a SyncsAtEnd syncs each folder once, at Finish, after every data
// sync and off the calling thread; files added to it (written in place) are synced there
// too, their data before any folder.
TEST(WholeFileSync, ALoopOfSavesSyncsEachFolderOnceAtItsEnd) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkdir("b"));
  {
    QFile appended(dir.filePath("b/7.dat"));
    ASSERT_TRUE(appended.open(QIODevice::WriteOnly));
    appended.write("records");
  }
  SaveTrace trace(dir.path());
  WholeFile::SyncsAtEnd later;
  for (const char* name : {"a1.wl", "a2.wl", "a3.wl", "b/g.wl"}) ASSERT_TRUE(WholeFile::Write(dir.filePath(name), "x"));
  later.AddFile(dir.filePath("b/7.dat"), true);
  trace.Mark("loop done");
  EXPECT_TRUE(later.Finish().empty());
  EXPECT_EQ(trace.Steps(),
            (QStringList{"data synced a1.wl", "linked a1.wl", "data synced a2.wl", "linked a2.wl", "data synced a3.wl",
                         "linked a3.wl", "data synced b/g.wl", "linked b/g.wl", "loop done", "data synced b/7.dat",
                         "folder synced .", "folder synced b"}));
  const QStringList off = {"data synced b/7.dat", "folder synced .", "folder synced b"};
  for (const QString& step : off) EXPECT_FALSE(trace.StepsOnThisThread().contains(step)) << step.toStdString();
  trace.Clear();
  ASSERT_TRUE(WholeFile::Write(dir.filePath("a1.wl"), "after"));
  EXPECT_TRUE(trace.Steps().contains("folder synced .")) << "a finished guard puts off nothing";
}

// A folder whose file system refuses to sync it (EINVAL) fails no save; a sync that fails
// otherwise (EIO) fails the save, whose bytes are in place but maybe not on the disk, and,
// at a SyncsAtEnd's end, names each file put into that folder; a file whose data sync fails
// there is named too.
TEST(WholeFileSync, AFolderSyncRefusedFailsNoSaveAndOneThatFailsIsTold) {
  struct Case {
    const char* name;
    SaveStep step;
    const char* failing;  // the path failing, in the folder
    int error;
    bool saved;
  } cases[] = {
      {"a folder sync refused", SaveStep::FolderSynced, ".", EINVAL, true},
      {"a folder sync failed", SaveStep::FolderSynced, ".", EIO, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    ASSERT_TRUE(WholeFile::Write(dir.filePath("a.wl"), "old"));  // replaced: it keeps its new bytes
    SaveTrace trace(dir.path());
    trace.Fail(c.step, QDir(dir.path()).filePath(c.failing), c.error);
    WholeFile::WriteFailure failure;
    EXPECT_EQ(WholeFile::Write(dir.filePath("a.wl"), "new", &failure), c.saved);
    EXPECT_EQ(Bytes(dir.filePath("a.wl")), "new");
    if (!c.saved) {
      EXPECT_EQ(failure.reason, QString::fromLocal8Bit(std::strerror(c.error)));
    }
    EXPECT_EQ(WholeFile::WritePair(dir.filePath("1.aer"), "r", dir.filePath("1.exchg"), "c"), c.saved);

    WholeFile::SyncsAtEnd later;
    ASSERT_TRUE(WholeFile::Write(dir.filePath("b.wl"), "new"));
    later.AddFile(dir.filePath("a.wl"), false);
    const std::vector<WholeFile::WriteFailure> failures = later.Finish();
    ASSERT_EQ(failures.size(), c.saved ? 0u : 1u);
    if (!c.saved) {
      EXPECT_EQ(failures[0].path, dir.filePath("b.wl"));
    }
  }
  QTemporaryDir dir;
  SaveTrace trace(dir.path());
  trace.Fail(SaveStep::DataSynced, dir.filePath("7.dat"), EIO);
  {
    QFile appended(dir.filePath("7.dat"));
    ASSERT_TRUE(appended.open(QIODevice::WriteOnly));
  }
  WholeFile::SyncsAtEnd later;
  later.AddFile(dir.filePath("7.dat"), true);
  later.AddFile(dir.filePath("8.dat"), false);  // gone: it cannot be opened to be synced
  const std::vector<WholeFile::WriteFailure> failures = later.Finish();
  ASSERT_EQ(failures.size(), 2u);
  EXPECT_EQ(failures[0].path, dir.filePath("7.dat"));
  EXPECT_EQ(failures[0].reason, QString::fromLocal8Bit(std::strerror(EIO)));
  EXPECT_EQ(failures[1].path, dir.filePath("8.dat"));
}

namespace {

constexpr const char* kFolderVariable = "QUORVANT_SYNC_TEST_FOLDER";
constexpr const char* kUserVariable = "QUORVANT_SYNC_TEST_USER";

// Saves into the folder of the variable, a drop folder its user may write but not list,
// alone and under a SyncsAtEnd: reports each save and the folder syncs traced.
int WriteOnlyFolderChild() {
  if (!TestSupport::DropTo(static_cast<uid_t>(qEnvironmentVariableIntValue(kUserVariable)))) return 3;
  const QString folder = qEnvironmentVariable(kFolderVariable);
  SaveTrace trace(folder);
  WholeFile::WriteFailure failure;
  TestSupport::ReportLine("alone", WholeFile::Write(folder + "/a.wl", "new", &failure) ? "saved" : failure.reason);
  TestSupport::ReportLine("pair", WholeFile::WritePair(folder + "/1.aer", "r", folder + "/1.exchg", "c", &failure)
                                      ? "saved"
                                      : failure.reason);
  WholeFile::SyncsAtEnd later;
  const bool saved = WholeFile::Write(folder + "/b.wl", "new", &failure);
  TestSupport::ReportLine("guarded", saved && later.Finish().empty() ? "saved" : failure.reason);
  TestSupport::ReportLine("folder syncs", QString::number(trace.Steps().filter("folder synced").size()));
  return 0;
}
const TestSupport::ChildEntry kWriteOnlyFolderChild("WriteOnlyFolderSave", &WriteOnlyFolderChild);

}  // namespace

// A drop folder (0300) cannot be opened to be synced, and its saves are done all the same.
// Run as the superuser, the saves are made by a user whom modes bind.
TEST(WholeFileSync, ASaveIntoAFolderThatCannotBeReadIsDone) {
  QTemporaryDir dir;
  const QString folder = dir.filePath("drop");
  ASSERT_TRUE(QDir().mkdir(folder));
  const uid_t user = ::geteuid() == 0 ? TestSupport::UnusedId() : ::geteuid();
  ASSERT_TRUE(TestSupport::GiveTree(QFile::encodeName(folder).constData(), user, static_cast<gid_t>(user)));
  ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0711), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0300), 0);
  QProcessEnvironment env = TestSupport::ChildEnvironment("WriteOnlyFolderSave");
  env.insert(kFolderVariable, folder);
  env.insert(kUserVariable, QString::number(user));
  const TestSupport::ChildRun run = TestSupport::RunBoundedChild(env);
  ASSERT_TRUE(run.ended);
  ASSERT_EQ(run.exitCode, 0) << run.lines.join('\n').toStdString();
  EXPECT_EQ(run.Value("alone"), "saved");
  EXPECT_EQ(run.Value("pair"), "saved");
  EXPECT_EQ(run.Value("guarded"), "saved");
  EXPECT_EQ(run.Value("folder syncs"), "0") << "a folder its user cannot read is not opened to be synced";
  ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0700), 0);
  EXPECT_EQ(Bytes(folder + "/a.wl"), "new");
  EXPECT_EQ(Bytes(folder + "/1.exchg"), "c");
  EXPECT_EQ(Entries(folder), (QStringList{"1.aer", "1.exchg", "a.wl", "b.wl"}));
}

namespace {

// Fails linkat with AT_SYMLINK_FOLLOW or AT_EMPTY_PATH with ENOENT, as a system without
// /proc whose kernel refuses AT_EMPTY_PATH to whoever lacks CAP_DAC_READ_SEARCH does.
bool RefuseLinkingUnnamedFiles() {
#if defined(__x86_64__)
  constexpr __u32 kArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
  constexpr __u32 kArch = AUDIT_ARCH_AARCH64;
#else
  return false;
#endif
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_linkat, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      // The flags, the fifth argument: its low word, first on a little-endian machine.
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args) + 4 * sizeof(__u64)),
      BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, AT_SYMLINK_FOLLOW | AT_EMPTY_PATH, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (ENOENT & SECCOMP_RET_DATA)),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
  return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// Two saves and a pair into the folder of the variable where no unnamed file can be named:
// reports each and its steps.
int UnlinkableChild() {
  if (!RefuseLinkingUnnamedFiles()) return 3;
  const QString folder = qEnvironmentVariable(kFolderVariable);
  SaveTrace trace(folder);
  WholeFile::WriteFailure failure;
  for (const char* name : {"first", "second"}) {
    trace.Clear();
    const bool saved = WholeFile::Write(folder + "/" + name + ".wl", name, &failure);
    TestSupport::ReportLine(name, saved ? trace.Steps().join(", ") : "failed: " + failure.reason);
  }
  const bool paired = WholeFile::WritePair(folder + "/1.aer", "r", folder + "/1.exchg", "c", &failure);
  TestSupport::ReportLine("pair", paired ? "saved" : "failed: " + failure.reason);
  return 0;
}
const TestSupport::ChildEntry kUnlinkableChild("UnlinkableSave", &UnlinkableChild);

}  // namespace

// Where an unnamed file cannot be linked to a name, the save stages its bytes again under a
// staged name and goes on; the process's later saves are staged under a name at once.
TEST(WholeFileSync, ASaveWhoseUnnamedFileCannotBeNamedIsStagedUnderAName) {
#if !defined(__x86_64__) && !defined(__aarch64__)
  GTEST_SKIP() << "the filter is written for x86-64 and AArch64";
#endif
  QTemporaryDir dir;
  QProcessEnvironment env = TestSupport::ChildEnvironment("UnlinkableSave");
  env.insert(kFolderVariable, dir.path());
  const TestSupport::ChildRun run = TestSupport::RunBoundedChild(env);
  ASSERT_TRUE(run.ended);
  ASSERT_EQ(run.exitCode, 0) << run.lines.join('\n').toStdString();
  EXPECT_EQ(run.Value("first"), "data synced first.wl, data synced first.wl, renamed first.wl, folder synced .");
  EXPECT_EQ(run.Value("second"), "data synced second.wl, renamed second.wl, folder synced .");
  EXPECT_EQ(run.Value("pair"), "saved");
  EXPECT_EQ(Bytes(dir.filePath("first.wl")), "first");
  EXPECT_EQ(Bytes(dir.filePath("second.wl")), "second");
  EXPECT_EQ(Entries(dir.path()), (QStringList{"1.aer", "1.exchg", "first.wl", "second.wl"}));
}

// A save made while a loop's guard lets events run (under Suspended, as the loop's own
// processEvents and Finish's whileWaiting do) is synced, folder too, before it returns, and
// its failure is its own: the guard takes only the loop's saves.
TEST(WholeFileSync, ASaveMadeWhileALoopLetsEventsRunIsSyncedOnItsOwn) {
  for (const bool failing : {false, true}) {
    SCOPED_TRACE(failing ? "the handler's folder sync failed" : "synced");
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("lists"));
    SaveTrace trace(dir.path());
    if (failing) trace.Fail(SaveStep::FolderSynced, dir.filePath("lists"), EIO);
    trace.Stall(SaveStep::DataSynced, dir.filePath("7.dat"), 50);  // Finish waits, letting events run
    {
      QFile appended(dir.filePath("7.dat"));
      ASSERT_TRUE(appended.open(QIODevice::WriteOnly));
    }
    WholeFile::SyncsAtEnd outer;  // a guard the handler's save must not go to either
    WholeFile::SyncsAtEnd loop;
    ASSERT_TRUE(WholeFile::Write(dir.filePath("a.wl"), "loop's"));
    WholeFile::WriteFailure failure;
    auto handler = [&](const char* name) {
      trace.Mark(QStringLiteral("handler ") + name);
      const bool saved = WholeFile::Write(dir.filePath(QStringLiteral("lists/%1.wl").arg(name)), name, &failure);
      trace.Mark(saved ? "saved" : "failed: " + failure.reason);
    };
    {
      const WholeFile::SyncsAtEnd::Suspended suspended;
      handler("event");
    }
    loop.AddFile(dir.filePath("7.dat"), false);
    bool waited = false;
    const std::vector<WholeFile::WriteFailure> failures = loop.Finish([&] {
      if (!std::exchange(waited, true)) handler("waiting");
    });
    EXPECT_TRUE(failures.empty()) << "the handler's failure is not the loop's";
    EXPECT_TRUE(outer.Finish().empty());
    const QString told = failing ? "failed: " + QString::fromLocal8Bit(std::strerror(EIO)) : "saved";
    QStringList expected{"data synced a.wl", "linked a.wl"};
    for (const char* name : {"event", "waiting"}) {
      expected << QStringLiteral("handler ") + name << QStringLiteral("data synced lists/%1.wl").arg(name)
               << QStringLiteral("linked lists/%1.wl").arg(name) << "folder synced lists" << told;
    }
    expected << "data synced 7.dat" << "folder synced .";
    QStringList steps = trace.Steps();
    // The waiting handler runs while 7.dat's sync is under way: its steps go to their place.
    steps.removeAll("data synced 7.dat");
    steps.insert(steps.indexOf("folder synced ."), "data synced 7.dat");
    EXPECT_EQ(steps.join(", ").toStdString(), expected.join(", ").toStdString());
    EXPECT_TRUE(waited);
    EXPECT_EQ(Entries(dir.filePath("lists")), failing ? QStringList{} : (QStringList{"event.wl", "waiting.wl"}));
  }
}

// A new file whose folder's sync fails is taken away again: the save made nothing, and the
// same save can be made again. A file replaced keeps its new bytes, its failure told.
TEST(WholeFileSync, ANewFileWhoseFolderSyncFailsIsTakenAwayAgain) {
  for (const bool named : {false, true}) {
    SCOPED_TRACE(named ? "staged under a name" : "staged unnamed");
    std::optional<NamedStaging> staging;
    if (named) staging.emplace();
    QTemporaryDir dir;
    ASSERT_TRUE(WholeFile::Write(dir.filePath("old.wl"), "old"));
    {
      SaveTrace trace(dir.path());
      trace.Fail(SaveStep::FolderSynced, dir.path(), EIO);
      WholeFile::WriteFailure failure;
      EXPECT_FALSE(WholeFile::Write(dir.filePath("Beta.wl"), "new", &failure));
      EXPECT_EQ(failure.reason, QString::fromLocal8Bit(std::strerror(EIO)));
      EXPECT_FALSE(WholeFile::Write(dir.filePath("old.wl"), "new", &failure));
      EXPECT_FALSE(WholeFile::WritePair(dir.filePath("1.aer"), "r", dir.filePath("1.exchg"), "c", &failure));
      EXPECT_EQ(Entries(dir.path()), QStringList{"old.wl"});
      EXPECT_EQ(Bytes(dir.filePath("old.wl")), "new");
    }
    EXPECT_TRUE(WholeFile::Write(dir.filePath("Beta.wl"), "new"));
    EXPECT_EQ(Entries(dir.path()), (QStringList{"Beta.wl", "old.wl"}));
  }
}

// A save of the bytes a file of mode 0600 holds writes nothing and is done; one over a file
// of another mode, of other bytes, or whose last save in this run was not synced, is
// written, and so is one made anew.
TEST(WholeFileSync, ASaveOfTheBytesAFileHoldsWritesNothing) {
  QTemporaryDir dir;
  const QString path = dir.filePath("settings.dat");
  ASSERT_TRUE(WholeFile::Write(path, "same"));
  ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
  SaveTrace trace(dir.path());
  EXPECT_TRUE(WholeFile::Write(path, "same"));
  EXPECT_EQ(trace.Steps(), QStringList{}) << "unchanged: not written";
  EXPECT_TRUE(WholeFile::Write(path, "other"));
  EXPECT_EQ(trace.Steps().size(), 3);
  trace.Clear();
  ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
  EXPECT_TRUE(WholeFile::Write(path, "other"));
  EXPECT_EQ(trace.Steps().size(), 3) << "a file of mode 0640 is written";
  trace.Clear();
  ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
  trace.Fail(SaveStep::FolderSynced, dir.path(), EIO);
  EXPECT_FALSE(WholeFile::Write(path, "third"));
  trace.Fail(SaveStep::FolderSynced, dir.path(), 0);
  trace.Clear();
  EXPECT_TRUE(WholeFile::Write(path, "third"));
  EXPECT_EQ(trace.Steps(), (QStringList{"data synced settings.dat", "renamed settings.dat", "folder synced ."}))
      << "not synced before: written again";
  trace.Clear();
  EXPECT_TRUE(WholeFile::Write(path, "third"));
  EXPECT_EQ(trace.Steps(), QStringList{});
  // WriteAnew writes them all the same, for a file whose bytes may not be on the disk.
  trace.Clear();
  EXPECT_TRUE(WholeFile::WriteAnew(path, "third"));
  EXPECT_EQ(trace.Steps(), (QStringList{"data synced settings.dat", "renamed settings.dat", "folder synced ."}));
  trace.Clear();
  // A link to a file of those bytes is written through, as before.
  ASSERT_TRUE(QFile::link(path, dir.filePath("link.dat")));
  EXPECT_TRUE(WholeFile::Write(dir.filePath("link.dat"), "third"));
  EXPECT_EQ(trace.Steps().size(), 3);
}

// Every file added to a guard is synced at its end, however many: the syncs run in parts
// on several threads.
TEST(WholeFileSync, EveryFileOfALargeBatchIsSynced) {
  QTemporaryDir dir;
  constexpr int kFiles = 300;
  QStringList expected;
  WholeFile::SyncsAtEnd later;
  for (int i = 0; i < kFiles; ++i) {
    const QString name = QStringLiteral("%1.dat").arg(i);
    QFile file(dir.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    later.AddFile(file.fileName(), false);
    expected << "data synced " + name;
  }
  SaveTrace trace(dir.path());
  EXPECT_TRUE(later.Finish().empty());
  QStringList steps = trace.Steps();
  steps.sort();
  expected.sort();
  EXPECT_EQ(steps, expected);
}

// A folder that cannot be opened at a guard's end for another cause than a refused read
// (no descriptor left) fails the saves whose names it holds.
TEST(WholeFileSync, AFolderThatCannotBeOpenedAtTheEndFailsItsSaves) {
#ifdef __SANITIZE_ADDRESS__
  // The sanitizers' runtime opens descriptors of its own (a pipe to test memory), and tells
  // a false fault once none is left.
  GTEST_SKIP() << "the sanitizers' runtime needs descriptors of its own";
#endif
  QTemporaryDir dir;
  WholeFile::SyncsAtEnd later;
  ASSERT_TRUE(WholeFile::Write(dir.filePath("a.wl"), "x"));
  rlimit limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
  const int highest = ::dup(0);
  ASSERT_GE(highest, 0);
  ::close(highest);
  rlimit lowered = limit;
  lowered.rlim_cur = static_cast<rlim_t>(highest);  // every descriptor below is taken
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
  const std::vector<WholeFile::WriteFailure> failures = later.Finish();
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &limit), 0);
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].path, dir.filePath("a.wl"));
  EXPECT_EQ(failures[0].reason, QString::fromLocal8Bit(std::strerror(EMFILE)));
}

// A file set aside is renamed and its folder synced, so that the move is on the disk.
TEST(WholeFileSync, AFileSetAsideHasItsFolderSynced) {
  QTemporaryDir dir;
  ASSERT_TRUE(WholeFile::Write(dir.filePath("a.wl"), "{bad"));
  SaveTrace trace(dir.path());
  const WholeFile::SetAsideResult result = WholeFile::SetAside(dir.filePath("a.wl"));
  EXPECT_EQ(result.movedTo, dir.filePath("a.wl.bad"));
  EXPECT_EQ(trace.Steps(), QStringList{"folder synced ."});
}

// A set-aside whose folder sync fails is told once, in the box of a failed save that names
// the folder and the reason, the file moved all the same; a folder whose file system
// refuses folder syncs is quiet, as for a save.
TEST(WholeFileSync, ASetAsideWhoseFolderSyncFailsIsTold) {
  TellWriteFailuresInBoxes();
  const struct {
    const char* name;
    int error;
    bool told;
  } cases[] = {
      {"a sync the disk fails", EIO, true},
      {"a sync the file system refuses", EINVAL, false},
      {"a read-only file system", EROFS, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestSupport::ScopedScriptedUi ui;
    QTemporaryDir dir;
    ASSERT_TRUE(WholeFile::Write(dir.filePath("a.wl"), "{bad"));
    SaveTrace trace(dir.path());
    trace.Fail(SaveStep::FolderSynced, dir.path(), c.error);
    const WholeFile::SetAsideResult result = WholeFile::SetAside(dir.filePath("a.wl"));
    EXPECT_EQ(result.movedTo, dir.filePath("a.wl.bad"));
    EXPECT_EQ(Bytes(dir.filePath("a.wl.bad")), "{bad");
    ASSERT_EQ(ui->messages.size(), c.told ? 1u : 0u);
    if (c.told) {
      EXPECT_EQ(ui->messages[0].title, "File Error");
      EXPECT_EQ(ui->messages[0].text, "The following file could not be written:\n" + QDir::toNativeSeparators(dir.path()));
      EXPECT_EQ(ui->messages[0].explanation, QString::fromLocal8Bit(std::strerror(c.error)));
    }
  }
}
