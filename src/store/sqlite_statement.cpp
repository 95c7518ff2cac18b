/*
 * Wraps one SQLite statement from preparation to finalizing, and the lease that hands a cached one
 * back. Values are bound first, then Step or Run executes, and the column readers apply to the row
 * Step last answered. A failed bind is only remembered, so chained Bind calls need no checks and
 * the failure comes out at the next Step. The connection must outlive its statements.
 */
#include "store/sqlite_statement.h"

#include <utility>

#include "store/sqlite_db.h"

namespace Quorvant {

SqliteStatement::SqliteStatement(const SqliteDb& db, const char* sql) {
  if (!db.Handle()) {
    db.mOwnError = QStringLiteral("database is not open");
    return;
  }
  if (sqlite3_prepare_v2(db.Handle(), sql, -1, &mStmt, nullptr) != SQLITE_OK) {
    sqlite3_finalize(mStmt);
    mStmt = nullptr;
  }
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(mStmt); }

// The source is left with a null handle, so its destructor finalizes nothing and the statement has
// one owner.
SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : mStmt(std::exchange(other.mStmt, nullptr)), mBindFailed(other.mBindFailed) {}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept {
  if (this != &other) {
    sqlite3_finalize(mStmt);
    mStmt = std::exchange(other.mStmt, nullptr);
    mBindFailed = other.mBindFailed;
  }
  return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, int64_t value) {
  if (!mStmt || sqlite3_bind_int64(mStmt, index, value) != SQLITE_OK) mBindFailed = true;
  return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, const QString& value) {
  return Bind(index, value.toStdString());
}

SqliteStatement& SqliteStatement::Bind(int index, const std::string& value) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes before returning; the QString overload passes a
  // temporary that is gone by the time Step runs.
  if (!mStmt || sqlite3_bind_text(mStmt, index, value.data(), static_cast<int>(value.size()),
                                  SQLITE_TRANSIENT) != SQLITE_OK) {
    mBindFailed = true;
  }
  return *this;
}

SqliteStatement::StepResult SqliteStatement::Step() {
  // The mark of a failed bind stays until Reset, so binding that parameter again with success does
  // not make the statement runnable.
  if (!mStmt || mBindFailed) return StepResult::Error;
  switch (sqlite3_step(mStmt)) {
    case SQLITE_ROW:
      return StepResult::Row;
    case SQLITE_DONE:
      return StepResult::Done;
    default:
      return StepResult::Error;
  }
}

bool SqliteStatement::Run() {
  StepResult r = Step();
  while (r == StepResult::Row) r = Step();
  if (r == StepResult::Error && mStmt) {
    // One refused as busy stays under way until reset, and would refuse the commit or
    // rollback that follows; the reset keeps the error on the connection.
    sqlite3_reset(mStmt);
  }
  return r == StepResult::Done;
}

void SqliteStatement::Reset() {
  if (!mStmt) return;
  sqlite3_reset(mStmt);
  // sqlite3_reset alone keeps the bound values.
  sqlite3_clear_bindings(mStmt);
  mBindFailed = false;
}

int64_t SqliteStatement::ColumnInt(int column) const {
  return sqlite3_column_int64(mStmt, column);
}

QString SqliteStatement::ColumnText(int column) const {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(mStmt, column));
  // The size is asked after the text, since fetching the text may convert the value and change its
  // byte count.
  return text ? QString::fromUtf8(text, sqlite3_column_bytes(mStmt, column)) : QString();
}

std::string SqliteStatement::ColumnUtf8(int column) const { return std::string(ColumnView(column)); }

std::string_view SqliteStatement::ColumnView(int column) const {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(mStmt, column));
  return text ? std::string_view(text, static_cast<size_t>(sqlite3_column_bytes(mStmt, column)))
              : std::string_view();
}

bool SqliteStatement::ColumnIsText(int column) const {
  return sqlite3_column_type(mStmt, column) == SQLITE_TEXT;
}

bool SqliteStatement::ColumnIsInteger(int column) const {
  return sqlite3_column_type(mStmt, column) == SQLITE_INTEGER;
}

StatementLease::~StatementLease() {
  if (!mCached) return;
  // Reset comes before the flag is cleared, so the next borrower finds no open read and no old
  // values.
  mCached->Reset();
  *mLent = false;
}

StatementLease::StatementLease(StatementLease&& other) noexcept
    : mCached(std::exchange(other.mCached, nullptr)),
      mLent(std::exchange(other.mLent, nullptr)),
      mOwn(std::move(other.mOwn)) {}

}  // namespace Quorvant
