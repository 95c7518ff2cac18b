#include "windows/window_rename_watchlist.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/single_window.h"
#include "platform/ui.h"

namespace Quorvant {

WindowRenameWatchlist::WindowRenameWatchlist(QWidget* parent) : QDialog(parent) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Rename Watchlist"));
  setModal(true);
  setFixedSize(360, 100);
  mLblName = new QLabel(QStringLiteral("Name"), this);
  mLblName->setObjectName(QStringLiteral("lblName"));
  mLblName->setGeometry(20, 20, 60, 22);
  mTxtWatchlistName = new QLineEdit(this);
  mTxtWatchlistName->setObjectName(QStringLiteral("txtWatchlistName"));
  mTxtWatchlistName->setGeometry(90, 20, 250, 22);
  mCmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
  mCmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  mCmdCancel->setGeometry(160, 60, 85, 26);
  mCmdCancel->setAutoDefault(false);
  mCmdCreate = new QPushButton(QStringLiteral("Rename"), this);
  mCmdCreate->setObjectName(QStringLiteral("cmdCreate"));
  mCmdCreate->setGeometry(255, 60, 85, 26);
  mCmdCreate->setAutoDefault(false);
  connect(mCmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Action(mCmdCancel); });
  connect(mCmdCreate, &QPushButton::clicked, this, [this] { cmdCreate_Action(mCmdCreate); });
}

WindowRenameWatchlist* WindowRenameWatchlist::Get() {
  return SingleWindow<WindowRenameWatchlist>([] { return new WindowRenameWatchlist(QApplication::activeWindow()); });
}

void WindowRenameWatchlist::SetWatchlist(WatchlistPtr watchlist) {
  mWatchlist = std::move(watchlist);
  mTxtWatchlistName->setText(mWatchlist ? mWatchlist->Name : QString());
  mTxtWatchlistName->selectAll();
}

void WindowRenameWatchlist::cmdCreate_Action(QPushButton*) {
  const QString name = mTxtWatchlistName->text().trimmed();
  if (name.isEmpty()) {
    Platform::Ui::Show(Platform::MessageIcon::None, QString(), QStringLiteral("Please provide a valid name."));
    mTxtWatchlistName->setFocus();
    return;
  }
  if (mWatchlist) {
    mWatchlist->Name = name;
    mWatchlist->Save();
    if (SendRename) SendRename(mWatchlist->WatchlistID, mWatchlist->Name);
  }
  if (Reload) Reload();
  accept();
}

void WindowRenameWatchlist::cmdCancel_Action(QPushButton*) { reject(); }

}  // namespace Quorvant
