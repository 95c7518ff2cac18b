#pragma once
// A record of the steps that saves take (WholeFile::SetSaveTrace), for tests of their order:
// each step as "data synced a.wl", "linked a.wl", "renamed a.wl" or "folder synced ." (the
// path relative to the folder given), with marks of the test's own between them, and one
// sync step to fail with an error number, as if the system had returned it. One lives at
// a time. Its record of a sync is the sync itself: a step is told only by the save's call
// of the sync, which the trace makes in its place, so a sync left out leaves its step out.
//
//   TestSupport::SaveTrace trace(dir.path());
//   WholeFile::Write(dir.filePath("a.wl"), "new");
//   trace.Mark("returned");
//   EXPECT_EQ(trace.Steps(), (QStringList{"data synced a.wl", "linked a.wl", "folder synced .", "returned"}));

#include <QDir>
#include <QString>
#include <QStringList>
#include <chrono>
#include <mutex>
#include <thread>

#include "platform/folders.h"
#include "store/whole_file.h"

namespace TestSupport {

class SaveTrace {
 public:
  using SaveStep = Quorvant::WholeFile::SaveStep;

  explicit SaveTrace(const QString& base) : mBase(base), mThread(std::this_thread::get_id()) {
    Current() = this;
    Quorvant::WholeFile::SetSaveTrace(&Record);
  }
  ~SaveTrace() {
    Quorvant::WholeFile::SetSaveTrace(nullptr);
    Current() = nullptr;
  }
  SaveTrace(const SaveTrace&) = delete;
  SaveTrace& operator=(const SaveTrace&) = delete;

  // The step of path (absolute, as the save names it) fails with error from now on, or
  // only its next `times` times.
  void Fail(SaveStep step, const QString& path, int error, int times = -1) {
    const std::lock_guard lock(mMutex);
    mFailStep = step;
    mFailPath = path;
    mFailError = error;
    mFailTimes = times;
  }
  // The step of path (absolute) takes at least ms longer from now on, as a slow disk's.
  void Stall(SaveStep step, const QString& path, int ms) {
    const std::lock_guard lock(mMutex);
    mStallStep = step;
    mStallPath = path;
    mStallMs = ms;
  }
  void Mark(const QString& what) {
    const std::lock_guard lock(mMutex);
    mSteps << what;
  }
  QStringList Steps() const {
    const std::lock_guard lock(mMutex);
    return mSteps;
  }
  // The steps taken on the thread that made the trace.
  QStringList StepsOnThisThread() const {
    const std::lock_guard lock(mMutex);
    return mOnThisThread;
  }
  void Clear() {
    const std::lock_guard lock(mMutex);
    mSteps.clear();
    mOnThisThread.clear();
  }

 private:
  static SaveTrace*& Current() {
    static SaveTrace* current = nullptr;
    return current;
  }
  static const char* Name(SaveStep step) {
    switch (step) {
      case SaveStep::DataSynced: return "data synced";
      case SaveStep::Linked: return "linked";
      case SaveStep::Renamed: return "renamed";
      case SaveStep::FolderSynced: return "folder synced";
    }
    return "?";
  }
  static int Record(SaveStep step, const QString& path, int fd) {
    const bool sync = step == SaveStep::DataSynced || step == SaveStep::FolderSynced;
    const int synced =
        !sync ? 0
              : Platform::SystemSync(fd, step == SaveStep::DataSynced ? Platform::SyncOf::Data : Platform::SyncOf::Folder);
    SaveTrace* trace = Current();
    if (!trace || synced != 0) return synced;
    std::unique_lock lock(trace->mMutex);
    if (trace->mStallMs > 0 && step == trace->mStallStep &&
        QDir::cleanPath(path) == QDir::cleanPath(trace->mStallPath)) {
      const int ms = trace->mStallMs;
      lock.unlock();
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
      lock.lock();
    }
    const QString text = QString::fromLatin1(Name(step)) + ' ' + QDir(trace->mBase).relativeFilePath(path);
    trace->mSteps << text;
    if (std::this_thread::get_id() == trace->mThread) trace->mOnThisThread << text;
    const bool fails = sync && trace->mFailError != 0 && trace->mFailTimes != 0 && step == trace->mFailStep &&
                       QDir::cleanPath(path) == QDir::cleanPath(trace->mFailPath);
    if (fails && trace->mFailTimes > 0) --trace->mFailTimes;
    return fails ? trace->mFailError : 0;
  }

  mutable std::mutex mMutex;
  QString mBase;
  std::thread::id mThread;
  QStringList mSteps, mOnThisThread;
  SaveStep mFailStep = SaveStep::DataSynced;
  QString mFailPath;
  int mFailError = 0;
  int mFailTimes = -1;  // below 0: every time
  SaveStep mStallStep = SaveStep::DataSynced;
  QString mStallPath;
  int mStallMs = 0;
};

}  // namespace TestSupport
