// The securities list's context menu and its commands: rename the watchlist on view,
// save its order, remove from it, add to a watchlist, view and reload the data.
#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QTreeView>
#include <unordered_map>

#include "app/app.h"
#include "app/watchlist_menu.h"
#include "chart/quorvant_chart.h"
#include "main/security_list_model.h"
#include "main/view_row_tag.h"
#include "main/window_main.h"
#include "store/data_driver.h"
#include "update/app_update_context.h"
#include "update/window_update.h"
#include "windows/window_rename_watchlist.h"
#include "windows/window_security_data.h"

namespace Quorvant {
namespace {

// The object name is what lstSecurities_ContextualMenuAction compares, so a name changed here must
// be changed there too. A caption of "-" gives a separator instead of a command.
QAction* AddItem(QMenu* menu, const char* name, const QString& caption) {
  QAction* item = caption == QLatin1String("-") ? menu->addSeparator() : menu->addAction(caption);
  item->setObjectName(QString::fromLatin1(name));
  return item;
}

// The watchlist of the popup's selected row, or null for "All securities" and exchanges.
WatchlistPtr WatchlistOnView(QComboBox* popup) {
  // The index is -1 while the popup has no chosen row, so that case gives null as well.
  const int row = popup->currentIndex();
  if (row < 1) return nullptr;
  const QVariant tag = popup->itemData(row);
  return tag.canConvert<WatchlistPtr>() ? tag.value<WatchlistPtr>() : nullptr;
}

}  // namespace

// The menu lives on the stack and owns its actions, so the chosen one must be handled before this
// method returns. exec gives null when the menu is dismissed. The position is in the viewport's
// coordinates, hence the mapping through the viewport and not the list.
void WindowMain::ShowListContextMenu(const QPoint& pos) {
  QMenu menu(mLstSecurities);
  lstSecurities_ConstructContextualMenu(mLstSecurities, &menu, pos.x(), pos.y());
  if (QAction* chosen = menu.exec(mLstSecurities->viewport()->mapToGlobal(pos)))
    lstSecurities_ContextualMenuAction(mLstSecurities, chosen);
}

// Renaming, saving the order and removing are offered only for a watchlist that is not a System
// one. Commands that need a security are added in any case and disabled without a selected row, so
// the menu keeps its layout.
bool WindowMain::lstSecurities_ConstructContextualMenu(QTreeView*, QMenu* base, int64_t, int64_t) {
  const WatchlistPtr onView = WatchlistOnView(mComWatchlists);
  const int row = SelectedSecurityRow();
  const bool selected = row >= 0 && row < mSecurityList->Count();
  if (onView && !onView->System) {
    AddItem(base, "mnuRenameWatchlist", QStringLiteral("Rename Watchlist"))->setData(QVariant::fromValue(onView));
    AddItem(base, "mnuSaveSecuritiesOrder", QStringLiteral("Save Securities Order"));
    AddItem(base, "mnuSep1", QStringLiteral("-"));
    QAction* remove = AddItem(base, "mnuRemoveFromWatchlist", QStringLiteral("Remove From Watchlist"));
    remove->setEnabled(selected);
    // The id is stored while the menu is built, so the removal acts on the security that was
    // selected then. The bounds check above has to come first.
    if (selected) remove->setData(QVariant::fromValue<qlonglong>(mSecurityList->SecurityID(row)));
  }
  AddWatchlistSubmenu(base)->menuAction()->setEnabled(selected);
  // Stays enabled without a selection, because actionViewSecurityData then falls back to the
  // chart's security.
  AddItem(base, "mnuViewData", QStringLiteral("View Data"));
  AddItem(base, "mnuReloadData", QStringLiteral("Reload Data"))->setEnabled(selected);
  return false;
}

// Dispatches by object name. Entries of the watchlist submenu have no name tested here and are
// recognised last, by IsWatchlistItem. The result is false on every path, and ShowListContextMenu
// ignores it.
bool WindowMain::lstSecurities_ContextualMenuAction(QTreeView*, QAction* chosen) {
  const QString name = chosen->objectName();
  if (name == QLatin1String("mnuReloadData")) {
    actionReloadSecurityData();
  } else if (name == QLatin1String("mnuRenameWatchlist")) {
    actionRenameWatchlist(chosen->data().value<WatchlistPtr>());
  } else if (name == QLatin1String("mnuSaveSecuritiesOrder")) {
    actionSaveSecuritiesOrder();
  } else if (name == QLatin1String("mnuViewData")) {
    actionViewSecurityData();
  } else if (name == QLatin1String("mnuRemoveFromWatchlist")) {
    const WatchlistPtr watchlist = WatchlistOnView(mComWatchlists);
    if (!watchlist) return false;
    const int64_t id = chosen->data().toLongLong();
    auto& entries = watchlist->Securities;
    // Removes the first entry with this id and stops at once, since erasing shifts the entries
    // that the loop is walking over.
    for (size_t i = 0; i < entries.size(); ++i) {
      if (entries[i].SecurityID() == id) {
        entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
        break;
      }
    }
    // The entry is already gone from the shared watchlist object, which the popup's row also
    // holds. So the refill after the save and the sync call shows the new content without
    // rebuilding the popup.
    watchlist->Save();
    sync_RemoveSecurity(watchlist->WatchlistID, id);
    DisplaySecurities(QString());
  } else if (IsWatchlistItem(chosen)) {
    const int row = SelectedSecurityRow();
    if (row < 0) return false;
    AddSecurityToWatchlist(ChosenWatchlist(chosen), mSecurityList->SecurityID(row), false);
  }
  return false;
}

// Returns false, with nothing saved or sent, for a null target or a security that is already in
// it. The scanner windows ask for a refill through refillView; the list's own menu does not.
bool WindowMain::AddSecurityToWatchlist(const WatchlistPtr& target, int64_t securityId, bool refillView) {
  if (!target) return false;
  for (const WatchlistEntry& entry : target->Securities) {
    if (entry.SecurityID() == securityId) return false;
  }
  // The same entry goes into the watchlist and, as JSON, to the sync call, so both carry equal
  // values.
  const WatchlistEntry entry(securityId, 0);
  target->Securities.push_back(entry);
  target->Save();
  sync_AddSecurity(target->WatchlistID, entry.ToJson());
  if (refillView) {
    const WatchlistPtr onView = WatchlistOnView(mComWatchlists);
    // The watchlist on view is matched with the target by name, ignoring case, not by pointer.
    if (onView && onView->Name.compare(target->Name, Qt::CaseInsensitive) == 0) DisplaySecurities(QString());
  }
  return true;
}

// The watchlist and both callbacks must be set before exec, as the window may use them while it is
// open. RefillView reads the popup's row when it is called, not now. An action without a watchlist
// in its data arrives here as null and does nothing.
void WindowMain::actionRenameWatchlist(const WatchlistPtr& watchlist) {
  if (!watchlist) return;
  WindowRenameWatchlist* window = WindowRenameWatchlist::Get();
  window->SetWatchlist(watchlist);
  window->SendRename = [this](int64_t id, const QString& name) { sync_RenameWatchlist(id, name); };
  window->RefillView = [this] { DisplayWatchlists(mComWatchlists->currentIndex()); };
  WindowRenameWatchlist::Get()->exec();
}

void WindowMain::actionSaveSecuritiesOrder() {
  const WatchlistPtr watchlist = WatchlistOnView(mComWatchlists);
  if (!watchlist || watchlist->System) return;
  // The listed rows in their order, then the entries that have no row in the list (their
  // security is not in the catalogue), with their share counts, so that none is lost. Each
  // row stands for one entry of its security, the first entries first: an entry is
  // unlisted once the rows of its security are used up.
  std::vector<Platform::Json> items = mSecurityList->Items();
  std::vector<WatchlistEntry> kept;
  kept.reserve(items.size() + watchlist->Securities.size());
  std::unordered_map<int64_t, int64_t> rowsLeft;  // by security id
  rowsLeft.reserve(items.size());
  for (Platform::Json& item : items) {
    // A row whose JSON gives no entry is not counted in rowsLeft, so it uses up none of the stored
    // entries in the next loop. The id is counted before the entry is moved away.
    if (auto entry = WatchlistEntry::FromJson(std::move(item))) {
      ++rowsLeft[entry->SecurityID()];
      kept.push_back(std::move(*entry));
    }
  }
  // Example: the rows are B, A and the stored entries are A, B, A, X. The counts start at one each
  // for A and B. The first A and the B use them up, the second A finds 0 and X finds no count, so
  // the result is B, A, A, X.
  for (const WatchlistEntry& entry : watchlist->Securities) {
    const auto left = rowsLeft.find(entry.SecurityID());
    if (left != rowsLeft.end() && left->second > 0) {
      --left->second;
    } else {
      kept.push_back(entry);
    }
  }
  // Replaced only now, because the loop above still reads the old entries. Saving and syncing come
  // after it so that both carry the new order.
  watchlist->Securities = std::move(kept);
  watchlist->Save();
  sync_OverwriteWatchlist(watchlist->JSON());
}

// The id is handed over before exec, since the update window's hooks can refill the list and make
// the row number stale. The display afterwards goes by whatever is selected by then.
void WindowMain::actionReloadSecurityData() {
  const int row = SelectedSecurityRow();
  if (row < 0) return;
  mToldUnreadable = 0;
  WindowUpdate* update = UpdateWindow();
  update->SecurityID = mSecurityList->SecurityID(row);
  update->exec();
  DisplaySelectedSecurity();
}

// The callbacks read the popup's row at the time of each call, so a refill keeps the view the user
// is on at that moment. They hold a bare this, so the window must outlive their use.
UpdateMainWindow WindowMain::UpdateHooks() {
  UpdateMainWindow hooks;
  hooks.refreshSelectedSecurity = [this] { RefreshSelectedSecurity(); };
  hooks.displaySecurities = [this] { DisplaySecurities(QString()); };
  hooks.displayWatchlists = [this] { DisplayWatchlists(mComWatchlists->currentIndex()); };
  hooks.displaySelectedSecurity = [this] { DisplaySelectedSecurity(); };
  return hooks;
}

void WindowMain::actionViewSecurityData() {
  mToldUnreadable = 0;
  SecurityPtr security;
  const int row = SelectedSecurityRow();
  if (row < 0) {
    security = mChartMain->Security();
  } else {
    const int64_t id = mSecurityList->SecurityID(row);
    // The chart may hold no security yet, so that is tested before its ID. When it already shows
    // the selected one, its loaded object is used again instead of being read anew.
    if (mChartMain->Security() && mChartMain->Security()->ID == id) {
      security = mChartMain->Security();
    } else {
      security = ReadSecurity(id);
    }
  }
  // A security that could not be had, or one without closing values, opens no window.
  if (!security || security->Close.empty()) return;
  WindowSecurityData* window = WindowSecurityData::Get();
  window->SetSecurity(security);
  window->show();
}

}  // namespace Quorvant
