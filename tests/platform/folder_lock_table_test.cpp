// The kernel's table of locks as the data folder's lock reads it: a line counts for a lock
// file when it names the file's inode, and its device where the table shows the device stat
// gives; a waiting process holds nothing, and an overlong line is passed over.
#include "platform/folder_lock_table.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <set>
#include <optional>
#include <ostream>
#include <string>

using Platform::LockTable;

namespace Platform {
void PrintTo(LockTable table, std::ostream* out) {
  *out << (table == LockTable::Held ? "Held" : table == LockTable::Free ? "Free" : "Unknown");
}
}  // namespace Platform

namespace {

constexpr ino_t kInode = 10955825;
const dev_t kDevice = makedev(0xfe, 0x00);  // "fe:00" in the table

QByteArray Line(const char* device, const char* inode = "10955825") {
  return QByteArray("1: FLOCK  ADVISORY  WRITE 4242 ") + device + ':' + inode + " 0 EOF\n";
}

// The table's text in a descriptor of its own, read from its start.
class TableText {
 public:
  explicit TableText(const QByteArray& text) : mFd(::memfd_create("locks", MFD_CLOEXEC)) {
    EXPECT_GE(mFd, 0);
    EXPECT_EQ(::write(mFd, text.constData(), static_cast<size_t>(text.size())), text.size());
    EXPECT_EQ(::lseek(mFd, 0, SEEK_SET), 0);
  }
  ~TableText() { ::close(mFd); }
  int Get() const { return mFd; }

 private:
  int mFd;
};

// A lookup that can read no process's name: no line is passed over for its process.
std::optional<std::string> NoComm(pid_t) { return std::nullopt; }
// A lookup for which every process is there (the table's ids are made up).
bool NoneGone(pid_t) { return false; }

// A line that the reader's 8 KiB buffer cannot hold, that names the file at its start.
QByteArray Overlong() { return Line("fe:00").chopped(1) + QByteArray(20000, ' ') + "x\n"; }

// Lines of other files, bytes long all told.
QByteArray OtherLines(int bytes) {
  QByteArray text;
  for (int i = 0; text.size() < bytes; ++i) text += Line("00:2d", std::to_string(100000 + i).c_str());
  return text;
}

}  // namespace

TEST(FolderLockTable, ALineCountsForTheFileOfItsInodeOnItsDevice) {
  struct Case {
    const char* name;
    QByteArray text;
    LockTable devicesCount;
    LockTable inodeAlone;
  };
  const QByteArray waiting = "1: -> FLOCK  ADVISORY  WRITE 4243 fe:00:10955825 0 EOF\n";
  // Lines that leave the holder's line across the end of the buffer's first read.
  QByteArray across = OtherLines(8000);
  across += QByteArray(8192 - 20 - across.size() - 1, ' ') + '\n';
  const Case cases[] = {
      {"an empty table", "", LockTable::Free, LockTable::Free},
      {"on the device", Line("fe:00"), LockTable::Held, LockTable::Held},
      {"on the device, the last line without its end", Line("fe:00").chopped(1), LockTable::Held, LockTable::Held},
      {"the same inode on another file system", Line("00:2d"), LockTable::Free, LockTable::Held},
      {"the same inode on another minor", Line("fe:01"), LockTable::Free, LockTable::Held},
      {"another inode whose digits begin with this one's", Line("fe:00", "109558251"), LockTable::Free,
       LockTable::Free},
      {"a POSIX lock and an open-file lock",
       "1: POSIX  ADVISORY  READ 77 00:2d:5 0 EOF\n2: OFDLCK ADVISORY  WRITE -1 fe:00:10955825 0 EOF\n",
       LockTable::Held, LockTable::Held},
      {"only a process that waits for it", Line("00:2d", "5") + waiting, LockTable::Free, LockTable::Free},
      {"a waiting process under its holder", Line("fe:00") + waiting, LockTable::Held, LockTable::Held},
      {"an overlong line that names it", Overlong() + Line("00:2d", "5"), LockTable::Free, LockTable::Free},
      {"an overlong line, then the holder", Overlong() + Line("fe:00"), LockTable::Held, LockTable::Held},
      {"the holder's line across the first read", across + Line("fe:00"), LockTable::Held, LockTable::Held},
      {"many lines of other files", OtherLines(40000), LockTable::Free, LockTable::Free},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool devicesCount : {true, false}) {
      SCOPED_TRACE(devicesCount ? "devices count" : "the inode alone");
      const TableText table(c.text);
      EXPECT_EQ(Platform::ReadLockTable(table.Get(), kDevice, kInode, devicesCount, NoComm, NoneGone),
                devicesCount ? c.devicesCount : c.inodeAlone);
    }
  }
}

// Matched by the inode alone, a line counts only when its process could be a copy of this
// program: its name is this process's, or either name cannot be read. Where the device
// counts, the device alone decides.
TEST(FolderLockTable, ByTheInodeAloneOnlyAProcessOfThisProgramsNameHolds) {
  struct Case {
    const char* name;
    QByteArray text;
    std::map<pid_t, std::string> names;  // without this process's own: "quorvant"
    bool ownUnread;
    LockTable inodeAlone;
  };
  // The lock's inode on another file system, by process 4242.
  const QByteArray elsewhere = Line("00:2d");
  const QByteArray byOther = "1: FLOCK  ADVISORY  WRITE 77 fe:00:10955825 0 EOF\n";
  const Case cases[] = {
      {"another program's", elsewhere, {{4242, "btrfs-cleaner"}}, false, LockTable::Free},
      {"this program's", elsewhere, {{4242, "quorvant"}}, false, LockTable::Held},
      {"a process whose name cannot be read", elsewhere, {}, false, LockTable::Held},
      {"another program's, this one's own name unread", elsewhere, {{4242, "btrfs-cleaner"}}, true, LockTable::Held},
      {"a name that only begins with this one's", elsewhere, {{4242, "quorvant2"}}, false, LockTable::Free},
      {"an open-file lock, of no process", "1: OFDLCK ADVISORY  WRITE -1 00:2d:10955825 0 EOF\n", {}, false,
       LockTable::Held},
      {"another program's, then this program's", elsewhere + byOther, {{4242, "sshd"}, {77, "quorvant"}}, false,
       LockTable::Held},
      {"two other programs'", elsewhere + byOther, {{4242, "sshd"}, {77, "cron"}}, false, LockTable::Free},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::map<pid_t, std::string> names = c.names;
    if (!c.ownUnread) names[::getpid()] = "quorvant";
    const auto lookup = [&names](pid_t pid) -> std::optional<std::string> {
      const auto it = names.find(pid);
      return it == names.end() ? std::nullopt : std::optional(it->second);
    };
    for (const bool devicesCount : {true, false}) {
      SCOPED_TRACE(devicesCount ? "devices count" : "the inode alone");
      const TableText table(c.text);
      // On the device fe:00, only the lines on it hold.
      const LockTable onDevice = c.text.contains(" fe:00:") ? LockTable::Held : LockTable::Free;
      EXPECT_EQ(Platform::ReadLockTable(table.Get(), kDevice, kInode, devicesCount, lookup, NoneGone),
                devicesCount ? onDevice : c.inodeAlone);
    }
  }
}

// A line whose process id no process has is a lock that a process it started keeps, no
// copy of this program's (whose lock descriptor an exec closes): it counts for nothing, on
// the device as by the inode alone. A holder whose name cannot be read for another cause
// (hidden, another user's), an id of 0 (a process the table's namespace cannot name) and an
// open-file lock's -1 still hold.
TEST(FolderLockTable, AHolderWhoseProcessIsGoneHoldsNothing) {
  struct Case {
    const char* name;
    QByteArray text;
    std::set<pid_t> gone;
    LockTable table;
  };
  const QByteArray by4242 = Line("fe:00");
  const QByteArray by77 = "1: FLOCK  ADVISORY  WRITE 77 fe:00:10955825 0 EOF\n";
  const Case cases[] = {
      {"a holder that is gone", by4242, {4242}, LockTable::Free},
      {"a holder that is there, its name unread", by4242, {}, LockTable::Held},
      {"a gone holder, then one that is there", by4242 + by77, {4242}, LockTable::Held},
      {"two gone holders", by4242 + by77, {4242, 77}, LockTable::Free},
      {"an id of 0", "1: FLOCK  ADVISORY  WRITE 0 fe:00:10955825 0 EOF\n", {0}, LockTable::Held},
      {"an open-file lock, of no process", "1: OFDLCK ADVISORY  WRITE -1 fe:00:10955825 0 EOF\n", {-1},
       LockTable::Held},
      {"another file's holder that is gone", Line("fe:00", "5"), {4242}, LockTable::Free},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Asked only for an id the kernel could give a process.
    const auto gone = [&c](pid_t pid) {
      EXPECT_GT(pid, 0);
      return c.gone.count(pid) > 0;
    };
    for (const bool devicesCount : {true, false}) {
      SCOPED_TRACE(devicesCount ? "devices count" : "the inode alone");
      const TableText table(c.text);
      EXPECT_EQ(Platform::ReadLockTable(table.Get(), kDevice, kInode, devicesCount, NoComm, gone), c.table);
    }
  }
}

// The real lookup: this process is there, and so is process 1 (which a normal user may not
// signal); a child that ended and was reaped is gone; ids of 0 and below are never gone.
TEST(FolderLockTable, AProcessIsGoneWhenNoProcessHasItsId) {
  EXPECT_FALSE(Platform::ProcessGone(::getpid()));
  EXPECT_FALSE(Platform::ProcessGone(1));
  EXPECT_FALSE(Platform::ProcessGone(0));
  EXPECT_FALSE(Platform::ProcessGone(-1));
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) ::_exit(0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(Platform::ProcessGone(child));
}

// The real lookup reads this process's name, and none for an id that is no process.
TEST(FolderLockTable, AProcesssNameIsItsComm) {
  QFile comm("/proc/self/comm");
  ASSERT_TRUE(comm.open(QIODevice::ReadOnly));
  const std::string own = comm.readAll().trimmed().toStdString();
  EXPECT_EQ(Platform::ProcessComm(::getpid()), std::optional(own));
  EXPECT_EQ(Platform::ProcessComm(-1), std::nullopt);
  EXPECT_EQ(Platform::ProcessComm(0), std::nullopt);
}

TEST(FolderLockTable, ATableThatCannotBeReadRulesOutNoHolder) {
  QTemporaryDir dir;
  const int folder = ::open(QFile::encodeName(dir.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(folder, 0);
  EXPECT_EQ(Platform::ReadLockTable(folder, kDevice, kInode, true), LockTable::Unknown);
  ::close(folder);
}

namespace {

// Whether the kernel's table names a file of device fileDevice in the folder by the device
// stat gives, as the test knows it: on ext2/3/4, xfs and tmpfs both name the file system's
// own device, so where the file is on the folder's.
bool TableNamesTheStatDevice(int folder, dev_t fileDevice) {
  struct statfs system {};
  struct stat info {};
  EXPECT_EQ(::fstatfs(folder, &system), 0);
  EXPECT_EQ(::fstat(folder, &info), 0);
  const bool named = system.f_type == EXT4_SUPER_MAGIC || system.f_type == XFS_SUPER_MAGIC || system.f_type == TMPFS_MAGIC;
  return named && info.st_dev == fileDevice;
}

// A file of its own in a temporary folder, open for writing.
class OwnFile {
 public:
  OwnFile()
      : mFolder(::open(QFile::encodeName(mDir.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)),
        mFd(::open(QFile::encodeName(mDir.filePath("quorvant.lock")).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC,
                   0600)) {
    EXPECT_GE(mFolder, 0);
    EXPECT_GE(mFd, 0);
    EXPECT_EQ(::fstat(mFd, &mInfo), 0);
  }
  ~OwnFile() {
    ::close(mFd);
    ::close(mFolder);
  }
  int Folder() const { return mFolder; }
  int Get() const { return mFd; }
  const struct stat& Info() const { return mInfo; }
  QByteArray Path() const { return QFile::encodeName(mDir.filePath("quorvant.lock")); }

 private:
  QTemporaryDir mDir;
  int mFolder;
  int mFd;
  struct stat mInfo {};
};

}  // namespace

// This process's own flock is in the real table, on the device stat gives, while it holds
// it, wherever the folder's file system names that device in both.
TEST(FolderLockTable, ThisProcesssFlockIsInTheKernelsTableOnItsDevice) {
  const OwnFile file;
  ASSERT_GE(file.Get(), 0);
  const dev_t device = file.Info().st_dev;
  const bool shown = TableNamesTheStatDevice(file.Folder(), device);
  EXPECT_EQ(Platform::LockTableShowsDevice(file.Folder(), device), shown);
  // Another device than the folder's is never taken for the table's.
  EXPECT_FALSE(Platform::LockTableShowsDevice(file.Folder(), makedev(major(device), minor(device) + 1)));
  if (!shown)
    GTEST_SKIP() << "the temporary folder's file system is none of ext2/3/4, xfs and tmpfs, where the table "
                    "of locks shows the device that stat gives";
  ASSERT_EQ(::flock(file.Get(), LOCK_EX | LOCK_NB), 0);
  EXPECT_EQ(Platform::HeldInLockTable(device, file.Info().st_ino, true), LockTable::Held);
  ASSERT_EQ(::flock(file.Get(), LOCK_UN), 0);
  EXPECT_EQ(Platform::HeldInLockTable(device, file.Info().st_ino, true), LockTable::Free);
}

// On a file system whose stat may give another device than the table (here /proc, as a
// btrfs subvolume or an overlay would), the inode alone decides: this process's flock is
// found under /proc's device though the table lists it under the file's own.
TEST(FolderLockTable, ElsewhereTheInodeAloneDecides) {
  const OwnFile file;
  ASSERT_GE(file.Get(), 0);
  const int proc = ::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(proc, 0);
  struct stat info {};
  ASSERT_EQ(::fstat(proc, &info), 0);
  const bool devicesCount = Platform::LockTableShowsDevice(proc, info.st_dev);
  ::close(proc);
  ASSERT_NE(info.st_dev, file.Info().st_dev);
  EXPECT_FALSE(devicesCount);
  ASSERT_EQ(::flock(file.Get(), LOCK_EX | LOCK_NB), 0);
  EXPECT_EQ(Platform::HeldInLockTable(info.st_dev, file.Info().st_ino, devicesCount), LockTable::Held);
  ASSERT_EQ(::flock(file.Get(), LOCK_UN), 0);
}

// A lock whose taker has ended while a process that shares its open file keeps it, as a
// child of the program that took the lock would: the table names the taker, which no
// process is now, and the lock counts for nothing, by the inode alone as on the device.
TEST(FolderLockTable, ALockKeptAfterItsTakerEndedIsNoCopysLock) {
  const OwnFile file;
  ASSERT_GE(file.Get(), 0);
  const QByteArray path = file.Path();
  int ready[2];
  int release[2];
  ASSERT_EQ(::pipe2(ready, O_CLOEXEC), 0);
  ASSERT_EQ(::pipe2(release, O_CLOEXEC), 0);
  // The keeper opens the file, its child (the taker) locks it and ends, the keeper reaps it,
  // says its id and keeps the file open until it is released.
  const pid_t keeper = ::fork();
  ASSERT_GE(keeper, 0);
  if (keeper == 0) {
    ::close(ready[0]);
    ::close(release[1]);
    const int fd = ::open(path.constData(), O_RDWR | O_CLOEXEC);
    const pid_t taker = fd < 0 ? -1 : ::fork();
    if (taker == 0) ::_exit(::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : 1);
    int status = 1;
    const pid_t said = taker > 0 && ::waitpid(taker, &status, 0) == taker && status == 0 ? taker : -1;
    if (::write(ready[1], &said, sizeof said) != sizeof said) ::_exit(1);
    char byte;
    while (::read(release[0], &byte, 1) > 0) {
    }
    ::_exit(0);
  }
  ::close(ready[1]);
  ::close(release[0]);
  pid_t taker = -1;
  const bool said = ::read(ready[0], &taker, sizeof taker) == sizeof taker;
  ::close(ready[0]);
  QFile locks("/proc/locks");
  const bool opened = locks.open(QIODevice::ReadOnly);
  const QByteArray table = opened ? locks.readAll() : QByteArray();
  const QByteArray inode = ':' + QByteArray::number(static_cast<qulonglong>(file.Info().st_ino)) + ' ';
  QByteArray line;
  for (const QByteArray& l : table.split('\n'))
    if (l.contains(inode) && !l.contains("->")) line = l;
  const bool named = line.contains(' ' + QByteArray::number(taker) + ' ');
  const LockTable byInode = Platform::HeldInLockTable(file.Info().st_dev, file.Info().st_ino, false);
  const bool shown = TableNamesTheStatDevice(file.Folder(), file.Info().st_dev);
  const LockTable onDevice = Platform::HeldInLockTable(file.Info().st_dev, file.Info().st_ino, true);
  ::close(release[1]);
  int status = 0;
  ASSERT_EQ(::waitpid(keeper, &status, 0), keeper);
  ASSERT_TRUE(said);
  ASSERT_GT(taker, 0) << "the taker could not lock the file";
  ASSERT_TRUE(opened);
  ASSERT_FALSE(line.isEmpty()) << "the kept lock is not in the table";
  if (!named)
    GTEST_SKIP() << "the table names the lock's taker otherwise (another process namespace): " << line.constData();
  EXPECT_TRUE(Platform::ProcessGone(taker));
  EXPECT_EQ(byInode, LockTable::Free) << line.constData();
  if (shown) {
    EXPECT_EQ(onDevice, LockTable::Free) << line.constData();
  }
}
