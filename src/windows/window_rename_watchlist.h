#pragma once
// The modal "Rename Watchlist" prompt for one of the user's watchlists. Rename saves the
// watchlist under the trimmed name in its own file, tells the service, reloads the
// watchlists and refills the main window's view popup through the hooks its opener sets.
// A save that fails leaves the watchlist as it was, tells nobody and keeps the prompt open.

#include <cstdint>
#include <functional>

#include "store/watchlist.h"
#include "windows/watchlist_name_prompt.h"

namespace Quorvant {

class WindowRenameWatchlist : public WatchlistNamePrompt {
  Q_OBJECT

 public:
  explicit WindowRenameWatchlist(QWidget* parent = nullptr);

  // The open prompt, or a new one.
  static WindowRenameWatchlist* Get();

  const WatchlistPtr& Watchlist() const { return mWatchlist; }
  // Keeps the watchlist (the caller's own object) and puts its name, as stored and all
  // selected, into the field.
  void SetWatchlist(WatchlistPtr watchlist);

  // Set by the opener: send the new name (service id, name).
  std::function<void(int64_t, const QString&)> SendRename;

  void cmdCreate_Action(QPushButton* button) override;

 private:
  WatchlistPtr mWatchlist;
};

}  // namespace Quorvant
