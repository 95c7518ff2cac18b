#pragma once
// The private folder of one test process, made before the application object: HOME, the
// XDG configuration, cache, state, data and runtime folders and TMPDIR all point into it, so
// that no test reads or writes the running user's own folders, and what the process leaves
// in the temporary folder goes with it. A child started for one of the executable's child
// entries makes its folder inside its parent's, which kFolderVariable names, and keeps the
// data folder its parent gave it: the folder of a child that is killed or ends at once goes
// when the parent's does. Any other program a test starts works in the folders it inherits.
// Under ctest the folder lies in the run's folder (run_folder.h), which the run's last step
// clears of the folders of killed processes; a process ended by INT, TERM or HUP removes its
// folder itself (RemoveOnSignals).
//
//   <TMPDIR or /tmp>/qv-test-XXXXXX  0711: a child that drops to another user reaches tmp;
//                                    under ctest <TMPDIR or /tmp>/qv-run-<hex>/t-XXXXXX
//     home config cache state data  0700
//     runtime                       0700  XDG_RUNTIME_DIR
//     tmp                           0711  TMPDIR
//     child-XXXXXX                  a child's folder, laid out the same
//     mark                          under ctest: the run's token
// The names are short: the path of a socket that a test makes in the temporary folder holds
// at most 107 bytes.

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/base/remove_tree.h"
#include "support/base/run_folder.h"

namespace TestSupport {

inline constexpr const char* kFolderVariable = "QUORVANT_TEST_FOLDER";

class ProcessFolder {
 public:
  // The folder of this process, within the parent's for a child; XDG_DATA_HOME points into
  // it only with ownDataHome. On failure Path() is empty and Error() says why.
  explicit ProcessFolder(bool ownDataHome) : mPid(::getpid()) {
    const char* parent = std::getenv(kFolderVariable);
    const char* tmp = std::getenv("TMPDIR");
    const std::string run = parent && *parent ? std::string() : RunFolderPath();
    if (!run.empty()) mPath = JoinRunFolder(run, mLockFd);
    if (!mPath.empty()) mRun = run;
    if (mPath.empty()) {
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
    }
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
      if (mLockFd >= 0) ::close(mLockFd);
      mLockFd = -1;
      if (!mRun.empty()) LeaveRunFolder(mRun.c_str());
      return;
    }
    ::setenv(kFolderVariable, mPath.c_str(), 1);
  }
  // Only the process that made the folder removes it.
  ~ProcessFolder() { Remove(); }
  void Remove() {
    if (mPath.empty() || ::getpid() != mPid || !RemoveTree(mPath)) return;
    mPath.clear();
    if (mLockFd >= 0) ::close(mLockFd);
    mLockFd = -1;
    if (!mRun.empty()) LeaveRunFolder(mRun.c_str());
    if (SignalState().owner == mPid) {
      for (int signal : kEndingSignals) ::signal(signal, SIG_DFL);
      SignalState().owner = 0;
    }
  }

  // From here on INT, TERM and HUP remove the folder, then end the process by the same
  // signal with its default action, so that whoever waits for it sees it end by that signal.
  // A signal the process was started to ignore stays ignored.
  void RemoveOnSignals() {
    if (mPath.empty() || mPath.size() >= sizeof SignalState().path || mRun.size() >= sizeof SignalState().run) return;
    std::memcpy(SignalState().path, mPath.c_str(), mPath.size() + 1);
    std::memcpy(SignalState().run, mRun.c_str(), mRun.size() + 1);
    SignalState().owner = mPid;
    struct sigaction action {};
    action.sa_handler = &ProcessFolder::OnEndingSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : kEndingSignals) sigaddset(&action.sa_mask, signal);
    for (int signal : kEndingSignals) {
      struct sigaction before {};
      if (::sigaction(signal, nullptr, &before) == 0 && before.sa_handler != SIG_IGN) ::sigaction(signal, &action, nullptr);
    }
  }
  ProcessFolder(const ProcessFolder&) = delete;
  ProcessFolder& operator=(const ProcessFolder&) = delete;

  const std::string& Path() const { return mPath; }
  const std::string& Error() const { return mError; }

 private:
  static constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

  // What the handler reads: set before it is installed, never allocated.
  struct Signalled {
    char path[PATH_MAX];
    char run[PATH_MAX];  // empty outside a run folder
    pid_t owner;
    std::atomic<bool> removing;
  };
  static Signalled& SignalState() {
    static Signalled state{};
    return state;
  }

  // Runs in whichever thread the signal met; the other two signals wait meanwhile. A fork
  // that has not yet run its program (its pid differs) leaves the folder alone, and a
  // second thread's signal waits for the first's removal, whose signal then ends the process.
  static void OnEndingSignal(int signal) {
    Signalled& state = SignalState();
    if (::getpid() == state.owner) {
      if (state.removing.exchange(true))
        for (;;) ::pause();
      if (RemoveTreeAt(AT_FDCWD, state.path) && state.run[0]) LeaveRunFolder(state.run);
    }
    ::signal(signal, SIG_DFL);
    ::raise(signal);  // held until the handler returns, then ends the process
  }

  pid_t mPid;
  int mLockFd = -1;
  std::string mPath;
  std::string mRun;
  std::string mError;
};

}  // namespace TestSupport
