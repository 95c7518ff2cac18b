// The securities list, the view popup and the search field.
#include <QComboBox>
#include <QLineEdit>
#include <QTreeView>

#include <optional>

#include "app/app.h"
#include "main/security_list_model.h"
#include "main/view_row_tag.h"
#include "main/window_main.h"
#include "platform/display_text.h"
#include "store/data_driver.h"

namespace Quorvant {

// Refills the list for the popup's current row and puts the selection back. The filter counts only
// for row 0, "All securities"; exchange and watchlist rows ignore it. With no row chosen, or with
// row 0 while BlockWLRefresh is set, the list stays as it is.
void WindowMain::DisplaySecurities(const QString& filter) {
  const int view = mComWatchlists->currentIndex();
  if (view < 0 || (view == 0 && BlockWLRefresh)) return;
  mSecurityList->SetReorderable(false);
  mLstSecurities->setDragDropMode(QAbstractItemView::NoDragDrop);
  const int previousRow = SelectedSecurityRow();
  // The selection is remembered by id, since row numbers change with the new content. It must be
  // read before the model gets its new rows.
  const int64_t previousId = previousRow >= 0 ? mSecurityList->SecurityID(previousRow) : 0;

  const DataDriver& store = *App::Get().DataDriver();
  const QVariant tag = mComWatchlists->itemData(view);
  // Only one of head, rows and listed ends up with the result; listed is used when the other two
  // are empty.
  std::optional<SecurityPicks> rows;
  std::shared_ptr<SecurityListingHead> head;
  WatchlistPicks listed;
  if (view == 0 && !mPainted && filter.trimmed().isEmpty()) {
    // Before the window first shows itself, the list takes the listing's first rows
    // and its size; the other rows are read once it has shown (see event) or when one
    // is asked for first.
    head = store.ListingHead(kRowsBeforeFirstPaint);
    if (!head) rows = store.ListSecurityPicks(filter, 0);
  } else if (view == 0) {
    rows = store.ListSecurityPicks(filter, 0);
  } else if (tag.canConvert<WatchlistPtr>() && tag.value<WatchlistPtr>()) {
    const WatchlistPtr watchlist = tag.value<WatchlistPtr>();
    if (!watchlist->System) {
      mSecurityList->SetReorderable(true);
      mLstSecurities->setDragDropMode(QAbstractItemView::InternalMove);
    }
    listed = store.ListWatchlistPicks(*watchlist);
  } else {
    // An exchange row lists its exchange's securities by id, not by its symbol text
    // inside names and full symbols.
    const ExchangeRowTag exchange = tag.value<ExchangeRowTag>();
    // Id 0 is what the "All securities" reads pass. An exchange row without a usable id must
    // therefore not reach the store, or it would list everything.
    rows = exchange.ExchangeID >= 1 ? store.ListSecurityPicks(QString(), exchange.ExchangeID) : SecurityPicks();
  }

  mLstSecurities->setUpdatesEnabled(false);
  if (head) {
    mSecurityList->SetHead(std::move(head));
  } else if (rows) {
    mSecurityList->SetRows(std::move(*rows));
  } else {
    mSecurityList->SetRows(std::move(listed));
  }
  // A security that is no longer listed is simply not selected again.
  if (previousRow >= 0) {
    for (int row = 0; row < mSecurityList->Count(); ++row) {
      if (mSecurityList->SecurityID(row) == previousId) {
        SelectSecurityRow(row);
        break;
      }
    }
  }
  mLstSecurities->setUpdatesEnabled(true);
  if (mSecurityList->Count() == 1) SelectSecurityRow(0);
}

// Rebuilds the popup as "All securities", the exchanges, then the watchlists, and selects the
// given row.
void WindowMain::DisplayWatchlists(int64_t index) {
  {
    // Clearing and adding would emit currentIndexChanged and reload the list in between. The block
    // ends before the final selection, which has to be signalled.
    const QSignalBlocker blocker(mComWatchlists);
    mComWatchlists->clear();
    mComWatchlists->addItem(QStringLiteral("All securities"));
    for (const Json& exchange : App::Get().DataDriver()->ListExchanges()) {
      QString name, symbol;
      if (auto it = exchange.find("exchangename"); it != exchange.end()) Platform::ToText(*it, name);
      if (auto it = exchange.find("exchangesymbol"); it != exchange.end()) Platform::ToText(*it, symbol);
      int64_t id = 0;
      if (auto it = exchange.find("exchangeid"); it != exchange.end()) Platform::ToInt64(*it, id);
      mComWatchlists->addItem(Platform::CutForDisplay(name),
                              QVariant::fromValue(ExchangeRowTag{symbol + QLatin1Char(':'), id}));
    }
    // The popup shows its texts as written, so a name with "&" goes in unchanged.
    for (const WatchlistPtr& watchlist : App::Get().Watchlists())
      mComWatchlists->addItem(Platform::CutForDisplay(watchlist->Name), QVariant::fromValue(watchlist));
    // The first added item became current by itself. Without going back to -1, choosing row 0
    // below would be no change, so comWatchlists_Change would not run.
    mComWatchlists->setCurrentIndex(-1);
  }
  // With six rows, index 4 stays 4, while 6 or -1 becomes 0.
  const int row = index >= 0 && index < mComWatchlists->count() ? static_cast<int>(index) : 0;
  mComWatchlists->setCurrentIndex(row);
}

// Goes to the unfiltered full list first, where the handlers refill the rows if either control
// changes. An unknown id leaves the selection alone.
void WindowMain::DisplaySecurity(int64_t securityId) {
  mComWatchlists->setCurrentIndex(0);
  mTxtFilter->setText(QString());
  for (int row = 0; row < mSecurityList->Count(); ++row) {
    if (mSecurityList->SecurityID(row) == securityId) {
      SelectSecurityRow(row);
      return;
    }
  }
}

void WindowMain::lstSecurities_Change(QTreeView*) {
  mToldUnreadable = 0;
  DisplaySelectedSecurity();
}

// The popup goes to row 0 before the refill, because the filter has effect only there. Loading
// keeps that change from coming back through comWatchlists_Change, which would empty the field
// being typed in.
void WindowMain::txtFilter_TextChange(QLineEdit* field) {
  if (Loading) return;
  Loading = true;
  mComWatchlists->setCurrentIndex(0);
  DisplaySecurities(field->text().trimmed());
  Loading = false;
}

// An empty key gives code 0, which matches neither case. Code 13 empties the field, and the
// resulting textChanged refills the list.
bool WindowMain::txtFilter_KeyDown(QLineEdit* field, const QString& key) {
  const int code = key.isEmpty() ? 0 : key.at(0).unicode();
  if (code == 31) {
    mLstSecurities->setFocus();
    // An existing selection is kept; row 0 is chosen only when there is none.
    if (SelectedSecurityRow() < 0 && mSecurityList->Count() > 0) SelectSecurityRow(0);
    return true;
  }
  if (code == 13) field->setText(QString());
  return false;
}

// The mirror of txtFilter_TextChange. Without Loading, emptying the search text would call that
// handler and throw the popup back to row 0, losing the view just chosen.
void WindowMain::comWatchlists_Change(QComboBox*) {
  if (Loading) return;
  Loading = true;
  mTxtFilter->setText(QString());
  DisplaySecurities(QString());
  Loading = false;
}

}  // namespace Quorvant
