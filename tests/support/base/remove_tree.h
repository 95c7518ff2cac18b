#pragma once
// Removal of a file or of a folder with everything below it, links themselves (never what
// they point to), by calls that a signal handler may make: no allocation, no stdio, the
// folder read by getdents64 into a buffer on the stack. A test process ended by a signal
// removes its folder with it (process_folder.h).

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>

namespace TestSupport {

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
// opened to its owner, so that one a test left without write or search access goes too.
// False when something stays.
inline bool RemoveTreeAt(int at, const char* name) {
  struct stat st {};
  if (::fstatat(at, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
  if (!S_ISDIR(st.st_mode)) return ::unlinkat(at, name, 0) == 0 || errno == ENOENT;
  ::fchmodat(at, name, 0700, 0);
  const int fd = ::openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0) {
    // Entries removed while a folder is read may hide others from that reading: it is read
    // again from its start until a reading removes nothing.
    for (bool removedOne = true; removedOne;) {
      removedOne = false;
      ForEachEntry(fd, [&](const char* entry) { removedOne = RemoveTreeAt(fd, entry) || removedOne; });
    }
    ::close(fd);
  }
  return ::unlinkat(at, name, AT_REMOVEDIR) == 0 || errno == ENOENT;
}

inline bool RemoveTree(const std::string& path) { return RemoveTreeAt(AT_FDCWD, path.c_str()); }

}  // namespace TestSupport
