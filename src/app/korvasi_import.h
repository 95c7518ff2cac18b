#pragma once
// The one-time copy of the earlier product's data folder ("Korvasi" beside "Quorvant")
// into the program's data folder. Every item is tried once; the marker import.dat is then
// written, so nothing is copied again at a later start (a watchlist or drawing deleted
// since stays deleted), and the entries that could not be copied are named in one message.
// The earlier product's folder may itself be a symbolic link, which is followed; links
// inside it are never followed. An entry that already exists in the destination is kept
// as it is.

#include <QDir>
#include <QString>
#include <QStringList>

namespace Quorvant {

class KorvasiImport {
 public:
  KorvasiImport(const QDir& productFolder, const QString& sourceFolder);

  // Copies when the marker is missing. Throws std::runtime_error when the marker
  // cannot be written. Returns whether the marker exists afterwards.
  bool Run();

  // The entries of the last Run that could not be copied, as paths below the source
  // folder ("tlines/57.tld"); a folder that could not be made stands for all it holds.
  const QStringList& NotCopied() const { return mNotCopied; }

  static const QStringList& FileItems();
  static const QStringList& FolderItems();

 private:
  void CopyEntry(const QString& from, const QString& to, const QString& name);
  void CopyFolder(const QString& from, const QString& to, const QString& name);

  QDir mProductFolder;
  QString mSourceFolder;
  QStringList mNotCopied;
};

}  // namespace Quorvant
