#include "store/data_driver.h"

#include <QFileInfo>

#include "platform/folders.h"
#include "platform/ui.h"
#include "store/sqlite_statement.h"

namespace Quorvant {
namespace {

// The catalogue's schema, statement by statement, with the object each one creates.
struct SchemaObject {
  const char* type;
  const char* name;
  const char* sql;
};

constexpr SchemaObject Schema[] = {
    {"table", "KXExchange",
     "CREATE TABLE KXExchange (KXExchangeID INTEGER PRIMARY KEY, ExchangeName TEXT, "
     "ExchangeSymbol TEXT, Removed TINYINT)"},
    {"table", "KXSecurity",
     "CREATE TABLE KXSecurity (KXSecurityID INTEGER PRIMARY KEY, KXExchangeFK INTEGER, "
     "SecurityName TEXT, SecuritySymbol TEXT, FullSymbol TEXT, LastDate INTEGER, "
     "Removed INTEGER)"},
    {"index", "IDX_KXSecurity_KXExchangeFK",
     "CREATE INDEX IDX_KXSecurity_KXExchangeFK ON KXSecurity (KXExchangeFK)"},
};

void ShowDatabaseError(const QString& message) {
  Platform::Ui::Show(Platform::MessageIcon::Stop, QString(),
                     QStringLiteral("Database error: ") + message);
}

}  // namespace

DataDriver::DataDriver() { InitDatabase(); }

DataDriver::~DataDriver() {
  mTransaction.reset();
  if (mHeaderFile) mHeaderFile->unmap(const_cast<uchar*>(mHeader));
}

QString DataDriver::DatabasePath() const {
  return mDataFolder.filePath(QStringLiteral("securities.db"));
}

QString PriceFolder::PriceFilePath(int64_t securityId) const {
  return mFolder.filePath(QString::number(securityId) + QStringLiteral(".dat"));
}

void DataDriver::InitDatabase() {
  mDataFolder = Platform::ProductSubfolder(QStringLiteral("data"));
  mPrices = PriceFolder(mDataFolder);
  const bool existed = QFileInfo::exists(DatabasePath());
  // SQLite makes its files with the usual mode, and its journal with the database's: an
  // empty file of the owner's alone is made first, which SQLite takes for a new database.
  // One already there loses its group and other bits only.
  if (existed) {
    Platform::KeepFilePrivate(DatabasePath());
  } else {
    Platform::CreatePrivateFile(DatabasePath());
  }
  if (!mDb.Open(DatabasePath(), SqliteDb::OpenMode::CreateIfMissing)) {
    ShowDatabaseError(mDb.ErrorMessage());
    return;
  }
  // Another process reading the catalogue (a copy, a backup, a viewer) holds its lock for
  // a moment: a write waits for it rather than failing, so the last dates of a batch move;
  // never longer than the budget, so that the window goes on.
  mDb.SetBusyBudget(kBusyTimeoutMs);
  const SqliteDb::WaitBound opening(mDb);
  // SQLite opens lazily: a file that is not a database fails at the first read.
  bool failed = false;
  mDb.HasSchemaObject("table", "KXExchange", &failed);
  if (failed) {
    ShowDatabaseError(mDb.ErrorMessage());
    mDb.Close();
    return;
  }
  // A file left without its tables (an empty file, an interrupted creation) gets them.
  if (!CreateMissingSchema()) return;
  if (!existed) mDb.Execute("PRAGMA cache_size = 20000");
  // The header's change counter tells the listing kept in memory whether the catalogue
  // changed; without it there is no such listing.
  auto header = std::make_unique<QFile>(DatabasePath());
  if (header->open(QIODevice::ReadOnly) && header->size() >= 100) {
    mHeader = header->map(0, 100);
    if (mHeader) mHeaderFile = std::move(header);
  }
}

bool DataDriver::CatalogueCounter(uint32_t& counter) const {
  if (!mHeader) return false;
  // Bytes 24 to 27, big-endian: SQLite counts every change to the file there.
  counter = static_cast<uint32_t>(mHeader[24]) << 24 | static_cast<uint32_t>(mHeader[25]) << 16 |
            static_cast<uint32_t>(mHeader[26]) << 8 | static_cast<uint32_t>(mHeader[27]);
  return true;
}

bool DataDriver::CreateMissingSchema() {
  bool complete = true;
  for (const SchemaObject& object : Schema) {
    complete = complete && mDb.HasSchemaObject(object.type, object.name);
  }
  if (complete) return true;
  BeginTransaction();
  for (const SchemaObject& object : Schema) {
    if (mTransactionFailed || mDb.HasSchemaObject(object.type, object.name)) continue;
    SqliteStatement statement = mDb.Prepare(object.sql);
    RunWrite(statement);
  }
  // Not a step of the user's: the box names the file, whose folder may be full or limited.
  return CommitStep(QStringLiteral(" (") + QDir::toNativeSeparators(DatabasePath()) + QLatin1Char(')'));
}

bool DataDriver::NoteFailure() {
  mLastError = mDb.ErrorMessage();
  if (InTransaction() && !mTransactionFailed) {
    mTransactionFailed = true;
    mTransactionError = mLastError;
  }
  return false;
}

bool DataDriver::RunWrite(SqliteStatement& statement) {
  DropListing();
  if (mTransactionFailed) return false;  // a spoiled transaction takes no more writes
  // A statement on its own commits itself: its locks, the commit's too, share one wait.
  const SqliteDb::WaitBound bound(mDb);
  if (!statement.Run()) return NoteFailure();
  return true;
}

bool DataDriver::BeginTransaction() {
  if (InTransaction()) return false;  // the statements join the open step
  mStepBound.emplace(mDb);
  mTransaction.emplace(mDb, SqliteTransaction::Kind::Write);
  mTransactionFailed = false;
  mTransactionError.clear();
  if (!mTransaction->IsActive()) {
    // Refused (busy, not open): the step is spoilt from the start, so that its writes
    // never run one by one outside a transaction.
    mLastError = mTransaction->ErrorMessage();
    mTransaction.reset();
    mTransactionFailed = true;
    mTransactionError = mLastError;
    return false;
  }
  return true;
}

bool DataDriver::Commit() { return CommitStep(QString()); }

bool DataDriver::CommitStep(const QString& note) {
  DropListing();
  // Without a step, the compaction is a call of its own.
  const SqliteDb::WaitBound bound(mDb);
  bool committed = false;
  if (mTransactionFailed) {
    mTransaction.reset();  // rolls back
    ShowDatabaseError(mTransactionError + note);
  } else if (mTransaction) {
    committed = mTransaction->Commit();
    if (!committed) {
      mLastError = mTransaction->ErrorMessage();
      ShowDatabaseError(mLastError + note);
    }
  }
  mTransaction.reset();
  mTransactionFailed = false;
  // Compaction runs in any case, in what is left of the step's wait; its failure leaves
  // the catalogue committed.
  mDb.Execute("VACUUM");
  mStepBound.reset();
  return committed;
}

void DataDriver::Rollback() {
  DropListing();
  mTransaction.reset();
  mTransactionFailed = false;
  mStepBound.reset();
}

// The insert of a table's row, ignored when a row has its id, and its update, each
// prepared at its first use and run again after a reset. Both take the same values: ?1
// the id, then the row's.
struct DataDriver::ListWrite::Upsert {
  const char* insertSql;
  const char* updateSql;
  SqliteStatement insert, update;

  // The row inserted, or updated when its id was there: the primary key is the table's one
  // constraint, so an insert is ignored only for that. bind gives a statement the values.
  template <typename Bind>
  bool Write(DataDriver& driver, Bind bind) {
    if (driver.mTransactionFailed) return false;
    if (!driver.RunWrite(bind(Ready(driver, insert, insertSql)))) return false;
    if (sqlite3_changes(driver.mDb.Handle()) > 0) return true;
    return Update(driver, bind);
  }
  template <typename Bind>
  bool Update(DataDriver& driver, Bind bind) {
    return driver.RunWrite(bind(Ready(driver, update, updateSql)));
  }

  static SqliteStatement& Ready(const DataDriver& driver, SqliteStatement& st, const char* sql) {
    if (st.IsValid()) {
      st.Reset();
    } else {
      st = driver.mDb.Prepare(sql);
    }
    return st;
  }
};

// A security of the list, waiting for the rows that are inserted with it.
struct DataDriver::ListWrite::HeldSecurity {
  int64_t id = 0;
  int64_t exchangeId = 0;
  std::string name, symbol, fullSymbol;

  // The values as the statements take them, from ?first on.
  SqliteStatement& Bind(SqliteStatement& st, int first = 1) const {
    return st.Bind(first, id).Bind(first + 1, exchangeId).Bind(first + 2, name).Bind(first + 3, symbol).Bind(first + 4, fullSymbol);
  }
};

DataDriver::ListWrite::ListWrite(DataDriver& driver) : mDriver(driver), mBound(driver.mDb) {}

DataDriver::ListWrite::~ListWrite() = default;

bool DataDriver::ListWrite::AddExchange(int64_t exchangeId, const QString& name, const QString& symbol) {
  if (!mExchanges) {
    mExchanges.reset(new Upsert{
        "INSERT OR IGNORE INTO KXExchange (KXExchangeID, ExchangeName, ExchangeSymbol, Removed) "
        "VALUES (?1, ?2, ?3, 0)",
        "UPDATE KXExchange SET ExchangeName = ?2, ExchangeSymbol = ?3, Removed = 0 "
        "WHERE KXExchangeID = ?1",
        {}, {}});
  }
  const std::string nameText = name.trimmed().toStdString(), symbolText = symbol.trimmed().toStdString();
  return mExchanges->Write(mDriver, [&](SqliteStatement& st) -> SqliteStatement& {
    return st.Bind(1, exchangeId).Bind(2, nameText).Bind(3, symbolText);
  });
}

bool DataDriver::ListWrite::AddSecurity(int64_t securityId, int64_t exchangeId, const QString& name,
                                        const QString& symbol, const QString& fullSymbol) {
  if (!mOk) return false;
  if (mHeld.empty()) mHeld.resize(kHeldRows);
  HeldSecurity& held = mHeld[mHeldCount++];
  held.id = securityId;
  held.exchangeId = exchangeId;
  held.name = name.trimmed().toStdString();
  held.symbol = symbol.trimmed().toStdString();
  held.fullSymbol = fullSymbol.trimmed().toStdString();
  if (mHeldCount == kHeldRows) mOk = WriteHeld();
  return mOk;
}

bool DataDriver::ListWrite::Finish() {
  if (mOk && mHeldCount > 0) mOk = WriteHeld();
  mHeldCount = 0;
  return mOk;
}

bool DataDriver::ListWrite::WriteHeld() {
  // A new row's LastDate is 0; a refreshed one keeps its own.
  if (!mSecurities) {
    mSecurities.reset(new Upsert{
        "INSERT OR IGNORE INTO KXSecurity (KXSecurityID, KXExchangeFK, SecurityName, SecuritySymbol, "
        "FullSymbol, LastDate, Removed) VALUES (?1, ?2, ?3, ?4, ?5, 0, 0)",
        "UPDATE KXSecurity SET KXExchangeFK = ?2, SecurityName = ?3, SecuritySymbol = ?4, "
        "FullSymbol = ?5, Removed = 0 WHERE KXSecurityID = ?1",
        {}, {}});
  }
  const size_t count = std::exchange(mHeldCount, 0);
  const auto bindRow = [](const HeldSecurity& row) {
    return [&row](SqliteStatement& st) -> SqliteStatement& { return row.Bind(st); };
  };
  if (count < kHeldRows) {
    for (size_t i = 0; i < count; ++i)
      if (!mSecurities->Write(mDriver, bindRow(mHeld[i]))) return false;
    return true;
  }
  // One statement inserts the whole batch; when it ignored any row (an id already there,
  // or one the batch holds twice) each row is refreshed in order, which gives a row just
  // inserted its own values again.
  if (mDriver.mTransactionFailed) return false;
  if (!mBatchInsert.IsValid()) {
    std::string sql =
        "INSERT OR IGNORE INTO KXSecurity (KXSecurityID, KXExchangeFK, SecurityName, SecuritySymbol, "
        "FullSymbol, LastDate, Removed) VALUES ";
    for (size_t i = 0; i < kHeldRows; ++i) sql += i ? ",(?,?,?,?,?,0,0)" : "(?,?,?,?,?,0,0)";
    mBatchInsert = mDriver.mDb.Prepare(sql.c_str());
  } else {
    mBatchInsert.Reset();
  }
  for (size_t i = 0; i < kHeldRows; ++i) mHeld[i].Bind(mBatchInsert, static_cast<int>(5 * i + 1));
  if (!mDriver.RunWrite(mBatchInsert)) return false;
  if (sqlite3_changes(mDriver.mDb.Handle()) == static_cast<int>(kHeldRows)) return true;
  for (size_t i = 0; i < kHeldRows; ++i)
    if (!mSecurities->Update(mDriver, bindRow(mHeld[i]))) return false;
  return true;
}

bool DataDriver::AddExchange(int64_t exchangeId, const QString& name, const QString& symbol) {
  return ListWrite(*this).AddExchange(exchangeId, name, symbol);
}

bool DataDriver::AddSecurity(int64_t securityId, int64_t exchangeId, const QString& name,
                             const QString& symbol, const QString& fullSymbol) {
  ListWrite write(*this);
  return write.AddSecurity(securityId, exchangeId, name, symbol, fullSymbol) && write.Finish();
}

bool DataDriver::MarkExchangesRemoved() {
  SqliteStatement st = mDb.Prepare("UPDATE KXExchange SET Removed = 1");
  return RunWrite(st);
}

bool DataDriver::MarkSecuritiesRemoved(int64_t exchangeId) {
  SqliteStatement st = mDb.Prepare("UPDATE KXSecurity SET Removed = 1 WHERE KXExchangeFK = ?");
  st.Bind(1, exchangeId);
  return RunWrite(st);
}

bool DataDriver::VacuumExchanges() {
  SqliteStatement st = mDb.Prepare("DELETE FROM KXExchange WHERE Removed = 1");
  return RunWrite(st);
}

bool DataDriver::VacuumSecurities() {
  SqliteStatement st = mDb.Prepare("DELETE FROM KXSecurity WHERE Removed = 1");
  return RunWrite(st);
}

bool DataDriver::UpdateLastDate(int64_t securityId, int64_t date) {
  SqliteStatement st = mDb.Prepare(
      "UPDATE KXSecurity SET LastDate = ?2 WHERE KXSecurityID = ?1 AND LastDate < ?2");
  st.Bind(1, securityId).Bind(2, date);
  return RunWrite(st);
}

bool DataDriver::UpdateLastDates(const std::vector<std::pair<int64_t, int64_t>>& dates) {
  if (dates.empty()) return true;
  // One wait for other connections in all: the write lock is taken once, at BEGIN, and
  // the commit waits for readers in what is left.
  const SqliteDb::WaitBound bound(mDb);
  std::optional<SqliteTransaction> own;
  if (!InTransaction()) {
    own.emplace(mDb, SqliteTransaction::Kind::Write);
    if (!own->IsActive()) {
      mLastError = own->ErrorMessage();
      return false;
    }
  }
  bool ok = true;
  {
    SqliteStatement st = mDb.Prepare(
        "UPDATE KXSecurity SET LastDate = ?2 WHERE KXSecurityID = ?1 AND LastDate < ?2");
    for (auto date = dates.begin(); ok && date != dates.end(); ++date) {
      st.Reset();
      st.Bind(1, date->first).Bind(2, date->second);
      ok = RunWrite(st);
    }
  }  // finalised before the commit or the rollback
  if (!own) return ok;
  if (!ok) return false;  // the guard rolls back
  if (!own->Commit()) {
    mLastError = own->ErrorMessage();
    return false;
  }
  return true;
}

bool DataDriver::SetLastDate(int64_t securityId, int64_t date) {
  SqliteStatement st = mDb.Prepare("UPDATE KXSecurity SET LastDate = ?2 WHERE KXSecurityID = ?1");
  st.Bind(1, securityId).Bind(2, date);
  return RunWrite(st);
}

}  // namespace Quorvant
