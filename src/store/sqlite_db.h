#pragma once
// One SQLite connection (SQLCipher's C API, the only SQLite in the program). Owns the
// handle and closes it at the end; statements and transactions borrow it. A connection
// that failed to open stays "not open": every statement on it fails with a message.

#include <QString>
#include <sqlite3.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>

#include "store/sqlite_statement.h"

namespace Quorvant {

class SqliteDb {
  struct BusyWait;

 public:
  enum class OpenMode { ExistingOnly, CreateIfMissing };

  SqliteDb() = default;
  ~SqliteDb();
  SqliteDb(const SqliteDb&) = delete;
  SqliteDb& operator=(const SqliteDb&) = delete;
  SqliteDb(SqliteDb&& other) noexcept;
  SqliteDb& operator=(SqliteDb&& other) noexcept;

  // Opens the file; false leaves the connection not open with the reason in ErrorMessage.
  bool Open(const QString& path, OpenMode mode);
  // Gives the encryption key (before the first statement). False when refused.
  bool Key(const std::string& key);
  // How long one call waits in all for locks that other connections hold before its
  // statement fails as busy (none by default): the waits of the statements inside a
  // WaitBound share it, and each wait for a lock outside one has it to itself.
  void SetBusyBudget(int milliseconds);
  // Bounds the waits for other connections' locks, of every statement on the connection
  // while it lives, to the busy budget in all: the time between them does not count, so
  // a long step still has its wait at its commit. Made inside another bound, it leaves
  // the outer one in force.
  class WaitBound {
   public:
    explicit WaitBound(const SqliteDb& db);
    ~WaitBound();
    WaitBound(const WaitBound&) = delete;
    WaitBound& operator=(const WaitBound&) = delete;

   private:
    BusyWait* mWait;
    bool mOwner = false;
  };

  void Close();

  bool IsOpen() const { return mHandle != nullptr; }
  sqlite3* Handle() const { return mHandle; }

  // Runs statements without values; false on failure.
  bool Execute(const char* sql) const;
  SqliteStatement Prepare(const char* sql) const;
  // The statement of this text prepared once per connection and lent for one use: the
  // lease resets it and clears its values when it ends, so no read stays open between
  // uses. A statement already lent is prepared afresh for the second user.
  StatementLease Cached(const char* sql) const;

  // The message of the last failure on this connection (also for a failed open).
  QString ErrorMessage() const;
  // True when a table or index of that name exists (false also when the query fails).
  bool HasSchemaObject(const char* type, const char* name, bool* failed = nullptr) const;

 private:
  // The busy handler's state, apart from the object so that it stays put when the
  // connection moves.
  struct BusyWait {
    std::chrono::milliseconds budget{0};
    bool bounded = false;  // a WaitBound is in force
    // What is left of the bound's budget, or of the wait under way outside one.
    std::chrono::steady_clock::duration left{0};
  };
  static int WaitForLock(void* wait, int tries);

  struct CachedStatement {
    SqliteStatement statement;
    bool lent = false;
  };
  sqlite3* mHandle = nullptr;
  std::unique_ptr<BusyWait> mBusy = std::make_unique<BusyWait>();
  mutable QString mOwnError;  // failures that the handle cannot carry
  // Finalized before the handle closes.
  mutable std::map<std::string, std::unique_ptr<CachedStatement>> mCache;
  friend class SqliteStatement;
};

}  // namespace Quorvant
