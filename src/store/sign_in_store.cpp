#include "store/sign_in_store.h"

#include <QFile>

#include "quorvant_config.h"
#include "store/sqlite_db.h"
#include "store/sqlite_statement.h"
#include "store/sqlite_transaction.h"

namespace Quorvant {
namespace {

// Opens the store under the key; false unless the key reads the file.
bool OpenKeyed(SqliteDb& db, const QString& path, SqliteDb::OpenMode mode) {
  if (!db.Open(path, mode) || !db.Key(QuorvantConfig::SignInStoreKey)) return false;
  // A wrong key or a damaged file shows at the first read.
  return db.Execute("SELECT count(*) FROM sqlite_master");
}

bool CreateStore(const QString& path) {
  SqliteDb db;
  bool created = OpenKeyed(db, path, SqliteDb::OpenMode::CreateIfMissing);
  if (created) {
    SqliteTransaction transaction(db);
    created = db.Execute("CREATE TABLE user (username TEXT, password TEXT);") &&
              transaction.Commit();
  }
  db.Close();
  if (!created) QFile::remove(path);  // never leave a store without its table
  return created;
}

}  // namespace

SignInStore::SignInStore(QString path) : mPath(std::move(path)) {}

void SignInStore::Get(QString& userName, QString& password) const {
  userName.clear();
  password.clear();
  if (!QFile::exists(mPath)) return;
  SqliteDb db;
  if (!OpenKeyed(db, mPath, SqliteDb::OpenMode::ExistingOnly)) return;
  SqliteStatement st = db.Prepare("SELECT username, password FROM user;");
  if (st.Step() != SqliteStatement::StepResult::Row) return;
  userName = st.ColumnText(0);
  password = st.ColumnText(1);
}

bool SignInStore::Set(const QString& userName, const QString& password) const {
  if (!QFile::exists(mPath) && !CreateStore(mPath)) return false;
  SqliteDb db;
  if (!OpenKeyed(db, mPath, SqliteDb::OpenMode::ExistingOnly)) return false;
  SqliteTransaction transaction(db);
  if (!transaction.IsActive() || !db.Execute("DELETE FROM user;")) return false;
  SqliteStatement insert = db.Prepare("INSERT INTO user (username, password) VALUES (?, ?);");
  insert.Bind(1, userName.trimmed()).Bind(2, password);
  return insert.Run() && transaction.Commit();
}

bool SignInStore::Clear() const {
  if (!QFile::exists(mPath)) return true;
  SqliteDb db;
  if (!OpenKeyed(db, mPath, SqliteDb::OpenMode::ExistingOnly)) return false;
  SqliteTransaction transaction(db);
  return transaction.IsActive() && db.Execute("DELETE FROM user;") && transaction.Commit();
}

}  // namespace Quorvant
