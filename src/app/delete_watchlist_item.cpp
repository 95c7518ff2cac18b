/*
 * Lets the user delete a watchlist from its submenu entry. A click checks the entry's index
 * against the loaded watchlists, asks, and removes the file; the watchlists are then loaded again,
 * which rebuilds the submenu, and the Deleted callback gets the id last.
 */
#include "app/delete_watchlist_item.h"

#include "app/app.h"
#include "app/main_menu_bar.h"
#include "kit/file_error_box.h"
#include "platform/ui.h"
#include "store/watchlist.h"
#include "store/whole_file.h"

namespace Quorvant {

DeleteWatchlistItem::DeleteWatchlistItem(const QString& watchlistName, int64_t tag, QObject* parent)
    : QAction(MenuCaption(watchlistName), parent), mTag(tag) {
  setObjectName(QStringLiteral("DataDeleteWatchlistItem"));
  connect(this, &QAction::triggered, this, [this] { Event_Action(); });
}

bool DeleteWatchlistItem::Event_Action() {
  const int64_t index = mTag;
  // Indexes count the system watchlists too: with two of them loaded, the first user watchlist has
  // tag 2.
  if (index < 0 || index >= static_cast<int64_t>(App::Get().Watchlists().size())) return false;
  if (!Platform::Ui::AskYesNo(Platform::MessageIcon::Question, QStringLiteral("Delete Watchlist"),
                              QStringLiteral("Are you sure you want to delete the watchlist ") + text() +
                                  QStringLiteral("?")))
    return false;
  DeleteWatchlist(index);
  return false;
}

void DeleteWatchlistItem::DeleteWatchlist(int64_t index) {
  auto& lists = App::Get().Watchlists();
  // This copy of the pointer keeps the watchlist alive through the erase and the reload, since its
  // id is read after both.
  const std::shared_ptr<Watchlist> list = lists[static_cast<size_t>(index)];
  // A file that stays is told and keeps its watchlist, as the next start would read it.
  if (!RemoveReported(list->File)) return;
  lists.erase(lists.begin() + index);
  App::Get().LoadWatchlists();
  if (Deleted()) Deleted()(list->WatchlistID);
}

std::function<void(int64_t)>& DeleteWatchlistItem::Deleted() {
  static std::function<void(int64_t)> deleted;
  return deleted;
}

QString MenuCaption(const QString& text) {
  QString caption = text;
  // A menu takes a single "&" as the mark of a shortcut letter, so "R&D" becomes "R&&D" and shows
  // as "R&D".
  caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
  return caption;
}

QMenu* DataDeleteWatchlist() { return MainMenuBar::Get()->Menu(QStringLiteral("DataDeleteWatchlist")); }

void RebuildDeleteWatchlistMenu(const std::vector<DeleteWatchlistEntry>& entries) {
  QMenu* menu = DataDeleteWatchlist();
  // An entry may be running its own command right now: let it finish before it goes.
  for (QAction* action : menu->actions()) {
    menu->removeAction(action);
    action->deleteLater();
  }
  for (const auto& entry : entries) menu->addAction(new DeleteWatchlistItem(entry.Name, entry.Index, menu));
}

}  // namespace Quorvant
