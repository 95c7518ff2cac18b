#include <QFile>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <future>
#include <system_error>
#include <utility>

#include "platform/folders.h"
#include "platform/in_parts.h"
#include "store/whole_file.h"
#include "store/whole_file_sync_internal.h"

namespace Quorvant::WholeFile {
namespace {

std::atomic<SaveTrace> gTrace{nullptr};
thread_local SyncsAtEnd* tCurrent = nullptr;

// How often a caller waiting for the syncs is let run pending events.
constexpr auto kWaitStep = std::chrono::milliseconds(10);
// The syncs of a batch's files under way at once: each waits mostly for the disk, and the
// file system joins those that meet into one commit of its journal (10,000 appended files
// of a day's update sync in some 0.9 s on 4 threads, 0.45 s on 16, 0.24 s on 64).
constexpr size_t kSyncThreads = 64;

// fdatasync of the file at path, opened anew (the sync is of the file, not of a descriptor):
// 0 or the error.
int SyncData(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0 && errno == EACCES) fd = ::open(name.constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return errno;
  const int error = SyncFileData(fd, path);
  ::close(fd);
  return error;
}

// The sync of a save, through the trace where one is set.
int TracedSync(int fd, Platform::SyncOf what, const QString& path) {
  const SaveTrace trace = gTrace;
  if (!trace) return Platform::SystemSync(fd, what);
  return trace(what == Platform::SyncOf::Data ? SaveStep::DataSynced : SaveStep::FolderSynced, path, fd);
}

}  // namespace

WriteFailure SyncFailure(const QString& path, int error) {
  return {path, error == EACCES || error == EPERM || error == EROFS, QString::fromLocal8Bit(std::strerror(error))};
}

void SetSaveTrace(SaveTrace trace) {
  gTrace = trace;
  Platform::SetSyncSeam(trace ? &TracedSync : nullptr);
}

void Told(SaveStep step, const QString& path) {
  if (const SaveTrace trace = gTrace) trace(step, path, -1);
}

int SyncFileData(int fd, const QString& path) { return Platform::Sync(fd, Platform::SyncOf::Data, path); }

int SyncFolder(int folder, const QString& path) {
  const int error = Platform::Sync(folder, Platform::SyncOf::Folder, path);
  return Platform::RefusesFolderSync(error) ? 0 : error;
}

SyncsAtEnd* CurrentSyncsAtEnd() { return tCurrent; }

SyncsAtEnd::SyncsAtEnd() : mOuter(tCurrent) { tCurrent = this; }

SyncsAtEnd::~SyncsAtEnd() { Finish(); }

SyncsAtEnd::Suspended::Suspended() : mHidden(std::exchange(tCurrent, nullptr)) {}

SyncsAtEnd::Suspended::~Suspended() { tCurrent = mHidden; }

void SyncsAtEnd::AddFile(const QString& path, bool named) {
  mFiles.push_back(path);
  if (named) AddFolder(Platform::FolderAndName(QFile::encodeName(path)).first, path);
}

void SyncsAtEnd::AddFolder(const QByteArray& folder, const QString& file) {
  for (Folder& known : mFolders) {
    if (known.path == folder) {
      known.files.push_back(file);
      return;
    }
  }
  mFolders.push_back({folder, {file}});
}

std::vector<WriteFailure> SyncsAtEnd::Finish(const std::function<void()>& whileWaiting) {
  if (mFinished) return {};
  mFinished = true;
  tCurrent = mOuter;
  if (mFiles.empty() && mFolders.empty()) return {};
  // The files' data first, then the folders that hold their names: a name on the disk
  // before its bytes would show a short file after a power cut.
  auto syncAll = [this] {
    std::vector<int> errors(mFiles.size());
    Platform::InParts(
        mFiles.size(), 1,
        [&](size_t from, size_t to) {
          for (size_t i = from; i < to; ++i) errors[i] = SyncData(mFiles[i]);
          return 0;
        },
        kSyncThreads);
    std::vector<WriteFailure> failures;
    for (size_t i = 0; i < mFiles.size(); ++i)
      if (errors[i] != 0) failures.push_back(SyncFailure(mFiles[i], errors[i]));
    for (const Folder& folder : mFolders) {
      // One its user may not read cannot be synced, and fails nothing; one that cannot be
      // opened otherwise (no descriptor or memory left) leaves its names unsynced.
      const int fd = ::open(folder.path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (fd < 0 && errno == EACCES) continue;
      const int error = fd < 0 ? errno : SyncFolder(fd, QFile::decodeName(folder.path));
      if (fd >= 0) ::close(fd);
      if (error != 0)
        for (const QString& file : folder.files) failures.push_back(SyncFailure(file, error));
    }
    for (const WriteFailure& failure : failures) NoteUnsynced(failure.path);
    return failures;
  };
  std::future<std::vector<WriteFailure>> synced;
  try {
    synced = std::async(std::launch::async, syncAll);
  } catch (const std::system_error&) {
    return syncAll();  // no thread to be had: here, then
  }
  if (whileWaiting) {
    const Suspended suspended;
    while (synced.wait_for(kWaitStep) == std::future_status::timeout) whileWaiting();
  }
  return synced.get();
}

}  // namespace Quorvant::WholeFile
