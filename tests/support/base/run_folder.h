#pragma once
// The folder of one ctest run, in which every test process of the run makes its own
// (process_folder.h), so that the folders of processes killed outright (SIGKILL, a ctest
// time-out) are gone by the run's end: the run's first step makes it (MakeRunFolder), its
// last removes what ended processes left and then, when nothing else is left, the folder
// itself (SweepRunFolder). A test process makes it too when it is missing, and the last one
// to leave it removes it (LeaveRunFolder): a run stopped by Ctrl-C leaves nothing either.
// ctest names it to every test by kRunVariable: a name, which is looked for in TMPDIR (or
// /tmp), so that a run as another user with a TMPDIR of its own has a run folder of its own
// too. The names are short, for the sockets that tests make (process_folder.h).
//
//   <TMPDIR or /tmp>/qv-run-<hex>   0711, the running user's own
//     mark                          a random token, written by the step that made the folder
//     t-XXXXXX                      a test process's folder: a copy of the token in its own
//                                   "mark", and a lock on the folder while the process lives
// Only a folder that carries the token and is locked by no living process is removed, never
// one known by its name alone: what a person puts there stays. A process keeps its mark
// until everything else of its folder is gone, so that one killed while it removes its
// folder leaves one that still carries the token, or an empty one; an empty folder of a
// process's name that no process locks (its mark removed, or not yet written whole) is
// removed too, and so is an empty run folder, with no mark, of a process killed as it took
// the run folder away: an empty folder holds nothing a person put there. A folder of that
// name that is a link, another user's or no folder is never used.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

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

// Whether the folder holds a mark of a token's form, copied into token; calls that a signal
// handler may make.
inline bool ReadTokenInto(int folder, char (&token)[kTokenSize]) {
  const int fd = ::openat(folder, kMarkName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  char text[kTokenSize + 1];
  const ssize_t size = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? ::read(fd, text, sizeof text) : -1;
  ::close(fd);
  if (size != static_cast<ssize_t>(kTokenSize)) return false;
  for (size_t i = 0; i < kTokenSize; ++i) {
    if (!((text[i] >= '0' && text[i] <= '9') || (text[i] >= 'a' && text[i] <= 'f'))) return false;
    token[i] = text[i];
  }
  return true;
}

// The token of the mark in the folder, or an empty text when it has none of that form.
inline std::string ReadToken(int folder) {
  char token[kTokenSize];
  return ReadTokenInto(folder, token) ? std::string(token, kTokenSize) : std::string();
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
  ForEachEntry(folder, [&](const char* name) { names.emplace_back(name); });
  return names;
}

// The run folder opened and locked for this process alone, with the token of its mark; made
// with a fresh mark first when it is missing or empty and make is set. -1 and why otherwise.
inline int OpenRun(const std::string& path, bool make, std::string& token, std::string& why) {
  // A process that leaves may remove the folder between its opening and its lock: then again.
  for (int attempt = 0; attempt < 5; ++attempt) {
    if (make && ::mkdir(path.c_str(), 0711) != 0 && errno != EEXIST) {
      why = "cannot make " + path + ": " + std::strerror(errno);
      return -1;
    }
    const int run = OpenOwnFolder(AT_FDCWD, path.c_str());
    if (run < 0) {
      why = path + " is no folder of this user's: it is not the tests' run folder; left as it is";
      return -1;
    }
    struct stat st {};
    if (::flock(run, LOCK_EX) != 0 || ::fstat(run, &st) != 0 || st.st_nlink == 0) {
      ::close(run);
      continue;
    }
    token = ReadToken(run);
    if (!token.empty()) return run;
    if (!Names(run).empty()) {
      why = path + " holds entries but no mark of the tests: it is left as it is; remove it";
    } else if (!make) {
      // Left by a process killed between the removal of the mark and of the folder.
      why = ::rmdir(path.c_str()) == 0 ? path + " was empty and is removed"
                                       : path + " has no mark of the tests: left as it is";
    } else if (token = NewToken(); token.empty() || !WriteToken(run, token) || ::fchmod(run, 0711) != 0) {
      why = "cannot write the mark of " + path + ": " + std::strerror(errno);
    } else {
      return run;
    }
    ::close(run);
    return -1;
  }
  why = path + " went each time it was opened";
  return -1;
}

struct Swept {
  int removed = 0;
  int kept = 0;  // the mark aside
};

// Whether the name is of a process's folder, "t-" and mkdtemp's six letters or digits.
inline bool IsProcessName(const std::string& name) {
  if (name.size() != 8 || name.compare(0, 2, "t-") != 0) return false;
  for (size_t i = 2; i < name.size(); ++i)
    if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
  return true;
}

// Whether the folder holds nothing, or nothing but an empty mark: what a process leaves that
// is killed after it made its folder and before it wrote the mark, or after it removed the
// mark and before the folder.
inline bool HoldsNothing(int folder) {
  int entries = 0;
  bool emptyMark = false;
  ForEachEntry(folder, [&](const char* name) {
    ++entries;
    struct stat st {};
    emptyMark = std::strcmp(name, kMarkName) == 0 && ::fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISREG(st.st_mode) && st.st_size == 0;
  });
  return entries == 0 || (entries == 1 && emptyMark);
}

// Removes the folders in the run folder that carry its token, or that hold nothing under a
// process's name, and that no living process locks. The caller holds the run folder's lock,
// under which each process makes its folder and writes its mark: an empty one is no
// process's being made.
inline Swept Sweep(int run, const std::string& token) {
  Swept swept;
  for (const std::string& name : Names(run)) {
    if (name == kMarkName) continue;
    const int fd = OpenOwnFolder(run, name.c_str());
    const bool ended = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
                       (ReadToken(fd) == token || (IsProcessName(name) && HoldsNothing(fd)));
    ++(ended && RemoveTreeAt(run, name.c_str(), kMarkName) ? swept.removed : swept.kept);
    if (fd >= 0) ::close(fd);
  }
  return swept;
}

inline std::string Told(const Swept& swept) {
  return std::to_string(swept.removed) + " folders of killed test processes removed, " + std::to_string(swept.kept) +
         " entries in use or not the tests' kept";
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
  std::string token, why;
  const int run = RunFolderDetail::OpenRun(path, true, token, why);
  if (run < 0) return {false, why};
  const RunFolderDetail::Swept swept = RunFolderDetail::Sweep(run, token);
  ::close(run);
  return {true, path + " ready: " + RunFolderDetail::Told(swept)};
}

// The run's last step: removes the folders of the processes that ended without removing
// their own (they were killed), then the run folder when nothing but its mark is left.
inline RunFolderResult SweepRunFolder(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 && errno == ENOENT) return {true, "no run folder " + path + " is left"};
  std::string token, why;
  const int run = RunFolderDetail::OpenRun(path, false, token, why);
  if (run < 0) return {::lstat(path.c_str(), &st) != 0 && errno == ENOENT, why};
  RunFolderResult result;
  const RunFolderDetail::Swept swept = RunFolderDetail::Sweep(run, token);
  if (swept.kept > 0) {
    result = {true, path + " kept: " + RunFolderDetail::Told(swept)};
  } else if (::unlinkat(run, kMarkName, 0) == 0 && ::rmdir(path.c_str()) == 0) {
    result = {true, path + " removed: " + RunFolderDetail::Told(swept)};
  } else {
    result = {false, "cannot remove " + path + ": " + std::strerror(errno)};
  }
  ::close(run);
  return result;
}

// For a test process: a folder of its own made in the run folder (made first when missing),
// marked with the run's token and locked by lockFd (kept open, closed on exec) for as long
// as the process lives. Empty when the run folder cannot be used: the process then makes
// its folder elsewhere.
inline std::string JoinRunFolder(const std::string& path, int& lockFd) {
  lockFd = -1;
  std::string token, why;
  const int run = RunFolderDetail::OpenRun(path, true, token, why);
  if (run < 0) return {};
  std::string made;
  std::string name = path + "/t-XXXXXX";
  if (::mkdtemp(name.data())) {
    PassLeavePoint(LeaveFault::kJoined);
    const int own = RunFolderDetail::OpenOwnFolder(AT_FDCWD, name.c_str());
    if (own >= 0 && ::flock(own, LOCK_EX) == 0 && RunFolderDetail::WriteToken(own, token)) {
      made = name;
      lockFd = own;
    } else {
      if (own >= 0) ::close(own);
      RemoveTree(name, kMarkName);
    }
  }
  ::close(run);
  return made;
}

// For a test process whose folder is gone: the run folder goes too when nothing but its
// mark is left, so that the run's last process takes it and a run stopped by Ctrl-C, whose
// last step may never run, leaves nothing. Only calls that a signal handler may make; it
// waits for the run folder's lock, which a caller must never hold.
inline void LeaveRunFolder(const char* path) {
  const int run = RunFolderDetail::OpenOwnFolder(AT_FDCWD, path);
  if (run < 0) return;
  char token[kTokenSize];
  struct stat st {};
  if (::flock(run, LOCK_EX) == 0 && ::fstat(run, &st) == 0 && st.st_nlink > 0 &&
      RunFolderDetail::ReadTokenInto(run, token)) {
    PassLeavePoint(LeaveFault::kLocked);
    int others = 0;
    ForEachEntry(run, [&](const char* name) { others += RemoveTreeDetail::SameName(name, kMarkName) ? 0 : 1; });
    if (others == 0 && ::unlinkat(run, kMarkName, 0) == 0) {
      PassLeavePoint(LeaveFault::kRemoved);
      ::unlinkat(AT_FDCWD, path, AT_REMOVEDIR);
    }
  }
  ::close(run);
}

}  // namespace TestSupport
