#pragma once
// Removal of a file or of a folder with everything below it, links themselves (never what
// they point to), by calls that a signal handler may make: no allocation, no stdio, the
// folder read by getdents64 into a buffer on the stack. A test process ended by a signal
// removes its folder with it (process_folder.h).

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>

namespace TestSupport {

// A seam for the tests of a test process's own leave (process_folder.h): the signal that the
// process sends itself at one point of its leave, standing for one that comes just there.
// Disarmed unless a test arms it.
struct LeaveFault {
  enum Point { kNone, kJoined, kLocked, kRemoved };
  Point point = kNone;
  int signal = 0;
  int count = 0;  // at the count-th time the point is passed
};
inline LeaveFault& ArmedLeaveFault() {
  static LeaveFault fault;
  return fault;
}
inline void PassLeavePoint(LeaveFault::Point point) {
  LeaveFault& fault = ArmedLeaveFault();
  if (fault.point == point && fault.count > 0 && --fault.count == 0) ::kill(::getpid(), fault.signal);
}

// A seam for a test of the removal: called with each entry found a folder by its name, before
// the folder is opened (a test swaps it for a link there). None unless a test sets one.
using FolderFound = void (*)(int at, const char* name);
inline FolderFound& RemoveTreeFolderFound() {
  static FolderFound found = nullptr;
  return found;
}

namespace RemoveTreeDetail {

// The kernel's record of one entry, as getdents64 fills the buffer.
struct Entry {
  uint64_t inode;
  int64_t next;
  unsigned short length;
  unsigned char type;
  char name[1];
};

inline bool IsDotOrDotDot(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

inline bool SameName(const char* a, const char* b) {
  while (*a && *a == *b) ++a, ++b;
  return *a == *b;
}

// The folder name in the folder at, opened for reading and never through a link: one closed to
// its owner (a test left it without read access) is first opened to its owner through a
// descriptor of that very folder, never by its name.
inline int OpenFolderToRemove(int at, const char* name) {
  constexpr int kFlags = O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
  int fd = ::openat(at, name, O_RDONLY | kFlags);
  if (fd < 0 && errno == EACCES) {
    const int path = ::openat(at, name, O_PATH | kFlags);
    if (path < 0) return -1;
    // "/proc/self/fd/<path>": the folder that the descriptor holds, whatever its name is now.
    char link[32] = "/proc/self/fd/";
    char digits[12];
    int count = 0;
    for (int n = path; count == 0 || n > 0; n /= 10) digits[count++] = static_cast<char>('0' + n % 10);
    char* end = link + 14;
    while (count > 0) *end++ = digits[--count];
    *end = '\0';
    if (::fchmodat(AT_FDCWD, link, 0700, 0) == 0) fd = ::openat(AT_FDCWD, link, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::close(path);
  }
  if (fd >= 0) ::fchmod(fd, 0700);
  return fd;
}

}  // namespace RemoveTreeDetail

// Calls visit(name) for each entry of the open folder but "." and "..", from its start; the
// names live only during the call.
template <typename Visit>
void ForEachEntry(int folder, Visit visit) {
  alignas(8) char buffer[2048];
  if (::lseek(folder, 0, SEEK_SET) != 0) return;
  long size;
  while ((size = ::syscall(SYS_getdents64, folder, buffer, sizeof buffer)) > 0) {
    for (long offset = 0; offset < size;) {
      const auto* entry = reinterpret_cast<const RemoveTreeDetail::Entry*>(buffer + offset);
      offset += entry->length;
      if (!RemoveTreeDetail::IsDotOrDotDot(entry->name)) visit(static_cast<const char*>(entry->name));
    }
  }
}

// Removes the entry name of the folder at (AT_FDCWD: name is a path). Each folder is first
// opened to its owner, so that one a test left without write or search access goes too;
// a link is removed itself, never followed. With last, the entry of that name in the folder
// name goes only once everything else in it has gone, just before the folder itself: a
// folder known by its mark keeps it until nothing but the mark is left. False when
// something stays.
inline bool RemoveTreeAt(int at, const char* name, const char* last = nullptr) {
  struct stat st {};
  if (::fstatat(at, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
  if (!S_ISDIR(st.st_mode)) {
    const bool removed = ::unlinkat(at, name, 0) == 0;
    if (removed) PassLeavePoint(LeaveFault::kRemoved);
    return removed || errno == ENOENT;
  }
  if (const FolderFound found = RemoveTreeFolderFound()) found(at, name);
  const int fd = RemoveTreeDetail::OpenFolderToRemove(at, name);
  if (fd >= 0) {
    // Entries removed while a folder is read may hide others from that reading: it is read
    // again from its start until a reading removes nothing.
    bool others = true;
    for (bool removedOne = true; removedOne;) {
      removedOne = false;
      others = false;
      ForEachEntry(fd, [&](const char* entry) {
        if (last && RemoveTreeDetail::SameName(entry, last)) return;
        others = true;
        removedOne = RemoveTreeAt(fd, entry) || removedOne;
      });
    }
    if (last && !others) RemoveTreeAt(fd, last);
    ::close(fd);
  }
  const bool removed = ::unlinkat(at, name, AT_REMOVEDIR) == 0;
  if (removed) PassLeavePoint(LeaveFault::kRemoved);
  return removed || errno == ENOENT;
}

inline bool RemoveTree(const std::string& path, const char* last = nullptr) {
  return RemoveTreeAt(AT_FDCWD, path.c_str(), last);
}

}  // namespace TestSupport
