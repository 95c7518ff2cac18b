#include "app/korvasi_import.h"

#include <QFile>
#include <QFileInfo>

#include "app/json_file.h"
#include "platform/folders.h"
#include "platform/ui.h"
#include "scan/scan_history.h"
#include "store/whole_file.h"

namespace Quorvant {
namespace {

// Direct entries of a folder, hidden ones included, links listed and not followed; pipes,
// devices and sockets are left out.
QFileInfoList Entries(const QString& folder) {
  return QDir(folder).entryInfoList(
      QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// The bound of a copied file's read, by the item it lies in ("watchlists/a1.wl").
qint64 CopyBound(const QString& name) {
  const QString item = name.section(u'/', 0, 0);
  if (item == QLatin1String("watchlists")) return WholeFile::kWatchlistBound;
  if (item == QLatin1String("tlines") || item == QLatin1String("grulers")) return WholeFile::kDrawingBound;
  if (item.endsWith(QLatin1String("history")))
    return name.endsWith(kCompanionExtension) ? WholeFile::kCompanionBound : WholeFile::kReportBound;
  if (item == QLatin1String("templates")) return WholeFile::kTemplateBound;
  return WholeFile::kOwnFileBound;
}

// A copy of a regular file, never of a link (the read does not follow one, whatever the
// entry was when listed), a pipe or a device, written whole or not at all.
bool CopyRegularFile(const QString& from, const QString& to, qint64 bound) {
  WholeFile::RegularFile file(from, bound, false);
  const std::optional<QByteArray> bytes = file.ReadAll();
  return bytes && WholeFile::Write(to, *bytes, nullptr, bound);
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
  // The copies' folders are synced once, at the end, and before the marker: a marker on the
  // disk without the copies would keep them from ever being made again.
  WholeFile::SyncsAtEnd copies;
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
    Platform::KeepFilePrivate(store);
    for (const QString& name : FolderItems()) {
      const QFileInfo item(from.filePath(name));
      if (!item.isDir() || item.isSymLink()) continue;
      const QDir to(mProductFolder.filePath(name));
      for (const QFileInfo& entry : Entries(item.filePath()))
        CopyEntry(entry.filePath(), to.filePath(entry.fileName()), name + '/' + entry.fileName());
    }
  }
  for (const WholeFile::WriteFailure& failure : copies.Finish())
    mNotCopied.append(mProductFolder.relativeFilePath(failure.path));
  WriteTextFile(marker, "true", WholeFile::kOwnFileBound);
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
  if (!CopyRegularFile(from, to, CopyBound(name))) mNotCopied.append(name);
}

void KorvasiImport::CopyFolder(const QString& from, const QString& to, const QString& name) {
  const QFileInfo target(to);
  int syncError = 0;
  if (target.isSymLink() || (target.exists() && !target.isDir()) ||
      (!target.exists() && !Platform::MakePrivateFolder(to, &syncError))) {
    mNotCopied.append(name);
    return;
  }
  // Made, its name maybe not on the disk: named as a copy whose folder sync failed is.
  if (syncError != 0) mNotCopied.append(name);
  for (const QFileInfo& entry : Entries(from))
    CopyEntry(entry.filePath(), QDir(to).filePath(entry.fileName()), name + '/' + entry.fileName());
}

}  // namespace Quorvant
