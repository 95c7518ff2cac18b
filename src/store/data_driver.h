#pragma once
// The local market store: the catalogue securities.db (exchanges and securities) in the
// data folder, the price files beside it, and the sign-in store. The application holds
// one instance for the whole run; windows, update writers and scanners reach it.
//
// Writes report success. Inside a transaction the first failed statement spoils it:
// later writes of that transaction are refused, and Commit rolls it back and shows
// "Database error: " with the database's message, so a half-applied list update
// (rows flagged but never revived) is never committed.
//
// Another process's lock on the catalogue is waited for at most kBusyTimeoutMs in all
// per call, however many statements the call holds: a list's step from its
// BeginTransaction to the end of its compaction, the last dates of a batch, the opening
// with its schema, and each other write on its own. A write takes its lock at its start
// (BEGIN IMMEDIATE), so that it waits there once, and later only at its commit.

#include <QDir>
#include <QFile>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/security.h"
#include "platform/settings.h"
#include "store/security_row_index.h"
#include "store/security_rows.h"
#include "store/sqlite_db.h"
#include "store/sqlite_statement.h"
#include "store/sqlite_transaction.h"
#include "store/whole_file.h"

namespace Quorvant {

class Watchlist;

// Bars of a security's whole series in each period (DataDriver::WholeSeriesBarCounts).
struct WholeSeriesBars {
  int64_t days = 0;
  int64_t weeks = 0;
  int64_t months = 0;
};

// The price files of the data folder, read without the catalogue. It holds nothing but
// the folder: a copy reads the same files, so each thread of a market run keeps one.
class PriceFolder {
 public:
  PriceFolder() = default;
  explicit PriceFolder(QDir folder) : mFolder(std::move(folder)) {}

  QString PriceFilePath(int64_t securityId) const;
  // As DataDriver::GetSecurityPrices, DailyBarCount and WholeSeriesBarCounts say.
  SecurityPtr GetSecurityPrices(int64_t securityId, bool skipCalculations, int64_t recordCount,
                                int64_t* wholeBars = nullptr) const;
  int64_t DailyBarCount(int64_t securityId) const;
  WholeSeriesBars WholeSeriesBarCounts(int64_t securityId, bool weeks, bool months) const;
  // The price file's bars into the security (its ID set), with the moves and, unless
  // skipped, the derived series. `wholeBars` as GetSecurityPrices sets it.
  void LoadPrices(Security& security, bool skipCalculations, int64_t recordCount,
                  int64_t* wholeBars = nullptr) const;

 private:
  QDir mFolder;
};

class DataDriver {
 public:
  // How long one call waits in all for another connection's locks before it fails.
  static constexpr int kBusyTimeoutMs = 1000;

  // Opens or creates the catalogue (InitDatabase).
  DataDriver();
  virtual ~DataDriver();
  DataDriver(const DataDriver&) = delete;
  DataDriver& operator=(const DataDriver&) = delete;

  bool IsOpen() const { return mDb.IsOpen(); }
  // The folder of the catalogue file, where the price files lie.
  QDir DataFolder() const { return mDataFolder; }
  QString DatabasePath() const;
  QString PriceFilePath(int64_t securityId) const { return mPrices.PriceFilePath(securityId); }
  // The price files alone.
  const PriceFolder& Prices() const { return mPrices; }

  // Transactions of the list updates. BeginTransaction while one is open is refused
  // (false) and the statements join the open one; refused by the database, it leaves
  // the step spoilt, so its writes are refused too. Commit compacts the catalogue
  // (VACUUM) whether or not the commit succeeded, in what is left of the step's wait; it
  // returns false, after a rollback and the "Database error: " box, when BEGIN, any
  // statement of the step or the commit failed. A compaction refused leaves the
  // catalogue committed and uncompacted, and is not told.
  bool BeginTransaction();
  bool Commit();
  // Drops the open transaction quietly (a writer that stops half-way).
  void Rollback();
  bool InTransaction() const { return mTransaction.has_value() || mTransactionFailed; }
  // The database's message of the last failure, empty when none.
  const QString& LastError() const { return mLastError; }

  // Each inserts the row of its id or, when the catalogue holds one, refreshes it and
  // clears its Removed flag; a second call with the same id refreshes what the first left.
  // A refreshed security keeps its LastDate, a new one has 0.
  bool AddExchange(int64_t exchangeId, const QString& name, const QString& symbol);
  bool AddSecurity(int64_t securityId, int64_t exchangeId, const QString& name,
                   const QString& symbol, const QString& fullSymbol);

  // The adds of one list, inside its transaction, with each statement prepared once for
  // as long as the object lives instead of at every row; the rows left are those the
  // driver's own adds leave. Securities are held back and inserted a batch at a time:
  // Finish writes the last of them, and a write's failure may be told at a later add.
  class ListWrite {
   public:
    explicit ListWrite(DataDriver& driver);
    // Securities held back and not finished are dropped.
    ~ListWrite();
    ListWrite(const ListWrite&) = delete;
    ListWrite& operator=(const ListWrite&) = delete;

    bool AddExchange(int64_t exchangeId, const QString& name, const QString& symbol);
    // False once any write of the securities failed.
    bool AddSecurity(int64_t securityId, int64_t exchangeId, const QString& name,
                     const QString& symbol, const QString& fullSymbol);
    bool Finish();

   private:
    struct Upsert;
    struct HeldSecurity;
    static constexpr size_t kHeldRows = 32;
    bool WriteHeld();

    DataDriver& mDriver;
    SqliteDb::WaitBound mBound;  // outside a step, the adds are one call
    std::unique_ptr<Upsert> mExchanges;
    std::unique_ptr<Upsert> mSecurities;
    std::vector<HeldSecurity> mHeld;
    size_t mHeldCount = 0;
    SqliteStatement mBatchInsert;
    bool mOk = true;
  };

  bool MarkExchangesRemoved();
  bool MarkSecuritiesRemoved(int64_t exchangeId);
  bool VacuumExchanges();
  bool VacuumSecurities();
  // Raises LastDate to the date, never lowers it.
  bool UpdateLastDate(int64_t securityId, int64_t date);
  // UpdateLastDate for many securities (id, date) in one transaction of their own (or in
  // the open step), so a price batch costs one commit, not one per security. All or none:
  // the first statement that fails ends the call, which then moves no date of its own
  // transaction. Virtual, so that tests can follow what a writer moves.
  virtual bool UpdateLastDates(const std::vector<std::pair<int64_t, int64_t>>& dates);
  // Sets LastDate to the date, lower or higher: after the price file was written anew.
  bool SetLastDate(int64_t securityId, int64_t date);

  // [{"securityid", "lastdate"}] of one exchange (0 = all), by LastDate then symbol.
  Platform::Json SecuritiesUpdateList(int64_t exchangeId) const;
  // [{"exchangeid", "exchangename", "exchangesymbol"}] by name.
  Platform::Json ListExchanges() const;
  // Security list items matching the filter: empty = all, 1-2 characters = the exact
  // symbol in any case, longer = inside the name or the full symbol.
  Platform::Json ListSecurities(const QString& filter, int64_t exchangeId) const;
  // The same rows, held compactly; none when the listing fails.
  SecurityRows ListSecurityRows(const QString& filter, int64_t exchangeId) const;
  // The same rows picked out of a listing: out of the one kept in memory (see
  // ListAllSecurities) where that gives them, so no row is copied.
  SecurityPicks ListSecurityPicks(const QString& filter, int64_t exchangeId) const;
  // The rows of ListSecurities without a filter over all exchanges, shared: the same
  // rows, from memory, until the catalogue changes; none when the listing fails.
  std::shared_ptr<const SecurityRows> ListAllSecurities() const;
  // The first `rows` rows of ListAllSecurities, in its order, and how many rows it holds,
  // read in one pass that keeps no other row: for a list to show its first screenful
  // before it reads the rest. `whole` is set already when the catalogue holds no more
  // rows or the listing is in memory. None when the catalogue cannot say whether it
  // changed, a symbol is not stored as text or the statement fails (ListSecurityPicks
  // then gives the listing as it always does).
  std::shared_ptr<SecurityListingHead> ListingHead(size_t rows) const;
  // The whole listing of a head, read once: at the latest before the first write of
  // this store after the head, so it holds the rows the head was read from unless the
  // catalogue changed from elsewhere meanwhile.
  const SecurityPicks& WholeListing(SecurityListingHead& head) const;
  // Security list items for a watchlist's entries (objects with "securityid" and
  // optional "shares"), in entry order, each with "shares" added.
  Platform::Json ListWatchlistSecurities(const Platform::Json& entries) const;
  Platform::Json ListWatchlistSecurities(const Watchlist& watchlist) const;
  // The same rows picked out of the listing of every security (see ListAllSecurities),
  // read once for all entries, so no row is copied.
  WatchlistPicks ListWatchlistPicks(const Platform::Json& entries) const;
  WatchlistPicks ListWatchlistPicks(const Watchlist& watchlist) const;
  // The id of a security with exactly this full symbol, 0 when none.
  int64_t LookupSymbol(const QString& fullSymbol) const;
  // {fullsymbol: {"name", "id"}} of the whole catalogue.
  Platform::Json BuildSecurityIndex() const;

  // True when the catalogue opened and holds at least one security.
  bool HasSecurities() const;
  // False also when the catalogue cannot answer.
  bool SecurityExist(int64_t securityId) const;

  // The security with its bars from the price file (all, or the last `recordCount`
  // when above 0), its moves and, unless `skipCalculations`, its derived series.
  // Nothing when the catalogue has no row for the id. Throws PriceFileError (naming the
  // security) when the price file exists but cannot be read.
  SecurityPtr GetSecurity(int64_t securityId, bool skipCalculations, int64_t recordCount) const;
  // The same load from the price file alone, for a caller that already holds the
  // security's catalogue row (the scanners' lists): ID and DataFile are set, Symbol and
  // Title stay empty, and the catalogue is not asked. A security without a price file
  // comes back without bars. When the load took every record of the file, `wholeBars`
  // gets the count DailyBarCount would give, else -1.
  SecurityPtr GetSecurityPrices(int64_t securityId, bool skipCalculations, int64_t recordCount,
                                int64_t* wholeBars = nullptr) const {
    return mPrices.GetSecurityPrices(securityId, skipCalculations, recordCount, wholeBars);
  }
  // Every security id the catalogue holds, read in one query; empty when the query fails.
  // The scanners take it once per run instead of asking for each listed security.
  std::unordered_set<int64_t> SecurityIds() const;
  // The bar count of the security's whole daily series, the one a load with no record
  // limit gives and the chart places drawings in, counted from the price file alone: no
  // catalogue lookup, no series built, the file never rewritten. 0 without a price file;
  // throws PriceFileError like GetSecurity when the file cannot be read. A tail load
  // (recordCount > 0) ends at the same last bar, so the scanners place a drawing's
  // points with this count.
  int64_t DailyBarCount(int64_t securityId) const { return mPrices.DailyBarCount(securityId); }
  // The bar counts of the security's whole daily series and, when asked for, of the
  // weekly and monthly series that WeekData and MonthData build from it: the series the
  // chart shows in each period and places that period's drawings in. One read of the
  // price file, by the same rules as DailyBarCount; a count not asked for stays 0.
  WholeSeriesBars WholeSeriesBarCounts(int64_t securityId, bool weeks, bool months) const {
    return mPrices.WholeSeriesBarCounts(securityId, weeks, months);
  }

  // The sign-in store user.db in the product folder. A failed write fills failure (when
  // given) with the file and the reason, for the caller's box; nothing is shown here.
  void GetSignInDetails(QString& userName, QString& password) const;
  bool SetSignInDetails(const QString& userName, const QString& password,
                        WholeFile::WriteFailure* failure = nullptr);
  bool ClearSignInDetails(WholeFile::WriteFailure* failure = nullptr);

 private:
  void InitDatabase();
  bool CreateMissingSchema();
  // Commit, its box's message closed by note (the file, for the schema of a new catalogue).
  bool CommitStep(const QString& note);
  // Runs a write; records the failure and spoils an open transaction.
  bool RunWrite(SqliteStatement& statement);
  bool NoteFailure();

  // The listing of every security (the rows of ListSecurities without a filter, by
  // symbol) kept in memory once ListAllSecurities asked for it, with the catalogue row
  // of each id it holds: a refill of the whole list and a load's row lookup then read no
  // database. It is dropped at every
  // write of this store and whenever the catalogue file's change counter moved (a
  // write from elsewhere); a catalogue whose header cannot be read keeps none.
  struct ListingCache {
    uint32_t counter = 0;
    std::shared_ptr<const SecurityRows> listing;
    // The row of an id in listing, when it holds one.
    std::optional<size_t> RowOf(int64_t securityId) const;
    // listing's SearchText when its texts are plain (PlainText), else nullptr; made at
    // the first search.
    const SecurityRows::SearchText* Search() const;

   private:
    mutable std::optional<SecurityRowIndex> byId;  // made at the first lookup
    mutable std::optional<SecurityRows::SearchText> search;  // none when the texts are not plain
    mutable bool searchMade = false;
  };
  // The cache as the catalogue stands, built first when there is none; nullptr when the
  // catalogue cannot say whether it changed or the listing failed.
  const ListingCache* Listing() const;
  // The listing's statement for a filter, its values bound; a listing that has an order
  // comes unordered unless `ordered` (see SortBySymbol for the order).
  SqliteStatement ListingStatement(const QString& filter, int64_t exchangeId, bool ordered) const;
  // The rows of a listing that has an order, by its rules from the database, in that
  // order; false, with no rows, when the statement failed.
  bool ReadListing(const QString& filter, int64_t exchangeId, SecurityRows& rows) const;
  // The same rows picked from the listing kept in memory, for the trimmed filter text
  // (none, or 3 characters or more); nothing when that cannot give exactly the rows the
  // database would.
  std::optional<SecurityPicks> ListingFromMemory(const QString& text, int64_t exchangeId) const;
  // ListWatchlistPicks over entries, each given as its JSON object by `entryAt`.
  template <typename EntryAt>
  WatchlistPicks PickWatchlist(size_t entries, EntryAt entryAt) const;
  // The cache when it is there and the catalogue has not changed since; nullptr else.
  const ListingCache* CurrentListing() const;
  // The file change counter of the catalogue's header; false when it cannot be read.
  bool CatalogueCounter(uint32_t& counter) const;
  // Before every write: the listing in memory goes, after the whole listing of a head
  // still waiting for it is read.
  void DropListing() const;

  SqliteDb mDb;
  QDir mDataFolder;
  PriceFolder mPrices;
  std::optional<SqliteTransaction> mTransaction;
  std::optional<SqliteDb::WaitBound> mStepBound;  // from BeginTransaction to the compaction's end
  bool mTransactionFailed = false;
  QString mTransactionError;
  QString mLastError;
  std::unique_ptr<QFile> mHeaderFile;  // the catalogue's first bytes, mapped
  const uchar* mHeader = nullptr;
  mutable std::unique_ptr<ListingCache> mListing;
  mutable std::weak_ptr<SecurityListingHead> mPendingHead;  // a head whose whole listing is not read yet
};

}  // namespace Quorvant
