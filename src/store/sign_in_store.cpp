#include "store/sign_in_store.h"

#include <QFile>

#include "platform/folders.h"
#include "quorvant_config.h"
#include "store/sqlite_db.h"
#include "store/sqlite_statement.h"
#include "store/sqlite_transaction.h"

namespace Quorvant {
namespace {

// The store is its owner's alone. SQLite gives its journal the mode of the database file,
// so a store made 0600 keeps its journal 0600 too; one made by an earlier build loses its
// group and other bits at every open, a journal left beside it as well.
void KeepPrivate(const QString& path) {
  for (const QString& file : {path, path + QStringLiteral("-journal")}) Platform::KeepFilePrivate(file);
}

// Opens the store under the key; false unless the key reads the file. A store without its
// table (a kill between making the file and its first commit) gets the table.
bool OpenKeyed(SqliteDb& db, const QString& path) {
  KeepPrivate(path);
  if (!db.Open(path, SqliteDb::OpenMode::ExistingOnly) || !db.Key(QuorvantConfig::SignInStoreKey)) return false;
  // A wrong key or a damaged file shows at the first read.
  bool failed = false;
  if (db.HasSchemaObject("table", "user", &failed) || failed) return !failed;
  SqliteTransaction transaction(db);
  return db.Execute("CREATE TABLE user (username TEXT, password TEXT);") && transaction.Commit();
}

// An empty file made with the owner's rights only; SQLite takes it for a new database.
// reason says why none could be made.
bool CreateStore(const QString& path, QString& reason) {
  if (!Platform::CreatePrivateFile(path, &reason)) return false;
  SqliteDb db;
  if (OpenKeyed(db, path)) return true;
  reason = db.ErrorMessage();
  db.Close();
  QFile::remove(path);  // never leave a store that does not open
  return false;
}

bool Failed(const QString& path, const QString& reason, WholeFile::WriteFailure* failure) {
  if (failure) *failure = WholeFile::FailedWrite(path, reason);
  return false;
}

// The reason of a failed write in a transaction: the statement's, else the commit's.
QString TransactionReason(const SqliteDb& db, const SqliteTransaction& transaction) {
  return transaction.ErrorMessage().isEmpty() ? db.ErrorMessage() : transaction.ErrorMessage();
}

}  // namespace

SignInStore::SignInStore(QString path) : mPath(std::move(path)) {}

void SignInStore::Get(QString& userName, QString& password) const {
  userName.clear();
  password.clear();
  if (!QFile::exists(mPath)) return;
  SqliteDb db;
  if (!OpenKeyed(db, mPath)) return;
  SqliteStatement st = db.Prepare("SELECT username, password FROM user;");
  if (st.Step() != SqliteStatement::StepResult::Row) return;
  userName = st.ColumnText(0);
  password = st.ColumnText(1);
}

bool SignInStore::Set(const QString& userName, const QString& password, WholeFile::WriteFailure* failure) const {
  QString reason;
  if (!QFile::exists(mPath) && !CreateStore(mPath, reason)) return Failed(mPath, reason, failure);
  SqliteDb db;
  if (!OpenKeyed(db, mPath)) return Failed(mPath, db.ErrorMessage(), failure);
  SqliteTransaction transaction(db);
  if (!transaction.IsActive() || !db.Execute("DELETE FROM user;")) return Failed(mPath, db.ErrorMessage(), failure);
  SqliteStatement insert = db.Prepare("INSERT INTO user (username, password) VALUES (?, ?);");
  insert.Bind(1, userName.trimmed()).Bind(2, password);
  if (insert.Run() && transaction.Commit()) return true;
  return Failed(mPath, TransactionReason(db, transaction), failure);
}

bool SignInStore::Clear(WholeFile::WriteFailure* failure) const {
  if (!QFile::exists(mPath)) return true;
  SqliteDb db;
  if (!OpenKeyed(db, mPath)) return Failed(mPath, db.ErrorMessage(), failure);
  SqliteTransaction transaction(db);
  if (transaction.IsActive() && db.Execute("DELETE FROM user;") && transaction.Commit()) return true;
  return Failed(mPath, TransactionReason(db, transaction), failure);
}

}  // namespace Quorvant
