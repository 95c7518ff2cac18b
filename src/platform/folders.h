#pragma once
// The program's data folder: the per-user generic data location, then "Halvorsk",
// then "Quorvant" (XDG_DATA_HOME on Linux, which tests point at a temporary folder).
// The data folder and what the program makes in it are its owner's alone: folders 0700,
// files 0600, set explicitly whatever the umask.

#include <QDir>
#include <QFileDevice>
#include <QString>
#include <QStringList>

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

// Makes the folder (its parent exists) with mode 0700; a folder already there is left as
// it is. Whether a folder stands at path afterwards.
bool MakePrivateFolder(const QString& path);
// Creates an empty file of mode 0600; false, with the system's reason, when a file is
// there already or none can be made.
bool CreatePrivateFile(const QString& path, QString* reason = nullptr);
// Sets the folder and every folder below it to mode 0700, links not followed. A folder
// named in unlisted is set, but its entries are not read (the price folder holds a file
// per security and no folder).
void KeepFoldersPrivate(const QString& folder, const QStringList& unlisted = {});

}  // namespace Platform
