#pragma once
// The "Add To Watchlist" submenu of the lists' context menus (the main window's securities
// list and every scanner's result list): built afresh at each request from the
// application's watchlists, read back from the chosen item.

#include <QString>

#include "store/watchlist.h"

class QAction;
class QMenu;

namespace Quorvant {

// Appends "Add To Watchlist" (named "mnuAddToWatchlist") to base, with one item per user
// watchlist of the application, in their order: named "mnuWatchlist" and the watchlist's
// position among all the watchlists, counted from 1 (system watchlists count but get no
// item), its caption the name as written, its data the watchlist itself.
QMenu* AddWatchlistSubmenu(QMenu* base);
// Whether the item is one of that submenu's watchlist items (its name begins with
// "mnuWatchlist"; the submenu itself is not).
bool IsWatchlistItem(const QAction* item);
// The watchlist of such an item, or null for any other item.
WatchlistPtr ChosenWatchlist(const QAction* item);

}  // namespace Quorvant
