// One process at a time owns the data folder: whoever holds the kernel's lock on its lock
// file. A second copy of the program says so and touches nothing there; a lock that no
// process holds is taken over, whatever the file says or how large it is; what stands at the
// lock's names and is no lock file is removed, or named when it cannot be. And a write past
// the process's file-size limit is reported, not the end of the program.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <fcntl.h>
#include <linux/fs.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <utime.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <unistd.h>
#include <utility>

#include "app/app.h"
#include "app/app_context.h"
#include "data_home.h"
#include "platform/folder_lock.h"
#include "platform/folder_lock_table.h"
#include "platform/folders.h"
#include "platform/process.h"
#include "store/whole_file.h"
#include "support/base/bounded_child.h"
#include "support/base/child_entry.h"
#include "support/base/killed_child.h"
#include "support/base/scripted_ui.h"
#include "support/base/special_entries.h"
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

// The lock file as the owner left it while it runs: "lock=<owner's uid> <mode, octal> <first
// line>", and this process's id as "pid".
void PrintLock() {
  const QString lock = QDir(Platform::ProductFolderPath()).filePath(kFolderLockName);
  struct stat info {};
  if (::lstat(QFile::encodeName(lock).constData(), &info) != 0 || !S_ISREG(info.st_mode)) return;
  const QByteArray text = ReadFile(lock);
  TestSupport::ReportLine("lock", QStringLiteral("%1 %2 %3")
                                      .arg(info.st_uid)
                                      .arg(info.st_mode & 07777, 0, 8)
                                      .arg(QString::fromUtf8(text.left(text.indexOf('\n')))));
  TestSupport::ReportLine("pid", QString::number(::getpid()));
}

// A start of the program as main runs it, then its peak memory ("peak"). A read without end
// fails at the address-space bound, not at the machine's memory.
int StartChild() {
  TestSupport::LimitAddressSpace();
  TestSupport::ScopedScriptedUi ui;
  const bool opened = App::Open();
  PrintBoxes(*ui);
  if (opened) PrintLock();
  TestSupport::ReportPeakMemory();
  return opened ? kOpened : kNotOpened;
}
const TestSupport::ChildEntry kStartChild("FolderOwnerStart", &StartChild);

// The same start as a user whom the folder's modes bind.
int UnprivilegedStartChild() {
  if (!TestSupport::DropToUnprivileged()) return 4;
  return StartChild();
}
const TestSupport::ChildEntry kUnprivilegedStartChild("FolderOwnerUnprivilegedStart", &UnprivilegedStartChild);

// The entry that a start as another user leaves to the superuser, by the variable's path.
constexpr const char* kKeptRootsVariable = "QUORVANT_TEST_KEPT_ROOTS";

// The same start, run as the superuser, as a user that owns nothing on the machine but the
// data folder given to it, all but the entry the variable names. Run as any other user, the
// start is that user's own.
int OtherUserStartChild() {
  if (geteuid() == 0) {
    const uid_t id = TestSupport::UnusedId();
    const QByteArray kept = qgetenv(kKeptRootsVariable);
    if (!TestSupport::GiveTree(qgetenv("XDG_DATA_HOME").constData(), id, static_cast<gid_t>(id))) return 4;
    if (!kept.isEmpty() && ::lchown(kept.constData(), 0, 0) != 0) return 4;
    if (!TestSupport::DropTo(id)) return 4;
  }
  return StartChild();
}
const TestSupport::ChildEntry kOtherUserStartChild("FolderOwnerOtherUserStart", &OtherUserStartChild);

// A start that then stays, owning the folder, until it is killed.
int HoldChild() {
  TestSupport::ScopedScriptedUi ui;
  if (!App::Open()) {
    PrintBoxes(*ui);
    return kNotOpened;
  }
  std::puts("holding");
  std::fflush(stdout);
  for (;;) ::pause();
}
const TestSupport::ChildEntry kHoldChild("FolderOwnerHold", &HoldChild);

struct ChildResult {
  int code = -1;
  bool crashed = false;
  QByteArray out;
  TestSupport::ChildRun run;
};

QProcessEnvironment Environment(const char* entry, const QString& home) {
  QProcessEnvironment env = TestSupport::ChildEnvironment(entry);
  env.insert("XDG_DATA_HOME", home);
  return env;
}

ChildResult RunChild(const char* entry, const QString& home) {
  const TestSupport::ChildRun run = TestSupport::RunBoundedChild(entry, home);
  EXPECT_TRUE(run.ended) << entry << " did not end";
  return {run.exitCode, run.ended && run.exitCode == -1, run.lines.join('\n').toUtf8(), run};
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

// What a row lays at a name of the lock. Whatever a link there points to is made in the
// test's own folder, but for the null device of a user who may make no device: that user
// cannot remove the system's /dev/null either (TestSupport::DeviceToLinkTo).
enum class Laid { Pipe, Socket, Device, LinkToDevice, LinkToFile, DanglingLink, Folder };

// The regular file out of the data folder that a link may point to, and the device.
QString Outside(const QDir& root) { return root.filePath("outside.txt"); }
// The device, as TestSupport::DeviceToLinkTo makes or names it; asked here without making one.
QString OutsideDevice(const QDir& root) {
  return geteuid() == 0 ? root.filePath("null-device") : QStringLiteral("/dev/null");
}

// False, with a note, when this user or the folder's path does not allow what the row lays.
bool Lay(Laid kind, const QString& path, const QDir& root) {
  const QByteArray name = QFile::encodeName(path);
  const auto note = [](const char* why) {
    std::printf("note: row not laid, %s\n", why);
    return false;
  };
  switch (kind) {
    case Laid::Pipe:
      EXPECT_TRUE(TestSupport::MakeFifo(path));
      break;
    case Laid::Socket:
      if (name.size() >= 108) return note("the temporary folder's path is too long for a socket");
      EXPECT_TRUE(TestSupport::MakeSocket(path));
      break;
    case Laid::Device:
      // Only the superuser makes a device, and a container may refuse even that.
      if (!TestSupport::MakeNullDevice(path)) return note("this user may not make a device");
      break;
    case Laid::LinkToDevice:
      if (TestSupport::DeviceToLinkTo(root.path()) != OutsideDevice(root)) return note("this user may not make a device");
      EXPECT_EQ(::symlink(QFile::encodeName(OutsideDevice(root)).constData(), name.constData()), 0);
      break;
    case Laid::LinkToFile:
      EXPECT_EQ(::symlink(QFile::encodeName(Outside(root)).constData(), name.constData()), 0);
      break;
    case Laid::DanglingLink:
      EXPECT_EQ(::symlink(QFile::encodeName(Outside(root) + ".gone").constData(), name.constData()), 0);
      break;
    case Laid::Folder:
      EXPECT_TRUE(QDir().mkpath(path + "/inside"));
      break;
  }
  return true;
}

struct LaidCase {
  const char* name;
  Laid kind;
};
constexpr LaidCase kLaidCases[] = {{"a pipe", Laid::Pipe},
                                   {"a socket", Laid::Socket},
                                   {"a device", Laid::Device},
                                   {"a link to a device", Laid::LinkToDevice},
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

// The child held the lock as it ran: the lock file was its own, of mode 0600, and named it.
void ExpectOwnedBy(const ChildResult& child, uid_t user) {
  EXPECT_EQ(child.run.Value("lock"), QStringLiteral("%1 600 %2").arg(user).arg(child.run.Value("pid")))
      << child.out.constData();
}

// What a lock file says never decides who owns the folder: a lock left by a killed owner, a
// lock file that names no owner, or one copied from a folder whose owner runs is taken over
// without a word, and so is one beside a fresh leftover of the earlier versions' take-over.
TEST(FolderOwner, ALockThatNoRunningProcessHoldsIsTakenOver) {
  struct Case {
    const char* name;
    bool killedOwner;
    QByteArray lockText;  // laid when no owner ran
    QByteArray takeOverText;  // at quorvant.lock.rmlock, when given
  };
  // A lock file as a live owner writes it, copied with its folder: this test's own process
  // id, program and host.
  const QByteArray copied = QByteArray::number(::getpid()) + '\n' +
                            QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8() + '\n' +
                            QSysInfo::machineHostName().toUtf8() + '\n';
  for (const Case& c : {Case{"killed owner", true, {}, {}}, Case{"empty lock file", false, "", {}},
                        Case{"lock file of no owner", false, "not a lock\n", {}},
                        Case{"copied lock of a live owner", false, copied, {}},
                        Case{"killed owner, a fresh take-over lock beside", true, {}, "junk\n"}}) {
    SCOPED_TRACE(c.name);
    TestSupport::ScopedDataHome home;
    const QString lock = QDir(home.Product()).filePath(kFolderLockName);
    if (c.killedOwner) {
      Holder first(home.Root().path());
      first.Kill();
    } else {
      WriteFile(lock, c.lockText);
    }
    if (!c.takeOverText.isNull()) WriteFile(lock + ".rmlock", c.takeOverText);
    ASSERT_TRUE(QFileInfo::exists(lock));

    const ChildResult next = RunChild("FolderOwnerStart", home.Root().path());
    EXPECT_EQ(next.code, kOpened);
    EXPECT_EQ(next.out.count("box: "), 0) << next.out.constData();
    EXPECT_TRUE(QFileInfo(QDir(home.Product()).filePath("templates")).isDir());
    ExpectOwnedBy(next, ::geteuid());
    EXPECT_FALSE(QFileInfo::exists(lock + ".rmlock"));
  }
}

// A lock file found is never written: one that is another name of a file of the user's (a
// hard link) is taken over as a new file, and the user's file stays as it was.
TEST(FolderOwner, ALockFileFoundIsMadeAnewNeverWritten) {
  TestSupport::ScopedDataHome home;
  ASSERT_TRUE(QDir().mkpath(home.Product()));
  const QString lock = QDir(home.Product()).filePath(kFolderLockName);
  const QString mine = Outside(home.Root());
  WriteFile(mine, "a file of the user's\n");
  ASSERT_EQ(::link(QFile::encodeName(mine).constData(), QFile::encodeName(lock).constData()), 0);

  const ChildResult next = RunChild("FolderOwnerStart", home.Root().path());
  EXPECT_EQ(next.code, kOpened);
  EXPECT_EQ(next.out.count("box: "), 0) << next.out.constData();
  ExpectOwnedBy(next, ::geteuid());
  EXPECT_EQ(ReadFile(mine), "a file of the user's\n");
}

// A sparse file takes no disk and is made in an instant: at the lock's name, or at the
// earlier versions' take-over name beside a lock whose owner was killed, it is never read,
// and the start takes the lock at the memory of a start on an empty folder.
TEST(FolderOwner, ALargeFileAtALockNameIsNeverRead) {
  constexpr qint64 kSparse = qint64(64) << 20;
  qint64 emptyPeak = 0;
  {
    TestSupport::ScopedDataHome empty;
    const ChildResult start = RunChild("FolderOwnerStart", empty.Root().path());
    ASSERT_EQ(start.code, kOpened) << start.out.constData();
    emptyPeak = start.run.Value("peak").toLongLong();
  }
  for (const bool takeOverName : {false, true}) {
    SCOPED_TRACE(takeOverName ? "quorvant.lock.rmlock" : "quorvant.lock");
    TestSupport::ScopedDataHome home;
    const QString lock = QDir(home.Product()).filePath(kFolderLockName);
    if (takeOverName) {
      Holder first(home.Root().path());
      first.Kill();
    }
    const QString laid = takeOverName ? lock + ".rmlock" : lock;
    WriteFile(laid, "");
    ASSERT_TRUE(QFile::resize(laid, kSparse));

    const ChildResult next = RunChild("FolderOwnerStart", home.Root().path());
    EXPECT_EQ(next.code, kOpened);
    EXPECT_EQ(next.out.count("box: "), 0) << next.out.constData();
    ExpectOwnedBy(next, ::geteuid());
    EXPECT_FALSE(QFileInfo::exists(lock + ".rmlock"));
    if (!TestSupport::kPeaksMeasured) {
      std::printf("note: peak not held, %s\n", TestSupport::kPeaksNotMeasured);
      continue;
    }
    const qint64 peakKiB = next.run.Value("peak").toLongLong() - emptyPeak;
    EXPECT_LT(peakKiB, kSparse / 1024 / 4) << "a read of the file's bytes";
  }
}

// A lock file that this process's user cannot open, of mode 000 or another user's, is held
// or not as the kernel's table of locks says: held by another process, the start says that
// the program runs and touches nothing; held by none, the start takes the lock over. The
// holder is this test, which opened the file before its mode or owner shut the child out.
// Run as the superuser, whom modes do not bind, the child runs as a user of its own that owns
// the data folder; run as any other user, the child is that user, and the rows of a file of
// the superuser's are passed over.
TEST(FolderOwner, ALockThisUserCannotOpenIsJudgedByTheKernelsTable) {
  struct Case {
    const char* name;
    bool rootsFile;
    bool held;
  };
  const bool root = ::geteuid() == 0;
  const uid_t child = root ? TestSupport::UnusedId() : ::geteuid();
  for (const Case& c : {Case{"this user's, mode 000, held by none", false, false},
                        Case{"this user's, mode 000, held", false, true},
                        Case{"the superuser's, mode 0600, held by none", true, false},
                        Case{"the superuser's, mode 0600, held", true, true}}) {
    SCOPED_TRACE(c.name);
    if (c.rootsFile && !root) {
      std::printf("note: row passed over, only the superuser makes a file of the superuser's\n");
      continue;
    }
    TestSupport::ScopedDataHome home;
    const QString lock = QDir(home.Product()).filePath(kFolderLockName);
    WriteFile(lock, "4242\nQuorvant\nelsewhere\n");
    const int fd = ::open(QFile::encodeName(lock).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    if (c.held) {
      ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    }
    const auto before = Snapshot(home.Root().path());
    ASSERT_EQ(::chmod(QFile::encodeName(lock).constData(), c.rootsFile ? 0600 : 0), 0);
    qputenv(kKeptRootsVariable, c.rootsFile ? QFile::encodeName(lock) : QByteArray());

    const ChildResult next = RunChild("FolderOwnerOtherUserStart", home.Root().path());
    qunsetenv(kKeptRootsVariable);
    ::close(fd);
    EXPECT_FALSE(next.crashed);
    if (c.held) {
      EXPECT_EQ(next.code, kNotOpened);
      EXPECT_EQ(next.out.count("box: "), 1) << next.out.constData();
      EXPECT_TRUE(next.out.contains("Quorvant is already running with this data folder.")) << next.out.constData();
      ::chmod(QFile::encodeName(lock).constData(), 0600);  // for the snapshot's read
      EXPECT_EQ(Snapshot(home.Root().path()), before);
    } else {
      EXPECT_EQ(next.code, kOpened) << next.out.constData();
      EXPECT_EQ(next.out.count("box: "), 0) << next.out.constData();
      ExpectOwnedBy(next, child);
    }
  }
}

namespace {

constexpr int kNoMounts = 5;

// The child that lays two tmpfs in a mount namespace of its own, at "a" and "b" in its
// data home, which go with the namespace when it and its children end: on a, the lock of a
// superuser's copy gone, of mode 0600; on b, a file of the lock's inode number, whose flock
// it holds while a start as a user of its own runs on a. It reports "inode=1" when the table
// lists the flock by that inode, then what the start reported, and "start=<its exit code>".
int BesideAnotherTmpfsChild() {
  const QByteArray root = qgetenv("XDG_DATA_HOME");
  const QByteArray a = root + "/a", b = root + "/b";
  const auto skip = [](const QString& why) {
    TestSupport::ReportLine("skip", why);
    return kNoMounts;
  };
  const auto failed = [] { return QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno)); };
  if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    return skip("no mount namespace of its own" + failed());
  for (const QByteArray& at : {a, b})
    if (::mount("tmpfs", at.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "mode=0755") != 0)
      return skip("no tmpfs can be mounted" + failed());
  const QString lock = QString::fromLocal8Bit(a) + "/Halvorsk/Quorvant/" + kFolderLockName;
  WriteFile(lock, "4242\nQuorvant\nelsewhere\n");
  const QByteArray lockName = QFile::encodeName(lock);
  struct stat laid {};
  if (::chmod(lockName.constData(), 0600) != 0 || ::stat(lockName.constData(), &laid) != 0) return 4;
  int held = -1;
  for (int i = 0; held < 0 && i < 1000; ++i) {
    const QByteArray name = b + "/file" + QByteArray::number(i);
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0) return 4;
    if (info.st_ino == laid.st_ino) held = fd;
    else ::close(fd);
  }
  if (held < 0) return skip("this kernel gives the files of two tmpfs other numbers");
  if (::flock(held, LOCK_EX | LOCK_NB) != 0) return 4;
  TestSupport::ReportLine("inode", QString::number(Platform::HeldInLockTable(laid.st_dev, laid.st_ino, false) ==
                                                   Platform::LockTable::Held));
  qputenv(kKeptRootsVariable, lockName);
  const TestSupport::ChildRun start =
      TestSupport::RunBoundedChild("FolderOwnerOtherUserStart", QString::fromLocal8Bit(a));
  for (const QString& line : start.lines) std::printf("%s\n", line.toUtf8().constData());
  TestSupport::ReportLine("start", QString::number(start.ended ? start.exitCode : -1));
  ::close(held);
  ::umount2(a.constData(), MNT_DETACH);
  ::umount2(b.constData(), MNT_DETACH);
  return 0;
}
const TestSupport::ChildEntry kBesideAnotherTmpfsChild("FolderOwnerBesideAnotherTmpfs", &BesideAnotherTmpfsChild);

}  // namespace

// Two tmpfs number their files alike: a stale lock of the superuser's on one is taken over
// by a start as another user while a process holds an flock on the file of the same number
// on the other, for the kernel's table names the file's device there.
TEST(FolderOwner, ALockOfTheSameInodeOnAnotherTmpfsHoldsNothing) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser mounts a tmpfs and lays a lock of the superuser's";
  TestSupport::ScopedDataHome home;
  const QDir root = home.Root();
  // The start, as a user of its own, reaches its data folder through the test's.
  for (QString above = QFileInfo(root.path()).absolutePath();; above = QFileInfo(above).absolutePath()) {
    struct stat info {};
    if (::stat(QFile::encodeName(above).constData(), &info) != 0 || !(info.st_mode & S_IXOTH))
      GTEST_SKIP() << "the temporary folder lies in " << above.toStdString() << ", closed to other users";
    if (above == QStringLiteral("/")) break;
  }
  ASSERT_TRUE(root.mkpath("a") && root.mkpath("b"));
  ASSERT_EQ(::chmod(QFile::encodeName(root.path()).constData(), 0711), 0);

  const ChildResult child = RunChild("FolderOwnerBesideAnotherTmpfs", root.path());
  if (child.code == kNoMounts) GTEST_SKIP() << child.run.Value("skip").toStdString();
  ASSERT_EQ(child.code, 0) << child.out.constData();
  EXPECT_EQ(child.run.Value("inode"), "1") << "the table lists no lock of the lock's inode number";
  EXPECT_EQ(child.run.Value("start"), QString::number(kOpened)) << child.out.constData();
  EXPECT_EQ(child.out.count("box: "), 0) << child.out.constData();
  ExpectOwnedBy(child, TestSupport::UnusedId());
  EXPECT_FALSE(ReadFile("/proc/self/mountinfo").contains(QFile::encodeName(root.path()))) << "a mount was left";
}

// A file flag (immutable, append-only) set for the guard's life, and cleared when it ends.
class ScopedFileFlag {
 public:
  ScopedFileFlag(const QString& path, int flag)
      : mFd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC)), mFlag(flag) {
    int flags = 0;
    if (mFd >= 0 && ::ioctl(mFd, FS_IOC_GETFLAGS, &flags) == 0) {
      flags |= flag;
      mSet = ::ioctl(mFd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    mError = mSet ? 0 : errno;
  }
  ~ScopedFileFlag() {
    int flags = 0;
    if (mSet && ::ioctl(mFd, FS_IOC_GETFLAGS, &flags) == 0) {
      flags &= ~mFlag;
      ::ioctl(mFd, FS_IOC_SETFLAGS, &flags);
    }
    if (mFd >= 0) ::close(mFd);
  }
  ScopedFileFlag(const ScopedFileFlag&) = delete;
  ScopedFileFlag& operator=(const ScopedFileFlag&) = delete;
  bool IsSet() const { return mSet; }
  int Error() const { return mError; }

 private:
  int mFd;
  int mFlag;
  bool mSet = false;
  int mError = 0;
};

// An immutable or append-only lock file can be opened only for reading and cannot be
// removed: a start locks it as it stands, and a second copy is told that the program runs.
TEST(FolderOwner, AnImmutableOrAppendOnlyLockIsHeldAsItStands) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser sets a file immutable or append-only";
  const QByteArray text = "4242\nQuorvant\nelsewhere\n";
  for (const auto& [name, flag] : {std::pair("immutable", FS_IMMUTABLE_FL), std::pair("append-only", FS_APPEND_FL)}) {
    SCOPED_TRACE(name);
    TestSupport::ScopedDataHome home;
    const QString lock = QDir(home.Product()).filePath(kFolderLockName);
    WriteFile(lock, text);
    const ScopedFileFlag flagged(lock, flag);
    if (!flagged.IsSet())
      GTEST_SKIP() << "the temporary folder's file system keeps no " << name
                   << " flag: " << std::strerror(flagged.Error());
    {
      Holder first(home.Root().path());
      const ChildResult second = RunChild("FolderOwnerStart", home.Root().path());
      EXPECT_EQ(second.code, kNotOpened);
      EXPECT_EQ(second.out.count("box: "), 1) << second.out.constData();
      EXPECT_TRUE(second.out.contains("Quorvant is already running with this data folder.")) << second.out.constData();
    }
    EXPECT_EQ(ReadFile(lock), text);
  }
}

namespace {

// The box of a start that meets a lock file it can neither open nor remove, up to the file.
QByteArray UnopenableBox(const QString& lock) {
  return "box: Quorvant | The data folder cannot be locked: its lock file can be neither opened nor removed, "
         "though no process holds it:||" +
         QDir::toNativeSeparators(lock).toUtf8() + "||Remove the file as its owner or as the superuser";
}

// A start as a user of its own, run as the superuser, in a tree the test gave that user.
int DroppedStartChild() {
  if (!TestSupport::DropTo(TestSupport::UnusedId())) return 4;
  return StartChild();
}
const TestSupport::ChildEntry kDroppedStartChild("FolderOwnerDroppedStart", &DroppedStartChild);

// Writes text to a file of /proc/self.
bool WriteProc(const char* name, const QByteArray& text) {
  QFile file(QStringLiteral("/proc/self/") + QLatin1String(name));
  return file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && file.write(text) == text.size();
}

// A start, by any user, on a lock file that is a mount point (which no unlink removes) of
// a file of mode 000: in a user and mount namespace of its own, whose mounts go with it, as
// its superuser with no capability, whom the file's mode binds. The data home holds
// "sealed", the file mounted.
int BusyLockStartChild() {
  const uid_t uid = ::geteuid();
  const gid_t gid = ::getegid();
  const auto skip = [](const char* step) {
    TestSupport::ReportLine("skip", QStringLiteral("%1: %2").arg(QLatin1String(step),
                                                                QString::fromLocal8Bit(std::strerror(errno))));
    return kNoMounts;
  };
  if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return skip("no user and mount namespace of its own");
  if (!WriteProc("setgroups", "deny") || !WriteProc("uid_map", "0 " + QByteArray::number(uid) + " 1") ||
      !WriteProc("gid_map", "0 " + QByteArray::number(gid) + " 1"))
    return skip("no identity in the namespace");
  const QByteArray root = qgetenv("XDG_DATA_HOME");
  const QByteArray lock = root + "/Halvorsk/Quorvant/" + kFolderLockName.toUtf8();
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      ::mount((root + "/sealed").constData(), lock.constData(), nullptr, MS_BIND, nullptr) != 0)
    return skip("no bind mount");
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct none[_LINUX_CAPABILITY_U32S_3]{};
  if (::syscall(SYS_capset, &header, none) != 0) return 4;
  return StartChild();
}
const TestSupport::ChildEntry kBusyLockStartChild("FolderOwnerBusyLockStart", &BusyLockStartChild);

}  // namespace

// An immutable or append-only lock file that the start, as a user whom modes bind, cannot
// open either (of mode 000, or the superuser's of mode 0600) can be neither held nor made
// anew: its box names it as the lock file it is and says what to do, and the start ends,
// touching nothing. The flag is set by the superuser and cleared when the row ends.
TEST(FolderOwner, ALockThatCanBeNeitherOpenedNorRemovedIsNamedAsALockFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser sets a file immutable or append-only";
  const uid_t child = TestSupport::UnusedId();
  struct Case {
    const char* name;
    int flag;
    bool rootsFile;  // else the child's, of mode 000
  };
  for (const Case& c : {Case{"immutable, of mode 000", FS_IMMUTABLE_FL, false},
                        Case{"immutable, the superuser's", FS_IMMUTABLE_FL, true},
                        Case{"append-only, of mode 000", FS_APPEND_FL, false},
                        Case{"append-only, the superuser's", FS_APPEND_FL, true}}) {
    SCOPED_TRACE(c.name);
    TestSupport::ScopedDataHome home;
    const QString lock = QDir(home.Product()).filePath(kFolderLockName);
    WriteFile(lock, "4242\nQuorvant\nelsewhere\n");
    const QByteArray lockName = QFile::encodeName(lock);
    ASSERT_TRUE(TestSupport::GiveTree(QFile::encodeName(home.Root().path()).constData(), child, child));
    if (c.rootsFile) {
      ASSERT_EQ(::lchown(lockName.constData(), 0, 0), 0);
    }
    ASSERT_EQ(::chmod(lockName.constData(), c.rootsFile ? 0600 : 0), 0);
    const ScopedFileFlag flagged(lock, c.flag);
    if (!flagged.IsSet())
      GTEST_SKIP() << "the temporary folder's file system keeps no such flag: " << std::strerror(flagged.Error());
    const auto before = Snapshot(home.Root().path());

    const ChildResult next = RunChild("FolderOwnerDroppedStart", home.Root().path());
    EXPECT_FALSE(next.crashed);
    EXPECT_EQ(next.code, kNotOpened) << next.out.constData();
    EXPECT_EQ(next.out.count("box: "), 1) << next.out.constData();
    EXPECT_TRUE(next.out.contains(UnopenableBox(lock))) << next.out.constData();
    EXPECT_EQ(Snapshot(home.Root().path()), before);
  }
}

// The same for any user, on a lock file that is a mount point of a file of mode 000, in a
// namespace of the start's own.
TEST(FolderOwner, ALockMountedOverIsNamedAsALockFileForAnyUser) {
  TestSupport::ScopedDataHome home;
  const QString lock = QDir(home.Product()).filePath(kFolderLockName);
  const QString sealed = home.Root().filePath("sealed");
  WriteFile(lock, "");
  WriteFile(sealed, "4242\nQuorvant\nelsewhere\n");
  ASSERT_EQ(::chmod(QFile::encodeName(sealed).constData(), 0), 0);
  const auto before = Snapshot(home.Root().path());

  const ChildResult next = RunChild("FolderOwnerBusyLockStart", home.Root().path());
  if (next.code == kNoMounts) GTEST_SKIP() << next.run.Value("skip").toStdString();
  EXPECT_FALSE(next.crashed);
  EXPECT_EQ(next.code, kNotOpened) << next.out.constData();
  EXPECT_EQ(next.out.count("box: "), 1) << next.out.constData();
  EXPECT_TRUE(next.out.contains(UnopenableBox(lock))) << next.out.constData();
  EXPECT_EQ(Snapshot(home.Root().path()), before);
  EXPECT_FALSE(ReadFile("/proc/self/mountinfo").contains(QFile::encodeName(lock))) << "a mount was left";
}

// Ten copies started at once on one folder, empty or with what a start must clear at the
// lock's name, give one owner; every other copy says that the program runs.
TEST(FolderOwner, CopiesStartedAtOnceGiveOneOwner) {
  constexpr int kCopies = 10;
  enum class At { Nothing, Pipe, OwnerlessLock };
  struct Case {
    const char* name;
    At at;
  };
  for (const Case& c : {Case{"an empty folder", At::Nothing}, Case{"a pipe at the lock's name", At::Pipe},
                        Case{"a lock of no owner", At::OwnerlessLock}}) {
    SCOPED_TRACE(c.name);
    TestSupport::ScopedDataHome home;
    ASSERT_TRUE(QDir().mkpath(home.Product()));
    const QString lock = QDir(home.Product()).filePath(kFolderLockName);
    if (c.at == At::Pipe) {
      ASSERT_TRUE(TestSupport::MakeFifo(lock));
    } else if (c.at == At::OwnerlessLock) {
      WriteFile(lock, "");
    }
    std::vector<std::unique_ptr<TestSupport::KilledChild>> copies;
    std::vector<TestSupport::KilledChild*> all;
    for (int i = 0; i < kCopies; ++i) {
      copies.push_back(std::make_unique<TestSupport::KilledChild>());
      all.push_back(copies.back().get());
    }
    for (TestSupport::KilledChild* copy : all) copy->Start(Environment("FolderOwnerHold", home.Root().path()), "holding");
    // A holder stays until it is killed; every other copy ends.
    const auto settled = [&] {
      return std::all_of(all.begin(), all.end(), [](const TestSupport::KilledChild* c) {
        return c->done || c->Printed("holding");
      });
    };
    EXPECT_TRUE(QTest::qWaitFor(settled, 60000));
    const auto holders = std::count_if(all.begin(), all.end(), [](const auto* c) { return c->Printed("holding"); });
    const auto told = std::count_if(all.begin(), all.end(), [](const auto* c) {
      return c->done && c->Printed("box: Quorvant | Quorvant is already running with this data folder.");
    });
    EXPECT_EQ(holders, 1);
    EXPECT_EQ(told, kCopies - 1);
    for (TestSupport::KilledChild* copy : all) copy->process.kill();
    TestSupport::WaitForAll(all);
  }
}

// A pipe, socket, device or link at the lock's name, or at the earlier versions' take-over
// name beside a lock whose owner is gone, is removed (never what a link points to) and the
// start goes on. A folder at the lock's name cannot be removed: its box names it and the
// start ends, touching nothing; one at the take-over name stays, and the start goes on.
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
      const QString outside = Outside(home.Root());
      WriteFile(outside, "not the lock of anyone\n");
      if (!Lay(c.kind, laid, home.Root())) continue;
      const bool blocks = c.kind == Laid::Folder && !besideDeadOwner;
      const auto before = blocks ? Snapshot(home.Root().path()) : std::map<QString, QByteArray>();

      const ChildResult next = RunChild("FolderOwnerStart", home.Root().path());
      EXPECT_FALSE(next.crashed);
      EXPECT_EQ(ReadFile(outside), "not the lock of anyone\n");
      if (c.kind == Laid::LinkToDevice) {
        EXPECT_EQ(TestSupport::EntryKind(OutsideDevice(home.Root())), S_IFCHR);
      }
      if (blocks) {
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
        ExpectOwnedBy(next, ::geteuid());
        if (c.kind == Laid::Folder) EXPECT_TRUE(QFileInfo(laid + "/inside").isDir());
        else EXPECT_TRUE(NoneOrRegular(laid));
        EXPECT_TRUE(NoneOrRegular(lock));
        EXPECT_TRUE(QFileInfo(QDir(home.Product()).filePath("templates")).isDir());
      }
    }
  }
}

// With a live owner, nothing at the earlier versions' take-over name changes what a second
// copy says: the program runs.
TEST(FolderOwner, ALiveOwnerIsToldWhateverStandsAtTheTakeOverName) {
  for (const bool folder : {true, false}) {
    SCOPED_TRACE(folder ? "a folder" : "a fresh junk file");
    TestSupport::ScopedDataHome home;
    Holder first(home.Root().path());
    const QString laid = QDir(home.Product()).filePath(kFolderLockName) + ".rmlock";
    if (folder) {
      ASSERT_TRUE(QDir().mkpath(laid + "/inside"));
    } else {
      WriteFile(laid, "junk\n");
    }
    const auto before = Snapshot(home.Root().path());

    const ChildResult second = RunChild("FolderOwnerStart", home.Root().path());
    EXPECT_EQ(second.code, kNotOpened);
    EXPECT_EQ(second.out.count("box: "), 1) << second.out.constData();
    EXPECT_TRUE(second.out.contains("Quorvant is already running with this data folder.")) << second.out.constData();
    EXPECT_EQ(Snapshot(home.Root().path()), before);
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
    ASSERT_TRUE(Lay(kind, lock, home.Root()));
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
