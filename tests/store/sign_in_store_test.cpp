/*
 * Checks how a user name and password are kept in user.db, a keyed SQLite file in the product
 * folder. The tests write and read through the fixture's driver, then look at the same file from
 * outside: with the plain SQLite C API and the key, as raw bytes, or by its mode. Several first
 * bring the file into an awkward state by hand, then check both the result of the call and what is
 * left on disk. One test starts this executable again as a child under an unprivileged user,
 * because permission bits do not hold back root.
 */
#include <sys/stat.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

#include "quorvant_config.h"
#include "store/sign_in_store.h"
#include "store/sqlite_db.h"
#include "store_fixture.h"
#include "support/base/child_entry.h"
#include "support/base/file_size_limit.h"
#include "support/base/unprivileged.h"

namespace StoreTest {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Inside these tests the bare name SignInStore means this fixture, so the class under test has to
// be written Quorvant::SignInStore.
class SignInStore : public StoreFixture {
 protected:
  QString UserDb() const { return Platform::ProductFolder().filePath("user.db"); }
  // Reads the rows past the driver, on a read-only connection with the key. Without ok, a query
  // that fails and a table without rows look the same.
  Rows Stored(bool* ok = nullptr) {
    return RawQuery(UserDb(), "SELECT username, password FROM user", QuorvantConfig::SignInStoreKey,
                    ok);
  }
  // Both texts start out filled, so an empty pair shows that GetSignInDetails overwrote them and
  // did not just leave them alone.
  std::pair<QString, QString> Details() {
    QString user = "x", password = "y";
    Driver().GetSignInDetails(user, password);
    return {user, password};
  }
  // A file that cannot be opened gives the same empty array as a file of no length.
  QByteArray Bytes() {
    QFile f(UserDb());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
};

TEST_F(SignInStore, NothingStoredCreatesNoFile) {
  // The driver is built at the first Driver() call, in Details() below, so it starts without the
  // folder.
  Platform::ProductFolder().removeRecursively();
  EXPECT_EQ(Details(), std::make_pair(QString(), QString()));
  EXPECT_FALSE(QFile::exists(UserDb()));
  // With nothing stored, clearing counts as done, and it must not make a store just to empty it.
  EXPECT_TRUE(Driver().ClearSignInDetails());
  EXPECT_FALSE(QFile::exists(UserDb()));
}

TEST_F(SignInStore, StoredEncryptedAndReadBack) {
  ASSERT_TRUE(Driver().SetSignInDetails("anna", "s3cret"));
  EXPECT_EQ(Details(), std::make_pair(QString("anna"), QString("s3cret")));
  // Without the key the file is no database; with it, it holds the one table and row.
  bool ok = true;
  // SQLite opens the file without looking into it, so the refusal comes only when the query is
  // prepared; ok starts as true so that the false must come from there.
  RawQuery(UserDb(), "SELECT count(*) FROM sqlite_master", {}, &ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(RawQuery(UserDb(), "SELECT type, name FROM sqlite_master", QuorvantConfig::SignInStoreKey),
            (Rows{{"table", "user"}}));
  EXPECT_FALSE(Bytes().contains("s3cret"));
}

TEST_F(SignInStore, ValuesKeptAsTyped) {
  struct Case {
    // The two expected values differ from the input only in the name, which loses its outer
    // spaces: "  bob smith " is read back as "bob smith", while "  pass word  " keeps all of its
    // own.
    QString user, password, storedUser, storedPassword;
  };
  const std::vector<Case> cases = {
      {"  bob smith ", "  pass word  ", "bob smith", "  pass word  "},
      {"o'neil", "it's 'quoted'", "o'neil", "it's 'quoted'"},
      {"", "only-password", "", "only-password"},
      {"ünï", "pässwörd€", "ünï", "pässwörd€"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.user.toStdString());
    ASSERT_TRUE(Driver().SetSignInDetails(c.user, c.password));
    EXPECT_EQ(Details(), std::make_pair(c.storedUser, c.storedPassword));
    // All cases write to one file, so a set that added a row instead of replacing it would show 2
    // rows at the second case.
    EXPECT_EQ(Stored().size(), 1u);
  }
}

TEST_F(SignInStore, ClearLeavesEmptyStore) {
  ASSERT_TRUE(Driver().SetSignInDetails("anna", "pw"));
  EXPECT_TRUE(Driver().ClearSignInDetails());
  EXPECT_EQ(Details(), std::make_pair(QString(), QString()));
  // Clearing takes the row away but leaves the file and its table, which Stored() then reads as no
  // rows.
  EXPECT_TRUE(QFile::exists(UserDb()));
  EXPECT_TRUE(Stored().empty());
}

TEST_F(SignInStore, FailedInsertKeepsTheOldRow) {
  ASSERT_TRUE(Driver().SetSignInDetails("anna", "pw"));
  // An insert that the store refuses must not cost the stored details.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(UserDb().toUtf8().constData(), &db), SQLITE_OK);
  const std::string key = QuorvantConfig::SignInStoreKey;
  // The key has to be given before the first statement, since that is the first to read the
  // encrypted pages.
  sqlite3_key(db, key.data(), static_cast<int>(key.size()));
  // The trigger is saved in the file, so it also fires on the driver's own connection. ABORT
  // undoes only the failing insert; if the old row was deleted earlier in the same transaction, it
  // takes a rollback to bring it back.
  ASSERT_EQ(sqlite3_exec(db,
                         "CREATE TRIGGER refuse BEFORE INSERT ON user BEGIN "
                         "SELECT RAISE(ABORT, 'refused'); END",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  EXPECT_FALSE(Driver().SetSignInDetails("bert", "new"));
  EXPECT_EQ(Details(), std::make_pair(QString("anna"), QString("pw")));
}

TEST_F(SignInStore, StoreThatDoesNotOpenStaysUnchanged) {
  struct Case {
    const char* name;
    std::string key;      // key the file is written with
    // Empty means that SQLite does not make the file; it is filled with plain bytes instead.
    std::string setupSql;
  };
  const std::vector<Case> cases = {
      {"other key", "another key of thirty-two chars!", "CREATE TABLE user (username TEXT, password TEXT); "
                                                        "INSERT INTO user VALUES ('eve', 'x');"},
      {"not a database", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(UserDb());
    if (c.setupSql.empty()) {
      QFile f(UserDb());
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      // The file must not be empty here: SQLite takes a file of no length for a new database,
      // which the driver is expected to fill.
      f.write(QByteArray(2048, 'z'));
    } else {
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open(UserDb().toUtf8().constData(), &db), SQLITE_OK);
      sqlite3_key(db, c.key.data(), static_cast<int>(c.key.size()));
      ASSERT_EQ(sqlite3_exec(db, c.setupSql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
      sqlite3_close(db);
    }
    // Taken once the file is finished and closed, so the comparison below covers just the two
    // reads and the refused set.
    const QByteArray before = Bytes();
    EXPECT_EQ(Details(), std::make_pair(QString(), QString()));
    EXPECT_FALSE(Driver().SetSignInDetails("anna", "pw"));
    EXPECT_EQ(Details(), std::make_pair(QString(), QString()));
    EXPECT_EQ(Bytes(), before);
  }
  // A store that does not open is told by the result alone; no box appears in either case.
  EXPECT_TRUE(Messages().empty());
}

// A kill between making the file and its first commit leaves a store without its table;
// the next open gives it the table, so that signing in is remembered again.
TEST_F(SignInStore, StoreWithoutItsTableIsRepaired) {
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"empty file", ""},
      {"keyed, other table only", "CREATE TABLE other (a TEXT);"},
  };
  for (const auto& [name, sql] : cases) {
    SCOPED_TRACE(name);
    QFile::remove(UserDb());
    {
      // Opening for writing and closing again leaves a file of no length. The keyed case starts
      // from that file as well.
      QFile f(UserDb());
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    if (!sql.empty()) {
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open(UserDb().toUtf8().constData(), &db), SQLITE_OK);
      const std::string key = QuorvantConfig::SignInStoreKey;
      sqlite3_key(db, key.data(), static_cast<int>(key.size()));
      ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
      sqlite3_close(db);
    }
    // The read comes before the set, so it meets the store while the table is still missing and
    // has to give empty texts.
    EXPECT_EQ(Details(), std::make_pair(QString(), QString()));
    ASSERT_TRUE(Driver().SetSignInDetails("anna", "pw"));
    EXPECT_EQ(Details(), std::make_pair(QString("anna"), QString("pw")));
  }
}

// user.db is private to its owner: made 0600 with its journal, and an older one set so.
TEST_F(SignInStore, OnlyTheOwnerMayReadTheStore) {
  // Gives the permission bits alone, or 0 when the file cannot be looked up, which equals none of
  // the modes expected below.
  auto mode = [](const QString& path) {
    struct stat st {};
    return ::stat(path.toLocal8Bit().constData(), &st) == 0 ? (st.st_mode & 0777) : 0u;
  };
  // Under this mask a file made with the usual 0666 would end up as 0644, so 0600 has to come from
  // the store itself.
  const mode_t old = ::umask(022);
  ASSERT_TRUE(Driver().SetSignInDetails("anna", "pw"));
  EXPECT_EQ(mode(UserDb()), 0600u);

  // The journal of a write in progress takes the store's mode.
  {
    // A connection of the test's own is used because the journal exists just while a write is
    // open, and the driver's calls have finished theirs on return.
    Quorvant::SqliteDb db;
    ASSERT_TRUE(db.Open(UserDb(), Quorvant::SqliteDb::OpenMode::ExistingOnly));
    ASSERT_TRUE(db.Key(QuorvantConfig::SignInStoreKey));
    ASSERT_TRUE(db.Execute("BEGIN; DELETE FROM user;"));
    ASSERT_TRUE(QFile::exists(UserDb() + "-journal"));
    EXPECT_EQ(mode(UserDb() + "-journal"), 0600u);
    // Puts the deleted row back; the read further down still expects "anna".
    db.Execute("ROLLBACK;");
  }

  ASSERT_TRUE(QFile::setPermissions(UserDb(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                  QFile::ReadOther));
  ASSERT_EQ(mode(UserDb()), 0644u);
  // Reading is enough to tighten the mode, with no write needed.
  EXPECT_EQ(Details(), std::make_pair(QString("anna"), QString("pw")));
  EXPECT_EQ(mode(UserDb()), 0600u) << "set at the open";
  ::umask(old);
}

TEST_F(SignInStore, CatalogueUntouched) {
  Driver().AddExchange(1, "One", "ONE");
  ASSERT_TRUE(Driver().BeginTransaction());
  // Exchange 1 was added outside the transaction and this one inside it. Had the sign-in calls
  // committed the catalogue, the rollback would come too late and 2 exchanges would be listed
  // instead of 1.
  Driver().AddExchange(2, "Two", "TWO");
  Driver().SetSignInDetails("anna", "pw");
  Driver().ClearSignInDetails();
  EXPECT_TRUE(Driver().InTransaction());
  Driver().Rollback();
  EXPECT_EQ(Driver().ListExchanges().size(), 1u);
}

// A write that fails tells which file and why, for the box the window shows: a full disk
// (here a file size limit) as it makes the store, replaces the details or clears them, and
// a file that is no store. The details stored before stay.
TEST_F(SignInStore, AFailedWriteNamesTheStoreAndTheReason) {
  struct Case {
    const char* name;
    bool storedBefore;
    bool notAStore;
    bool clear;
    const char* reason;  // empty: any
  };
  const Case cases[] = {
      {"full disk, no store yet", false, false, false, ""},
      {"full disk, details replaced", true, false, false, ""},
      {"full disk, details cleared", true, false, true, ""},
      {"no store", false, true, false, "file is encrypted or is not a database"},
      {"no store, cleared", false, true, true, "file is encrypted or is not a database"},
  };
  Driver();  // the catalogue made before any limit
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(UserDb());
    if (c.storedBefore) {
      ASSERT_TRUE(Driver().SetSignInDetails("anna", "pw"));
    }
    if (c.notAStore) {
      QFile f(UserDb());
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(QByteArray(2048, 'z'));
    }
    Quorvant::WholeFile::WriteFailure failure;
    bool written = true;
    {
      // 100 bytes is less than the smallest SQLite page of 512, so no page can be written. The
      // limit ends with this block, as the next case has to write its own set-up. Files that are
      // no store get no limit, so their refusal comes from their content.
      const TestSupport::FileSizeLimit limit(c.notAStore ? RLIM_INFINITY : 100);
      written = c.clear ? Driver().ClearSignInDetails(&failure) : Driver().SetSignInDetails("bert", "new", &failure);
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(failure.path, UserDb());
    // Running out of room is not a matter of permission, so it must not be told as one.
    EXPECT_FALSE(failure.denied);
    EXPECT_FALSE(failure.reason.isEmpty());
    if (*c.reason) {
      EXPECT_EQ(failure.reason.toStdString(), c.reason);
    }
    EXPECT_EQ(Details(), c.storedBefore ? std::make_pair(QString("anna"), QString("pw"))
                                        : std::make_pair(QString(), QString()));
    // Both flags are false just for "full disk, no store yet", where the file must be gone again;
    // in the other four cases it must still be there.
    EXPECT_EQ(QFile::exists(UserDb()), c.storedBefore || c.notAStore) << "a store that was not made is not left";
  }
  EXPECT_TRUE(Messages().empty());
}

// Carries the path to the child process, which shares no memory with the test.
constexpr const char* kRefusedStoreVariable = "QUORVANT_REFUSED_STORE";

// Sets, then clears, the details of the store of the variable as an unprivileged user:
// prints each result, whether access was denied and the file named.
int RefusedStoreChild() {
  // A code of its own, so that a failed change of user is not taken for a refused write; the test
  // expects 0.
  if (!TestSupport::DropToUnprivileged()) return 3;
  const QString path = qEnvironmentVariable(kRefusedStoreVariable);
  const Quorvant::SignInStore store(path);
  Quorvant::WholeFile::WriteFailure set, cleared;
  const bool setOk = store.Set("bert", "new", &set);
  const bool clearOk = store.Clear(&cleared);
  // The parent compares this output as a whole, so any change to the wording has to be made in the
  // test as well.
  std::printf("set=%d denied=%d named=%d\n", setOk, set.denied, set.path == path);
  std::printf("clear=%d denied=%d named=%d\n", clearOk, cleared.denied, cleared.path == path);
  return 0;
}
// The name has to match the one given to ChildEnvironment in the test below.
const TestSupport::ChildEntry kRefusedStoreChild("RefusedSignInStore", &RefusedStoreChild);

// In a folder the user may not write, a new store and a stored one both fail as denied
// (the permission box), and the stored details stay.
TEST_F(SignInStore, AFolderThatRefusesWritesIsToldAsDenied) {
  for (const bool stored : {false, true}) {
    SCOPED_TRACE(stored ? "stored details" : "no store yet");
    QTemporaryDir reachable(QDir::tempPath() + "/quorvant-refused-XXXXXX");
    // QTemporaryDir makes its folder for the owner alone (0700), and the unprivileged user could
    // not pass through it.
    ASSERT_EQ(chmod(QFile::encodeName(reachable.path()).constData(), 0755), 0);
    const QString folder = reachable.filePath("Quorvant");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + "/user.db";
    if (stored) {
      ASSERT_TRUE(Quorvant::SignInStore(path).Set("anna", "pw"));
    }
    ASSERT_TRUE(TestSupport::GiveToUnprivileged(QFile::encodeName(folder).constData()));
    if (stored) {
      ASSERT_TRUE(TestSupport::GiveToUnprivileged(QFile::encodeName(path).constData()));
    }
    // Closed last, after the store has been made in it. The user owns the stored file too, so the
    // refusal comes from the folder, which takes no new file such as a journal.
    ASSERT_EQ(chmod(QFile::encodeName(folder).constData(), 0500), 0);

    QProcess child;
    QProcessEnvironment env = TestSupport::ChildEnvironment("RefusedSignInStore");
    env.insert(kRefusedStoreVariable, path);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {});
    ASSERT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
    // Without a store there is nothing to clear.
    EXPECT_EQ(child.readAllStandardOutput().toStdString(),
              stored ? "set=0 denied=1 named=1\nclear=0 denied=1 named=1\n"
                     : "set=0 denied=1 named=1\nclear=1 denied=0 named=0\n");
    chmod(QFile::encodeName(folder).constData(), 0700);  // for the check and the clean-up
    QString user, password;
    Quorvant::SignInStore(path).Get(user, password);
    EXPECT_EQ(std::make_pair(user, password),
              stored ? std::make_pair(QString("anna"), QString("pw")) : std::make_pair(QString(), QString()));
  }
}

}  // namespace
}  // namespace StoreTest
