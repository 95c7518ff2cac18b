#pragma once
// The program's data folder: the per-user generic data location, then "Halvorsk",
// then "Quorvant" (XDG_DATA_HOME on Linux, which tests point at a temporary folder).
// The data folder and what the program makes in it are its owner's alone: what it makes is
// 0700 (folders) or 0600 (files), set explicitly whatever the umask; of what is there the
// program takes group and other bits away and never adds a bit the owner took away. A save
// into a folder, or over a file, that its owner made read-only is refused and told, for
// every user but the superuser, whom modes do not bind: its saves go through, and the file
// keeps its mode.

#include <QDir>
#include <QFileDevice>
#include <QString>
#include <QStringList>
#include <sys/types.h>

#include <utility>

namespace Platform {

inline constexpr QFileDevice::Permissions kPrivateFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
inline constexpr QFileDevice::Permissions kPrivateFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// The data folder, created with its parents when missing.
QDir ProductFolder();
// A subfolder of the data folder, created when missing.
QDir ProductSubfolder(const QString& name);

// The data folder's path, made or not.
QString ProductFolderPath();
// Whether path is the data folder or lies below it, as the program spells its paths
// (links are not resolved).
bool InProductFolder(const QString& path);

// What a sync puts on the disk: a file's data (fdatasync) or a folder's names (fsync).
enum class SyncOf { Data, Folder };
// The system's sync of the descriptor, made again when a signal cuts it short: 0 or the
// error number.
int SystemSync(int fd, SyncOf what);
// Every sync of a save and of a folder made goes through here: SystemSync, or in its place
// the seam that tests set, handed the descriptor and the path synced, which syncs and
// returns the result (or an error of its own). None is set by default.
using SyncSeam = int (*)(int fd, SyncOf what, const QString& path);
void SetSyncSeam(SyncSeam seam);
int Sync(int fd, SyncOf what, const QString& path);

// Errors of a folder's fsync that say its file system does not sync folders (or that the
// folder is open for its name alone): nothing more can be done to put its names down.
bool RefusesFolderSync(int error);

// The folder of path as the system takes it, and its last name: "a" lies in ".", "/a" in "/".
std::pair<QByteArray, QByteArray> FolderAndName(const QByteArray& path);

// Makes the folder (its parent exists) with mode 0700 and syncs its parent, so that the
// saves into it, each synced with the folder it lies in, are still there after a power cut;
// a folder already there is left as it is. Whether a folder stands at path afterwards: a
// parent whose sync fails leaves the folder made all the same, and syncError (when given)
// receives the error, for the caller to tell; it stays 0 where the parent may not be read
// (EACCES) or its file system refuses folder syncs, as for a save.
bool MakePrivateFolder(const QString& path, int* syncError = nullptr);
// Creates an empty file of mode 0600; false, with the system's reason, when a file is
// there already or none can be made.
bool CreatePrivateFile(const QString& path, QString* reason = nullptr);
// Takes the group and other bits (and set-id and sticky bits) from the folder and every
// folder below it, links not followed: each keeps mode & 0700. A folder named in unlisted
// is set, but its entries are not read (the price folder holds a file per security and no
// folder).
void KeepFoldersPrivate(const QString& folder, const QStringList& unlisted = {});
// Takes every bit beyond 0600 from the regular file at path (a link followed): a file of
// 0644 becomes 0600, one of 0444 0400. Nothing is done to a missing file or one that is
// no regular file.
void KeepFilePrivate(const QString& path);
// The mode a save gives the file that replaces path: that of the regular file it replaces
// (a link followed) & 0600, so that a replaced file gains no bit its owner took away (only
// the superuser replaces a read-only file: anyone else's save over it is refused); 0600
// where no regular file is there.
mode_t SavedFileMode(const QString& path);

}  // namespace Platform
