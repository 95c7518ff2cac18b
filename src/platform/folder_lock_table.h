#pragma once
// The kernel's table of locks (/proc/locks), as the data folder's lock reads it for a lock
// file that this process cannot open (folder_lock.h). Its lines read
// "1: FLOCK  ADVISORY  WRITE 4242 fe:00:10955825 0 EOF": the holder's process id, then the
// file's device (major and minor, hex) and inode. A process that waits for a lock is listed
// with "->" after the number, and is no holder.

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>

namespace Platform {

enum class LockTable { Held, Free, Unknown };

// The name of a process as /proc/PID/comm gives it, without its line end; nothing when it
// cannot be read (the process is gone, hidden, or the id is none, as an open-file lock's -1).
std::optional<std::string> ProcessComm(pid_t pid);
using CommLookup = std::function<std::optional<std::string>(pid_t)>;

// Whether no process has the id: kill(pid, 0) fails with ESRCH. False for an id of 0 or
// below and for a process that exists but may not be signalled or looked at.
bool ProcessGone(pid_t pid);
using GoneLookup = std::function<bool(pid_t)>;

// Whether the table read from fd to its end lists a holder of a lock (an flock, a POSIX or
// an open-file lock) on the file of that inode: on that device where devicesCount, of any
// device otherwise. A line whose process id no process has counts for nothing: its taker
// has ended, and another process that shares its open file (one the taker started) keeps
// it, which is no copy of this program (the program's lock descriptor is closed at an
// exec). Matched by the inode alone, a file of that
// number on any file system counts, so a line counts only when its process could be a copy
// of this program: the comm that the lookup gives for it is the one it gives for this
// process (getpid()), or either cannot be read while the process is there (hidden, of
// another user). A line far longer than any of the kernel's is passed over. Unknown when fd
// cannot be read.
LockTable ReadLockTable(int fd, dev_t device, ino_t inode, bool devicesCount, const CommLookup& comm = ProcessComm,
                        const GoneLookup& gone = ProcessGone);

// ReadLockTable of /proc/locks; Unknown when it cannot be opened.
LockTable HeldInLockTable(dev_t device, ino_t inode, bool devicesCount);

// Whether the table's device of a file of device fileDevice in the folder is the one stat
// gives: where the folder's file system is ext2/3/4, xfs or tmpfs and the file is on the
// folder's device, both name the file system's own. Elsewhere (a btrfs subvolume, an
// overlay) they may differ, and only the inode can be matched.
bool LockTableShowsDevice(int folder, dev_t fileDevice);

}  // namespace Platform
