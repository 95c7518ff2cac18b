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

// Pipes, devices and sockets with those names are listed, for their read to refuse them.
// Other entries (a parked "x.wl.del", one set aside as "x.wl.bad", folders, dangling links)
// are left out.
WatchlistFolderListing ListWatchlistFolder(const QString& folder);

}  // namespace Quorvant
