#include "store/sign_in_store.h"

#include <QFile>

#include "quorvant_config.h"
#include "store/sqlite_db.h"
#include "store/sqlite_statement.h"
#include "store/sqlite_transaction.h"

namespace Quorvant {
namespace {

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// The store is its owner's alone. SQLite gives its journal the mode of the database file,
// so a store made 0600 keeps its journal 0600 too; one made by an earlier build is set so
// at every open, a journal left beside it as well.
void KeepPrivate(const QString& path) {
  for (const QString& file : {path, path + QStringLiteral("-journal")})
    if (QFile::exists(file)) QFile::setPermissions(file, kOwnerOnly);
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
bool CreateStore(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnly)) return false;
  file.close();
  SqliteDb db;
  if (OpenKeyed(db, path)) return true;
  db.Close();
  QFile::remove(path);  // never leave a store that does not open
  return false;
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

bool SignInStore::Set(const QString& userName, const QString& password) const {
  if (!QFile::exists(mPath) && !CreateStore(mPath)) return false;
  SqliteDb db;
  if (!OpenKeyed(db, mPath)) return false;
  SqliteTransaction transaction(db);
  if (!transaction.IsActive() || !db.Execute("DELETE FROM user;")) return false;
  SqliteStatement insert = db.Prepare("INSERT INTO user (username, password) VALUES (?, ?);");
  insert.Bind(1, userName.trimmed()).Bind(2, password);
  return insert.Run() && transaction.Commit();
}

bool SignInStore::Clear() const {
  if (!QFile::exists(mPath)) return true;
  SqliteDb db;
  if (!OpenKeyed(db, mPath)) return false;
  SqliteTransaction transaction(db);
  return transaction.IsActive() && db.Execute("DELETE FROM user;") && transaction.Commit();
}

}  // namespace Quorvant
