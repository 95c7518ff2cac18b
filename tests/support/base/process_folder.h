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
// folder itself (RemoveOnSignals). Those signals wait while the folder is made and until they
// remove it, and while the process removes it itself at its end (Remove): whenever they
// come, the process ends by them and leaves nothing.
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

#include <pthread.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "support/base/remove_tree.h"
#include "support/base/run_folder.h"

namespace TestSupport {

inline constexpr const char* kFolderVariable = "QUORVANT_TEST_FOLDER";
// "<joined|locked|removed>:<signal>:<count>" arms the seam of the leave's tests for this
// process alone (remove_tree.h): at the count-th time past that point of its making or
// removing its folder it sends itself the signal.
inline constexpr const char* kLeaveFaultVariable = "QUORVANT_TEST_LEAVE_FAULT";

class ProcessFolder {
 public:
  // The folder of this process, within the parent's for a child; XDG_DATA_HOME points into
  // it only with ownDataHome. On failure Path() is empty and Error() says why.
  explicit ProcessFolder(bool ownDataHome) : mPid(::getpid()) {
    ArmLeaveFault();
    // Held until RemoveOnSignals can remove what is made here.
    const sigset_t ending = EndingSignals();
    mBlocked = ::pthread_sigmask(SIG_BLOCK, &ending, &mBefore) == 0;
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
        Unblock();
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
      RemoveTree(mPath, kMarkName);
      mPath.clear();
      if (mLockFd >= 0) ::close(mLockFd);
      mLockFd = -1;
      if (!mRun.empty()) LeaveRunFolder(mRun.c_str());
      Unblock();
      return;
    }
    ::setenv(kFolderVariable, mPath.c_str(), 1);
  }
  // Only the process that made the folder removes it.
  ~ProcessFolder() { Remove(); }
  // The folder removed, its mark last, then the run folder left, with INT, TERM and HUP held
  // in this thread: one that comes meanwhile ends the process once it is done. One that
  // another thread meets waits in its handler for the same end, and one that met a thread
  // first removes the folder itself while this waits. A handler never waits for a lock that
  // this thread holds.
  void Remove() {
    if (mPath.empty() || ::getpid() != mPid) return;
    Signalled& state = SignalState();
    const bool handled = state.owner == mPid;
    const sigset_t ending = EndingSignals();
    sigset_t before;
    ::pthread_sigmask(SIG_BLOCK, &ending, &before);
    if (handled && state.removing.exchange(true))
      for (;;) ::pause();  // a handler removes the folder, then ends the process
    const bool removed = RemoveTree(mPath, kMarkName);
    if (removed) {
      mPath.clear();
      if (mLockFd >= 0) ::close(mLockFd);
      mLockFd = -1;
      if (!mRun.empty()) LeaveRunFolder(mRun.c_str());
    }
    if (handled) {
      if (removed) {
        for (size_t i = 0; i < std::size(kEndingSignals); ++i)
          if (state.installed[i]) ::signal(kEndingSignals[i], SIG_DFL);
        state.owner = 0;
        state.done.store(true);
      } else {
        state.removing.store(false);  // a later signal tries again
      }
      // Delivered, now by its default action or again to the handler, once unblocked.
      if (const int pending = state.pending.exchange(0)) ::raise(pending);
    }
    ::pthread_sigmask(SIG_SETMASK, mBlocked ? &mBefore : &before, nullptr);
    mBlocked = false;
  }

  // From here on INT, TERM and HUP remove the folder, then end the process by the same
  // signal with its default action, so that whoever waits for it sees it end by that signal.
  // A signal the process was started to ignore stays ignored. One that came while the folder
  // was made is delivered now.
  void RemoveOnSignals() {
    Signalled& state = SignalState();
    if (!mPath.empty() && mPath.size() < sizeof state.path && mRun.size() < sizeof state.run) {
      std::memcpy(state.path, mPath.c_str(), mPath.size() + 1);
      std::memcpy(state.run, mRun.c_str(), mRun.size() + 1);
      state.removing.store(false);
      state.done.store(false);
      state.pending.store(0);
      state.owner = mPid;
      struct sigaction action {};
      action.sa_handler = &ProcessFolder::OnEndingSignal;
      action.sa_mask = EndingSignals();
      for (size_t i = 0; i < std::size(kEndingSignals); ++i) {
        struct sigaction before {};
        state.installed[i] = ::sigaction(kEndingSignals[i], nullptr, &before) == 0 && before.sa_handler != SIG_IGN &&
                             ::sigaction(kEndingSignals[i], &action, nullptr) == 0;
      }
    }
    Unblock();
  }
  ProcessFolder(const ProcessFolder&) = delete;
  ProcessFolder& operator=(const ProcessFolder&) = delete;

  const std::string& Path() const { return mPath; }
  const std::string& Error() const { return mError; }

 private:
  static constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

  static sigset_t EndingSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : kEndingSignals) sigaddset(&set, signal);
    return set;
  }

  void Unblock() {
    if (mBlocked) ::pthread_sigmask(SIG_SETMASK, &mBefore, nullptr);
    mBlocked = false;
  }

  // The seam of kLeaveFaultVariable, armed from the environment and kept from the processes
  // this one starts.
  static void ArmLeaveFault() {
    const char* text = std::getenv(kLeaveFaultVariable);
    if (!text) return;
    char point[16] = {};
    LeaveFault fault;
    if (std::sscanf(text, "%15[a-z]:%d:%d", point, &fault.signal, &fault.count) == 3) {
      fault.point = std::strcmp(point, "joined") == 0    ? LeaveFault::kJoined
                    : std::strcmp(point, "locked") == 0  ? LeaveFault::kLocked
                    : std::strcmp(point, "removed") == 0 ? LeaveFault::kRemoved
                                                         : LeaveFault::kNone;
      ArmedLeaveFault() = fault;
    }
    ::unsetenv(kLeaveFaultVariable);
  }

  // What the handler reads: set before it is installed, never allocated.
  struct Signalled {
    char path[PATH_MAX];
    char run[PATH_MAX];  // empty outside a run folder
    pid_t owner;
    bool installed[std::size(kEndingSignals)];
    std::atomic<bool> removing;  // by the handler or Remove
    std::atomic<bool> done;      // removed: a signal now ends the process at once
    std::atomic<int> pending;    // a signal met while another thread removed the folder
  };
  static Signalled& SignalState() {
    static Signalled state{};
    return state;
  }

  // Runs in whichever thread the signal met; the other two signals wait meanwhile. A fork
  // that has not yet run its program (its pid differs) leaves the folder alone. While
  // another thread removes the folder (a handler's or Remove) this one waits, polling, for
  // its end, and takes the removal over when Remove failed at it.
  static void OnEndingSignal(int signal) {
    Signalled& state = SignalState();
    if (::getpid() == state.owner) {
      while (!state.done.load()) {
        if (!state.removing.exchange(true)) {
          if (RemoveTreeAt(AT_FDCWD, state.path, kMarkName) && state.run[0]) LeaveRunFolder(state.run);
          state.done.store(true);
          break;
        }
        state.pending.store(signal);
        const timespec wait{0, 1000000};
        ::nanosleep(&wait, nullptr);
      }
    }
    ::signal(signal, SIG_DFL);
    ::raise(signal);  // held until the handler returns, then ends the process
  }

  pid_t mPid;
  sigset_t mBefore{};
  bool mBlocked = false;
  int mLockFd = -1;
  std::string mPath;
  std::string mRun;
  std::string mError;
};

}  // namespace TestSupport
