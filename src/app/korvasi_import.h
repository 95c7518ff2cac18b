#pragma once
// The one-time copy of the earlier product's data folder ("Korvasi" beside "Quorvant")
// into the program's data folder. The marker import.dat records that it is done; it is
// written only when every copy succeeded, so a failed copy is tried again at the next
// start. Symbolic links in the source are never followed, and an entry that already
// exists in the destination is kept as it is.

#include <QDir>
#include <QString>

namespace Quorvant {

class KorvasiImport {
 public:
  KorvasiImport(const QDir& productFolder, const QString& sourceFolder);

  // Copies when the marker is missing. Throws std::runtime_error when the marker
  // cannot be written. Returns whether the marker exists afterwards.
  bool Run();

  static const QStringList& FileItems();
  static const QStringList& FolderItems();

 private:
  bool CopyEntry(const QString& from, const QString& to);
  bool CopyFolder(const QString& from, const QString& to);

  QDir mProductFolder;
  QString mSourceFolder;
};

}  // namespace Quorvant
