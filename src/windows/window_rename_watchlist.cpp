#include "windows/window_rename_watchlist.h"

#include <QApplication>
#include <QLineEdit>

#include "kit/single_window.h"

namespace Quorvant {

WindowRenameWatchlist::WindowRenameWatchlist(QWidget* parent)
    : WatchlistNamePrompt(parent, QStringLiteral("Rename Watchlist"), QStringLiteral("Rename")) {}

WindowRenameWatchlist* WindowRenameWatchlist::Get() {
  return SingleWindow<WindowRenameWatchlist>([] { return new WindowRenameWatchlist(QApplication::activeWindow()); });
}

void WindowRenameWatchlist::SetWatchlist(WatchlistPtr watchlist) {
  mWatchlist = std::move(watchlist);
  QLineEdit* field = txtWatchlistName();
  field->setText(mWatchlist ? mWatchlist->Name : QString());
  // The field counts in its own units (UTF-16), so the whole text is selected whatever
  // its characters.
  field->setSelection(0, static_cast<int>(field->text().size()));
}

void WindowRenameWatchlist::cmdCreate_Action(QPushButton*) {
  const std::optional<QString> name = TypedName();
  if (!name) return;
  if (!mWatchlist) {
    accept();
    return;
  }
  const QString oldName = mWatchlist->Name;
  mWatchlist->Name = *name;
  if (!mWatchlist->Save()) {
    // The failure has been shown. The file still holds the old name, so the service is
    // not asked to rename either, and the user may try again or cancel.
    mWatchlist->Name = oldName;
    return;
  }
  if (SendRename) SendRename(mWatchlist->WatchlistID, mWatchlist->Name);
  ReloadWatchlists();
  accept();
}

}  // namespace Quorvant
