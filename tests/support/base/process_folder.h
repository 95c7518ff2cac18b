#pragma once
// The private folder of one test process, made before the application object: HOME, the
// XDG configuration, cache, state, data and runtime folders and TMPDIR all point into it, so
// that no test reads or writes the running user's own folders, and what the process leaves
// in the temporary folder goes with it. A child started for one of the executable's child
// entries makes its folder inside its parent's, which kFolderVariable names, and keeps the
// data folder its parent gave it: the folder of a child that is killed or ends at once goes
// when the parent's does. Any other program a test starts works in the folders it inherits.
//
//   <TMPDIR or /tmp>/qv-test-XXXXXX  0711: a child that drops to another user reaches tmp
//     home config cache state data  0700
//     runtime                       0700  XDG_RUNTIME_DIR
//     tmp                           0711  TMPDIR
//     child-XXXXXX                  a child's folder, laid out the same
// The names are short: the path of a socket that a test makes in the temporary folder holds
// at most 107 bytes.

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace TestSupport {

inline constexpr const char* kFolderVariable = "QUORVANT_TEST_FOLDER";

// Removes the file or the folder with everything below it, links themselves (never what
// they point to). Each folder is first opened to its owner, so that one a test left without
// write or search access goes too. False when something stays.
inline bool RemoveTree(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
  if (!S_ISDIR(st.st_mode)) return ::unlink(path.c_str()) == 0;
  ::chmod(path.c_str(), 0700);
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(path.c_str())) {
    while (const dirent* entry = ::readdir(dir))
      if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) names.emplace_back(entry->d_name);
    ::closedir(dir);
  }
  bool removed = true;
  for (const std::string& name : names) removed = RemoveTree(path + '/' + name) && removed;
  return ::rmdir(path.c_str()) == 0 && removed;
}

class ProcessFolder {
 public:
  // The folder of this process, within the parent's for a child; XDG_DATA_HOME points into
  // it only with ownDataHome. On failure Path() is empty and Error() says why.
  explicit ProcessFolder(bool ownDataHome) : mPid(::getpid()) {
    const char* parent = std::getenv(kFolderVariable);
    const char* tmp = std::getenv("TMPDIR");
    const std::string within = parent && *parent ? std::string(parent) + "/child-XXXXXX"
                               : tmp && *tmp     ? std::string(tmp) + "/qv-test-XXXXXX"
                                                 : std::string("/tmp/qv-test-XXXXXX");
    std::vector<char> name(within.begin(), within.end());
    name.push_back('\0');
    if (!::mkdtemp(name.data())) {
      mError = "cannot make a folder " + within + ": " + std::strerror(errno);
      return;
    }
    mPath = name.data();
    struct Sub {
      const char* name;
      mode_t mode;
      const char* variable;
    };
    const Sub subs[] = {{"home", 0700, "HOME"},           {"config", 0700, "XDG_CONFIG_HOME"},
                        {"cache", 0700, "XDG_CACHE_HOME"}, {"state", 0700, "XDG_STATE_HOME"},
                        {"data", 0700, ownDataHome ? "XDG_DATA_HOME" : nullptr},
                        {"runtime", 0700, "XDG_RUNTIME_DIR"}, {"tmp", 0711, "TMPDIR"}};
    bool made = ::chmod(mPath.c_str(), 0711) == 0;
    for (const Sub& sub : subs) {
      const std::string path = mPath + '/' + sub.name;
      made = made && ::mkdir(path.c_str(), sub.mode) == 0 && ::chmod(path.c_str(), sub.mode) == 0;
      if (made && sub.variable) ::setenv(sub.variable, path.c_str(), 1);
    }
    if (!made) {
      mError = "cannot lay out " + mPath + ": " + std::strerror(errno);
      RemoveTree(mPath);
      mPath.clear();
      return;
    }
    ::setenv(kFolderVariable, mPath.c_str(), 1);
  }
  // Only the process that made the folder removes it.
  ~ProcessFolder() { Remove(); }
  void Remove() {
    if (!mPath.empty() && ::getpid() == mPid && RemoveTree(mPath)) mPath.clear();
  }
  ProcessFolder(const ProcessFolder&) = delete;
  ProcessFolder& operator=(const ProcessFolder&) = delete;

  const std::string& Path() const { return mPath; }
  const std::string& Error() const { return mError; }

 private:
  pid_t mPid;
  std::string mPath;
  std::string mError;
};

}  // namespace TestSupport
