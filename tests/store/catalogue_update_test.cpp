/*
 * Runs the catalogue driver against a SQLite file and checks what is left in it, reading the
 * tables back by path with plain SQL. A list update is one transaction of three moves: flag the
 * old rows as removed, add the rows of the new list, which clears their flags, then sweep what is
 * still flagged. The tests take that order through success, a refused insert, a locked file, a
 * catalogue that does not open and a writer that throws. After a refused or locked step they
 * expect the rows as they were before it and one message for the whole step.
 */
#include <QFile>

#include <chrono>
#include <future>
#include <thread>

#include "store/catalogue_transaction.h"
#include "store_fixture.h"

namespace StoreTest {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Rows holds each cell as text, so the expected numbers below are written as strings.
class CatalogueUpdate : public StoreFixture {
 protected:
  // Goes by the path of the file and not through the driver, so a test sees what is stored, not
  // what the driver reports.
  Rows Query(const std::string& sql) { return RawQuery(DataPath("securities.db"), sql); }
  // Makes inserts of one security id fail, as a full disk or a locked file would.
  void FailInsertsOf(int64_t securityId) {
    // The trigger needs the KXSecurity table to exist, so the driver is brought up first.
    Driver();
    // ABORT undoes just the failing statement and leaves the transaction open, so a rollback of
    // the whole step is the driver's work, not SQLite's. The trigger is stored in the database
    // file, and a second call on the same file would fail because its name is taken. A failed
    // ASSERT leaves this helper only; the calling test runs on.
    ASSERT_TRUE(RawExec(DataPath("securities.db"),
                        "CREATE TRIGGER fail BEFORE INSERT ON KXSecurity WHEN NEW.KXSecurityID = " +
                            std::to_string(securityId) +
                            " BEGIN SELECT RAISE(ABORT, 'simulated write failure'); END"));
  }
  // One exchange's security list update as the update writers drive it.
  bool UpdateExchange(int64_t exchangeId, const std::vector<int64_t>& ids) {
    auto& d = Driver();
    // The results of the single calls are dropped: one that fails spoils the transaction, and
    // Commit then returns false for the whole step.
    d.BeginTransaction();
    // Flagging has to come before the adds. With 11 and 12 stored and the list {13, 11}, both old
    // rows are flagged, adding 11 clears its flag, 13 is new, and the sweep takes 12.
    d.MarkSecuritiesRemoved(exchangeId);
    for (int64_t id : ids) {
      d.AddSecurity(id, exchangeId, QString("Name %1").arg(id), QString("S%1").arg(id),
                    QString("E%1:S%2").arg(exchangeId).arg(id));
    }
    // The sweep is given no exchange, so flags left standing by an earlier step would cost another
    // exchange its rows here.
    d.VacuumSecurities();
    return d.Commit();
  }
};

TEST_F(CatalogueUpdate, AddExchangeInsertsThenRefreshes) {
  auto& d = Driver();
  EXPECT_TRUE(d.AddExchange(7, "  New York  ", " NYX"));
  EXPECT_EQ(Query("SELECT * FROM KXExchange"), (Rows{{"7", "New York", "NYX", "0"}}));
  d.MarkExchangesRemoved();
  // Adding id 7 again rewrites its row instead of making a second one, and the last column is 0
  // after the mark. The apostrophe would end an SQL string if the name were pasted into the
  // statement unescaped.
  EXPECT_TRUE(d.AddExchange(7, "O'Hare Board", ""));
  EXPECT_EQ(Query("SELECT * FROM KXExchange"), (Rows{{"7", "O'Hare Board", "", "0"}}));
}

TEST_F(CatalogueUpdate, AddSecurityKeepsLastDateAndMovesExchange) {
  auto& d = Driver();
  // Id 0 is an id like any other and gets its row.
  EXPECT_TRUE(d.AddSecurity(0, 1, " Zero ", "Z", "A:Z"));
  EXPECT_TRUE(d.AddSecurity(5, 1, "Five", "FV", "A:FV"));
  EXPECT_TRUE(d.UpdateLastDate(5, 20240315));
  // AddSecurity is given no date, so it must leave the stored one alone while it replaces the
  // exchange and the texts.
  EXPECT_TRUE(d.AddSecurity(5, 2, "", "FV2", "B:FV2"));
  EXPECT_EQ(Query("SELECT * FROM KXSecurity ORDER BY KXSecurityID"),
            (Rows{{"0", "1", "Zero", "Z", "A:Z", "0", "0"},
                  {"5", "2", "", "FV2", "B:FV2", "20240315", "0"}}));
  // An empty name is stored as empty text; asking for NULL in SQL tells the two apart however the
  // query helper prints them.
  EXPECT_EQ(Query("SELECT count(*) FROM KXSecurity WHERE SecurityName IS NULL"), (Rows{{"0"}}));
}

// The adds of a list through one ListWrite, rows inserted many at a time, leave the rows
// that one AddSecurity a row leaves: ids named twice within a batch and across batches,
// ids already there with their last dates, a list that ends inside a batch.
TEST_F(CatalogueUpdate, AListWriteLeavesWhatItsRowsAddedOneByOneLeave) {
  // Every fifth i gives an id from 1 to 3, the others one from 1000 to 1060: i = 5 gives 1 + 2 =
  // 3, and i = 9 gives 1000 + 63 % 61 = 1002.
  const auto listed = [](int i) { return int64_t(i % 5 == 0 ? 1 + i % 3 : 1000 + (i * 7) % 61); };
  const auto write = [&](bool asList) {
    // The driver is let go before its folder is removed, so both runs start from an empty
    // catalogue and can be compared.
    driver.reset();
    Platform::ProductFolder().removeRecursively();
    auto& d = Driver();
    d.AddSecurity(1, 9, "One", "ONE", "A:ONE");
    d.AddSecurity(2, 9, "Two", "TWO", "A:TWO");
    d.UpdateLastDate(1, 20240110);
    EXPECT_TRUE(d.BeginTransaction());
    Quorvant::DataDriver::ListWrite list(d);
    for (int i = 0; i < 150; ++i) {
      const QString text = QString::number(i);
      const bool added = asList ? list.AddSecurity(listed(i), i % 4, " N" + text, "S" + text, "F" + text)
                                : d.AddSecurity(listed(i), i % 4, " N" + text, "S" + text, "F" + text);
      EXPECT_TRUE(added);
    }
    // In the one by one run the list was given no rows, and finishing it must succeed all the
    // same.
    EXPECT_TRUE(list.Finish());
    EXPECT_TRUE(d.Commit());
    return Query("SELECT * FROM KXSecurity ORDER BY 1");
  };
  const Rows oneByOne = write(false);
  // Ids 1 to 3 and the 61 ids from 1000 on make 64 rows.
  EXPECT_EQ(oneByOne.size(), 64u);
  // The last i that names id 1 is 135, divisible by both 5 and 3, and 135 % 4 is exchange 3. The
  // date set before the list survives.
  EXPECT_EQ(oneByOne[0], (std::vector<std::string>{"1", "3", "N135", "S135", "F135", "20240110", "0"}));
  EXPECT_EQ(write(true), oneByOne);
  EXPECT_TRUE(Messages().empty());
}

// A refused row among those a ListWrite inserts at once fails the list's step.
TEST_F(CatalogueUpdate, ARefusedRowOfAListWriteSpoilsTheStep) {
  FailInsertsOf(666);
  auto& d = Driver();
  ASSERT_TRUE(d.BeginTransaction());
  bool added = true;
  {
    Quorvant::DataDriver::ListWrite list(d);
    // The call stands left of &&, so the rows after a failure are still offered to the list.
    for (int64_t id = 600; id < 700; ++id) added = list.AddSecurity(id, 1, "N", "S", "F") && added;
    added = list.Finish() && added;
  }
  EXPECT_FALSE(added);
  EXPECT_FALSE(d.Commit());
  EXPECT_EQ(Messages(), (std::vector<QString>{"Database error: simulated write failure"}));
  // Ids 600 to 665 come before the refused one and must be gone as well.
  EXPECT_EQ(Query("SELECT count(*) FROM KXSecurity"), (Rows{{"0"}}));
}

TEST_F(CatalogueUpdate, UpdateLastDateOnlyRaises) {
  auto& d = Driver();
  d.AddSecurity(1, 1, "One", "ONE", "A:ONE");
  d.UpdateLastDate(1, 20240110);
  // The cases run in order on one row, so each expected date rests on those before it. Equal,
  // earlier, zero and negative dates change nothing, and neither these nor the unknown id 99 count
  // as failures.
  const struct {
    int64_t id;
    int64_t date;
    const char* expected;
  } cases[] = {{1, 20240111, "20240111"}, {1, 20240111, "20240111"}, {1, 20231231, "20240111"},
               {1, 0, "20240111"},        {1, -5, "20240111"},       {99, 20250101, "20240111"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + " " + std::to_string(c.date));
    EXPECT_TRUE(d.UpdateLastDate(c.id, c.date));
    EXPECT_EQ(Query("SELECT LastDate FROM KXSecurity WHERE KXSecurityID = 1"), (Rows{{c.expected}}));
  }
}

TEST_F(CatalogueUpdate, UpdateLastDatesRaisesManyAndSetLastDateLowers) {
  auto& d = Driver();
  d.AddSecurity(1, 1, "One", "ONE", "A:ONE");
  d.AddSecurity(2, 1, "Two", "TWO", "A:TWO");
  d.UpdateLastDate(2, 20240301);
  // Security 1 rises from 0, security 2 keeps its later 20240301, and 99 has no row. The call
  // leaves no transaction open behind it.
  EXPECT_TRUE(d.UpdateLastDates({{1, 20240110}, {2, 20240201}, {99, 20240101}}));
  EXPECT_FALSE(d.InTransaction());
  EXPECT_EQ(Query("SELECT LastDate FROM KXSecurity ORDER BY 1"), (Rows{{"20240110"}, {"20240301"}}));
  // Unlike the two raising calls, SetLastDate stores the date it is given, even an earlier one.
  EXPECT_TRUE(d.SetLastDate(2, 20200101));
  EXPECT_EQ(Query("SELECT LastDate FROM KXSecurity WHERE KXSecurityID = 2"), (Rows{{"20200101"}}));
}

TEST_F(CatalogueUpdate, MarkAndSweep) {
  auto& d = Driver();
  d.AddExchange(1, "One", "ONE");
  d.AddExchange(2, "Two", "TWO");
  d.AddSecurity(11, 1, "a", "A", "ONE:A");
  d.AddSecurity(12, 1, "b", "B", "ONE:B");
  d.AddSecurity(21, 2, "c", "C", "TWO:C");
  d.UpdateLastDate(11, 20240101);

  // The exchange list leaves out exchange 2: its row goes, its securities stay.
  ASSERT_TRUE(d.BeginTransaction());
  d.MarkExchangesRemoved();
  d.AddExchange(1, "One", "ONE");
  d.VacuumExchanges();
  EXPECT_TRUE(d.Commit());
  EXPECT_EQ(Query("SELECT KXExchangeID FROM KXExchange"), (Rows{{"1"}}));

  // Exchange 1's list keeps 11 (with its date), drops 12, adds 13; exchange 2 is untouched.
  EXPECT_TRUE(UpdateExchange(1, {13, 11}));
  // Row 11 is updated in place, which is why its date is still there. The mark was given exchange
  // 1, so row 21 was not flagged and the sweep passed it by.
  EXPECT_EQ(Query("SELECT KXSecurityID, LastDate, Removed FROM KXSecurity ORDER BY 1"),
            (Rows{{"11", "20240101", "0"}, {"13", "0", "0"}, {"21", "0", "0"}}));
  EXPECT_TRUE(Messages().empty());
}

TEST_F(CatalogueUpdate, CommitWithoutTransactionStillCompacts) {
  auto& d = Driver();
  // With no transaction open Commit returns false, but that is no error to show: the test ends
  // without a message.
  EXPECT_FALSE(d.Commit());
  // True means that this call opened the transaction. The false of the next call does not mean
  // failure, and one Commit ends both.
  EXPECT_TRUE(d.BeginTransaction());
  EXPECT_FALSE(d.BeginTransaction());  // joins the open one
  d.AddExchange(1, "One", "ONE");
  EXPECT_TRUE(d.Commit());
  EXPECT_EQ(Query("SELECT count(*) FROM KXExchange"), (Rows{{"1"}}));
  EXPECT_TRUE(Messages().empty());
}

TEST_F(CatalogueUpdate, FailedStepRollsBackAndIsReported) {
  EXPECT_TRUE(UpdateExchange(1, {11, 12}));
  FailInsertsOf(666);
  auto& d = Driver();
  ASSERT_TRUE(d.BeginTransaction());
  EXPECT_TRUE(d.MarkSecuritiesRemoved(1));
  EXPECT_TRUE(d.AddSecurity(13, 1, "new", "N", "E1:N"));
  // From here on the transaction is spoilt: later writes are refused, and Commit rolls back and
  // returns false.
  EXPECT_FALSE(d.AddSecurity(666, 1, "bad", "BAD", "E1:BAD"));
  EXPECT_FALSE(d.VacuumSecurities());  // refused: the transaction is spoilt
  EXPECT_FALSE(d.Commit());
  // ASSERT, because the next lines index into the list.
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0], "Database error: simulated write failure");
  EXPECT_EQ((**ui).messages[0].icon, Platform::MessageIcon::Stop);
  // Nothing of the failed step remains: no new row, no flag, nothing swept.
  EXPECT_EQ(Query("SELECT KXSecurityID, Removed FROM KXSecurity ORDER BY 1"),
            (Rows{{"11", "0"}, {"12", "0"}}));
  EXPECT_FALSE(d.InTransaction());
}

TEST_F(CatalogueUpdate, SweepAfterFailedStepKeepsOtherExchanges) {
  EXPECT_TRUE(UpdateExchange(1, {11, 12}));
  FailInsertsOf(666);
  // Row 12 comes after the failure, so its add is refused too. Were the step not rolled back, 12
  // would keep its flag and the sweep for exchange 2 would delete it.
  EXPECT_FALSE(UpdateExchange(1, {11, 666, 12}));
  // The next exchange's sweep finds none of exchange 1's rows flagged.
  EXPECT_TRUE(UpdateExchange(2, {21}));
  EXPECT_EQ(Query("SELECT KXSecurityID FROM KXSecurity ORDER BY 1"), (Rows{{"11"}, {"12"}, {"21"}}));
  EXPECT_EQ(Messages().size(), 1u);
}

TEST_F(CatalogueUpdate, LockedCatalogueRefusesTheWholeStep) {
  EXPECT_TRUE(UpdateExchange(1, {11, 12}));
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(DataPath("securities.db").toUtf8().constData(), &other), SQLITE_OK);
  // The second connection keeps its lock through the whole update, so waiting for it cannot help
  // and the step has to fail.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_FALSE(UpdateExchange(1, {11}));
  // The lock has to be gone before the update at the end can succeed.
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0], "Database error: database is locked");
  EXPECT_EQ(Query("SELECT KXSecurityID, Removed FROM KXSecurity ORDER BY 1"),
            (Rows{{"11", "0"}, {"12", "0"}}));
  EXPECT_TRUE(UpdateExchange(1, {11}));  // the next step runs normally
  EXPECT_EQ(Query("SELECT KXSecurityID FROM KXSecurity"), (Rows{{"11"}}));
}

// Another process reads the catalogue for a moment as a batch ends: the last dates wait
// for its lock instead of failing.
TEST_F(CatalogueUpdate, LastDatesWaitForAReaderOfTheCatalogue) {
  EXPECT_TRUE(UpdateExchange(1, {11, 12}));
  std::promise<void> locked;
  // The path is copied into the thread, but the promise is only referred to, so the thread must be
  // joined before this function returns.
  std::thread reader([path = DataPath("securities.db").toStdString(), &locked] {
    sqlite3* other = nullptr;
    sqlite3_open_v2(path.c_str(), &other, SQLITE_OPEN_READONLY, nullptr);
    // A read inside a transaction holds the shared lock until its end.
    sqlite3_exec(other, "BEGIN; SELECT count(*) FROM KXSecurity", nullptr, nullptr, nullptr);
    locked.set_value();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
  });
  // Without this wait the update could run before the reader has its lock, and the test would pass
  // without any waiting.
  locked.get_future().wait();
  // EXPECT and not ASSERT: returning before the join would destroy a running thread object, which
  // ends the program.
  EXPECT_TRUE(Driver().UpdateLastDates({{11, 20240110}, {12, 20240111}}));
  reader.join();
  EXPECT_EQ(Query("SELECT LastDate FROM KXSecurity ORDER BY 1"), (Rows{{"20240110"}, {"20240111"}}));
  EXPECT_TRUE(Messages().empty());
}

TEST_F(CatalogueUpdate, RefusedBeginSpoilsTheStep) {
  // A catalogue that did not open refuses BEGIN; the step's writes never run on their own.
  Platform::ProductFolder().removeRecursively();
  // A plain file named data keeps a folder of that name from being made.
  QFile blocker(Platform::ProductFolder().filePath("data"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  // Drops the driver that had opened its files, so the next Driver() call opens anew and fails.
  driver.reset();
  (**ui).messages.clear();
  auto& d = Driver();
  ASSERT_EQ(Messages().size(), 1u);  // the failed open
  {
    Quorvant::CatalogueTransaction transaction(d);
    EXPECT_FALSE(transaction.IsActive());
    // A refused begin still counts as an open step. That is what makes the writes after it fail
    // instead of each committing by itself.
    EXPECT_TRUE(d.InTransaction());
    EXPECT_FALSE(d.MarkSecuritiesRemoved(1));
    EXPECT_FALSE(transaction.Commit());
  }
  EXPECT_EQ(Messages().size(), 2u);
  EXPECT_TRUE(Messages()[1].startsWith("Database error: "));
  EXPECT_FALSE(d.InTransaction());
  {
    Quorvant::CatalogueTransaction transaction(d);  // ends by its guard, quietly
  }
  EXPECT_FALSE(d.InTransaction());
  EXPECT_EQ(Messages().size(), 2u);
}

TEST_F(CatalogueUpdate, RollbackDropsTheOpenTransactionQuietly) {
  auto& d = Driver();
  d.AddSecurity(1, 1, "One", "ONE", "A:ONE");
  ASSERT_TRUE(d.BeginTransaction());
  d.MarkSecuritiesRemoved(1);
  d.VacuumSecurities();
  // The sweep had already deleted the row inside the transaction; the rollback brings it back.
  d.Rollback();
  EXPECT_TRUE(d.SecurityExist(1));
  EXPECT_TRUE(Messages().empty());
}

TEST_F(CatalogueUpdate, GuardRollsBackAWriterThatStops) {
  auto& d = Driver();
  d.AddSecurity(1, 1, "One", "ONE", "A:ONE");
  try {
    // The throw below leaves this scope without a Commit, and the guard's destructor then rolls
    // back.
    Quorvant::CatalogueTransaction transaction(d);
    ASSERT_TRUE(transaction.IsActive());
    d.MarkSecuritiesRemoved(1);
    throw std::runtime_error("reply malformed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_FALSE(d.InTransaction());
  EXPECT_EQ(Query("SELECT KXSecurityID, Removed FROM KXSecurity"), (Rows{{"1", "0"}}));
  {
    // After a Commit the guard's end must not undo what was written.
    Quorvant::CatalogueTransaction transaction(d);
    d.AddSecurity(2, 1, "Two", "TWO", "A:TWO");
    EXPECT_TRUE(transaction.Commit());
  }
  EXPECT_TRUE(d.SecurityExist(2));
}

TEST_F(CatalogueUpdate, SecuritiesUpdateListOrder) {
  auto& d = Driver();
  d.AddSecurity(1, 1, "", "abc", "");
  d.AddSecurity(2, 1, "", "ZZZ", "");
  d.AddSecurity(3, 1, "", "ABD", "");
  d.AddSecurity(4, 1, "", "ABC", "");
  d.AddSecurity(5, 1, "", "AAA", "");
  d.AddSecurity(6, 9, "", "OTH", "");  // exchange 9 has no row
  d.UpdateLastDate(5, 20240101);
  const Platform::Json all = d.SecuritiesUpdateList(0);
  std::vector<int64_t> ids;
  for (const auto& item : all) ids.push_back(item["securityid"].get<int64_t>());
  // Security 5 has the first symbol but comes last, as the only one with a last date. The others
  // follow their symbols in byte order, capitals before small letters: ABC, ABD, OTH, ZZZ, abc.
  EXPECT_EQ(ids, (std::vector<int64_t>{4, 3, 6, 2, 1, 5}));
  EXPECT_EQ(all.back().dump(), R"({"securityid":5,"lastdate":20240101})");
  // The number is an exchange id: 9 finds its security though the exchange has no row, while 0
  // above asked for all exchanges.
  EXPECT_EQ(d.SecuritiesUpdateList(9).size(), 1u);
  EXPECT_EQ(d.SecuritiesUpdateList(-1).size(), 0u);
  EXPECT_EQ(d.SecuritiesUpdateList(1).size(), 5u);
}

}  // namespace
}  // namespace StoreTest
