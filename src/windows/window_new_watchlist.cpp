#include "windows/window_new_watchlist.h"

#include <QApplication>
#include <QDir>

#include "app/app.h"
#include "kit/single_window.h"
#include "store/watchlist.h"

namespace Quorvant {

WindowNewWatchlist::WindowNewWatchlist(QWidget* parent)
    : WatchlistNamePrompt(parent, QStringLiteral("New Watchlist"), QStringLiteral("Create")) {}

WindowNewWatchlist* WindowNewWatchlist::Get() {
  return SingleWindow<WindowNewWatchlist>([] { return new WindowNewWatchlist(QApplication::activeWindow()); });
}

void WindowNewWatchlist::cmdCreate_Action(QPushButton*) {
  const std::optional<QString> name = TypedName();
  if (!name) return;
  // The name is compared with no other watchlist's: only the file names differ.
  const QDir folder(App::Get().WatchlistFolder());
  Watchlist watchlist;
  watchlist.Name = *name;
  // A failed write has been shown; nothing was created, and the typed name stays.
  if (!watchlist.Save(folder.filePath(Watchlist::NewUserFileName(*name, folder)))) return;
  ReloadWatchlists();
  accept();
}

}  // namespace Quorvant
