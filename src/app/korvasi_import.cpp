#include "app/korvasi_import.h"

#include <QFile>
#include <QFileInfo>

#include "app/json_file.h"
#include "platform/folders.h"
#include "platform/ui.h"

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

  mNotCopied.clear();
  QFileInfo source(mSourceFolder);
  // The folder itself may be a link to where the earlier product keeps its data.
  if (source.isSymLink()) source = QFileInfo(source.canonicalFilePath());
  if (source.isDir() && !source.isSymLink()) {
    const QDir from(source.filePath());
    for (const QString& name : FileItems()) {
      const QFileInfo item(from.filePath(name));
      if (item.exists() && !item.isSymLink()) CopyEntry(item.filePath(), mProductFolder.filePath(name), name);
    }
    // The sign-in store is its owner's alone, also when it was there before the copy.
    const QString store = mProductFolder.filePath("user.db");
    if (QFileInfo::exists(store)) QFile::setPermissions(store, Platform::kPrivateFile);
    for (const QString& name : FolderItems()) {
      const QFileInfo item(from.filePath(name));
      if (!item.isDir() || item.isSymLink()) continue;
      const QDir to(mProductFolder.filePath(name));
      for (const QFileInfo& entry : Entries(item.filePath()))
        CopyEntry(entry.filePath(), to.filePath(entry.fileName()), name + '/' + entry.fileName());
    }
  }
  WriteTextFile(marker, "true");
  if (!mNotCopied.isEmpty()) {
    Platform::Ui::Show(Platform::MessageIcon::Caution, QStringLiteral("Korvasi Import"),
                       QStringLiteral("These items of the Korvasi data folder could not be copied:\n\n") +
                           mNotCopied.join('\n'));
  }
  return true;
}

// A file or a folder; links and special files are passed over. An entry that is already
// there is kept, and counts as copied.
void KorvasiImport::CopyEntry(const QString& from, const QString& to, const QString& name) {
  const QFileInfo info(from);
  if (info.isSymLink()) return;
  if (info.isDir()) return CopyFolder(from, to, name);
  if (!info.isFile()) return;
  const QFileInfo target(to);
  if (target.exists() || target.isSymLink()) return;
  // A copy takes the mode of its source; the data folder's files are their owner's alone.
  if (QFile::copy(from, to)) {
    QFile::setPermissions(to, Platform::kPrivateFile);
  } else {
    mNotCopied.append(name);
  }
}

void KorvasiImport::CopyFolder(const QString& from, const QString& to, const QString& name) {
  const QFileInfo target(to);
  if (target.isSymLink() || (target.exists() && !target.isDir()) || (!target.exists() && !Platform::MakePrivateFolder(to))) {
    mNotCopied.append(name);
    return;
  }
  for (const QFileInfo& entry : Entries(from))
    CopyEntry(entry.filePath(), QDir(to).filePath(entry.fileName()), name + '/' + entry.fileName());
}

}  // namespace Quorvant
