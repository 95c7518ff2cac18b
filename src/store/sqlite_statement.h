#pragma once
// A prepared statement with bound values and step/column helpers. A statement that
// failed to prepare is invalid: binding does nothing and Step answers Error.

#include <QString>
#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace Quorvant {

class SqliteDb;

class SqliteStatement {
 public:
  enum class StepResult { Row, Done, Error };

  SqliteStatement() = default;
  SqliteStatement(const SqliteDb& db, const char* sql);
  ~SqliteStatement();
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;
  SqliteStatement(SqliteStatement&& other) noexcept;
  SqliteStatement& operator=(SqliteStatement&& other) noexcept;

  bool IsValid() const { return mStmt != nullptr; }

  // Parameters count from 1. A false return marks the statement failed.
  SqliteStatement& Bind(int index, int64_t value);
  SqliteStatement& Bind(int index, const QString& value);
  SqliteStatement& Bind(int index, const std::string& value);

  StepResult Step();
  // Runs a statement that returns no rows; true when it completed. A failed one is reset
  // (its values kept), so that it holds no transaction open.
  bool Run();
  // Makes the statement ready to run again, keeping nothing bound.
  void Reset();

  int64_t ColumnInt(int column) const;
  QString ColumnText(int column) const;
  std::string ColumnUtf8(int column) const;  // NULL reads as the empty text
  // The same text in place, valid until the next Step, Reset or column call of the row.
  std::string_view ColumnView(int column) const;
  // True when the column's value is stored as text (not NULL, a number or a blob).
  bool ColumnIsText(int column) const;
  // True when the column's value is stored as an integer.
  bool ColumnIsInteger(int column) const;

 private:
  sqlite3_stmt* mStmt = nullptr;
  bool mBindFailed = false;
};

// A statement lent by SqliteDb::Cached, or prepared for this use alone when the cached
// one is lent already. Reset, with its values cleared, when the lease ends.
class StatementLease {
 public:
  StatementLease(SqliteStatement* cached, bool* lent) : mCached(cached), mLent(lent) {}
  explicit StatementLease(SqliteStatement own) : mOwn(std::move(own)) {}
  ~StatementLease();
  StatementLease(const StatementLease&) = delete;
  StatementLease& operator=(const StatementLease&) = delete;
  StatementLease(StatementLease&& other) noexcept;
  StatementLease& operator=(StatementLease&&) = delete;

  SqliteStatement& operator*() { return mCached ? *mCached : mOwn; }
  SqliteStatement* operator->() { return &**this; }

 private:
  SqliteStatement* mCached = nullptr;
  bool* mLent = nullptr;
  SqliteStatement mOwn;
};

}  // namespace Quorvant
