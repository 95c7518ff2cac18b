#include "store/sqlite_transaction.h"

#include "store/sqlite_db.h"

namespace Quorvant {

SqliteTransaction::SqliteTransaction(const SqliteDb& db, Kind kind) : mDb(db) {
  mActive = mDb.Execute(kind == Kind::Write ? "BEGIN IMMEDIATE TRANSACTION" : "BEGIN TRANSACTION");
  if (!mActive) mError = mDb.ErrorMessage();
}

SqliteTransaction::~SqliteTransaction() { Rollback(); }

bool SqliteTransaction::Commit() {
  if (!mActive) return false;
  if (!mDb.Execute("COMMIT")) {
    mError = mDb.ErrorMessage();
    Rollback();
    return false;
  }
  mActive = false;
  return true;
}

void SqliteTransaction::Rollback() {
  if (!mActive) return;
  mActive = false;
  // A failed COMMIT can leave SQLite in autocommit already; ROLLBACK then just fails.
  if (sqlite3_get_autocommit(mDb.Handle()) == 0) mDb.Execute("ROLLBACK");
}

}  // namespace Quorvant
