#include "platform/folder_lock.h"

#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace Platform {
namespace {

struct HeldLocks {
  std::mutex mutex;
  std::map<QString, std::unique_ptr<QLockFile>> locks;  // by absolute path

  // At the end of the process each lock is removed, but for one whose folder went first (a
  // test's temporary folder): there is nothing left to remove, and its unlock would only
  // warn. Those stay in memory that lives to the end.
  ~HeldLocks() {
    static auto* gone = new std::vector<std::unique_ptr<QLockFile>>;
    for (auto& entry : locks) {
      if (!QFileInfo::exists(entry.first)) gone->push_back(std::move(entry.second));
    }
  }
};

HeldLocks& Held() {
  static HeldLocks held;
  return held;
}

// What stands at a name that a lock reads, once what is no regular file is gone from there.
enum class Entry {
  None,
  LockFile,        // a regular file
  Fixed,           // something else that cannot be removed, in a folder this process can write
  FixedReadOnly,   // the same in a folder it cannot write
};

// The read of a lock's owner would block on a pipe, never end on a device, and read through
// a link: whatever is not a regular file is removed, the entry and never what it points to.
// A folder is never removed.
Entry Clear(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  struct stat info {};
  if (::lstat(name.constData(), &info) != 0) return Entry::None;
  if (S_ISREG(info.st_mode)) return Entry::LockFile;
  if (!S_ISDIR(info.st_mode) && (::unlink(name.constData()) == 0 || errno == ENOENT)) return Entry::None;
  const QByteArray folder = QFile::encodeName(QFileInfo(path).path());
  return ::faccessat(AT_FDCWD, folder.constData(), W_OK, AT_EACCESS) == 0 ? Entry::Fixed : Entry::FixedReadOnly;
}

// A lock file that names no owner (cut short by a power cut, or made by hand) and that no
// process holds open under its lock: removed. False when it is held or already gone.
bool RemoveOwnerless(const QString& path, const QLockFile& lock) {
  qint64 pid = 0;
  QString host, app;
  if (lock.getLockInfo(&pid, &host, &app)) return false;
  const QByteArray name = QFile::encodeName(path);
  const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  const bool removed = ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(name.constData()) == 0;
  ::close(fd);
  return removed;
}

}  // namespace

FolderLock LockFolder(const QString& lockPath, QString* blocker) {
  const QString key = QFileInfo(lockPath).absoluteFilePath();
  HeldLocks& held = Held();
  const std::lock_guard guard(held.mutex);
  if (const auto it = held.locks.find(key); it != held.locks.end()) {
    if (QFileInfo::exists(key)) return FolderLock::Taken;
    held.locks.erase(it);  // the folder was removed under it: taken anew below
  }
  // QLockFile takes over a stale lock under a lock of its own at "<name>.rmlock", which it
  // reads the same way, and so on for a stale one of those: each name is cleared before any
  // is read, down to the first name that holds nothing.
  for (QString name = key;; name += QStringLiteral(".rmlock")) {
    const Entry entry = Clear(name);
    if (entry == Entry::None) break;
    if (entry == Entry::FixedReadOnly) return FolderLock::NotTaken;
    if (entry == Entry::Fixed) {
      if (blocker) *blocker = name;
      return FolderLock::Blocked;
    }
  }
  auto lock = std::make_unique<QLockFile>(key);
  // Only a dead owner makes a lock stale: the default counts any lock of 30 s as stale.
  lock->setStaleLockTime(0);
  bool taken = lock->tryLock(0);
  if (!taken && lock->error() == QLockFile::LockFailedError && RemoveOwnerless(key, *lock)) taken = lock->tryLock(0);
  if (!taken) {
    return lock->error() == QLockFile::LockFailedError ? FolderLock::HeldElsewhere : FolderLock::NotTaken;
  }
  QFile::setPermissions(key, QFile::ReadOwner | QFile::WriteOwner);
  held.locks[key] = std::move(lock);
  return FolderLock::Taken;
}

}  // namespace Platform
