#include "app/watchlist_folder.h"

#include <QDir>
#include <QFileInfo>

namespace Quorvant {

WatchlistFolderListing ListWatchlistFolder(const QString& folder) {
  WatchlistFolderListing listing;
  // Pipes, devices and sockets are listed too (System), so that their read refuses them and
  // the start names them; a dangling link is passed over, as a file that is not there.
  const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
  for (const QFileInfo& entry : entries) {
    if (entry.isSymLink() && !entry.exists()) continue;
    const QString name = entry.fileName();
    if (name.endsWith(QLatin1String(".swl"))) listing.System.append(entry.filePath());
    else if (name.endsWith(QLatin1String(".wl"))) listing.User.append(entry.filePath());
  }
  return listing;
}

}  // namespace Quorvant
