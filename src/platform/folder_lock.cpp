#include "platform/folder_lock.h"

#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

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

FolderLock LockFolder(const QString& lockPath) {
  const QString key = QFileInfo(lockPath).absoluteFilePath();
  HeldLocks& held = Held();
  const std::lock_guard guard(held.mutex);
  if (const auto it = held.locks.find(key); it != held.locks.end()) {
    if (QFileInfo::exists(key)) return FolderLock::Taken;
    held.locks.erase(it);  // the folder was removed under it: taken anew below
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
