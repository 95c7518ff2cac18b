#pragma once
// The form of the two watchlist-name prompts (New Watchlist, Rename Watchlist): the
// caption "Name", the name field, and Cancel and the confirming button cmdCreate side by
// side at the bottom right, on a fixed 366 x 145 dialog frame. Neither button is pressed
// by Return or Escape. Cancel and the close box close the prompt and change nothing; the
// confirming button runs the subclass's cmdCreate_Action.

#include <QString>
#include <functional>
#include <optional>

#include "kit/dialog_frame.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace Quorvant {

class WatchlistNamePrompt : public DialogFrame {
  Q_OBJECT

 public:
  QLabel* lblName() const { return mLblName; }
  QLineEdit* txtWatchlistName() const { return mTxtWatchlistName; }
  QPushButton* cmdCancel() const { return mCmdCancel; }
  QPushButton* cmdCreate() const { return mCmdCreate; }

  // Set by the opener: refill the main window's view popup at its selected row, which
  // also refills its securities list.
  std::function<void()> RefillView;

  virtual void cmdCreate_Action(QPushButton* button) = 0;
  void cmdCancel_Action(QPushButton* button);

 protected:
  WatchlistNamePrompt(QWidget* parent, const QString& title, const QString& confirmCaption);

  // The field's text without the white space at its ends. An empty name is refused with
  // the plain alert "Please provide a valid name."; the field, left as typed, then has
  // the focus again and the result is empty.
  std::optional<QString> TypedName();
  // After a watchlist file was written: the application reads its watchlists anew (and
  // rebuilds the Delete Watchlist submenu), then the view popup is refilled.
  void ReloadWatchlists();

 private:
  QLabel* mLblName = nullptr;
  QLineEdit* mTxtWatchlistName = nullptr;
  QPushButton* mCmdCancel = nullptr;
  QPushButton* mCmdCreate = nullptr;
};

}  // namespace Quorvant
