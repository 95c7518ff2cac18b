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
  Blocked,        // what stands at the lock's name is no lock file and cannot be removed (a
                  // folder), in a folder this process can write: nobody can hold it
};

// Takes the lock file at lockPath for this process. A lock whose owner no longer runs (a
// kill, a power cut) is taken over whatever its age; so is a lock file that names no owner
// and that no process holds open. Whatever else stands at the lock's name or at the name
// beside it that the take-over uses ("<lockPath>.rmlock"), a pipe, socket, device or any
// symbolic link, is removed (the link, never what it points to) before either is read.
// Where that cannot be done, the outcome is Blocked, with the entry's path in blocker, or
// NotTaken in a folder this process cannot write.
FolderLock LockFolder(const QString& lockPath, QString* blocker = nullptr);

}  // namespace Platform
