// The Update Data window's steps of the chain and its thin writer methods: the exchange
// check list, the start, the walk over exchanges, system watchlists and price batches.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>

#include "kit/file_error_box.h"
#include "platform/display_text.h"
#include "platform/folders.h"
#include "platform/settings.h"
#include "platform/ui.h"
#include "store/data_driver.h"
#include "update/catalogue_writer.h"
#include "update/full_history_writer.h"
#include "update/price_batch_writer.h"
#include "update/price_row.h"
#include "update/price_work_list.h"
#include "update/system_watchlist_writer.h"
#include "update/window_update.h"

namespace Quorvant {
namespace {

// Walks the update from the ticked exchanges to the last batch of prices. Each Next* step sends
// one request and returns; the reply handler passes the answer to an Update* method and defers the
// same step again. A step that finds its list used up moves State on and starts the next stage,
// and the price step ends the update. AfterWriter sorts the results of the catalogue, price and
// history writers into failed, cancelled and done. mUnshownWrites collects what was stored until
// RefreshChart uses it.
const QColor Black(0, 0, 0);
const QColor Green(0x22, 0x77, 0x22);
constexpr int TagRole = Qt::UserRole;
const char* const ChecksKey = "updatechecks";

// Exchange 12 has the key "_12". LoadExchanges and cmdStart_Action must build the same key, or
// saved ticks are not found again.
std::string CheckKey(int64_t exchangeId) { return "_" + std::to_string(exchangeId); }

int64_t RowExchangeId(const QTreeWidgetItem* row) { return row->data(0, TagRole).toLongLong(); }

void ProcessEvents() { QCoreApplication::processEvents(); }

}  // namespace

void WindowUpdate::LoadExchanges() {
  Platform::Settings& settings = Platform::Settings::Get();
  const Json* checks = settings.Find(ChecksKey);
  // A missing entry or one of another type is replaced by an empty object and looked up again, so
  // the search for each exchange below has an object to work on.
  if (!checks || !checks->is_object()) {
    settings.Set(ChecksKey, Json::object());
    Call(mContext.saveSettings);
    checks = settings.Find(ChecksKey);
  }
  mExchanges->clear();
  const Json exchanges = mContext.dataDriver ? mContext.dataDriver->ListExchanges() : Json::array();
  for (const Json& exchange : exchanges) {
    int64_t id = 0;
    QString name;
    Platform::ToInt64(exchange.value("exchangeid", Json(0)), id);
    Platform::ToText(exchange.value("exchangename", Json("")), name);
    // An exchange without a saved choice starts ticked, so one new to the catalogue is updated
    // until the user unticks it.
    bool ticked = true;
    auto entry = checks->find(CheckKey(id));
    if (entry != checks->end()) Platform::ToBool(*entry, ticked);
    // The tree is given as parent: it appends the row and owns it, and the clear() above deletes
    // the rows of an earlier load.
    auto* row = new QTreeWidgetItem(mExchanges);
    row->setText(0, QStringLiteral(" "));
    row->setText(1, Platform::CutForDisplay(name));
    row->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
    // The id travels with the row, so the ticks can be read back without relying on row order or
    // on the name, which may be cut.
    row->setData(0, TagRole, QVariant::fromValue<qlonglong>(id));
  }
}

void WindowUpdate::cmdSelectAll_Action() {
  for (int i = 0; i < mExchanges->topLevelItemCount(); ++i)
    mExchanges->topLevelItem(i)->setCheckState(0, Qt::Checked);
}

void WindowUpdate::cmdDeselectAll_Action() {
  for (int i = 0; i < mExchanges->topLevelItemCount(); ++i)
    mExchanges->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
}

void WindowUpdate::cmdStart_Action() {
  Json& settings = Platform::Settings::Get().Object();
  // Indexing a missing key inserts null, so this one test covers both a missing entry and one of
  // the wrong type.
  if (!settings[ChecksKey].is_object()) settings[ChecksKey] = Json::object();
  Json& checks = settings[ChecksKey];
  for (int i = 0; i < mExchanges->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* row = mExchanges->topLevelItem(i);
    // Only the listed exchanges are overwritten; saved choices for other ids stay as they were.
    checks[CheckKey(RowExchangeId(row))] = row->checkState(0) == Qt::Checked;
  }
  Call(mContext.saveSettings);
  mExchanges->setEnabled(false);
  // Starts an empty set even when an earlier update left one, so the sweep is given only the ids
  // saved in this run.
  UpdatedWatchlists.emplace();
  SetStartButtonsVisible(false);
  mProgress->setRange(0, 100);
  mProgress->setValue(0);
  mProgress->show();
  mCancel->show();
  InProgress = true;
  mCutTexts = 0;
  // Set before the request, because the reply is handled by whatever State holds when it arrives.
  State = 50;
  SetStatus(QStringLiteral("Getting announcements..."), Black);
  mSocket->ListAnnouncements(mContext.version);
}

// Asks for one exchange per call. With three exchanges the first three calls send indexes 0, 1 and
// 2; the fourth finds index 3 past the end and moves on to the system watchlists.
void WindowUpdate::NextExchange() {
  if (!InProgress) return;
  if (CurrentItem.is_array() && CurrentIndex < static_cast<int64_t>(CurrentItem.size())) {
    // Kept in a member because the reply handler hands it to UpdateSecurities as the owner of the
    // securities that arrive.
    CurrentExchangeId = CurrentItem[CurrentIndex].value("exchangeid", int64_t(0));
    mSocket->ListSecurities(CurrentExchangeId);
    ++CurrentIndex;
    return;
  }
  // Exchanges and securities are the only sources of cut texts, so the count is complete here.
  TellCutTexts();
  if (!InProgress) return;  // cancelled while the box was open
  State = 5;
  SetStatus(QStringLiteral("Updating system watchlists..."), Black);
  mSocket->ListSystemWatchlists();
}

void WindowUpdate::NextSystemWatchlist() {
  if (!InProgress) return;
  if (SystemWatchlistIndex < static_cast<int64_t>(SystemWatchlists.size())) {
    // The list was checked whole when it arrived (SystemWatchlistWriter::CheckList).
    CurrentItem = SystemWatchlists[SystemWatchlistIndex];
    CurrentSystemWatchlistId = CurrentItem["systemwatchlistid"].get<int64_t>();
    mSocket->ListSystemWatchlistSecurities(CurrentSystemWatchlistId);
    ++SystemWatchlistIndex;
    return;
  }
  // Reached only when each listed watchlist has been saved, since a failed save ends the chain
  // earlier. The set therefore holds the ids of the whole list.
  SystemWatchlistWriter::Sweep(mContext.watchlistFolder,
                               UpdatedWatchlists.value_or(std::set<int64_t>()));
  Call(mContext.loadWatchlists);
  Call(MainWindow.displayWatchlists);

  std::vector<int64_t> ticked;
  for (int i = 0; i < mExchanges->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* row = mExchanges->topLevelItem(i);
    if (row->checkState(0) == Qt::Checked) ticked.push_back(RowExchangeId(row));
  }
  Securities = mContext.dataDriver ? PriceWorkList::Build(*mContext.dataDriver, ticked)
                                   : Json::array();
  // A maximum of 0 would turn the Qt bar into a busy indicator, so an empty work list gets a bar
  // of one step, already full.
  if (Securities.empty()) {
    mProgress->setMaximum(1);
    mProgress->setValue(1);
  } else {
    mProgress->setMaximum(static_cast<int>(Securities.size()));
  }
  State = 4;
  // Zeroed here and not per batch: UpdatePrices adds up the rows left out over all batches for the
  // final status.
  mRowsLeftOut = 0;
  mRowsAfterTomorrow = 0;
  SetStatus(QStringLiteral("Updating prices..."), Black);
  // Called directly, as this step was itself deferred. With an empty work list it ends the update
  // at once.
  NextPriceBatch();
}

// With 3 unreadable rows and 2 past the clock the text is "Updated; 5 rows left out; see the
// clock."; with 0 and 1 it is "Updated; 1 row past the clock left out." At least one count should
// be above 0, which NextPriceBatch tests before it calls.
QString WindowUpdate::LeftOutText(int64_t unreadable, int64_t afterTomorrow) {
  const int64_t rows = unreadable + afterTomorrow;
  if (afterTomorrow == 0)
    return rows == 1 ? QStringLiteral("Updated data; 1 price row left out.")
                     : QStringLiteral("Updated data; %1 price rows left out.").arg(rows);
  if (unreadable == 0)
    return rows == 1 ? QStringLiteral("Updated; 1 row past the clock left out.")
                     : QStringLiteral("Updated; %1 rows past the clock left out.").arg(rows);
  return QStringLiteral("Updated; %1 rows left out; see the clock.").arg(rows);
}

void WindowUpdate::NextPriceBatch() {
  if (!InProgress) return;
  // An empty list is the normal end of the chain, reached after the last batch or at once when
  // nothing was due.
  if (!Securities.is_array() || Securities.empty()) {
    InProgress = false;
    SetStatus(mRowsLeftOut == 0 && mRowsAfterTomorrow == 0 ? QStringLiteral("Successfully updated data.")
                                                           : LeftOutText(mRowsLeftOut, mRowsAfterTomorrow),
              Green);
    mProgress->setValue(mProgress->maximum());
    ShowContinue();
    Call(MainWindow.displaySecurities);
    RefreshChart();
    return;
  }
  // TakeBatch has to remove the batch from Securities, for the chain ends only when that list is
  // empty.
  const Json batch = PriceWorkList::TakeBatch(Securities);
  // Ids and last dates are kept until the reply comes, because by then Securities no longer tells
  // which securities were asked for.
  mBatchIds = PriceBatchWriter::BatchIds(batch);
  mBatchLastDates = PriceBatchWriter::BatchLastDates(batch);
  // The reply's rows are read on the socket's parse thread, against this batch's tomorrow
  // and ids.
  mSocket->SetPriceRowTaker(
      [tomorrow = PriceRow::Tomorrow(), ids = mBatchIds] { return std::make_shared<PriceBatchRows>(tomorrow, ids); });
  // Sent only after the row taker is set. The taker holds its own copies of the date and the ids,
  // so the parse thread does not read this window's members.
  mSocket->GetBatchPrices(batch);
}

// The writers. A failure ends the update as a refused reply would; a writer that saw a
// cancel has kept its files whole and closes the window (already closed by the cancel).

void WindowUpdate::RefreshChart() {
  if (!mUnshownWrites) return;
  // Cleared before the call, so the same writes do not refresh the chart twice.
  mUnshownWrites = false;
  Call(MainWindow.refreshSelectedSecurity);
}

// Returns false only for a failure without a cancel. After a cancel it returns true even when the
// writer failed; the caller may then still defer a step, which finds InProgress false and stops.
bool WindowUpdate::AfterWriter(const WriterResult& result, bool stored) {
  // Noted before the failure branch, because EndFailed refreshes the chart only when this flag is
  // set.
  if (stored) mUnshownWrites = true;
  if (!result.ok && !CancelUpdate) {
    EndWriterFailed(result);
    return false;
  }
  if (CancelUpdate) {
    InProgress = false;
    CloseWindow();
    if (result.FailedWrite()) ReportWriteFailure(result.writeFailure);
  }
  return true;
}

void WindowUpdate::EndWriterFailed(const WriterResult& result) {
  // The status line gets the short form of a write failure, while other failures show the writer's
  // own text.
  EndFailed(QStringLiteral("ERROR: ") + (result.FailedWrite() ? WriteFailureText(result.writeFailure.path) : result.error));
  if (result.FailedWrite()) ReportWriteFailure(result.writeFailure);
}

QString WindowUpdate::WriteFailureText(const QString& path) {
  // Both paths are made absolute and cleaned before they are compared, so "data/../data/7.dat"
  // inside the product folder is shown as "data/7.dat".
  const auto clean = [](const QString& p) { return QDir::cleanPath(QFileInfo(p).absoluteFilePath()); };
  const QString shown = Platform::InProductFolder(path) ? QDir(clean(Platform::ProductFolderPath())).relativeFilePath(clean(path))
                                                        : QDir::toNativeSeparators(path);
  return QStringLiteral("Cannot write %1.").arg(shown);
}

void WindowUpdate::TellCutTexts() {
  if (mCutTexts == 0) return;
  // The count is taken and zeroed before the box opens, since events run while it is open and a
  // second call must not tell the same texts again.
  const int64_t cut = mCutTexts;
  mCutTexts = 0;
  Platform::Ui::Show(Platform::MessageIcon::Caution, QStringLiteral("Update Data"),
                     QStringLiteral("%1 of the names and symbols the data service sent were longer than %2 "
                                    "characters; they were stored cut to %2 characters.")
                         .arg(cut)
                         .arg(CatalogueWriter::kStoredTextLength));
}

bool WindowUpdate::UpdateExchanges(const Json& data) {
  if (!mContext.dataDriver) return false;
  const WriterResult result = CatalogueWriter::WriteExchanges(*mContext.dataDriver, data);
  // Added before AfterWriter, because a failure there leads to TellCutTexts, which reports the
  // count.
  mCutTexts += result.cut;
  return AfterWriter(result, result.ok);
}

bool WindowUpdate::UpdateSecurities(int64_t exchangeId, const Json& data) {
  if (!mContext.dataDriver) return false;
  const WriterResult result = CatalogueWriter::WriteSecurities(*mContext.dataDriver, exchangeId, data);
  mCutTexts += result.cut;
  return AfterWriter(result, result.ok);
}

bool WindowUpdate::UpdateSystemWatchlist(int64_t systemWatchlistId, const Json& data) {
  QString name;  // present: checked with the list
  // NextSystemWatchlist put the list entry in flight into CurrentItem, so the name belongs to the
  // id passed in.
  if (CurrentItem.is_object() && CurrentItem.contains("watchlistname"))
    Platform::ToText(CurrentItem["watchlistname"], name);
  // A failed save ends the update as a failed price write does: the sweep does not run, so
  // an older file of the id stays.
  const WriterResult result = SystemWatchlistWriter::Write(mContext.watchlistFolder, systemWatchlistId, name, data);
  if (!result.ok) {
    EndWriterFailed(result);
    return false;
  }
  mUnshownWrites = true;
  // Inserted only after a successful save; the sweep later takes this set as the watchlists of
  // this run.
  if (UpdatedWatchlists) UpdatedWatchlists->insert(systemWatchlistId);
  return true;
}

PriceBatchWriter::Hooks WindowUpdate::PriceBatchHooks(QPointer<QProgressBar> progress, std::function<bool()> cancelled,
                                                      std::function<void()> wrote) {
  return {std::move(cancelled),
          [progress, wrote = std::move(wrote)] {
            // Told before the bar is tested, so a write is noted even when the bar has been
            // destroyed during a turn of events.
            if (wrote) wrote();
            if (!progress) return;
            // Marked with update(), not painted here: the steps of the runs between two turns
            // of events (every hundred rows) make one paint at the next turn, a step past the
            // bar's maximum none, and the end repaints it once.
            const int value = progress->value();
            // QProgressBar ignores a value above its maximum: at 5 of 5, asking for 6 leaves 5,
            // and the comparison below then skips the update.
            progress->setValue(value + 1);
            if (progress->value() != value) progress->update();
          },
          ProcessEvents,
          [progress] {
            if (progress) progress->repaint();
          }};
}

bool WindowUpdate::UpdatePrices(const Halvorsk::ApiReply& reply) {
  if (!mContext.dataDriver) return false;
  // Noted at once: rows written before a failure or a cancel stay written, and a cancel
  // closes the window while the writer still runs.
  PriceBatchWriter writer(*mContext.dataDriver,
                          PriceBatchHooks(mProgress, [this] { return CancelUpdate; }, [this] { mUnshownWrites = true; }));
  // The rows taken as the reply was parsed; a "data" that was no list is refused as one.
  const auto* rows = dynamic_cast<const PriceBatchRows*>(reply.Rows().get());
  // Rows taken during parsing were already matched to the batch's ids; without them the writer
  // gets the raw data and needs mBatchIds itself. Both ways use the last dates of the same batch.
  const WriterResult result = rows ? writer.Write(*rows, mBatchLastDates)
                                    : writer.Write(reply.Member("data"), mBatchIds, mBatchLastDates);
  // Counted before AfterWriter, so the totals include a batch that ends in a failure or a cancel.
  mRowsLeftOut += result.rowsLeftOut;
  mRowsAfterTomorrow += result.rowsAfterTomorrow;
  return AfterWriter(result, false);
}

bool WindowUpdate::UpdateFullEOD(int64_t securityId, const Json& data) {
  if (!mContext.dataDriver) return false;
  // The hooks hold this guarded pointer and test it on each call, because the writer lets events
  // run and the bar may be gone when it goes on.
  QPointer<QProgressBar> progress = mProgress;
  FullHistoryWriter writer(
      *mContext.dataDriver,
      {[this] { return CancelUpdate; },
       [progress](int64_t maximum) {
         if (progress) progress->setMaximum(static_cast<int>(maximum));
       },
       [progress](int64_t value) {
         if (!progress) return;
         progress->setValue(static_cast<int>(value));
         progress->repaint();
       },
       ProcessEvents});
  // A cancelled result also has ok set, so ok alone does not show that the new history was stored.
  const WriterResult result = writer.Write(securityId, data);
  // A cancelled or failed history keeps the old file.
  return AfterWriter(result, result.ok && !result.cancelled);
}

}  // namespace Quorvant
