#include "store/sqlite_db.h"

#include <algorithm>
#include <thread>
#include <utility>

#include "store/sqlite_statement.h"

namespace Quorvant {

SqliteDb::~SqliteDb() { Close(); }

SqliteDb::SqliteDb(SqliteDb&& other) noexcept
    : mHandle(std::exchange(other.mHandle, nullptr)),
      mBusy(std::exchange(other.mBusy, std::make_unique<BusyWait>())),
      mOwnError(std::move(other.mOwnError)),
      mCache(std::move(other.mCache)) {}

SqliteDb& SqliteDb::operator=(SqliteDb&& other) noexcept {
  if (this != &other) {
    Close();
    mHandle = std::exchange(other.mHandle, nullptr);
    mBusy = std::exchange(other.mBusy, std::make_unique<BusyWait>());
    mOwnError = std::move(other.mOwnError);
    mCache = std::move(other.mCache);
  }
  return *this;
}

bool SqliteDb::Open(const QString& path, OpenMode mode) {
  // Memory statistics take a global mutex on every allocation; nothing reads them.
  static const bool configured = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
  (void)configured;
  Close();
  // A connection serves one thread at a time (its statement cache has no lock of its
  // own), so SQLite's lock around every call, each column read included, is left off.
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
  if (mode == OpenMode::CreateIfMissing) flags |= SQLITE_OPEN_CREATE;
  sqlite3* handle = nullptr;
  const int rc = sqlite3_open_v2(path.toUtf8().constData(), &handle, flags, nullptr);
  if (rc != SQLITE_OK) {
    mOwnError = handle ? QString::fromUtf8(sqlite3_errmsg(handle))
                       : QString::fromUtf8(sqlite3_errstr(rc));
    sqlite3_close(handle);
    return false;
  }
  mHandle = handle;
  mOwnError.clear();
  if (mBusy->budget.count() > 0) sqlite3_busy_handler(mHandle, &SqliteDb::WaitForLock, mBusy.get());
  return true;
}

bool SqliteDb::Key(const std::string& key) {
  if (!mHandle) return false;
  return sqlite3_key(mHandle, key.data(), static_cast<int>(key.size())) == SQLITE_OK;
}

void SqliteDb::SetBusyBudget(int milliseconds) {
  mBusy->budget = std::chrono::milliseconds(std::max(milliseconds, 0));
  if (!mHandle) return;
  if (milliseconds > 0) {
    sqlite3_busy_handler(mHandle, &SqliteDb::WaitForLock, mBusy.get());
  } else {
    sqlite3_busy_handler(mHandle, nullptr, nullptr);
  }
}

int SqliteDb::WaitForLock(void* context, int tries) {
  using namespace std::chrono;
  auto& wait = *static_cast<BusyWait*>(context);
  if (!wait.bounded && tries == 0) wait.left = wait.budget;
  if (wait.left <= steady_clock::duration::zero()) return 0;
  // Short naps first, as SQLite's own time-out takes them, so that a lock held for a
  // moment costs a moment; a nap counts as long as it really took.
  static constexpr int kNapsMs[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
  const milliseconds nap(kNapsMs[std::min<size_t>(size_t(tries), std::size(kNapsMs) - 1)]);
  const auto start = steady_clock::now();
  std::this_thread::sleep_for(std::min<steady_clock::duration>(nap, wait.left));
  wait.left -= steady_clock::now() - start;
  return 1;
}

SqliteDb::WaitBound::WaitBound(const SqliteDb& db) : mWait(db.mBusy.get()) {
  if (mWait->bounded) return;
  mOwner = true;
  mWait->bounded = true;
  mWait->left = mWait->budget;
}

SqliteDb::WaitBound::~WaitBound() {
  if (mOwner) mWait->bounded = false;
}

void SqliteDb::Close() {
  mCache.clear();
  if (mHandle) {
    // Statements are owned by their RAII objects, all gone by now; close_v2 would
    // defer otherwise instead of leaking the handle.
    sqlite3_close_v2(mHandle);
    mHandle = nullptr;
  }
}

bool SqliteDb::Execute(const char* sql) const {
  if (!mHandle) {
    mOwnError = QStringLiteral("database is not open");
    return false;
  }
  return sqlite3_exec(mHandle, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

SqliteStatement SqliteDb::Prepare(const char* sql) const { return SqliteStatement(*this, sql); }

StatementLease SqliteDb::Cached(const char* sql) const {
  if (!mHandle) return StatementLease(Prepare(sql));
  std::unique_ptr<CachedStatement>& entry = mCache[sql];
  if (!entry) {
    SqliteStatement statement = Prepare(sql);
    if (!statement.IsValid()) return StatementLease(std::move(statement));
    entry = std::make_unique<CachedStatement>(CachedStatement{std::move(statement)});
  }
  if (entry->lent) return StatementLease(Prepare(sql));
  entry->lent = true;
  return StatementLease(&entry->statement, &entry->lent);
}

QString SqliteDb::ErrorMessage() const {
  return mHandle ? QString::fromUtf8(sqlite3_errmsg(mHandle)) : mOwnError;
}

bool SqliteDb::HasSchemaObject(const char* type, const char* name, bool* failed) const {
  SqliteStatement st = Prepare("SELECT 1 FROM sqlite_master WHERE type = ? AND name = ?");
  st.Bind(1, std::string(type)).Bind(2, std::string(name));
  const auto result = st.Step();
  if (failed) *failed = result == SqliteStatement::StepResult::Error;
  return result == SqliteStatement::StepResult::Row;
}

}  // namespace Quorvant
