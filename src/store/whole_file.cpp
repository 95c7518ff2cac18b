#include "store/whole_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRandomGenerator>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <future>
#include <mutex>
#include <string_view>
#include <system_error>
#include <tuple>
#include <utility>

#include "platform/display_text.h"
#include "platform/folders.h"
#include "store/whole_file_sync_internal.h"

namespace Quorvant::WholeFile {
namespace {

bool AccessDenied(const QString& path, QFileDevice::FileError error) {
  if (error == QFileDevice::PermissionsError) return true;
  const QFileInfo file(path);
  if (file.exists() && !file.isDir() && !file.isWritable()) return true;
  const QFileInfo folder(file.absolutePath());
  return folder.isDir() && !folder.isWritable();
}

// The files SetAside could not move in this run, by absolute path, and those it left
// alone as no regular files. Writers on scan threads ask too.
struct HeldFiles {
  QMutex mutex;
  QSet<QString> paths;      // writes refused
  QSet<QString> leftAlone;  // not read again; a write replaces the entry
  QSet<QString> unsynced;   // in place, their sync failed: written again even when unchanged
};

HeldFiles& Held() {
  static HeldFiles held;
  return held;
}

QString HeldKey(const QString& path) { return QFileInfo(path).absoluteFilePath(); }

// Whether SetAside could not move the file in this run.
bool IsWriteHeld(const QString& path) {
  HeldFiles& held = Held();
  const QMutexLocker lock(&held.mutex);
  return !held.paths.isEmpty() && held.paths.contains(HeldKey(path));
}

// A file written whole is read again.
void ForgetLeftAlone(const QString& path) {
  HeldFiles& held = Held();
  const QMutexLocker lock(&held.mutex);
  if (!held.leftAlone.isEmpty()) held.leftAlone.remove(HeldKey(path));
}

// Whether the file's last save in this run put it in place without syncing it.
bool Unsynced(const QString& path) {
  HeldFiles& held = Held();
  const QMutexLocker lock(&held.mutex);
  return !held.unsynced.isEmpty() && held.unsynced.contains(HeldKey(path));
}

void SetUnsynced(const QString& path, bool unsynced) {
  HeldFiles& held = Held();
  const QMutexLocker lock(&held.mutex);
  if (unsynced) held.unsynced.insert(HeldKey(path));
  else if (!held.unsynced.isEmpty()) held.unsynced.remove(HeldKey(path));
}

// A pipe, device or socket, or a link to one; not a folder.
bool IsSpecialFile(const QString& path) {
  struct stat info;
  return ::stat(QFile::encodeName(path).constData(), &info) == 0 && !S_ISREG(info.st_mode) &&
         !S_ISDIR(info.st_mode);
}

// A link whose target is no regular file, or is missing. A save through a link writes
// its target, which for a link to a device would put a file in the device's folder.
bool LinksToNoRegularFile(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  struct stat info;
  if (::lstat(name.constData(), &info) != 0 || !S_ISLNK(info.st_mode)) return false;
  return ::stat(name.constData(), &info) != 0 || !S_ISREG(info.st_mode);
}

// The clean-up of a large folder put off until the program has shown itself: the folder
// waiting for it, or the clean-up running on a thread.
struct LaterCleanUp {
  std::mutex mutex;
  QString pending;
  std::future<int> running;
  QString folder;  // absolute: the folder pending or last started
};

LaterCleanUp& Later() {
  static LaterCleanUp later;
  return later;
}

}  // namespace

bool WriteAll(QFileDevice& file, const char* data, qint64 size) {
  qint64 written = 0;
  while (written < size) {
    const qint64 step = file.write(data + written, size - written);
    if (step <= 0) return false;
    written += step;
  }
  return true;
}

namespace {

// Whether the file may not be replaced now (SetAside could not move it, or it is a link to
// no regular file); failure then says so. A clean-up of its folder that is under way is
// waited for first.
bool Refused(const QString& path, WriteFailure* failure) {
  WaitForCleanUpOf(path);
  QString reason;
  if (LinksToNoRegularFile(path)) {
    reason = QStringLiteral("The file is a link to something that is not a regular file, so Quorvant neither "
                            "writes through it nor replaces it.");
  } else if (IsWriteHeld(path)) {
    reason = QStringLiteral("The file could not be used or moved aside, so it is left as it is until Quorvant "
                            "starts again.");
  } else {
    return false;
  }
  if (failure) {
    *failure = {path, false, reason};
    failure->refused = true;
  }
  return true;
}

std::atomic<StepHook> gStepHook{nullptr};
std::atomic<WriteFailureTeller> gTeller{nullptr};
std::atomic<bool> gUnnamedStaging{true};

// The staged file's name, where one is needed: a leading dot, the program's name and a
// random tail, of one length whatever the file saved is called.
constexpr std::string_view kStagedPrefix = ".quorvant-save-";
constexpr size_t kStagedTail = 16;
constexpr std::string_view kStagedAlphabet = "abcdefghijklmnopqrstuvwxyz0123456789";

QByteArray NewStagedName() {
  QByteArray name(kStagedPrefix.data(), static_cast<qsizetype>(kStagedPrefix.size()));
  for (size_t i = 0; i < kStagedTail; ++i)
    name += kStagedAlphabet[QRandomGenerator::global()->bounded(static_cast<quint32>(kStagedAlphabet.size()))];
  return name;
}

QString ErrorText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

bool DeniedError(int error) { return error == EACCES || error == EPERM || error == EROFS; }

// A save's bytes staged beside the file they are to replace (the target, where the path is
// a link): an unnamed file where the file system gives one, else a file of the staged
// name. Put in place by Commit, linked straight to the name where it is free and renamed
// over the file otherwise; taken away when not committed. A file that is to lie in the
// data folder is its owner's alone whatever the umask: 0600, or the mode of the file it
// replaces without its group and other bits; one elsewhere keeps the mode of the file it
// replaces, or takes the usual one.
class StagedFile {
 public:
  explicit StagedFile(const QString& path) : mPath(path) {}
  ~StagedFile() { Cancel(); }
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  // Opens the staged file and writes bytes to it; false with the reason when either fails.
  bool Stage(const QByteArray& bytes) {
    mBytes = bytes;
    return OpenFolder() && OpenStaged(gUnnamedStaging) && WriteBytes();
  }
  // Its bytes on the disk before it takes the file's place.
  bool Sync() {
    const int error = SyncFileData(mFd, mPath);
    return error == 0 || Fail(error);
  }
  // Puts the staged file in place of the file, then syncs the folder (put off to the
  // thread's SyncsAtEnd, where one lives and mayPutOff); stepped, the step hook is told
  // once the staged file has a name and before it takes the file's.
  bool Commit(bool stepped, bool mayPutOff) {
    if (mFd < 0) return false;
    if (mStagedName.isEmpty()) {
      if (Link(mTargetName)) {
        Told(SaveStep::Linked, mPath);
        return Placed(mayPutOff);
      }
      // No /proc, and AT_EMPTY_PATH refused: the bytes go again, under a staged name.
      if (errno == ENOENT) {
        if (!Restage()) return false;
      } else if (errno != EEXIST) {
        return Fail(errno);
      }
      for (int tries = 0; mStagedName.isEmpty(); ++tries) {
        const QByteArray name = NewStagedName();
        if (Link(name)) mStagedName = name;
        else if (errno != EEXIST || tries == 100) return Fail(errno);
      }
    }
    if (stepped) StepDone();
    if (::renameat(mFolder, mStagedName.constData(), mFolder, mTargetName.constData()) != 0) return Fail(errno);
    mStagedName.clear();
    Told(SaveStep::Renamed, mPath);
    return Placed(mayPutOff);
  }
  // Takes the staged file away.
  void Cancel() {
    if (!mStagedName.isEmpty() && mFolder >= 0) ::unlinkat(mFolder, mStagedName.constData(), 0);
    mStagedName.clear();
    Close();
  }
  const QString& Reason() const { return mReason; }
  bool Denied() const { return mDenied; }
  // The file is in place, whatever came after (its folder's sync may have failed).
  bool InPlace() const { return mInPlace; }

 private:
  // The folder of the file (the target's, for a link), opened for reading so that it can be
  // synced; one its user may not read is opened for its name alone, and not synced.
  bool OpenFolder() {
    QByteArray target = QFile::encodeName(mPath);
    struct stat info {};
    if (::lstat(target.constData(), &info) == 0 && S_ISLNK(info.st_mode)) {
      char* real = ::realpath(target.constData(), nullptr);
      if (!real) return Fail(errno);
      target = real;
      std::free(real);
    }
    std::tie(mFolderPath, mTargetName) = Platform::FolderAndName(target);
    mFolder = ::open(mFolderPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    mFolderReadable = mFolder >= 0;
    if (mFolder < 0) mFolder = ::open(mFolderPath.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (mFolder < 0) return Fail(errno);
    const bool replaces = ::fstatat(mFolder, mTargetName.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 ||
                          ::fstatat(mFolder, mTargetName.constData(), &info, 0) == 0;
    mReplaces = replaces;
    if (replaces && S_ISDIR(info.st_mode)) return Fail(EISDIR);
    // A file its owner made read-only is replaced only by whom modes do not bind.
    if (replaces && S_ISREG(info.st_mode) && ::faccessat(mFolder, mTargetName.constData(), W_OK, AT_EACCESS) != 0)
      return Fail(errno);
    if (Platform::InProductFolder(mPath)) mMode = Platform::SavedFileMode(mPath);
    else if (replaces && S_ISREG(info.st_mode)) mMode = info.st_mode & 0777;
    return true;
  }
  // An unnamed file where asked and the file system gives one, else one of a staged name.
  bool OpenStaged(bool unnamed) {
    constexpr int kFlags = O_WRONLY | O_CLOEXEC | O_NOCTTY;
#ifdef O_TMPFILE
    if (unnamed) {
      mFd = ::openat(mFolder, ".", O_TMPFILE | kFlags, 0666);
      if (mFd < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return Fail(errno);
    }
#endif
    for (int tries = 0; mFd < 0; ++tries) {
      const QByteArray name = NewStagedName();
      mFd = ::openat(mFolder, name.constData(), O_CREAT | O_EXCL | O_NOFOLLOW | kFlags, 0666);
      if (mFd >= 0) mStagedName = name;
      else if (errno != EEXIST || tries == 100) return Fail(errno);
    }
    if (mMode && ::fchmod(mFd, *mMode) != 0) return Fail(errno);
    return true;
  }
  bool WriteBytes() {
    for (qsizetype written = 0; written < mBytes.size();) {
      const ssize_t step = ::write(mFd, mBytes.constData() + written, static_cast<size_t>(mBytes.size() - written));
      if (step < 0 && errno == EINTR) continue;
      if (step <= 0) return Fail(step < 0 ? errno : ENOSPC);
      written += step;
    }
    return true;
  }
  // The unnamed file given up for one of a staged name, written and synced anew; later
  // saves of the process are staged under a name at once.
  bool Restage() {
    ::close(mFd);
    mFd = -1;
    if (!OpenStaged(false)) return false;
    gUnnamedStaging = false;
    return WriteBytes() && Sync();
  }
  // Gives the unnamed file a name in the folder.
  bool Link(const QByteArray& name) {
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(mFd);
    if (::linkat(AT_FDCWD, self.constData(), mFolder, name.constData(), AT_SYMLINK_FOLLOW) == 0) return true;
    if (errno != ENOENT) return false;
    return ::linkat(mFd, "", mFolder, name.constData(), AT_EMPTY_PATH) == 0;  // no /proc
  }
  // The file in place: its name goes to the disk with its folder's sync, now or at the end
  // of the thread's SyncsAtEnd. A new file whose folder's sync fails goes again, so that a
  // failed save has made nothing; a replaced one keeps its new bytes.
  bool Placed(bool mayPutOff) {
    mInPlace = true;
    int error = 0;
    if (mFolderReadable) {
      SyncsAtEnd* later = mayPutOff ? CurrentSyncsAtEnd() : nullptr;
      if (later) later->AddFolder(mFolderPath, mPath);
      else error = SyncFolder(mFolder, QFile::decodeName(mFolderPath));
    }
    if (error != 0) {
      if (!mReplaces && RemovePlaced()) mInPlace = false;
      return Fail(error);
    }
    Close();
    return true;
  }
  // Takes the name away from the staged file put in place, where it is still this file's.
  bool RemovePlaced() {
    struct stat placed {}, staged {};
    return ::fstat(mFd, &staged) == 0 &&
           ::fstatat(mFolder, mTargetName.constData(), &placed, AT_SYMLINK_NOFOLLOW) == 0 &&
           placed.st_dev == staged.st_dev && placed.st_ino == staged.st_ino &&
           ::unlinkat(mFolder, mTargetName.constData(), 0) == 0;
  }
  bool Fail(int error) {
    mReason = ErrorText(error);
    mDenied = DeniedError(error);
    Cancel();
    return false;
  }
  void Close() {
    if (mFd >= 0) ::close(mFd);
    if (mFolder >= 0) ::close(mFolder);
    mFd = mFolder = -1;
  }

  QString mPath;
  QByteArray mBytes;
  QByteArray mFolderPath;
  QByteArray mTargetName;  // in mFolder
  QByteArray mStagedName;  // empty while the staged file has no name
  std::optional<mode_t> mMode;  // given to the staged file; none: the usual one
  int mFolder = -1;
  bool mFolderReadable = false;  // opened for reading: synced once the file is in place
  int mFd = -1;
  bool mReplaces = false;  // something had the file's name when the save began
  bool mInPlace = false;
  QString mReason;
  bool mDenied = false;
};

// The failure of a staged file, for path; false.
bool Failed(const QString& path, const StagedFile& file, WriteFailure* failure) {
  if (failure) {
    failure->path = path;
    failure->denied = file.Denied() || AccessDenied(path, QFileDevice::NoError);
    failure->reason = file.Reason();
  }
  return false;
}

// Puts the staged file in place and syncs its folder, put off to the thread's SyncsAtEnd
// where mayPutOff; else failure says why, and the file stays as it was unless it is in
// place with its folder's sync failed.
bool Commit(StagedFile& file, const QString& path, WriteFailure* failure, bool stepped, bool mayPutOff) {
  const bool committed = file.Commit(stepped, mayPutOff);
  if (file.InPlace()) {
    ForgetLeftAlone(path);
    SetUnsynced(path, !committed);
  }
  return committed || Failed(path, file, failure);
}

// fdatasync of a staged file on a thread of its own, so that two files go to the disk
// together; run here when no thread is to be had.
std::future<bool> StartSync(StagedFile& file) {
  try {
    return std::async(std::launch::async, [&file] { return file.Sync(); });
  } catch (const std::system_error&) {
    return std::async(std::launch::deferred, [&file] { return file.Sync(); });
  }
}

}  // namespace

void SetStepHook(StepHook hook) { gStepHook = hook; }

int SyncFolderOf(const QString& path) {
  const QByteArray folder = Platform::FolderAndName(QFile::encodeName(path)).first;
  const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno == EACCES ? 0 : errno;
  const int error = SyncFolder(fd, QFile::decodeName(folder));
  ::close(fd);
  return error;
}

void StepDone() {
  if (const StepHook hook = gStepHook) hook();
}

WriteFailure FailedWrite(const QString& path, const QString& reason) {
  return {path, AccessDenied(path, QFileDevice::NoError), reason};
}

WriteFailure TooLargeWrite(const QString& path, qint64 size, qint64 bound) {
  WriteFailure failure{path, false, TooLargeWriteReason(size, bound)};
  failure.tooLarge = true;
  return failure;
}

bool PastBound(const QString& path, const QByteArray& bytes, qint64 bound, WriteFailure* failure) {
  if (bytes.size() <= bound) return false;
  if (failure) *failure = TooLargeWrite(path, bytes.size(), bound);
  return true;
}

namespace {

// Whether the file already holds exactly bytes: a regular file (or a link to one) of that
// size, read without blocking.
bool Holds(const QString& path, const QByteArray& bytes) {
  const std::optional<QByteArray> present = Read(path, bytes.size());
  return present && *present == bytes;
}

// Whether a save of bytes would change nothing: the file, no link, is a regular file of
// mode 0600 that holds exactly them, and no save of it in this run failed to sync it. Only
// a file of their size is read.
bool Unchanged(const QString& path, const QByteArray& bytes) {
  RegularFile file(path, bytes.size(), false);
  if (!file.IsOpen() || file.Mode() != 0600 || file.Size() != bytes.size() || Unsynced(path)) return false;
  const std::optional<QByteArray> present = file.ReadAll();
  return present && *present == bytes;
}

}  // namespace

void NoteUnsynced(const QString& path) { SetUnsynced(path, true); }

namespace {

// Write; anew, the file is written whatever it holds, and a failure is one whatever it holds.
bool WriteWhole(const QString& path, const QByteArray& bytes, WriteFailure* failure, qint64 bound, bool anew) {
  if (PastBound(path, bytes, bound, failure) || Refused(path, failure)) return false;
  if (!anew && Unchanged(path, bytes)) return true;
  StagedFile file(path);
  WriteFailure refusal;
  if (file.Stage(bytes) && file.Sync() && Commit(file, path, &refusal, true, true)) return true;
  Failed(path, file, &refusal);
  // In place, its folder's sync failed: what the file holds may not be on the disk.
  if (!anew && !file.InPlace() && Holds(path, bytes)) return true;
  if (failure) *failure = std::move(refusal);
  return false;
}

}  // namespace

bool Write(const QString& path, const QByteArray& bytes, WriteFailure* failure, qint64 bound) {
  return WriteWhole(path, bytes, failure, bound, false);
}

bool WriteAnew(const QString& path, const QByteArray& bytes, WriteFailure* failure, qint64 bound) {
  return WriteWhole(path, bytes, failure, bound, true);
}

bool WritePair(const QString& path, const QByteArray& bytes, const QString& companionPath,
               const QByteArray& companionBytes, WriteFailure* failure, qint64 bound, qint64 companionBound) {
  if (PastBound(path, bytes, bound, failure) || PastBound(companionPath, companionBytes, companionBound, failure))
    return false;
  if (Refused(companionPath, failure) || Refused(path, failure)) return false;
  const QFileInfo companionBefore(companionPath);
  const bool companionWasThere = companionBefore.exists() || companionBefore.isSymLink();
  StagedFile companion(companionPath);
  if (!companion.Stage(companionBytes)) return Failed(companionPath, companion, failure);
  StepDone();
  std::future<bool> synced = StartSync(companion);
  StagedFile file(path);
  const bool staged = file.Stage(bytes);
  StepDone();
  const bool fileSynced = staged && file.Sync();
  // The first file that failed is told.
  if (!synced.get()) return Failed(companionPath, companion, failure);
  if (!fileSynced) return Failed(path, file, failure);
  // The companion's name on the disk before the file's rename, whatever guard lives.
  if (!Commit(companion, companionPath, failure, false, false)) {
    if (companion.InPlace() && !companionWasThere) QFile::remove(companionPath);
    return false;
  }
  StepDone();
  if (Commit(file, path, failure, false, true)) {
    StepDone();
    return true;
  }
  // A companion this write put where none was goes again, so that none stands alone.
  if (!companionWasThere && !file.InPlace()) QFile::remove(companionPath);
  return false;
}

void SetWriteFailureTeller(WriteFailureTeller teller) { gTeller = teller; }

void TellWriteFailure(const WriteFailure& failure) {
  if (const WriteFailureTeller teller = gTeller) teller(failure);
}

bool KeepCopy(const QString& path, const QByteArray& bytes, WriteFailure* failure, QString* keptAs) {
  for (int n = 1;; ++n) {
    const QString copy = path + (n == 1 ? QStringLiteral(".bad") : QStringLiteral(".bad%1").arg(n));
    if (keptAs) *keptAs = copy;
    if (!QFileInfo::exists(copy)) return Write(copy, bytes, failure);
    if (Read(copy, bytes.size()) == bytes) return true;
  }
}

SetAsideResult SetAside(const QString& path, SavesThere saves) {
  SetAsideResult result;
  result.path = path;
  if (IsSpecialFile(path)) {
    result.notRegular = true;
    result.link = QFileInfo(path).isSymLink();
    result.savedOver = saves != SavesThere::None;
    result.byUpdate = saves == SavesThere::Update;
    result.reason = NotRegularReason();
    HeldFiles& held = Held();
    const QMutexLocker lock(&held.mutex);
    held.leftAlone.insert(HeldKey(path));
    return result;
  }
  QFile file(path);
  for (int n = 1;; ++n) {
    const QString target = path + (n == 1 ? QStringLiteral(".bad") : QStringLiteral(".bad%1").arg(n));
    const QFileInfo info(target);
    if (info.exists() || info.isSymLink()) continue;
    if (file.rename(target)) {
      result.movedTo = target;
      // Moved all the same: a failed sync is told, the folder named, and the start goes on.
      if (const int error = SyncFolderOf(target))
        TellWriteFailure(SyncFailure(QFileInfo(target).absolutePath(), error));
      return result;
    }
    // A name taken between the look and the move is passed over; any other failure is final.
    if (QFileInfo::exists(target) && QFileInfo::exists(path)) continue;
    break;
  }
  result.reason = file.errorString();
  if (QFileInfo::exists(path)) {
    HeldFiles& held = Held();
    const QMutexLocker lock(&held.mutex);
    held.paths.insert(HeldKey(path));
  }
  return result;
}

bool IsSetAsideName(const QString& name) {
  const qsizetype at = name.lastIndexOf(QLatin1String(".bad"));
  if (at < 0) return false;
  const QStringView tail = QStringView(name).mid(at + 4);
  return std::all_of(tail.begin(), tail.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

bool IsHeld(const QString& path) {
  HeldFiles& held = Held();
  const QMutexLocker lock(&held.mutex);
  if (held.paths.isEmpty() && held.leftAlone.isEmpty()) return false;
  const QString key = HeldKey(path);
  return held.paths.contains(key) || held.leftAlone.contains(key);
}

bool RefusalTold(const WriteFailure& failure) { return failure.refused && IsHeld(failure.path); }

std::optional<Platform::MessageRequest> SetAsideMessage(const std::vector<SetAsideResult>& results,
                                                        const QString& folder) {
  if (results.empty()) return std::nullopt;
  const QDir base(folder);
  auto name = [&](const QString& path) { return QDir::toNativeSeparators(base.relativeFilePath(path)); };
  QStringList moved, kept, links, replaced, updated, leftAlone;
  for (const SetAsideResult& r : results) {
    if (r.Moved()) moved.append(name(r.movedTo));
    else if (r.notRegular && r.link) links.append(name(r.path));
    else if (r.notRegular) (!r.savedOver ? leftAlone : r.byUpdate ? updated : replaced).append(name(r.path));
    else kept.append(r.reason + QStringLiteral(": ") + name(r.path));
  }
  const auto count = static_cast<qsizetype>(results.size());
  Platform::MessageRequest r;
  r.icon = Platform::MessageIcon::Caution;
  r.title = QStringLiteral("Unusable File");
  QStringList paragraphs;
  paragraphs.append(count == 1 ? QStringLiteral("A file of the data folder could not be used, so Quorvant goes on with "
                                                "its default in its place.")
                               : QStringLiteral("%1 files of the data folder could not be used, so Quorvant goes on "
                                                "with the defaults in their place.")
                                     .arg(count));
  if (!moved.isEmpty()) {
    paragraphs.append(QStringLiteral("The contents were moved, unchanged, to:\n") +
                      Platform::ListForBox(moved).join('\n'));
  }
  // A paragraph of names under a heading for one of them or for several.
  auto listed = [&paragraphs](const QStringList& names, const QString& one, const QString& several) {
    if (names.isEmpty()) return;
    paragraphs.append((names.size() == 1 ? one : several) + Platform::ListForBox(names).join('\n'));
  };
  listed(kept,
         QStringLiteral("This file could not be moved and is left as it is; Quorvant does not write over it until it "
                        "starts again:\n"),
         QStringLiteral("These files could not be moved and are left as they are; Quorvant does not write over them "
                        "until it starts again:\n"));
  listed(replaced,
         QStringLiteral("This is not a regular file (a pipe, a socket or a device), so it is not read; the next save "
                        "puts a regular file in its place:\n"),
         QStringLiteral("These are not regular files (pipes, sockets or devices), so they are not read; the next save "
                        "of each puts a regular file in its place:\n"));
  listed(updated,
         QStringLiteral("This is not a regular file (a pipe, a socket or a device), so it is not read; the next "
                        "update of the data puts a regular file in its place:\n"),
         QStringLiteral("These are not regular files (pipes, sockets or devices), so they are not read; the next "
                        "update of the data puts a regular file in the place of each:\n"));
  listed(leftAlone,
         QStringLiteral("This is not a regular file (a pipe, a socket or a device), so it is left where it is and not "
                        "read:\n"),
         QStringLiteral("These are not regular files (pipes, sockets or devices), so they are left where they are and "
                        "not read:\n"));
  listed(links,
         QStringLiteral("This is a link to something that is not a regular file, so it is not read, and saves there "
                        "are refused while it stays:\n"),
         QStringLiteral("These are links to things that are not regular files, so they are not read, and saves there "
                        "are refused while they stay:\n"));
  r.text = paragraphs.join(QStringLiteral("\n\n"));
  return r;
}

void ReportSetAside(const std::vector<SetAsideResult>& results, const QString& folder) {
  if (auto message = SetAsideMessage(results, folder)) Platform::Ui::Get().Message(*message);
}

void SetUnnamedStaging(bool unnamed) { gUnnamedStaging = unnamed; }

bool IsStagedName(std::string_view name) {
  if (name.size() != kStagedPrefix.size() + kStagedTail || name.substr(0, kStagedPrefix.size()) != kStagedPrefix)
    return false;
  return std::all_of(name.begin() + kStagedPrefix.size(), name.end(),
                     [](char c) { return kStagedAlphabet.find(c) != std::string_view::npos; });
}

bool IsStagedName(QStringView name) {
  return name.size() == qsizetype(kStagedPrefix.size() + kStagedTail) && IsStagedName(name.toLatin1().toStdString());
}

int RemoveInterruptedSaves(const QString& folder) {
  // Names only, in the folder's own order, nothing asked of the file system per name: a
  // price folder holds a file per security, and only the rare staged name is looked at
  // further.
  DIR* dir = ::opendir(QFile::encodeName(folder).constData());
  if (!dir) return 0;
  std::vector<std::string> staged;
  while (const dirent* entry = ::readdir(dir)) {
    if (IsStagedName(std::string_view(entry->d_name))) staged.emplace_back(entry->d_name);
  }
  int removed = 0;
  for (const std::string& name : staged) {
    // A regular file alone: a link or a folder of that name is no staged file.
    struct stat info {};
    if (::fstatat(::dirfd(dir), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
        ::unlinkat(::dirfd(dir), name.c_str(), 0) == 0)
      ++removed;
  }
  ::closedir(dir);
  return removed;
}

void RemoveInterruptedSavesLater(const QString& folder) {
  LaterCleanUp& later = Later();
  const std::lock_guard lock(later.mutex);
  if (later.running.valid()) later.running.wait();
  later.pending = folder;
  later.folder = QFileInfo(folder).absoluteFilePath();
}

void StartLaterCleanUp() {
  LaterCleanUp& later = Later();
  const std::lock_guard lock(later.mutex);
  if (later.pending.isEmpty()) return;
  const QString folder = std::exchange(later.pending, QString());
  try {
    later.running = std::async(std::launch::async, [folder] { return RemoveInterruptedSaves(folder); });
  } catch (const std::system_error&) {
    RemoveInterruptedSaves(folder);  // no thread to be had: here, then
  }
}

void WaitForCleanUp() {
  LaterCleanUp& later = Later();
  const std::lock_guard lock(later.mutex);
  // Not started yet: run here.
  if (!later.pending.isEmpty()) RemoveInterruptedSaves(std::exchange(later.pending, QString()));
  if (later.running.valid()) later.running.wait();
}

void WaitForCleanUpOf(const QString& path) {
  LaterCleanUp& later = Later();
  {
    const std::lock_guard lock(later.mutex);
    // Only a save into the folder being cleaned can meet a leftover it removes.
    if (later.folder.isEmpty() || QFileInfo(path).absolutePath() != later.folder) return;
  }
  WaitForCleanUp();
}

QString FilteredStem(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (QChar c : text) {
    if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control) continue;
    out.append(c);
  }
  bool onlyDots = true;
  for (QChar c : out) onlyDots = onlyDots && c == u'.';
  return onlyDots ? QString() : out;
}

}  // namespace Quorvant::WholeFile
