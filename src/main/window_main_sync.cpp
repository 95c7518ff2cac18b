// The main window's data-service client: the watchlist synchronisation. The chain signs
// in (SyncState 1), lists the service's watchlists and merges them (2), creates the local
// watchlists the service does not know, one per request (3), and then polls for changes
// at every tick of tmrSync (100); the user's single changes (200) go out as they are
// made. All of them wait in one line (SyncLine), so each reply answers its own request.
// The reply handler never sends: the next step of the chain runs 100 ms later.
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <stdexcept>
#include <utility>

#include "app/app.h"
#include "main/watchlist_merge.h"
#include "main/window_main.h"
#include "net/service_messages.h"
#include "net/socket.h"
#include "platform/pace.h"
#include "store/data_driver.h"

namespace Quorvant {
namespace {

// A watchlist that the service has not given an id yet is only saved locally: its
// creation on the service carries its entries and name.
bool KnownToService(int64_t watchlistId) { return watchlistId >= 1; }

// The watchlist as it is now: the object itself while it is still one of the
// application's watchlists, else the one read anew from its file since (every reload
// makes new objects). None once its file has gone from the watchlists.
WatchlistPtr CurrentCopy(const WatchlistPtr& list, const std::vector<WatchlistPtr>& lists) {
  WatchlistPtr found;
  for (const WatchlistPtr& other : lists) {
    if (other == list) return other;
    if (!found && !list->File.isEmpty() && other->File == list->File) found = other;
  }
  return found;
}

// A watchlist whose file did not read whole would reach the service without what the
// file holds beyond it.
bool WaitsForCreation(const Watchlist& list) {
  return !list.System && !KnownToService(list.WatchlistID) && list.ReadWhole();
}

// What a queued watchlist is when its turn comes: its current copy, which takes over its
// TempID so that the creation's reply finds it. None when the user deleted it or it no
// longer waits to be created.
WatchlistPtr StillToCreate(const WatchlistPtr& queued, const std::vector<WatchlistPtr>& lists) {
  WatchlistPtr found = CurrentCopy(queued, lists);
  if (!found || !WaitsForCreation(*found)) return nullptr;
  found->TempID = queued->TempID;
  return found;
}

const QString kSyncTitle = QStringLiteral("Watchlist Synchronisation");

// A reply the handling cannot take: it ends as every failure does, in SyncState 0.
struct UnreadableReply : std::runtime_error {
  UnreadableReply() : std::runtime_error("unreadable watchlist reply") {}
};

}  // namespace

// ---- Requests ----

void WindowMain::SyncWatchlists() {
  SyncState = 1;
  QString user, password;
  App::Get().DataDriver()->GetSignInDetails(user, password);
  if (user.isEmpty()) return;
  mSyncLine.Ask(SyncLine::Kind::Step, [this, user, password] {
    SyncState = 1;
    mAPISocket->SignIn(user, password, 2);
  });
}

void WindowMain::sync_ListWatchlists() {
  mSyncLine.Ask(SyncLine::Kind::Step, [this] {
    SyncState = 2;
    mAPISocket->ListWatchlists();
  });
}

void WindowMain::sync_QueueWatchlists() {
  const auto& lists = App::Get().Watchlists();
  for (size_t i = 0; i < lists.size(); ++i) {
    const WatchlistPtr& list = lists[i];
    if (WaitsForCreation(*list)) {
      list->TempID = static_cast<int64_t>(i) + 1;
      SyncWatchlistQueue.push_back(list);
    } else {
      list->TempID = 0;
    }
  }
  sync_CreateNext();
}

void WindowMain::sync_CreateNext() {
  WatchlistPtr next;
  while (!next && !SyncWatchlistQueue.empty()) {
    const WatchlistPtr queued = SyncWatchlistQueue.front();
    SyncWatchlistQueue.erase(SyncWatchlistQueue.begin());
    next = StillToCreate(queued, App::Get().Watchlists());
  }
  if (!next) {
    mCreating.reset();
    // A single change in flight keeps its own state until its reply.
    if (!mSyncLine.InFlight()) SyncState = 100;
    mTmrSync->start();
    return;
  }
  const Json watchlists = Json::array({next->JSON()});
  mCreating = PendingCreation{next, next->TempID, watchlists[0]};
  mSyncLine.Ask(SyncLine::Kind::Step, [this, watchlists] {
    SyncState = 3;
    mAPISocket->BulkCreateWatchlists(watchlists);
  });
}

void WindowMain::tmrSync_Action(QTimer*) {
  // LastSyncTime is read when the poll goes out, after the replies before it.
  mSyncLine.Ask(SyncLine::Kind::Poll, [this] {
    SyncState = 100;
    mAPISocket->WatchlistsChanged(LastSyncTime);
  });
}

void WindowMain::sync_AddSecurity(int64_t watchlistId, const Json& entry) {
  if (!KnownToService(watchlistId)) return;
  const Json securities = Json::array({entry});
  mSyncLine.Ask(SyncLine::Kind::Change, [this, watchlistId, securities] {
    SyncState = 200;
    mAPISocket->AddSecurities(watchlistId, securities);
  });
}

void WindowMain::sync_RemoveSecurity(int64_t watchlistId, int64_t securityId) {
  if (!KnownToService(watchlistId)) return;
  const Json securities = Json::array({securityId});
  mSyncLine.Ask(SyncLine::Kind::Change, [this, watchlistId, securities] {
    SyncState = 200;
    mAPISocket->RemoveSecurities(watchlistId, securities);
  });
}

void WindowMain::sync_OverwriteWatchlist(Json watchlist) {
  int64_t id = 0;
  if (auto it = watchlist.find("watchlistid"); it != watchlist.end()) Platform::ToInt64(*it, id);
  if (!KnownToService(id)) return;
  // Moved, not copied: a watchlist of a whole market is some hundred thousand entries.
  mSyncLine.Ask(SyncLine::Kind::Change, [this, watchlist = std::move(watchlist)] {
    SyncState = 200;
    mAPISocket->OverwriteWatchlist(watchlist);
  });
}

void WindowMain::sync_RenameWatchlist(int64_t watchlistId, const QString& name) {
  if (!KnownToService(watchlistId)) return;
  mSyncLine.Ask(SyncLine::Kind::Change, [this, watchlistId, name] {
    SyncState = 200;
    mAPISocket->RenameWatchlist(watchlistId, name);
  });
}

void WindowMain::sync_DeleteWatchlist(int64_t watchlistId) {
  if (!KnownToService(watchlistId)) return;
  mSyncLine.Ask(SyncLine::Kind::Change, [this, watchlistId] {
    SyncState = 200;
    mAPISocket->DeleteWatchlist(watchlistId);
  });
}

void WindowMain::NoteWatchlistDeleted() {
  // A later New Watchlist may take the freed file name: that one is another watchlist.
  if (mCreating && !CurrentCopy(mCreating->list, App::Get().Watchlists())) mCreating->deleted = true;
}

bool WindowMain::SyncBusy() const {
  return mSyncLine.InFlight() || mSyncStepsDeferred > 0;
}

void WindowMain::DeferSyncStep(void (WindowMain::*step)()) {
  ++mSyncStepsDeferred;
  QTimer::singleShot(Platform::Pace::Wait(100), this, [this, step] {
    --mSyncStepsDeferred;
    (this->*step)();
  });
}

// ---- Replies ----

void WindowMain::APISocket_Response(Halvorsk::Socket*, const Halvorsk::ApiReply& reply) {
  HandleSyncReply(reply);
  mSyncLine.Answered();
  ShowSyncBox();
}

void WindowMain::APISocket_Error(Halvorsk::Socket*, const QString& message) {
  // SyncState and the poll stay as they are; a failed single change waits first in line.
  mSyncLine.Failed();
  mSyncBox = Halvorsk::NetworkErrorBox(message);
  ShowSyncBox();
}

void WindowMain::HandleSyncReply(const Halvorsk::ApiReply& reply) {
  const int64_t state = SyncState;
  if (state <= 0 || !reply.HasSuccess()) return;
  try {
    if (!reply.Success()) {
      if (reply.ErrorCode() != 1035) {
        QueueSyncBox(Platform::MessageIcon::None, QString(), Halvorsk::RefusalText(reply));
      }
      if (state == 3) {
        // The refused watchlist has left the queue; the next one goes out.
        mCreating.reset();
        LastSyncTime = reply.ServerTime();
        DeferSyncStep(&WindowMain::sync_CreateNext);
      }
      return;
    }
    switch (state) {
      case 1:
        SyncState = 2;
        DeferSyncStep(&WindowMain::sync_ListWatchlists);
        break;
      case 2:
        HandleListingReply(reply);
        break;
      case 3:
        HandleCreationReply(reply);
        break;
      case 100:
        HandlePollReply(reply);
        break;
      default:  // a single change's success (200) asks for nothing
        break;
    }
  } catch (const UnreadableReply&) {
    TellSyncOnce(QStringLiteral("The data service's watchlist reply could not be read; your watchlists were left as they are."));
    SyncState = 0;
  } catch (const std::exception&) {
    SyncState = 0;
  }
}

void WindowMain::HandleListingReply(const Halvorsk::ApiReply& reply) {
  LastSyncTime = reply.ServerTime();
  AppContext& app = App::Get();
  const WatchlistMerge::ListingResult merged =
      WatchlistMerge::MergeListing(reply.Member("data"), app.Watchlists(), QDir(app.WatchlistFolder()));
  if (merged.outcome == WatchlistMerge::ListingResult::Outcome::Unreadable) throw UnreadableReply();
  if (merged.outcome == WatchlistMerge::ListingResult::Outcome::NotMoved) {
    TellSyncOnce(QStringLiteral("The watchlist file \"%1\" could not be renamed to \"%2\", so the watchlists were not "
                                "synchronised.")
                     .arg(QFileInfo(merged.file).fileName(), QFileInfo(merged.target).fileName()));
    SyncState = 0;
    return;
  }

  app.LoadWatchlists();
  // The popup still shows the rows from before the reload: its row is kept by position.
  const int row = mComWatchlists->currentIndex();
  struct Block {
    bool& flag;
    explicit Block(bool& f) : flag(f) { flag = true; }
    ~Block() { flag = false; }
  } block(BlockWLRefresh);
  DisplayWatchlists(row);
  DeferSyncStep(&WindowMain::sync_QueueWatchlists);
}

void WindowMain::HandleCreationReply(const Halvorsk::ApiReply& reply) {
  LastSyncTime = reply.ServerTime();
  const Json& data = reply.Member("data");
  if (!WatchlistMerge::IsCreationReply(data)) throw UnreadableReply();
  const std::optional<PendingCreation> sent = std::exchange(mCreating, std::nullopt);
  const auto& lists = App::Get().Watchlists();
  // A reload since the request made new objects: the copy read from the same file takes
  // the reply's id.
  WatchlistPtr current = sent && !sent->deleted ? CurrentCopy(sent->list, lists) : nullptr;
  const bool linked = current && WaitsForCreation(*current);
  if (linked) current->TempID = sent->tempId;
  WatchlistMerge::RecordCreated(data, lists);

  if (sent && !current) {
    // The user deleted it meanwhile: the service's copy goes too, or the next listing
    // would bring it back.
    for (const int64_t id : WatchlistMerge::CreatedIds(data, sent->tempId)) sync_DeleteWatchlist(id);
  } else if (linked && KnownToService(current->WatchlistID)) {
    // What the user changed meanwhile was only saved locally (it had no id yet); the
    // next listing would take the service's copy over it.
    const Json now = current->JSON();
    if (now.at("watchlistname") != sent->request.at("watchlistname"))
      sync_RenameWatchlist(current->WatchlistID, current->Name);
    if (now.at("securities") != sent->request.at("securities")) sync_OverwriteWatchlist(now);
  }
  DeferSyncStep(&WindowMain::sync_CreateNext);
}

void WindowMain::HandlePollReply(const Halvorsk::ApiReply& reply) {
  LastSyncTime = reply.ServerTime();
  const std::optional<bool> changed = WatchlistMerge::PollChanged(reply.Member("data"));
  if (!changed) throw UnreadableReply();
  if (!*changed) return;
  mTmrSync->stop();
  SyncState = 2;
  DeferSyncStep(&WindowMain::sync_ListWatchlists);
}

// ---- Boxes ----

void WindowMain::QueueSyncBox(Platform::MessageIcon icon, const QString& title, const QString& text) {
  Platform::MessageRequest box;
  box.icon = icon;
  box.title = title;
  box.text = text;
  mSyncBox = box;
}

void WindowMain::TellSyncOnce(const QString& text) {
  if (!mSyncTold.contains(text)) QueueSyncBox(Platform::MessageIcon::Caution, kSyncTitle, text);
}

void WindowMain::ShowSyncBox() {
  if (!mSyncBox) return;
  const Platform::MessageRequest box = *mSyncBox;
  mSyncBox.reset();
  // While a box is open the event loop goes on: replies and ticks meanwhile show none.
  if (mSyncBoxOpen) return;
  if (box.title == kSyncTitle) mSyncTold.insert(box.text);
  mSyncBoxOpen = true;
  struct Closed {
    bool& open;
    ~Closed() { open = false; }
  } closed{mSyncBoxOpen};
  Platform::Ui::Get().Message(box);
}

}  // namespace Quorvant
