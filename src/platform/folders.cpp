/*
 * Finds and makes the data folder and keeps what lies in it to its owner. ProductFolder makes the
 * folder level by level through MakePrivateFolder, which syncs the parent of each folder it makes;
 * that sync goes through Sync, where a seam set beforehand takes the place of SystemSync.
 * KeepFoldersPrivate and KeepFilePrivate narrow the modes of what is there already, and
 * SavedFileMode works out the mode for a file that replaces another. Sync errors travel as errno
 * numbers, 0 for success.
 */
#include "platform/folders.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <string_view>
#include <vector>

namespace Platform {
namespace {

// Works on the text alone: "." and ".." are folded without asking the disk, so a link stays as it
// is spelled.
QString CleanAbsolute(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

std::atomic<SyncSeam> gSyncSeam{nullptr};

// The new folder's name on the disk: 0 or the error, the quiet cases of a save's folder
// sync giving 0.
int SyncParentFolder(const QString& path) {
  const QByteArray parentPath = FolderAndName(QFile::encodeName(QFileInfo(path).absoluteFilePath())).first;
  const int parent = ::open(parentPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (parent < 0) return errno == EACCES ? 0 : errno;
  const int error = Sync(parent, SyncOf::Folder, QFile::decodeName(parentPath));
  ::close(parent);
  return RefusesFolderSync(error) ? 0 : error;
}

}  // namespace

int SystemSync(int fd, SyncOf what) {
  int result;
  do {
    result = what == SyncOf::Data ? ::fdatasync(fd) : ::fsync(fd);
  } while (result != 0 && errno == EINTR);
  return result == 0 ? 0 : errno;
}

bool RefusesFolderSync(int error) {
  return error == EINVAL || error == ENOTSUP || error == EOPNOTSUPP || error == EROFS || error == EBADF;
}

void SetSyncSeam(SyncSeam seam) { gSyncSeam = seam; }

int Sync(int fd, SyncOf what, const QString& path) {
  // Read once into a local: a seam cleared between the test and the call cannot leave a null
  // pointer to be called.
  const SyncSeam seam = gSyncSeam;
  return seam ? seam(fd, what, path) : SystemSync(fd, what);
}

std::pair<QByteArray, QByteArray> FolderAndName(const QByteArray& path) {
  const qsizetype slash = path.lastIndexOf('/');
  // "/a/b" gives "/a" and "b"; a path that ends in a slash, such as "/a/", gives "/a" and an empty
  // name.
  return {slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash), path.mid(slash + 1)};
}

QString ProductFolderPath() {
  return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
      .filePath(QStringLiteral("Halvorsk/Quorvant"));
}

QDir ProductFolder() {
  const QString path = ProductFolderPath();
  const QString maker = QFileInfo(path).path();
  // The parents above the maker's folder may be shared with other programs and get the ordinary
  // mode. The two below are made one by one, the outer first, because mkdir makes a single level.
  QDir().mkpath(QFileInfo(maker).path());
  MakePrivateFolder(maker);
  MakePrivateFolder(path);
  return QDir(path);
}

QDir ProductSubfolder(const QString& name) {
  const QString path = ProductFolder().filePath(name);
  MakePrivateFolder(path);
  return QDir(path);
}

bool InProductFolder(const QString& path) {
  const QString root = CleanAbsolute(ProductFolderPath());
  const QString file = CleanAbsolute(path);
  // The character after the root must be a slash, or a sibling such as "Quorvant2" would count as
  // inside.
  return file.startsWith(root) && (file.size() == root.size() || file[root.size()] == u'/');
}

bool MakePrivateFolder(const QString& path, int* syncError) {
  if (syncError) *syncError = 0;
  if (QFileInfo(path).isDir()) return true;
  // The mode given to mkdir is cut by the umask: set again once made.
  if (QDir().mkdir(path, kPrivateFolder)) {
    QFile::setPermissions(path, kPrivateFolder);
    const int error = SyncParentFolder(path);
    if (syncError) *syncError = error;
  }
  // Asked of the disk again, so a folder that another process made in the meantime, which lets
  // mkdir fail, still counts.
  return QFileInfo(path).isDir();
}

bool CreatePrivateFile(const QString& path, QString* reason) {
  QFile file(path);
  // NewOnly refuses a file that is there already, so nothing is overwritten. The mode is set again
  // because the umask cuts the one given at creation.
  if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, kPrivateFile) || !file.setPermissions(kPrivateFile)) {
    if (reason) *reason = file.errorString();
    return false;
  }
  return true;
}

void KeepFoldersPrivate(const QString& folder, const QStringList& unlisted) {
  QStringList skipped;
  for (const QString& path : unlisted) skipped.append(CleanAbsolute(path));
  // Names only, as the folder gives them; an entry is asked about only when the folder
  // cannot say whether it is a folder.
  // The folder itself may be a link to where the data lies; below it, no link is followed.
  std::vector<QByteArray> pending{QFile::encodeName(CleanAbsolute(folder))};
  bool top = true;
  // Folders wait in a list instead of a recursion, so only one directory stream is open at a time,
  // however deep the tree.
  while (!pending.empty()) {
    const QByteArray path = std::move(pending.back());
    pending.pop_back();
    struct stat info {};
    const int found = top ? ::stat(path.constData(), &info) : ::lstat(path.constData(), &info);
    top = false;
    if (found != 0 || !S_ISDIR(info.st_mode)) continue;
    // A mode of 02750 becomes 0700 and one of 0550 becomes 0500; one already within 0700 gets no
    // chmod.
    if ((info.st_mode & 07777) != (info.st_mode & 0700)) ::chmod(path.constData(), info.st_mode & 0700);
    if (skipped.contains(QFile::decodeName(path))) continue;
    DIR* dir = ::opendir(path.constData());
    if (!dir) continue;
    while (const dirent* entry = ::readdir(dir)) {
      const std::string_view name = entry->d_name;
      if (name == "." || name == "..") continue;
      const QByteArray child = path + '/' + entry->d_name;
      bool isFolder = entry->d_type == DT_DIR;
      // Some file systems leave the type out. lstat keeps a link to a folder from passing as a
      // folder here.
      if (entry->d_type == DT_UNKNOWN) {
        struct stat childInfo {};
        isFolder = ::lstat(child.constData(), &childInfo) == 0 && S_ISDIR(childInfo.st_mode);
      }
      if (isFolder) pending.push_back(child);
    }
    ::closedir(dir);
  }
}

void KeepFilePrivate(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  struct stat info {};
  if (::stat(name.constData(), &info) != 0 || !S_ISREG(info.st_mode)) return;
  if ((info.st_mode & 07777) != (info.st_mode & 0600)) ::chmod(name.constData(), info.st_mode & 0600);
}

mode_t SavedFileMode(const QString& path) {
  struct stat info {};
  // A stat that fails for another reason than a missing file, such as a folder that may not be
  // searched, gives 0600 too.
  if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode)) return 0600;
  return info.st_mode & 0600;
}

}  // namespace Platform
