#pragma once
// Transaction guard on one connection: begins at construction and rolls back at the
// end unless Commit succeeded. A write transaction takes the write lock at its BEGIN, so
// it waits for another writer there, once, and later only for readers at its commit.

#include <QString>

namespace Quorvant {

class SqliteDb;

class SqliteTransaction {
 public:
  enum class Kind { Deferred, Write };

  explicit SqliteTransaction(const SqliteDb& db, Kind kind = Kind::Deferred);
  ~SqliteTransaction();
  SqliteTransaction(const SqliteTransaction&) = delete;
  SqliteTransaction& operator=(const SqliteTransaction&) = delete;

  // False when BEGIN was refused; the guard then neither commits nor rolls back.
  bool IsActive() const { return mActive; }
  // On failure the transaction is rolled back; ErrorMessage keeps the reason.
  bool Commit();
  void Rollback();
  const QString& ErrorMessage() const { return mError; }

 private:
  const SqliteDb& mDb;
  bool mActive = false;
  QString mError;
};

}  // namespace Quorvant
