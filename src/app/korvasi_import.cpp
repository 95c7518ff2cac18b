#include "app/korvasi_import.h"

#include <QFile>
#include <QFileInfo>

#include "app/json_file.h"

namespace Quorvant {
namespace {

// Direct entries of a folder without following links, hidden ones included.
QFileInfoList Entries(const QString& folder) {
  return QDir(folder).entryInfoList(
      QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

}  // namespace

KorvasiImport::KorvasiImport(const QDir& productFolder, const QString& sourceFolder)
    : mProductFolder(productFolder), mSourceFolder(sourceFolder) {}

const QStringList& KorvasiImport::FileItems() {
  static const QStringList items = {"chartlayout.dat", "settings.dat", "user.db", "viewann.dat"};
  return items;
}

const QStringList& KorvasiImport::FolderItems() {
  static const QStringList items = {"aehistory", "grulers",   "slhistory", "smhistory",
                                    "templates", "tlines",    "tthistory", "watchlists"};
  return items;
}

bool KorvasiImport::Run() {
  const QString marker = mProductFolder.filePath("import.dat");
  const QFileInfo markerInfo(marker);
  if (markerInfo.exists() || markerInfo.isSymLink()) return true;

  bool allCopied = true;
  const QFileInfo source(mSourceFolder);
  if (source.isDir() && !source.isSymLink()) {
    const QDir from(mSourceFolder);
    for (const QString& name : FileItems()) {
      const QFileInfo item(from.filePath(name));
      if (item.exists() && !item.isSymLink())
        allCopied = CopyEntry(item.filePath(), mProductFolder.filePath(name)) && allCopied;
    }
    for (const QString& name : FolderItems()) {
      const QFileInfo item(from.filePath(name));
      if (!item.isDir() || item.isSymLink()) continue;
      const QDir to(mProductFolder.filePath(name));
      for (const QFileInfo& entry : Entries(item.filePath()))
        allCopied = CopyEntry(entry.filePath(), to.filePath(entry.fileName())) && allCopied;
    }
  }
  if (!allCopied) return false;
  WriteTextFile(marker, "true");
  return true;
}

// A file or a folder; links and special files are passed over and count as done.
bool KorvasiImport::CopyEntry(const QString& from, const QString& to) {
  const QFileInfo info(from);
  if (info.isSymLink()) return true;
  if (info.isDir()) return CopyFolder(from, to);
  if (!info.isFile()) return true;
  const QFileInfo target(to);
  if (target.exists() || target.isSymLink()) return true;
  return QFile::copy(from, to);
}

bool KorvasiImport::CopyFolder(const QString& from, const QString& to) {
  const QFileInfo target(to);
  if (target.isSymLink() || (target.exists() && !target.isDir())) return false;
  if (!target.exists() && !QDir().mkdir(to)) return false;
  bool allCopied = true;
  for (const QFileInfo& entry : Entries(from))
    allCopied = CopyEntry(entry.filePath(), QDir(to).filePath(entry.fileName())) && allCopied;
  return allCopied;
}

}  // namespace Quorvant
