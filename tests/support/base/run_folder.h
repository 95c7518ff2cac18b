#pragma once
// The folder of one ctest run, in which every test process of the run makes its own
// (process_folder.h), so that the folders of processes killed outright (SIGKILL, a ctest
// time-out) are gone by the run's end: the run's first step makes it (MakeRunFolder), its
// last removes what ended processes left and then, when nothing else is left, the folder
// itself (SweepRunFolder). ctest names it to every test by kRunVariable: a name, which is
// looked for in TMPDIR (or /tmp), so that a run as another user with a TMPDIR of its own
// has a run folder of its own too.
//
//   <TMPDIR or /tmp>/qv-run-<hex>   0711, the running user's own
//     mark                          a random token, written by the step that made the folder
//     qv-test-XXXXXX                a test process's folder: a copy of the token in its own
//                                   "mark", and a lock on the folder while the process lives
// Only a folder that carries the token and is locked by no living process is removed, never
// one known by its name alone: what a person puts there stays. A folder of that name that is
// a link, another user's or no folder is never used.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <dirent.h>

#include "support/base/remove_tree.h"

namespace TestSupport {

inline constexpr const char* kRunVariable = "QUORVANT_TEST_RUN";
inline constexpr const char* kMarkName = "mark";
inline constexpr size_t kTokenSize = 32;  // hex digits

// The run folder that kRunVariable names, or an empty text when it names none of that form.
inline std::string RunFolderPath() {
  const char* name = std::getenv(kRunVariable);
  if (!name || std::strncmp(name, "qv-run-", 7) != 0 || !name[7] || std::strlen(name) > 40) return {};
  for (const char* c = name + 7; *c; ++c)
    if (!((*c >= '0' && *c <= '9') || (*c >= 'a' && *c <= 'f'))) return {};
  const char* tmp = std::getenv("TMPDIR");
  return (tmp && *tmp ? std::string(tmp) : std::string("/tmp")) + '/' + name;
}

namespace RunFolderDetail {

// The folder at (a path, or a name in the folder at) opened, when it is a folder of the
// running user's and no link; -1 otherwise.
inline int OpenOwnFolder(int at, const char* name) {
  const int fd = ::openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  struct stat st {};
  if (fd >= 0 && (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid())) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// The token of the mark in the folder, or an empty text when it has none of that form.
inline std::string ReadToken(int folder) {
  const int fd = ::openat(folder, kMarkName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return {};
  struct stat st {};
  char text[kTokenSize + 1];
  const ssize_t size = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? ::read(fd, text, sizeof text) : -1;
  ::close(fd);
  if (size != static_cast<ssize_t>(kTokenSize)) return {};
  for (char c : std::string(text, kTokenSize))
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return {};
  return std::string(text, kTokenSize);
}

inline bool WriteToken(int folder, const std::string& token) {
  const int fd = ::openat(folder, kMarkName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const bool written = ::write(fd, token.data(), token.size()) == static_cast<ssize_t>(token.size());
  return ::close(fd) == 0 && written;
}

inline std::string NewToken() {
  unsigned char bytes[kTokenSize / 2];
  if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) return {};
  std::string token;
  for (unsigned char b : bytes) {
    token += "0123456789abcdef"[b >> 4];
    token += "0123456789abcdef"[b & 15];
  }
  return token;
}

inline std::vector<std::string> Names(int folder) {
  std::vector<std::string> names;
  const int fd = ::dup(folder);
  DIR* dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
  if (!dir) {
    if (fd >= 0) ::close(fd);
    return names;
  }
  ::rewinddir(dir);
  while (const dirent* entry = ::readdir(dir))
    if (!RemoveTreeDetail::IsDotOrDotDot(entry->d_name)) names.emplace_back(entry->d_name);
  ::closedir(dir);
  return names;
}

// Removes the folders in the run folder that carry its token and that no living process
// locks; the count of entries that stay, the mark aside.
inline int Sweep(int run, const std::string& token) {
  int kept = 0;
  for (const std::string& name : Names(run)) {
    if (name == kMarkName) continue;
    const int fd = OpenOwnFolder(run, name.c_str());
    const bool ended = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ReadToken(fd) == token;
    if (!(ended && RemoveTreeAt(run, name.c_str()))) ++kept;
    if (fd >= 0) ::close(fd);
  }
  return kept;
}

}  // namespace RunFolderDetail

struct RunFolderResult {
  bool ok = false;
  std::string message;
};

// The run's first step: makes the run folder and its mark, or takes one that an earlier run
// left (a run whose last step never ran, or one that still runs), removing what the ended
// processes of that run left. Refuses a folder of that name that it cannot trust.
inline RunFolderResult MakeRunFolder(const std::string& path) {
  using namespace RunFolderDetail;
  if (::mkdir(path.c_str(), 0711) != 0 && errno != EEXIST) return {false, "cannot make " + path + ": " + std::strerror(errno)};
  const int run = OpenOwnFolder(AT_FDCWD, path.c_str());
  if (run < 0) return {false, path + " is no folder of this user's: remove it, it is not the tests' run folder"};
  RunFolderResult result{true, "made " + path};
  ::flock(run, LOCK_EX);
  ::fchmod(run, 0711);
  const std::string token = ReadToken(run);
  if (!token.empty()) {
    const int kept = Sweep(run, token);
    result.message = path + " taken over from an earlier run, " + std::to_string(kept) + " of its entries in use";
  } else if (!Names(run).empty()) {
    result = {false, path + " holds entries but no mark of the tests: it is left as it is; remove it"};
  } else if (const std::string fresh = NewToken(); fresh.empty() || !WriteToken(run, fresh)) {
    result = {false, "cannot write the mark of " + path + ": " + std::strerror(errno)};
  }
  ::close(run);
  return result;
}

// The run's last step: removes the folders of the processes that ended without removing
// their own (they were killed), then the run folder when nothing but its mark is left.
inline RunFolderResult SweepRunFolder(const std::string& path) {
  using namespace RunFolderDetail;
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 && errno == ENOENT) return {true, "no run folder " + path};
  const int run = OpenOwnFolder(AT_FDCWD, path.c_str());
  if (run < 0) return {false, path + " is no folder of this user's: left as it is"};
  ::flock(run, LOCK_EX);
  RunFolderResult result;
  const std::string token = ReadToken(run);
  if (token.empty()) {
    result = {false, path + " has no mark of the tests: left as it is"};
  } else if (const int kept = Sweep(run, token); kept > 0) {
    result = {true, path + " kept: " + std::to_string(kept) + " entries in use or not the tests'"};
  } else if (::unlinkat(run, kMarkName, 0) == 0 && ::rmdir(path.c_str()) == 0) {
    result = {true, "removed " + path};
  } else {
    result = {false, "cannot remove " + path + ": " + std::strerror(errno)};
  }
  ::close(run);
  return result;
}

// For a test process: a folder of its own made in the run folder, marked with the run's
// token and locked by lockFd (kept open, closed on exec) for as long as the process lives.
// Empty when the run folder is missing or unmarked: the process then makes its folder
// elsewhere.
inline std::string JoinRunFolder(const std::string& path, int& lockFd) {
  using namespace RunFolderDetail;
  lockFd = -1;
  const int run = OpenOwnFolder(AT_FDCWD, path.c_str());
  if (run < 0) return {};
  // Shared with the other processes joining; the last step's sweep waits for it.
  ::flock(run, LOCK_SH);
  std::string made;
  const std::string token = ReadToken(run);
  std::string name = path + "/qv-test-XXXXXX";
  if (!token.empty() && ::mkdtemp(name.data())) {
    const int own = OpenOwnFolder(AT_FDCWD, name.c_str());
    if (own >= 0 && ::flock(own, LOCK_EX) == 0 && WriteToken(own, token)) {
      made = name;
      lockFd = own;
    } else {
      if (own >= 0) ::close(own);
      RemoveTree(name);
    }
  }
  ::close(run);
  return made;
}

}  // namespace TestSupport
