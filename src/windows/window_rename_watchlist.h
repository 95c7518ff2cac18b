#pragma once
// The modal "Rename Watchlist" window: the name field and the Cancel and Rename buttons.
// Rename saves the watchlist under the trimmed name, tells the service, reloads the
// watchlists and refills the main window's view popup through the hooks its opener sets.

#include <QDialog>
#include <functional>

#include "store/watchlist.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace Quorvant {

class WindowRenameWatchlist : public QDialog {
  Q_OBJECT

 public:
  explicit WindowRenameWatchlist(QWidget* parent = nullptr);

  // The open window, or a new one.
  static WindowRenameWatchlist* Get();

  QLabel* lblName() const { return mLblName; }
  QLineEdit* txtWatchlistName() const { return mTxtWatchlistName; }
  QPushButton* cmdCancel() const { return mCmdCancel; }
  QPushButton* cmdCreate() const { return mCmdCreate; }

  const WatchlistPtr& Watchlist() const { return mWatchlist; }
  // Keeps the watchlist and puts its name, all selected, into the field.
  void SetWatchlist(WatchlistPtr watchlist);

  // Set by the opener: send the new name (service id, name); reload the watchlists and
  // refill the view popup at its selected row.
  std::function<void(int64_t, const QString&)> SendRename;
  std::function<void()> Reload;

  void cmdCreate_Action(QPushButton* button);
  void cmdCancel_Action(QPushButton* button);

 private:
  WatchlistPtr mWatchlist;
  QLabel* mLblName = nullptr;
  QLineEdit* mTxtWatchlistName = nullptr;
  QPushButton* mCmdCancel = nullptr;
  QPushButton* mCmdCreate = nullptr;
};

}  // namespace Quorvant
