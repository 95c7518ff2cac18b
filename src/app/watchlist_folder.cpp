#include "app/watchlist_folder.h"

#include <QDir>
#include <QFileInfo>

namespace Quorvant {

WatchlistFolderListing ListWatchlistFolder(const QString& folder) {
  WatchlistFolderListing listing;
  // Pipes, devices and sockets are no files; a link to one is, and its read refuses it.
  const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
  for (const QFileInfo& entry : entries) {
    const QString name = entry.fileName();
    if (name.endsWith(QLatin1String(".swl"))) listing.System.append(entry.filePath());
    else if (name.endsWith(QLatin1String(".wl"))) listing.User.append(entry.filePath());
  }
  return listing;
}

}  // namespace Quorvant
