/*
 * Checks how the store opens its catalogue file: a new one, one with rows, one that lacks tables
 * and ones that cannot be opened or written. Each test prepares the file or folder, lets Driver()
 * open it and then looks at three things: the schema read back by a separate connection, the
 * results of store calls and the messages shown to the user. The store has to be reset before the
 * file is prepared, since otherwise the one already open would be used.
 */
#include <QFile>

#include "store/sqlite_statement.h"
#include "store_fixture.h"
#include "support/base/file_size_limit.h"

namespace StoreTest {
namespace {

using Quorvant::DataDriver;

// Each row holds the type, name and SQL text of one object. SQLite keeps the text of a CREATE
// statement nearly as it was written, so a change of spacing or column type in the store's schema
// shows up here.
const std::vector<std::vector<std::string>> ExpectedSchema = {
    {"table", "KXExchange",
     "CREATE TABLE KXExchange (KXExchangeID INTEGER PRIMARY KEY, ExchangeName TEXT, "
     "ExchangeSymbol TEXT, Removed TINYINT)"},
    {"table", "KXSecurity",
     "CREATE TABLE KXSecurity (KXSecurityID INTEGER PRIMARY KEY, KXExchangeFK INTEGER, "
     "SecurityName TEXT, SecuritySymbol TEXT, FullSymbol TEXT, LastDate INTEGER, "
     "Removed INTEGER)"},
    {"index", "IDX_KXSecurity_KXExchangeFK",
     "CREATE INDEX IDX_KXSecurity_KXExchangeFK ON KXSecurity (KXExchangeFK)"},
};

std::vector<std::vector<std::string>> SchemaOf(const QString& path, bool* ok = nullptr) {
  // Ordering by rowid gives the objects in the order of their creation, which is how the expected
  // list is written.
  return RawQuery(path, "SELECT type, name, sql FROM sqlite_master ORDER BY rowid", {}, ok);
}

class CatalogueOpen : public StoreFixture {};

TEST_F(CatalogueOpen, NewCatalogueIsPlainSqliteWithTheSchema) {
  Driver().AddExchange(1, "Alpha", "AX");
  EXPECT_TRUE(Driver().IsOpen());
  EXPECT_TRUE(Messages().empty());
  // The store is closed before the file is read, so what the query finds has been written to disk
  // and is not just known to the open store.
  driver.reset();
  bool ok = false;
  EXPECT_EQ(SchemaOf(DataPath("securities.db"), &ok), ExpectedSchema);
  EXPECT_TRUE(ok);
  EXPECT_EQ(RawQuery(DataPath("securities.db"), "SELECT * FROM KXExchange"),
            (std::vector<std::vector<std::string>>{{"1", "Alpha", "AX", "0"}}));
}

TEST_F(CatalogueOpen, ExistingCatalogueKeepsItsRows) {
  Driver().AddSecurity(5, 1, "Five", "FV", "AX:FV");
  driver.reset();
  EXPECT_TRUE(Driver().SecurityExist(5));
  EXPECT_EQ(SchemaOf(DataPath("securities.db")), ExpectedSchema);
}

TEST_F(CatalogueOpen, FileWithoutTablesGetsThemAtOpen) {
  struct Case {
    const char* name;
    std::string setup;  // SQL run on the file before the driver opens it; empty = empty file
  };
  // Both files are valid for SQLite but incomplete. In the second, the exchange table is already
  // there, so opening has to add the security table and its index without failing on the first.
  const std::vector<Case> cases = {
      {"zero-length file", ""},
      {"only the exchange table",
       "CREATE TABLE KXExchange (KXExchangeID INTEGER PRIMARY KEY, ExchangeName TEXT, "
       "ExchangeSymbol TEXT, Removed TINYINT)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    driver.reset();
    Platform::ProductFolder().removeRecursively();
    Platform::ProductSubfolder("data");
    QFile file(DataPath("securities.db"));
    // Opening for writing and closing at once leaves a file of no bytes, which SQLite accepts as
    // an empty database.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    if (!c.setup.empty()) {
      ASSERT_TRUE(RawExec(DataPath("securities.db"), c.setup));
    }
    EXPECT_TRUE(Driver().AddSecurity(1, 1, "One", "ONE", "X:ONE"));
    EXPECT_TRUE(Driver().SecurityExist(1));
    EXPECT_EQ(SchemaOf(DataPath("securities.db")), ExpectedSchema);
  }
  EXPECT_TRUE(Messages().empty());
}

TEST_F(CatalogueOpen, FailuresToOpenShowOneDatabaseError) {
  struct Case {
    const char* name;
    // A plain function pointer is enough, as the lambdas capture nothing and get the folder as an
    // argument.
    void (*prepare)(const QString& dataFolder);
  };
  const std::vector<Case> cases = {
      {"file that is not a database",
       [](const QString& folder) {
         QDir().mkpath(folder);
         QFile f(folder + "/securities.db");
         // A failed ASSERT leaves only this lambda, and the loop that called it goes on with the
         // case.
         ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         f.write(QByteArray(4096, 'x'));
       }},
      {"data folder is a file",
       [](const QString& folder) {
         QFile f(folder);
         ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         f.write("not a folder");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    driver.reset();
    (**ui).messages.clear();
    Platform::ProductFolder().removeRecursively();
    c.prepare(Platform::ProductFolder().filePath("data"));
    DataDriver& d = Driver();
    EXPECT_FALSE(d.IsOpen());
    // One message per case is expected, and the list was cleared for that. The ASSERT also guards
    // the indexing below.
    ASSERT_EQ((**ui).messages.size(), 1u);
    EXPECT_EQ((**ui).messages[0].icon, Platform::MessageIcon::Stop);
    EXPECT_TRUE((**ui).messages[0].text.startsWith("Database error: "));
    EXPECT_GT((**ui).messages[0].text.size(), QString("Database error: ").size());
    // Every operation then fails quietly.
    EXPECT_FALSE(d.AddExchange(1, "A", "A"));
    EXPECT_TRUE(d.ListSecurities("", 0).empty());
    EXPECT_TRUE(d.ListExchanges().empty());
    EXPECT_FALSE(d.SecurityExist(1));
    EXPECT_FALSE(d.HasSecurities());
    EXPECT_EQ(d.GetSecurity(1, false, 0), nullptr);
    // The count is still one after six failed calls, so the user sees the error of the opening and
    // nothing for each later call.
    EXPECT_EQ((**ui).messages.size(), 1u);
  }
}

// A new catalogue whose schema cannot be committed (under a file-size limit of 8 KB) gives
// the one "Database error: " box, which names the file.
TEST_F(CatalogueOpen, ASchemaThatCannotBeCommittedNamesTheFile) {
  {
    // The limit lasts for this block only. It is in force while Driver() creates the catalogue and
    // is lifted before the messages are examined.
    const TestSupport::FileSizeLimit limit(8 * 1024);
    Driver();
  }
  ASSERT_EQ(Messages().size(), 1u);
  // "disk I/O error" is SQLite's own wording. The path is converted because the message shows it
  // with the separators of the platform.
  EXPECT_EQ(Messages()[0],
            "Database error: disk I/O error (" + QDir::toNativeSeparators(DataPath("securities.db")) + ")");
  EXPECT_EQ((**ui).messages[0].icon, Platform::MessageIcon::Stop);
}

}  // namespace
}  // namespace StoreTest
