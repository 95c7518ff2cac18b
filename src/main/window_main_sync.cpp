// The main window's data-service client: the start of the watchlist synchronisation and
// the single changes that the list's commands send.
#include <QTimer>

#include "app/app.h"
#include "main/window_main.h"
#include "net/socket.h"
#include "platform/ui.h"
#include "store/data_driver.h"

namespace Quorvant {
namespace {

// A watchlist that the service has not given an id yet is only saved locally: its
// creation on the service carries its entries and name.
bool KnownToService(int64_t watchlistId) { return watchlistId >= 1; }

}  // namespace

void WindowMain::SyncWatchlists() {
  SyncState = 1;
  QString user, password;
  App::Get().DataDriver()->GetSignInDetails(user, password);
  if (!user.isEmpty()) WindowMain::Get()->APISocket()->SignIn(user, password, 2);
}

void WindowMain::APISocket_Response(Halvorsk::Socket*, const Halvorsk::ApiReply& reply) {
  if (SyncState == 200) {
    if (reply.Success() || reply.ErrorCode() == 1035) return;
    const QString message = reply.Has("message") ? reply.Message() : QStringLiteral("Unexpected server socket error.");
    Platform::Ui::Show(Platform::MessageIcon::None, QString(), message);
    return;
  }
  // Signing in (1), listing (2), creating (3) and polling (100) come with the watchlist
  // synchronisation: merge the service's watchlists, queue the new local ones, poll.
}

void WindowMain::APISocket_Error(Halvorsk::Socket*, const QString& message) {
  Platform::Ui::Show(Platform::MessageIcon::Stop, QStringLiteral("Network Error"),
                     QStringLiteral("An unexpected network error occured.\n"
                                    "Please make sure you have a working Internet connection.\n\nERROR: ") +
                         message);
}

void WindowMain::tmrSync_Action(QTimer*) {
  // Comes with the watchlist synchronisation: SyncState 100 and the change poll with
  // LastSyncTime.
}

void WindowMain::sync_AddSecurity(int64_t watchlistId, const Json& entry) {
  if (!KnownToService(watchlistId)) return;
  SyncState = 200;
  mAPISocket->AddSecurities(watchlistId, Json::array({entry}));
}

void WindowMain::sync_RemoveSecurity(int64_t watchlistId, int64_t securityId) {
  if (!KnownToService(watchlistId)) return;
  SyncState = 200;
  mAPISocket->RemoveSecurities(watchlistId, Json::array({securityId}));
}

void WindowMain::sync_OverwriteWatchlist(const Json& watchlist) {
  int64_t id = 0;
  if (auto it = watchlist.find("watchlistid"); it != watchlist.end()) Platform::ToInt64(*it, id);
  if (!KnownToService(id)) return;
  SyncState = 200;
  mAPISocket->OverwriteWatchlist(watchlist);
}

void WindowMain::sync_RenameWatchlist(int64_t watchlistId, const QString& name) {
  if (!KnownToService(watchlistId)) return;
  SyncState = 200;
  mAPISocket->RenameWatchlist(watchlistId, name);
}

void WindowMain::sync_DeleteWatchlist(int64_t) {
  // Comes with the watchlist synchronisation: SyncState 200 and the deletion request.
}

void WindowMain::sync_ListWatchlists() {
  // Comes with the watchlist synchronisation: SyncState 2 and the list request.
}

void WindowMain::sync_QueueWatchlists() {
  // Comes with the watchlist synchronisation: queues the user watchlists without a
  // service id (TempID by position) and calls sync_CreateNext.
}

void WindowMain::sync_CreateNext() {
  // Comes with the watchlist synchronisation: sends the next queued watchlist to
  // "watchlists/bulkcreate", or starts the repeating change poll when none is left.
}

}  // namespace Quorvant
