#pragma once
// What the watchlist loader needs of the watchlist folder: its system (".swl") and user
// (".wl") files in folder order, and the note shown for a file that cannot be read.

#include <QString>
#include <QStringList>

namespace Quorvant {

struct WatchlistFolderListing {
  QStringList System;  // paths of the ".swl" files
  QStringList User;    // paths of the ".wl" files
};

// Other entries (a parked "x.wl.del", folders) are left out.
WatchlistFolderListing ListWatchlistFolder(const QString& folder);
// Tells the user that one watchlist file was skipped, naming it.
void ReportUnreadableWatchlist(const QString& path);

}  // namespace Quorvant
