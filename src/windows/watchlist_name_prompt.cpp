#include "windows/watchlist_name_prompt.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/app.h"
#include "platform/ui.h"

namespace Quorvant {

WatchlistNamePrompt::WatchlistNamePrompt(QWidget* parent, const QString& title, const QString& confirmCaption)
    : DialogFrame(parent, title, QSize(366, 145)) {
  setModal(true);
  // In tab order: the label takes no focus, so the field comes first.
  mLblName = AddLabel("lblName", QStringLiteral("Name"), QRect(20, 20, 171, 20));
  mTxtWatchlistName = AddTextField("txtWatchlistName", QString(), QRect(20, 39, 326, 22),
                                   Anchors::Left | Anchors::Top | Anchors::Right);
  mCmdCancel = AddButton("cmdCancel", QStringLiteral("Cancel"), QRect(134, 98, 100, 27), kLeftTop);
  mCmdCreate = AddButton("cmdCreate", confirmCaption, QRect(246, 98, 100, 27), kLeftTop);
  connect(mCmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Action(mCmdCancel); });
  connect(mCmdCreate, &QPushButton::clicked, this, [this] { cmdCreate_Action(mCmdCreate); });
}

void WatchlistNamePrompt::cmdCancel_Action(QPushButton*) { reject(); }

std::optional<QString> WatchlistNamePrompt::TypedName() {
  const QString name = mTxtWatchlistName->text().trimmed();
  if (!name.isEmpty()) return name;
  Platform::Ui::Show(Platform::MessageIcon::None, QString(), QStringLiteral("Please provide a valid name."));
  mTxtWatchlistName->setFocus();
  return std::nullopt;
}

void WatchlistNamePrompt::ReloadWatchlists() {
  App::Get().LoadWatchlists();
  if (RefillView) RefillView();
}

}  // namespace Quorvant
