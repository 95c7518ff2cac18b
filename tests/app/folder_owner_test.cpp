// One process at a time owns the data folder: a second copy of the program says so and
// touches nothing there; the lock of an owner that no longer runs is taken over; what
// stands at the lock's names and is no lock file is removed, or named when it cannot be. And
// a write past the process's file-size limit is reported, not the end of the program.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <sys/resource.h>
#include <sys/stat.h>
#include <utime.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <map>
#include <string>
#include <unistd.h>

#include "app/app.h"
#include "app/app_context.h"
#include "data_home.h"
#include "platform/folder_lock.h"
#include "platform/process.h"
#include "store/whole_file.h"
#include "support/base/bounded_child.h"
#include "support/base/child_entry.h"
#include "support/base/scripted_ui.h"
#include "support/base/unprivileged.h"

using namespace Quorvant;
using TestSupport::ReadFile;
using TestSupport::WriteFile;

namespace {

constexpr int kOpened = 0;
constexpr int kNotOpened = 3;

// What the child showed, one line a box: its title, a bar, its text with line ends as "|".
void PrintBoxes(const TestSupport::ScriptedUi& ui) {
  for (const Platform::MessageRequest& m : ui.messages) {
    QString line = m.title + QStringLiteral(" | ") + m.text + QStringLiteral(" | ") + m.explanation;
    line.replace(QLatin1Char('\n'), QLatin1Char('|'));
    std::printf("box: %s\n", line.toUtf8().constData());
  }
  std::fflush(stdout);
}

// A start of the program as main runs it. A read without end fails at the address-space
// bound, not at the machine's memory.
int StartChild() {
  TestSupport::LimitAddressSpace();
  TestSupport::ScopedScriptedUi ui;
  const bool opened = App::Open();
  PrintBoxes(*ui);
  return opened ? kOpened : kNotOpened;
}
const TestSupport::ChildEntry kStartChild("FolderOwnerStart", &StartChild);

// The same start as a user whom the folder's modes bind.
int UnprivilegedStartChild() {
  if (!TestSupport::DropToUnprivileged()) return 4;
  return StartChild();
}
const TestSupport::ChildEntry kUnprivilegedStartChild("FolderOwnerUnprivilegedStart", &UnprivilegedStartChild);

// A start that then stays, owning the folder, until it is killed.
int HoldChild() {
  TestSupport::ScopedScriptedUi ui;
  if (!App::Open()) return kNotOpened;
  std::puts("holding");
  std::fflush(stdout);
  for (;;) ::pause();
}
const TestSupport::ChildEntry kHoldChild("FolderOwnerHold", &HoldChild);

struct ChildResult {
  int code = -1;
  bool crashed = false;
  QByteArray out;
};

QProcessEnvironment Environment(const char* entry, const QString& home) {
  QProcessEnvironment env = TestSupport::ChildEnvironment(entry);
  env.insert("XDG_DATA_HOME", home);
  return env;
}

ChildResult RunChild(const char* entry, const QString& home) {
  const TestSupport::ChildRun run = TestSupport::RunBoundedChild(entry, home);
  EXPECT_TRUE(run.ended) << entry << " did not end";
  return {run.exitCode, run.ended && run.exitCode == -1, run.lines.join('\n').toUtf8()};
}

// A copy of the program that owns the folder until the guard kills it (SIGKILL).
class Holder {
 public:
  explicit Holder(const QString& home) {
    mProcess.setProcessEnvironment(Environment("FolderOwnerHold", home));
    mProcess.start(QCoreApplication::applicationFilePath(), {});
    while (!mOut.contains("holding") && mProcess.waitForReadyRead(60000)) mOut += mProcess.readAllStandardOutput();
    EXPECT_TRUE(mOut.contains("holding")) << mOut.constData();
  }
  ~Holder() { Kill(); }
  void Kill() {
    if (mProcess.state() == QProcess::NotRunning) return;
    mProcess.kill();
    mProcess.waitForFinished();
  }

 private:
  QProcess mProcess;
  QByteArray mOut;
};

// Every entry under root with its kind and bytes, by relative path.
std::map<QString, QByteArray> Snapshot(const QString& root) {
  std::map<QString, QByteArray> entries;
  QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                  QDirIterator::Subdirectories);
  const QDir base(root);
  while (it.hasNext()) {
    const QFileInfo info(it.next());
    const QString name = base.relativeFilePath(info.filePath());
    entries[name] = info.isDir() ? QByteArray("<folder>") : ReadFile(info.filePath());
  }
  return entries;
}

// Files that any start would read, move, write or delete: a leftover of a killed save, a
// settings file that is no JSON, a broken template and the earlier product's folder.
void LayTouchableFiles(const TestSupport::ScopedDataHome& home) {
  const QDir product(home.Product());
  QFile::remove(product.filePath("import.dat"));
  WriteFile(product.filePath("settings.dat"), "{not json");
  WriteFile(product.filePath("settings.dat.Ab12Cd"), "half a save");
  WriteFile(product.filePath("templates/broken.tpl"), "[");
  WriteFile(home.Korvasi() + "/chartlayout.dat", "[]");
}

// What a row lays at a name of the lock; outside is a regular file out of the data folder.
enum class Laid { Pipe, LinkToZero, LinkToFile, DanglingLink, Folder };

void Lay(Laid kind, const QString& path, const QString& outside) {
  const QByteArray name = QFile::encodeName(path);
  switch (kind) {
    case Laid::Pipe:
      ASSERT_EQ(::mkfifo(name.constData(), 0600), 0);
      break;
    case Laid::LinkToZero:
      ASSERT_EQ(::symlink("/dev/zero", name.constData()), 0);
      break;
    case Laid::LinkToFile:
      ASSERT_EQ(::symlink(QFile::encodeName(outside).constData(), name.constData()), 0);
      break;
    case Laid::DanglingLink:
      ASSERT_EQ(::symlink(QFile::encodeName(outside + ".gone").constData(), name.constData()), 0);
      break;
    case Laid::Folder:
      ASSERT_TRUE(QDir().mkpath(path + "/inside"));
      break;
  }
}

struct LaidCase {
  const char* name;
  Laid kind;
};
constexpr LaidCase kLaidCases[] = {{"a pipe", Laid::Pipe},
                                   {"a link to /dev/zero", Laid::LinkToZero},
                                   {"a link to a file outside", Laid::LinkToFile},
                                   {"a dangling link", Laid::DanglingLink},
                                   {"a folder", Laid::Folder}};

// Nothing stands at path, or a regular file.
bool NoneOrRegular(const QString& path) {
  struct stat info {};
  return ::lstat(QFile::encodeName(path).constData(), &info) != 0 ? errno == ENOENT : S_ISREG(info.st_mode);
}

}  // namespace

TEST(FolderOwner, SecondCopyShowsTheBoxAndLeavesEveryFileAsItWas) {
  TestSupport::ScopedDataHome home;
  Holder first(home.Root().path());
  LayTouchableFiles(home);
  const auto before = Snapshot(home.Root().path());

  const ChildResult second = RunChild("FolderOwnerStart", home.Root().path());
  EXPECT_FALSE(second.crashed);
  EXPECT_EQ(second.code, kNotOpened);
  EXPECT_EQ(second.out.count("box: "), 1) << second.out.constData();
  EXPECT_TRUE(second.out.contains("Quorvant is already running with this data folder."));
  EXPECT_TRUE(second.out.contains(home.Product().toUtf8())) << second.out.constData();
  EXPECT_EQ(Snapshot(home.Root().path()), before);
}

// Only a dead owner makes a lock stale, however long the owner has held it.
TEST(FolderOwner, AnOldLockOfALiveOwnerStaysHeld) {
  TestSupport::ScopedDataHome home;
  Holder first(home.Root().path());
  const QString lock = QDir(home.Product()).filePath(kFolderLockName);
  const time_t hourAgo = std::time(nullptr) - 3600;
  const utimbuf times{hourAgo, hourAgo};
  ASSERT_EQ(::utime(QFile::encodeName(lock).constData(), &times), 0);

  const ChildResult second = RunChild("FolderOwnerStart", home.Root().path());
  EXPECT_EQ(second.code, kNotOpened);
  EXPECT_TRUE(second.out.contains("Quorvant is already running with this data folder."));
}

// A lock left by a killed owner, or a lock file that names no owner, is taken over without
// a word.
TEST(FolderOwner, ALockThatNoRunningProcessHoldsIsTakenOver) {
  struct Case {
    const char* name;
    bool killedOwner;
    QByteArray lockText;  // laid when no owner ran
  };
  for (const Case& c : {Case{"killed owner", true, {}}, Case{"empty lock file", false, ""},
                        Case{"lock file of no owner", false, "not a lock\n"}}) {
    SCOPED_TRACE(c.name);
    TestSupport::ScopedDataHome home;
    const QString lock = QDir(home.Product()).filePath(kFolderLockName);
    if (c.killedOwner) {
      Holder first(home.Root().path());
      first.Kill();
    } else {
      WriteFile(lock, c.lockText);
    }
    ASSERT_TRUE(QFileInfo::exists(lock));

    const ChildResult next = RunChild("FolderOwnerStart", home.Root().path());
    EXPECT_EQ(next.code, kOpened);
    EXPECT_EQ(next.out.count("box: "), 0) << next.out.constData();
    EXPECT_TRUE(QFileInfo(QDir(home.Product()).filePath("templates")).isDir());
  }
}

// A pipe, device or link at the lock's name, or at the name of the take-over's own lock
// beside a lock whose owner is gone, is removed (never what a link points to) and the start
// goes on; a folder there cannot be removed: its box names it and the start ends, touching
// nothing.
TEST(FolderOwner, WhatIsNoLockFileAtALockNameIsRemovedOrNamed) {
  for (const bool besideDeadOwner : {false, true}) {
    for (const LaidCase& c : kLaidCases) {
      SCOPED_TRACE(std::string(besideDeadOwner ? "quorvant.lock.rmlock: " : "quorvant.lock: ") + c.name);
      TestSupport::ScopedDataHome home;
      const QString lock = QDir(home.Product()).filePath(kFolderLockName);
      if (besideDeadOwner) {
        Holder first(home.Root().path());
        first.Kill();
        ASSERT_TRUE(QFileInfo(lock).isFile());
      } else {
        ASSERT_TRUE(QDir().mkpath(home.Product()));
      }
      const QString laid = besideDeadOwner ? lock + ".rmlock" : lock;
      const QString outside = home.Root().filePath("outside.txt");
      WriteFile(outside, "not the lock of anyone\n");
      Lay(c.kind, laid, outside);
      const auto before = c.kind == Laid::Folder ? Snapshot(home.Root().path()) : std::map<QString, QByteArray>();

      const ChildResult next = RunChild("FolderOwnerStart", home.Root().path());
      EXPECT_FALSE(next.crashed);
      EXPECT_EQ(ReadFile(outside), "not the lock of anyone\n");
      struct stat zero {};
      EXPECT_TRUE(::stat("/dev/zero", &zero) == 0 && S_ISCHR(zero.st_mode));
      if (c.kind == Laid::Folder) {
        EXPECT_EQ(next.code, kNotOpened);
        EXPECT_EQ(next.out.count("box: "), 1) << next.out.constData();
        EXPECT_TRUE(next.out.contains("box: Quorvant | The data folder cannot be locked: this is not a lock file, "
                                      "and it cannot be removed:||" +
                                      QDir::toNativeSeparators(laid).toUtf8() + " | "))
            << next.out.constData();
        EXPECT_EQ(Snapshot(home.Root().path()), before);
      } else {
        EXPECT_EQ(next.code, kOpened);
        EXPECT_EQ(next.out.count("box: "), 0) << next.out.constData();
        EXPECT_TRUE(NoneOrRegular(laid));
        EXPECT_TRUE(NoneOrRegular(lock));
        EXPECT_TRUE(QFileInfo(QDir(home.Product()).filePath("templates")).isDir());
      }
    }
  }
}

// In a folder the program cannot write, what stands at the lock's name cannot be removed,
// and nothing can be written there that a lock would guard: the start goes on without it.
TEST(FolderOwner, InAFolderItCannotWriteTheStartGoesOnWithoutTheLock) {
  for (const Laid kind : {Laid::Pipe, Laid::Folder}) {
    SCOPED_TRACE(kind == Laid::Pipe ? "a pipe" : "a folder");
    TestSupport::ScopedDataHome home;
    const ChildResult first = RunChild("FolderOwnerStart", home.Root().path());  // lays the tree
    ASSERT_EQ(first.code, kOpened) << first.out.constData();
    const QString lock = QDir(home.Product()).filePath(kFolderLockName);
    Lay(kind, lock, QString());
    QDirIterator it(home.Root().path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    bool given = TestSupport::GiveToUnprivileged(QFile::encodeName(home.Root().path()).constData());
    while (given && it.hasNext()) given = TestSupport::GiveToUnprivileged(QFile::encodeName(it.next()).constData());
    if (!given) GTEST_SKIP() << "the data folder cannot be given to an unprivileged user";
    const QByteArray product = QFile::encodeName(home.Product());
    ASSERT_EQ(::chmod(product.constData(), 0500), 0);

    const ChildResult next = RunChild("FolderOwnerUnprivilegedStart", home.Root().path());
    ::chmod(product.constData(), 0700);  // for the clean-up
    EXPECT_FALSE(next.crashed);
    EXPECT_EQ(next.code, kOpened) << next.out.constData();
    EXPECT_FALSE(next.out.contains("already running")) << next.out.constData();
    EXPECT_FALSE(next.out.contains("cannot be locked")) << next.out.constData();
    struct stat info {};
    ASSERT_EQ(::lstat(QFile::encodeName(lock).constData(), &info), 0);
    EXPECT_TRUE(kind == Laid::Pipe ? S_ISFIFO(info.st_mode) : S_ISDIR(info.st_mode));
  }
}

// The owner's own lock is no file of the folder to the loaders: starts of this process
// keep going, and nothing lists, clears or sets it aside.
TEST(FolderOwner, TheOwnersLockIsLeftToItself) {
  TestSupport::ScopedDataHome home;
  TestSupport::ScopedScriptedUi ui;
  {
    AppContext app;
    app.Event_Open();
  }
  AppContext again;
  again.Event_Open();
  EXPECT_TRUE(ui->messages.empty());
  const QDir product(home.Product());
  EXPECT_TRUE(QFileInfo::exists(product.filePath(kFolderLockName)));
  EXPECT_EQ(WholeFile::RemoveInterruptedSaves(home.Product()), 0);
  EXPECT_TRUE(QFileInfo::exists(product.filePath(kFolderLockName)));
  EXPECT_TRUE(product.entryList({"*.bad*"}, QDir::AllEntries | QDir::Hidden).isEmpty());
  struct stat info {};
  ASSERT_EQ(::stat(QFile::encodeName(product.filePath(kFolderLockName)).constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

namespace {

constexpr rlim_t kFileSizeLimit = 1 << 20;
constexpr rlim_t kSmallFileSizeLimit = 8 * 1024;  // less than a new catalogue needs

// A start under a file-size limit, the file-size signal as a fresh process has it, then a
// change of settings that pads settings.dat past the limit.
int OverLimitSave(rlim_t bytes) {
  std::signal(SIGXFSZ, SIG_DFL);
  Platform::IgnoreFileSizeSignal();
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = bytes;
  setrlimit(RLIMIT_FSIZE, &limit);
  TestSupport::ScopedScriptedUi ui;
  if (!App::Open()) return kNotOpened;
  App::Get().Settings().Set("Padding", std::string(2 * bytes, 'x'));
  const bool saved = App::Get().SaveReported(&AppContext::SaveSettings);
  PrintBoxes(*ui);
  std::printf("saved %d, still running\n", saved ? 1 : 0);
  std::fflush(stdout);
  return kOpened;
}
const TestSupport::ChildEntry kOverLimitSaveChild("OverLimitSave", [] { return OverLimitSave(kFileSizeLimit); });
const TestSupport::ChildEntry kOverSmallLimitSaveChild("OverSmallLimitSave",
                                                       [] { return OverLimitSave(kSmallFileSizeLimit); });

}  // namespace

TEST(FileSizeLimit, AWritePastTheLimitIsReportedAndTheProgramGoesOn) {
  TestSupport::ScopedDataHome home;
  WriteFile(QDir(home.Product()).filePath("settings.dat"), R"({"Kept":1})");
  const ChildResult child = RunChild("OverLimitSave", home.Root().path());
  EXPECT_FALSE(child.crashed);
  EXPECT_EQ(child.code, kOpened) << child.out.constData();
  EXPECT_TRUE(child.out.contains("box: File Error | The following file could not be written:")) << child.out.constData();
  EXPECT_TRUE(child.out.contains("settings.dat")) << child.out.constData();
  EXPECT_TRUE(child.out.contains("saved 0, still running"));
  EXPECT_EQ(ReadFile(QDir(home.Product()).filePath("settings.dat")), R"({"Kept":1})");
}

// On an empty folder under a limit too small for the catalogue's schema, the start names the
// catalogue's file in its "Database error: " box and goes on.
TEST(FileSizeLimit, ACatalogueThatCannotBeMadeIsNamedAndTheProgramGoesOn) {
  TestSupport::ScopedDataHome home;
  const QString catalogue = QDir::toNativeSeparators(QDir(home.Product()).filePath("data/securities.db"));
  const ChildResult child = RunChild("OverSmallLimitSave", home.Root().path());
  EXPECT_FALSE(child.crashed);
  EXPECT_EQ(child.code, kOpened) << child.out.constData();
  EXPECT_EQ(child.out.count("box:  | Database error: "), 1) << child.out.constData();
  EXPECT_TRUE(child.out.contains("box:  | Database error: disk I/O error (" + catalogue.toUtf8() + ") | "))
      << child.out.constData();
  EXPECT_TRUE(child.out.contains("saved 0, still running"));
}
