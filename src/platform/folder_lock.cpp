#include "platform/folder_lock.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <fcntl.h>
#include <linux/magic.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "platform/folder_lock_table.h"

namespace Platform {
namespace {

// The take-over lock of the earlier versions' lock files, beside the lock.
constexpr char kLegacySuffix[] = ".rmlock";

// How long a start waits for its turn on the folder. A turn lasts well under a millisecond;
// one held longer is a start stopped within it.
constexpr auto kTurnWait = std::chrono::seconds(5);

class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : mFd(fd) {}
  Descriptor(Descriptor&& other) noexcept : mFd(std::exchange(other.mFd, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    if (this != &other) {
      Close();
      mFd = std::exchange(other.mFd, -1);
    }
    return *this;
  }
  ~Descriptor() { Close(); }
  int Get() const { return mFd; }
  bool IsOpen() const { return mFd >= 0; }
  void Close() {
    if (mFd >= 0) ::close(mFd);
    mFd = -1;
  }

 private:
  int mFd = -1;
};

int OpenAt(int folder, const char* name, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::openat(folder, name, flags, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

int Flock(int fd, int operation) {
  int result;
  do {
    result = ::flock(fd, operation);
  } while (result != 0 && errno == EINTR);
  return result;
}

// Opens the folder for its turn lock, or, where it cannot be read, only to name entries in it.
Descriptor OpenFolder(const char* folder) {
  Descriptor fd(OpenAt(AT_FDCWD, folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY));
  if (!fd.IsOpen() && errno == EACCES) fd = Descriptor(OpenAt(AT_FDCWD, folder, O_PATH | O_DIRECTORY | O_CLOEXEC));
  return fd;
}

// Starts on one data folder take turns through an flock on the folder itself, held while
// one clears the lock's names and takes the lock: what a start finds at a name is still
// there when it removes it, and no other start holds a file it removes. Where the folder
// takes no flock (it cannot be read, or its file system has none) the starts go on
// without turns; false only when another start kept its turn past kTurnWait.
bool TakeTurn(int folder) {
  const auto until = std::chrono::steady_clock::now() + kTurnWait;
  auto pause = std::chrono::microseconds(200);
  while (Flock(folder, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK) return true;
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::microseconds(20000));
  }
  return true;
}

bool Writable(int folder) { return ::faccessat(folder, ".", W_OK, AT_EACCESS) == 0; }

bool Remove(int folder, const char* name) { return ::unlinkat(folder, name, 0) == 0 || errno == ENOENT; }

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

std::optional<std::string> ProcessComm(pid_t pid) {
  if (pid <= 0) return std::nullopt;
  const std::string path = "/proc/" + std::to_string(pid) + "/comm";
  const Descriptor file(OpenAt(AT_FDCWD, path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
  if (!file.IsOpen()) return std::nullopt;
  char name[64];  // the kernel's names are at most 15 bytes
  ssize_t got;
  do {
    got = ::read(file.Get(), name, sizeof name);
  } while (got < 0 && errno == EINTR);
  if (got < 0) return std::nullopt;
  std::string text(name, static_cast<size_t>(got));
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

bool ProcessGone(pid_t pid) { return pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH; }

LockTable ReadLockTable(int fd, dev_t device, ino_t inode, bool devicesCount, const CommLookup& comm,
                        const GoneLookup& gone) {
  // This process's own name, asked once, at the first line that needs it.
  std::optional<std::optional<std::string>> own;
  // The holder's id as the line gives it; nothing for a word that is no number.
  const auto holderId = [](const std::string& holder) -> std::optional<pid_t> {
    char* end = nullptr;
    errno = 0;
    const long pid = std::strtol(holder.c_str(), &end, 10);
    if (end == holder.c_str() || *end != '\0' || errno == ERANGE || pid != static_cast<pid_t>(pid)) return std::nullopt;
    return static_cast<pid_t>(pid);
  };
  // A holder that may be running: any but one whose id no process has. An id of 0 (a
  // process the table's namespace cannot name) or -1 (an open-file lock) names none.
  const auto couldRun = [&](const std::string& holder) {
    const std::optional<pid_t> pid = holderId(holder);
    return !pid || *pid <= 0 || !gone(*pid);
  };
  const auto couldBeCopy = [&](const std::string& holder) {
    const std::optional<pid_t> pid = holderId(holder);
    if (!pid) return true;
    if (!own) own = comm(::getpid());
    const std::optional<std::string> name = comm(*pid);
    return !name || !*own || *name == **own;
  };
  // "1: FLOCK  ADVISORY  WRITE 4242 fe:00:10955825 0 EOF": the holder's id is the word before
  // the device and inode.
  const auto holds = [&](std::string_view line) {
    if (line.find("->") != std::string_view::npos) return false;
    std::string previous;
    for (size_t start = 0; start < line.size();) {
      const size_t end = std::min(line.find(' ', start), line.size());
      std::string token(line.substr(start, end - start));
      start = end + 1;
      if (token.empty()) continue;
      unsigned high = 0, low = 0;
      unsigned long long number = 0;
      char rest = 0;
      if (std::sscanf(token.c_str(), "%x:%x:%llu%c", &high, &low, &number, &rest) == 3) {
        if (number != inode) return false;
        if (devicesCount) return high == major(device) && low == minor(device) && couldRun(previous);
        return couldRun(previous) && couldBeCopy(previous);
      }
      previous = std::move(token);
    }
    return false;
  };
  // A line is far shorter than the buffer; one that is not (none is) is passed over.
  char buffer[8192];
  size_t filled = 0;
  bool overlong = false;
  for (;;) {
    const ssize_t got = ::read(fd, buffer + filled, sizeof buffer - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return LockTable::Unknown;
    if (got == 0) return filled > 0 && !overlong && holds({buffer, filled}) ? LockTable::Held : LockTable::Free;
    filled += static_cast<size_t>(got);
    size_t begin = 0;
    for (size_t end; (end = std::string_view(buffer, filled).find('\n', begin)) != std::string_view::npos;
         begin = end + 1) {
      if (!overlong && holds({buffer + begin, end - begin})) return LockTable::Held;
      overlong = false;
    }
    std::memmove(buffer, buffer + begin, filled - begin);
    filled -= begin;
    if (filled == sizeof buffer) {
      overlong = true;
      filled = 0;
    }
  }
}

LockTable HeldInLockTable(dev_t device, ino_t inode, bool devicesCount) {
  const Descriptor table(OpenAt(AT_FDCWD, "/proc/locks", O_RDONLY | O_CLOEXEC | O_NOCTTY));
  return table.IsOpen() ? ReadLockTable(table.Get(), device, inode, devicesCount) : LockTable::Unknown;
}

bool LockTableShowsDevice(int folder, dev_t fileDevice) {
  struct statfs system {};
  struct stat info {};
  if (::fstatfs(folder, &system) != 0 || ::fstat(folder, &info) != 0) return false;
  switch (system.f_type) {
    case EXT4_SUPER_MAGIC:  // ext2 and ext3 too
    case XFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
      return info.st_dev == fileDevice;
    default:
      return false;
  }
}

namespace {

// For a person who looks: the owner's process id, program and host, one a line (the earlier
// versions' lock files read the same). Nothing reads them back.
void WriteOwner(int fd) {
  const QByteArray text = QByteArray::number(static_cast<qint64>(::getpid())) + '\n' +
                          QCoreApplication::applicationName().toUtf8() + '\n' +
                          QSysInfo::machineHostName().toUtf8() + '\n';
  if (::ftruncate(fd, 0) != 0) return;
  [[maybe_unused]] const ssize_t written = ::pwrite(fd, text.constData(), static_cast<size_t>(text.size()), 0);
}

struct HeldLock {
  Descriptor fd;
  struct stat file {};
  QByteArray folder;
  QByteArray name;
  pid_t taker = ::getpid();  // a child forked from the taker holds it too, but owns no file
};

// Makes the lock file anew; false with errno set when none could be made or locked.
bool Create(int folder, const char* name, HeldLock* lock) {
  Descriptor fd(OpenAt(folder, name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY,
                       S_IRUSR | S_IWUSR));
  if (!fd.IsOpen() || Flock(fd.Get(), LOCK_EX | LOCK_NB) != 0 || ::fstat(fd.Get(), &lock->file) != 0) {
    const int error = errno;
    fd.Close();
    errno = error;
    return false;
  }
  ::fchmod(fd.Get(), S_IRUSR | S_IWUSR);
  WriteOwner(fd.Get());
  lock->fd = std::move(fd);
  return true;
}

// Opens the regular file at name to lock it: for writing where it may be (a file system that
// lends flock from POSIX locks asks for it), else for reading (a file of mode 0400, on a
// read-only file system, or immutable or append-only, which is locked without being
// written). False with errno set when it cannot be opened, or when what it opened is no
// regular file (ELOOP).
bool OpenLock(int folder, const char* name, Descriptor* fd) {
  constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
  *fd = Descriptor(OpenAt(folder, name, O_RDWR | kFlags));
  if (!fd->IsOpen() && (errno == EACCES || errno == EROFS || errno == EPERM))
    *fd = Descriptor(OpenAt(folder, name, O_RDONLY | kFlags));
  if (!fd->IsOpen()) return false;
  struct stat info {};
  if (::fstat(fd->Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    fd->Close();
    errno = ELOOP;
    return false;
  }
  return true;
}

// The lock's outcome in a turn on the folder. Each round looks at the entry at name and
// removes what keeps the lock from being taken; a round more is taken only when something
// that takes no turn changed the entry meanwhile.
FolderLock TakeInTurn(int folder, const char* name, const QString& path, QString* blocker, HeldLock* lock) {
  const auto cannotRemove = [&](FolderLock outcome = FolderLock::Blocked) {
    if (!Writable(folder)) return FolderLock::NotTaken;
    if (blocker) *blocker = path;
    return outcome;
  };
  for (int round = 0; round < 8; ++round) {
    struct stat entry {};
    if (::fstatat(folder, name, &entry, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT) return FolderLock::NotTaken;
      if (Create(folder, name, lock)) return FolderLock::Taken;
      const int error = errno;
      if (error == EEXIST) continue;
      return error == EWOULDBLOCK ? FolderLock::HeldElsewhere : FolderLock::NotTaken;
    }
    if (S_ISDIR(entry.st_mode)) return cannotRemove();
    // A pipe, socket, device or link is never opened: its entry goes, never what a link
    // points to.
    if (!S_ISREG(entry.st_mode)) {
      if (!Remove(folder, name)) return cannotRemove();
      continue;
    }
    Descriptor fd;
    if (OpenLock(folder, name, &fd)) {
      if (Flock(fd.Get(), LOCK_EX | LOCK_NB) != 0)
        return errno == EWOULDBLOCK ? FolderLock::HeldElsewhere : FolderLock::NotTaken;
      // No process holds it. A file found is never written (it may be a hard link to a file
      // of the user's): it is made anew, or held as it is where it cannot be removed (a
      // read-only folder, an immutable or append-only file).
      if (Remove(folder, name)) continue;
      if (::fstat(fd.Get(), &lock->file) != 0) return FolderLock::NotTaken;
      lock->fd = std::move(fd);
      return FolderLock::Taken;
    }
    if (errno == ELOOP || errno == ENXIO || errno == ENOENT) continue;  // changed since the look
    if (errno != EACCES && errno != EPERM) return FolderLock::NotTaken;
    // A file this process cannot open (of another user, or of mode 000): the kernel's
    // table says whether a process holds it, matched on its device where the table shows
    // the device stat gives, and by its inode alone elsewhere. Where the table cannot be
    // read, or a process that could be a copy of this program locks a file of its number
    // on another device, a holder cannot be ruled out, and two owners are worse than a
    // start refused. One that no process holds and that cannot be removed either cannot
    // be held.
    const bool devicesCount = LockTableShowsDevice(folder, entry.st_dev);
    if (HeldInLockTable(entry.st_dev, entry.st_ino, devicesCount) != LockTable::Free) return FolderLock::HeldElsewhere;
    if (!Remove(folder, name)) return cannotRemove(FolderLock::Unopenable);
  }
  return FolderLock::NotTaken;
}

struct HeldLocks {
  std::mutex mutex;
  std::map<QString, HeldLock> locks;  // by absolute path

  // At the end of the process each lock file that is still this process's goes, in a turn
  // on its folder, so that no start opens it meanwhile. The kernel lets go of the locks.
  ~HeldLocks() {
    for (auto& [path, lock] : locks) {
      const Descriptor folder = OpenFolder(lock.folder.constData());
      struct stat entry {};
      if (lock.taker == ::getpid() && folder.IsOpen() && TakeTurn(folder.Get()) &&
          ::fstatat(folder.Get(), lock.name.constData(), &entry, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(entry, lock.file))
        ::unlinkat(folder.Get(), lock.name.constData(), 0);
    }
  }
};

HeldLocks& Held() {
  static HeldLocks held;
  return held;
}

}  // namespace

FolderLock LockFolder(const QString& lockPath, QString* blocker) {
  const QFileInfo info(lockPath);
  const QString key = info.absoluteFilePath();
  HeldLock lock;
  lock.folder = QFile::encodeName(info.absolutePath());
  lock.name = QFile::encodeName(info.fileName());
  HeldLocks& held = Held();
  const std::lock_guard guard(held.mutex);
  if (const auto it = held.locks.find(key); it != held.locks.end()) {
    struct stat entry {};
    if (::lstat(QFile::encodeName(key).constData(), &entry) == 0 && SameFile(entry, it->second.file))
      return FolderLock::Taken;
    held.locks.erase(it);  // its file was removed under it (a test's folder): taken anew below
  }
  const Descriptor folder = OpenFolder(lock.folder.constData());
  if (!folder.IsOpen()) return FolderLock::NotTaken;
  if (!TakeTurn(folder.Get())) return FolderLock::HeldElsewhere;
  const FolderLock outcome = TakeInTurn(folder.Get(), lock.name.constData(), key, blocker, &lock);
  if (outcome != FolderLock::Taken) return outcome;
  // The earlier versions' take-over lock is a leftover now: it goes unless it is a folder,
  // unread, whatever it is.
  const QByteArray legacy = lock.name + kLegacySuffix;
  struct stat entry {};
  if (::fstatat(folder.Get(), legacy.constData(), &entry, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(entry.st_mode))
    ::unlinkat(folder.Get(), legacy.constData(), 0);
  held.locks[key] = std::move(lock);
  return FolderLock::Taken;
}

}  // namespace Platform
