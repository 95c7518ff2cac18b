#pragma once
// One process at a time owns a data folder: the one that holds the kernel's exclusive lock
// (flock) on the folder's lock file, from before it touches anything in the folder until it
// ends, when the kernel lets go of it, however the process ends. What the file says (an
// owner's process id and host, for a person to read) is never read. Starts on one folder
// take turns through a lock on the folder itself while they clear the lock's name and take
// the lock.

#include <QString>

namespace Platform {

enum class FolderLock {
  Taken,          // this process holds the lock now, taken here or earlier
  HeldElsewhere,  // another process holds it (or a start on the folder kept its turn for
                  // seconds: a copy stopped in its start)
  NotTaken,       // no lock could be taken there (a read-only folder): nobody holds it
  Blocked,        // what stands at the lock's name is no lock file and cannot be removed (a
                  // folder), in a folder this process can write: nobody can hold it
  Unopenable,     // a lock file that no process holds, which this process can neither open
                  // (another user's, or of mode 000) nor remove (immutable or append-only),
                  // in a folder it can write: it cannot be held
};

// Takes the lock file at lockPath for this process. A regular file there that no process
// holds is taken over, whatever it holds, its size, mode or owner: one this process cannot
// open, it removes and makes anew when the kernel's table of locks (/proc/locks) lists no
// lock on it (folder_lock_table.h), and is held elsewhere when the table cannot be read. One
// found that cannot be removed (in a read-only folder, or an immutable or append-only file,
// opened for reading only) is held as it stands; one that can be neither opened nor removed
// is Unopenable, with its path in blocker. A pipe, socket, device or symbolic link there is
// removed (the link, never what it points to) and never opened. Where that cannot be done,
// the outcome is Blocked, with the entry's path in blocker. In a folder this process cannot
// write, what it cannot remove gives NotTaken. Once the lock is taken,
// "<lockPath>.rmlock", the earlier versions' take-over lock, is removed unread unless it is
// a folder. The lock file goes when the process quits.
FolderLock LockFolder(const QString& lockPath, QString* blocker = nullptr);

}  // namespace Platform
