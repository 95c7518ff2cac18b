/*
 * Builds a submenu with one item per user watchlist and later turns the picked item back into its
 * watchlist. The item carries the link by itself: its object name marks its kind and its data
 * holds the watchlist pointer.
 */
#include "app/watchlist_menu.h"

#include <QAction>
#include <QMenu>

#include "app/app.h"
#include "app/delete_watchlist_item.h"

namespace Quorvant {

QMenu* AddWatchlistSubmenu(QMenu* base) {
  QMenu* add = base->addMenu(QStringLiteral("Add To Watchlist"));
  add->setObjectName(QStringLiteral("mnuAddToWatchlist"));
  add->menuAction()->setObjectName(QStringLiteral("mnuAddToWatchlist"));
  const auto& watchlists = App::Get().Watchlists();
  for (size_t i = 0; i < watchlists.size(); ++i) {
    if (watchlists[i]->System) continue;
    // Menus read "&" as a mnemonic mark: doubled, the name shows as written.
    QAction* item = add->addAction(MenuCaption(watchlists[i]->Name));
    item->setObjectName(QStringLiteral("mnuWatchlist%1").arg(i + 1));
    item->setData(QVariant::fromValue(watchlists[i]));
  }
  return add;
}

bool IsWatchlistItem(const QAction* item) {
  // The 12 is the length of "mnuWatchlist"; the submenu's own name starts "mnuAddToWat" and so
  // fails.
  return item && item->objectName().left(12) == QLatin1String("mnuWatchlist");
}

WatchlistPtr ChosenWatchlist(const QAction* item) {
  if (!IsWatchlistItem(item)) return nullptr;
  const QVariant data = item->data();
  return data.canConvert<WatchlistPtr>() ? data.value<WatchlistPtr>() : nullptr;
}

}  // namespace Quorvant
