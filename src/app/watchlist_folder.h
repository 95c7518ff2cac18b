#pragma once
// What the watchlist loader needs of the watchlist folder: its system (".swl") and user
// (".wl") files in folder order.

#include <QString>
#include <QStringList>

namespace Quorvant {

struct WatchlistFolderListing {
  QStringList System;  // paths of the ".swl" files
  QStringList User;    // paths of the ".wl" files
};

// Other entries (a parked "x.wl.del", one set aside as "x.wl.bad", folders) are left out.
WatchlistFolderListing ListWatchlistFolder(const QString& folder);

}  // namespace Quorvant
