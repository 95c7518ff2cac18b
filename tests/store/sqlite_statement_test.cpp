#include "store/sqlite_statement.h"

#include <gtest/gtest.h>

#include "store/sqlite_db.h"
#include "store/sqlite_transaction.h"
#include "store_fixture.h"
#include "support/base/lock_holder.h"

namespace StoreTest {
namespace {

using Quorvant::SqliteDb;
using Quorvant::SqliteStatement;
using Quorvant::SqliteTransaction;

// A write refused as busy inside a transaction, its statement still there: once the other
// connection let go, the transaction takes further writes and commits, instead of being
// refused for a statement still under way.
class SqliteStatementTest : public StoreFixture {};

TEST_F(SqliteStatementTest, AWriteRefusedAsBusyLeavesItsTransactionFreeToCommit) {
  const QString path = Platform::ProductFolder().filePath("t.db");
  SqliteDb db;
  ASSERT_TRUE(db.Open(path, SqliteDb::OpenMode::CreateIfMissing));
  ASSERT_TRUE(db.Execute("CREATE TABLE t (x INTEGER)"));
  {
    SqliteTransaction transaction(db);
    ASSERT_TRUE(transaction.IsActive());
    SqliteStatement refused = db.Prepare("INSERT INTO t VALUES (1)");
    {
      TestSupport::LockHolder holder(path, TestSupport::HolderKind::Writer);
      ASSERT_TRUE(holder.Held());
      EXPECT_FALSE(refused.Run());
      EXPECT_EQ(db.ErrorMessage(), "database is locked");
    }
    SqliteStatement insert = db.Prepare("INSERT INTO t VALUES (2)");
    EXPECT_TRUE(insert.Run()) << db.ErrorMessage().toStdString();
    EXPECT_TRUE(transaction.Commit()) << transaction.ErrorMessage().toStdString();
  }
  EXPECT_EQ(RawQuery(path, "SELECT x FROM t"), (std::vector<std::vector<std::string>>{{"2"}}));
}

}  // namespace
}  // namespace StoreTest
