#pragma once
// The modal "New Watchlist" prompt. Create writes a new, empty user watchlist of the
// trimmed name into a new file of the watchlists folder, reloads the watchlists and
// refills the main window's view popup through the hook its opener sets. It sends nothing
// to the data service: the synchronisation creates the watchlist there at its next
// listing. A save that fails keeps the prompt open with the typed name.

#include "windows/watchlist_name_prompt.h"

namespace Quorvant {

class WindowNewWatchlist : public WatchlistNamePrompt {
  Q_OBJECT

 public:
  explicit WindowNewWatchlist(QWidget* parent = nullptr);

  // The open prompt, or a new one with an empty field.
  static WindowNewWatchlist* Get();

  void cmdCreate_Action(QPushButton* button) override;
};

}  // namespace Quorvant
