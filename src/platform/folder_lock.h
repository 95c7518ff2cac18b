#pragma once
// One process at a time owns a data folder: the owner holds the folder's lock file from
// before it touches anything in the folder until it ends. The lock files this process holds
// are kept for the rest of its life; they go when it quits or ends.

#include <QString>

namespace Platform {

enum class FolderLock {
  Taken,          // this process holds the lock now, taken here or earlier
  HeldElsewhere,  // a process that runs holds it
  NotTaken,       // no lock file could be made there (a read-only folder): nobody holds it
};

// Takes the lock file at lockPath for this process. A lock whose owner no longer runs (a
// kill, a power cut) is taken over whatever its age; so is a lock file that names no owner
// and that no process holds open.
FolderLock LockFolder(const QString& lockPath);

}  // namespace Platform
