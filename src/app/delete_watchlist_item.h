#pragma once
// The entries of the Data menu's Delete Watchlist submenu: one per user watchlist, tagged
// with its index in App::Get().Watchlists(). Only LoadWatchlists rebuilds them.

#include <QAction>
#include <QMenu>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace Quorvant {

struct DeleteWatchlistEntry {
  QString Name;   // the watchlist's name as written
  int64_t Index;  // its index in the application's watchlists
};

class DeleteWatchlistItem : public QAction {
  Q_OBJECT

 public:
  DeleteWatchlistItem(const QString& watchlistName, int64_t tag, QObject* parent);

  int64_t Tag() const { return mTag; }
  // The delete command: asks first, then deletes the watchlist of the tag. Returns false.
  virtual bool Event_Action();

  // Run after a deletion, with the deleted watchlist's service id: the main window sends
  // the deletion and refills its view popup. Empty until the main window sets it.
  static std::function<void(int64_t)>& Deleted();

 private:
  void DeleteWatchlist(int64_t index);

  int64_t mTag;
};

// A menu caption showing the text as written: every "&" doubled.
QString MenuCaption(const QString& text);
// The Delete Watchlist submenu of the application's menu bar.
QMenu* DataDeleteWatchlist();
// Replaces every entry of the submenu by one per given watchlist, in the given order.
void RebuildDeleteWatchlistMenu(const std::vector<DeleteWatchlistEntry>& entries);

}  // namespace Quorvant
