/*
 * Checks how a Watchlist is read from its JSON file, changed, and written back. Many tests write a
 * file as raw bytes, open it, save it and compare the bytes, so the key order and spacing of the
 * output are fixed here too. Open fills the list, leaves it empty or throws WatchlistFileError;
 * ReadWhole then tells whether something was left out, in which case Save first keeps the old text
 * beside the file with ".bad" added to its name. Failed saves are followed through the boxes that
 * the scripted Ui records, and one of them runs in a child process under an unprivileged user.
 */
#include "store/watchlist.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

#include "files_fixture.h"
#include "support/base/child_entry.h"
#include "support/base/hostile_json.h"
#include "support/base/scripted_ui.h"
#include "support/base/unprivileged.h"

using namespace Quorvant;
using FilesTest::ReadBytes;
using FilesTest::WriteBytes;

namespace {

// Saved files are compared with this text byte for byte, so the order of its keys matters.
const QByteArray kListingEntry =
    R"({"securityid":12,"securityname":"Alpha Bank","securitysymbol":"ALB","lastdate":20240105,"exchangeid":3,"exchangesymbol":"XET","shares":40})";

class WatchlistTest : public FilesTest::EmptyProductFolder {
 protected:
  void SetUp() override {
    EmptyProductFolder::SetUp();
    mFolder = Watchlist::Folder();
  }
  QString Wl(const QString& name) const { return mFolder.filePath(name); }

  QDir mFolder;
  // Records the boxes instead of showing them. Each test gets a fixture of its own, so the message
  // counts start at zero.
  TestSupport::ScopedScriptedUi mUi;
};

}  // namespace

TEST_F(WatchlistTest, NewWatchlistSavesExactlyItsThreeKeys) {
  Watchlist w;
  w.Name = "Banks";
  ASSERT_TRUE(w.Save(Wl("banks1.wl")));
  // An id that was never set is written as 0 and not left out.
  EXPECT_EQ(ReadBytes(Wl("banks1.wl")), R"({"name":"Banks","watchlistid":0,"securities":[]})");
  // Saving to a given path makes it the watchlist's own file.
  EXPECT_EQ(w.File, Wl("banks1.wl"));
}

// A watchlist of many entries is written in parts, with the bytes of the whole written at
// once: every entry in order, a text that is no UTF-8 written with its replacement.
TEST_F(WatchlistTest, ALongWatchlistIsWrittenAsAWhole) {
  Watchlist w;
  w.Name = "Market";
  w.WatchlistID = 8;
  Platform::Json entries = Platform::Json::array();
  for (int64_t i = 0; i < 5000; ++i) {
    Platform::Json entry = {{"securityid", i + 1}, {"shares", i % 3}};
    // Every seventh entry gets a name, so the entries differ in length and the parts do not all
    // break at the same place in an entry.
    if (i % 7 == 0) entry["securityname"] = "Name " + std::to_string(i);
    // 0xC3 opens a two-byte UTF-8 sequence that "y" does not continue. A dump with the default
    // error handler would throw on it, so both the save and the expected text need the replacing
    // one.
    if (i == 3333) entry["note"] = std::string("x\xc3y");
    entries.push_back(entry);
    w.Securities.push_back(*WatchlistEntry::FromJson(entry));
  }
  // The same entries as one JSON value, dumped in one go, serve as the measure for the text
  // written in parts.
  const Platform::Json whole = {{"name", "Market"}, {"watchlistid", 8}, {"securities", entries}};
  ASSERT_TRUE(w.Save(Wl("market1.wl")));
  EXPECT_EQ(ReadBytes(Wl("market1.wl")),
            QByteArray::fromStdString(whole.dump(-1, ' ', false, Platform::Json::error_handler_t::replace)));
}

TEST_F(WatchlistTest, AddSecurityRefusesASecondEntryForOneSecurity) {
  Watchlist w;
  w.AddSecurity(12, 5);
  // The second add for 12 changes nothing: its shares stay 5 and become neither 99 nor 104.
  w.AddSecurity(12, 99);
  // Zero shares are a valid count and are written out, unlike an entry that has no "shares" at
  // all.
  w.AddSecurity(7, 0);
  ASSERT_EQ(w.Securities.size(), 2u);
  EXPECT_EQ(w.Securities[0].ToJson().dump(), R"({"securityid":12,"shares":5})");
  EXPECT_EQ(w.Securities[1].ToJson().dump(), R"({"securityid":7,"shares":0})");
}

TEST_F(WatchlistTest, OpenKeepsEveryEntryAndNeverWritesTheFile) {
  const QByteArray text =
      R"({"name":"Mix","watchlistid":8,"securities":[{"securityid":12,"shares":1,"note":"x"},{"securityid":999,"shares":2},{"securityid":7}]})";
  WriteBytes(Wl("mix1.wl"), text);
  Watchlist w;
  w.Open(Wl("mix1.wl"));
  EXPECT_EQ(w.Name, "Mix");
  EXPECT_EQ(w.WatchlistID, 8);
  ASSERT_EQ(w.Securities.size(), 3u);
  EXPECT_EQ(w.Securities[0].ToJson().dump(), R"({"securityid":12,"shares":1,"note":"x"})");
  EXPECT_EQ(w.Securities[1].ToJson().dump(), R"({"securityid":999,"shares":2})");
  EXPECT_EQ(w.Securities[2].ToJson().dump(), R"({"securityid":7})") << "no shares added";
  EXPECT_EQ(ReadBytes(Wl("mix1.wl")), text);

  // The spaces and the key order differ from what a save writes, so a rewrite at opening would
  // show in the bytes. The missing id is read as 0.
  const QByteArray known = R"({ "securities": [ {"securityid":30,"shares":3} ], "name": "Known" })";
  WriteBytes(Wl("known1.wl"), known);
  Watchlist k;
  k.Open(Wl("known1.wl"));
  EXPECT_EQ(k.WatchlistID, 0);
  EXPECT_EQ(k.Securities.size(), 1u);
  EXPECT_EQ(ReadBytes(Wl("known1.wl")), known) << "read, never written";
}

// The entries are made while the text is read: a "securities" given twice keeps the
// last, and an empty entry reads and writes back as the object it is.
TEST_F(WatchlistTest, EntriesAreThoseOfTheLastSecuritiesMember) {
  const struct {
    const char* name;
    QByteArray text;
    size_t entries;
    // What ReadWhole() must give, judged by the last "securities" alone. A stray 5 in an earlier
    // list does no harm, but a last value of 7, which is no list, gives false and no entries, even
    // though the earlier list was good.
    bool whole;
    QByteArray saved;  // after a share count set on the first entry, if any
  } cases[] = {
      {"empty entries", R"({"name":"E","securities":[{},{}]})", 2, true,
       R"({"name":"E","watchlistid":0,"securities":[{"shares":3},{}]})"},
      {"securities twice", R"({"name":"T","securities":[{"securityid":1},5],"securities":[{"securityid":2}]})", 1,
       true, R"({"name":"T","watchlistid":0,"securities":[{"securityid":2,"shares":3}]})"},
      {"an empty list last", R"({"name":"T","securities":[{"securityid":1}],"securities":[]})", 0, true,
       R"({"name":"T","watchlistid":0,"securities":[]})"},
      {"no list last", R"({"name":"T","securities":[{"securityid":1}],"securities":7})", 0, false, ""},
      {"one bad entry first", R"({"name":"T","securities":[5],"securities":[{}]})", 1, true,
       R"({"name":"T","watchlistid":0,"securities":[{"shares":3}]})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(Wl("twice1.wl"), c.text);
    Watchlist w;
    w.Open(Wl("twice1.wl"));
    EXPECT_EQ(w.Securities.size(), c.entries);
    EXPECT_EQ(w.ReadWhole(), c.whole);
    // The one case that is not read whole has no saved text to compare.
    if (!c.whole) continue;
    if (!w.Securities.empty()) {
      EXPECT_TRUE(w.Securities[0].ToJson().is_object());
      // On the empty entry this has to give {"shares":3}, which works only if {} was read as an
      // object and not as null.
      w.Securities[0].SetShares(3);
    }
    // Without a path the save goes to the file that Open took.
    ASSERT_TRUE(w.Save());
    EXPECT_EQ(ReadBytes(Wl("twice1.wl")), c.saved);
  }
}

TEST_F(WatchlistTest, MembersThisProgramDoesNotKnowSurviveASave) {
  WriteBytes(Wl("more1.wl"),
             R"({"colour":"00ff00","name":"More","watchlistid":4,"securities":[{"securityid":5,"shares":1}],"pinned":[1,{"a":2.5}]})");
  Watchlist w;
  w.Open(Wl("more1.wl"));
  w.AddSecurity(6, 2);
  ASSERT_TRUE(w.Save());
  // The three known keys come first and the unknown members follow in the order they were read, so
  // "colour" moves from the front to behind "securities".
  EXPECT_EQ(ReadBytes(Wl("more1.wl")),
            R"({"name":"More","watchlistid":4,"securities":[{"securityid":5,"shares":1},{"securityid":6,"shares":2}],)"
            R"("colour":"00ff00","pinned":[1,{"a":2.5}]})");
  // Here the name goes under "watchlistname" and "tempid" is added, while "colour" and "pinned"
  // are left out.
  EXPECT_EQ(w.JSON().dump(),
            R"({"watchlistname":"More","tempid":0,"watchlistid":4,"securities":[{"securityid":5,"shares":1},{"securityid":6,"shares":2}]})")
      << "the server form carries only its own keys";
}

TEST_F(WatchlistTest, TextThatIsNoWatchlistObjectLeavesFileUntouched) {
  const std::vector<std::pair<const char*, QByteArray>> cases = {
      {"not JSON", "{\"name\":\"Broken"},
      {"an array", "[1,2]"},
      {"name not a text", R"({"name":{"a":1},"securities":[]})"},
      {"nested too deep", R"({"name":"D","securities":[)" + QByteArray(100000, '[') + QByteArray(100000, ']') + "]}"},
  };
  for (const auto& [name, text] : cases) {
    SCOPED_TRACE(name);
    WriteBytes(Wl("bad1.wl"), text);
    Watchlist w;
    // None of these texts throws. The list stays empty and File still names the file, so
    // HasWatchlistShape() is what tells it from a watchlist that really is empty.
    w.Open(Wl("bad1.wl"));
    EXPECT_EQ(w.Name, "");
    EXPECT_EQ(w.WatchlistID, 0);
    EXPECT_TRUE(w.Securities.empty());
    EXPECT_EQ(w.File, Wl("bad1.wl"));
    EXPECT_EQ(ReadBytes(Wl("bad1.wl")), text);
    EXPECT_FALSE(w.HasWatchlistShape());
  }
}

// Texts the reader refuses (too deep, too wide) open like text that is not JSON and stay
// on disk as they were; a list at the depth limit opens.
TEST_F(WatchlistTest, HostileTextsOpenLikeTextThatIsNoJson) {
  namespace H = TestSupport::HostileJson;
  // The object around it is a level too, so 99 nested levels just reach the limit and the 100 in
  // the cases below go one past it.
  WriteBytes(Wl("deep1.wl"), R"({"name":"D","securities":[{"securityid":5,"shares":1}],"x":)" + H::Nested(99) + "}");
  Watchlist atLimit;
  atLimit.Open(Wl("deep1.wl"));
  EXPECT_EQ(atLimit.Name, "D");
  EXPECT_EQ(atLimit.Securities.size(), 1u);

  std::vector<H::Text> cases = {
      {"one level past the limit", R"({"name":"D","securities":[],"x":)" + H::Nested(100) + "}", true},
      {"an object past the bound", H::TooWide(), true},
  };
  // These texts bring their own flag for whether the reader refuses them.
  for (const auto& t : H::FiveMegabytes()) cases.push_back(t);
  for (const H::Text& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(Wl("bad1.wl"), c.text);
    Watchlist w;
    // A text that the reader takes may still throw, for example for want of a name, as other tests
    // here show. A refused one must not.
    try {
      w.Open(Wl("bad1.wl"));
    } catch (const Quorvant::WatchlistFileError&) {
      EXPECT_FALSE(c.refused) << "refused texts read as no JSON, quietly";
    }
    if (c.refused) {
      EXPECT_EQ(w.Name, "");
      EXPECT_TRUE(w.Securities.empty());
    }
    // Checked for each text, refused or not: opening never changes the file.
    EXPECT_EQ(ReadBytes(Wl("bad1.wl")), c.text);
  }
}

TEST_F(WatchlistTest, BadSecuritiesAreLeftOutAndTheOldTextKeptOnSave) {
  const QByteArray text =
      R"({"name":"Odd","watchlistid":4,"securities":[{"securityid":12},5,{"securityid":999},{"securityid":"7"},{"securityid":7}]})";
  WriteBytes(Wl("odd1.wl"), text);
  Watchlist w;
  w.Open(Wl("odd1.wl"));
  EXPECT_EQ(w.Name, "Odd");
  EXPECT_EQ(w.WatchlistID, 4);
  // Five elements give three entries: the bare 5 and the id "7", a text and not a number, are left
  // out. 999 stays, although nothing here tells what security it is.
  ASSERT_EQ(w.Securities.size(), 3u);
  EXPECT_EQ(w.Securities[1].SecurityID(), 999);
  EXPECT_EQ(w.Securities[2].SecurityID(), 7);
  EXPECT_EQ(ReadBytes(Wl("odd1.wl")), text) << "not rewritten while it holds what a write would lose";

  // The save drops those two elements for good, so the old text has to be in odd1.wl.bad by the
  // time the file is replaced.
  ASSERT_TRUE(w.Save());
  EXPECT_EQ(ReadBytes(Wl("odd1.wl.bad")), text);
  EXPECT_EQ(ReadBytes(Wl("odd1.wl")),
            R"({"name":"Odd","watchlistid":4,"securities":[{"securityid":12},{"securityid":999},{"securityid":7}]})");

  // An object where the list belongs costs the entries and the shape, but name and id are still
  // read.
  WriteBytes(Wl("arr1.wl"), R"({"name":"Arr","watchlistid":2,"securities":{"securityid":12}})");
  Watchlist a;
  a.Open(Wl("arr1.wl"));
  EXPECT_EQ(a.Name, "Arr");
  EXPECT_EQ(a.WatchlistID, 2);
  EXPECT_TRUE(a.Securities.empty());
  EXPECT_FALSE(a.HasWatchlistShape());
  EXPECT_TRUE(w.HasWatchlistShape()) << "an element that is no entry leaves the shape as it is";
}

// A file read with entries left out is kept whole before a save replaces it; one that has
// since grown past what can be read is not replaced at all, and the save says so.
TEST_F(WatchlistTest, ASaveNeverReplacesAFileThatDidNotReadWholeAndCanNoLongerBeRead) {
  WriteBytes(Wl("odd1.wl"), R"({"name":"Odd","watchlistid":4,"securities":[{"securityid":12},5]})");
  Watchlist w;
  w.Open(Wl("odd1.wl"));
  ASSERT_FALSE(w.ReadWhole());
  QFile grown(Wl("odd1.wl"));
  // One byte past the bound is enough. The watchlist was opened before, so it still holds its
  // entry and would have something to save.
  ASSERT_TRUE(grown.resize(WholeFile::kWatchlistBound + 1));
  const QByteArray before = ReadBytes(Wl("odd1.wl"));

  EXPECT_FALSE(w.Save());
  EXPECT_EQ(ReadBytes(Wl("odd1.wl")), before);
  EXPECT_FALSE(QFileInfo::exists(Wl("odd1.wl.bad")));
  ASSERT_EQ(mUi->messages.size(), 1u);
  EXPECT_EQ(mUi->messages[0].title, "File Error");
  EXPECT_TRUE(mUi->messages[0].text.contains("odd1.wl")) << mUi->messages[0].text.toStdString();
  EXPECT_TRUE(mUi->messages[0].explanation.contains("could not be read to keep a copy"))
      << mUi->messages[0].explanation.toStdString();
  // Still false after the refused save, so a later one again has to make the copy first.
  EXPECT_FALSE(w.ReadWhole());
}

// A text past what the reader takes, which the next start would set aside, is refused
// before anything is written: no copy of a file that did not read whole is kept beside
// it, the file keeps its text, and the box says why.
TEST_F(WatchlistTest, ASaveThatItsReaderWouldRefuseWritesNothing) {
  const QByteArray text = R"({"name":"Odd","watchlistid":4,"securities":[{"securityid":12},5]})";
  WriteBytes(Wl("odd1.wl"), text);
  Watchlist w;
  w.Open(Wl("odd1.wl"));
  ASSERT_FALSE(w.ReadWhole()) << "a save would first keep a copy";
  // The name alone is as long as the bound, so with the keys and brackets around it the text is
  // certain to be too long.
  w.Name = QString(static_cast<qsizetype>(WholeFile::kWatchlistBound), u'n');

  EXPECT_FALSE(w.Save());
  EXPECT_EQ(ReadBytes(Wl("odd1.wl")), text);
  // Hidden files are listed too, so that a temporary file left behind would show up.
  EXPECT_EQ(mFolder.entryList(QDir::Files | QDir::Hidden), QStringList{"odd1.wl"}) << "no copy, nothing staged";
  ASSERT_EQ(mUi->messages.size(), 1u);
  EXPECT_EQ(mUi->messages[0].title, "File Error");
  EXPECT_TRUE(mUi->messages[0].text.endsWith(QDir::toNativeSeparators(Wl("odd1.wl")))) << mUi->messages[0].text.toStdString();
  EXPECT_TRUE(mUi->messages[0].explanation.startsWith("It would be too large to read back"))
      << mUi->messages[0].explanation.toStdString();
  // A refused save must not count as a good one; otherwise the next save would replace the file
  // without keeping its old text.
  EXPECT_FALSE(w.ReadWhole());

  // Within the bound the same list saves, its old text kept first.
  w.Name = "Odd";
  EXPECT_TRUE(w.Save());
  EXPECT_EQ(ReadBytes(Wl("odd1.wl.bad")), text);
}

TEST_F(WatchlistTest, UnreadableOrIncompleteFilesThrow) {
  // A file of nothing but white space is treated like an empty one.
  WriteBytes(Wl("empty1.wl"), "  \n");
  WriteBytes(Wl("noname1.wl"), R"({"securities":[]})");
  WriteBytes(Wl("nosec1.wl"), R"({"name":"N","watchlistid":3})");
  ASSERT_TRUE(mFolder.mkdir("dir1.wl"));
  for (const char* file : {"missing1.wl", "dir1.wl", "empty1.wl", "noname1.wl"}) {
    SCOPED_TRACE(file);
    Watchlist w;
    // Set beforehand to show what a failed Open touches: the entries are cleared and File is set,
    // but the name stays "Before".
    w.Name = "Before";
    w.AddSecurity(1, 1);
    EXPECT_THROW(w.Open(Wl(file)), WatchlistFileError);
    EXPECT_TRUE(w.Securities.empty());
    EXPECT_EQ(w.File, Wl(file));
    EXPECT_EQ(w.Name, "Before");
  }
  Watchlist w;
  // Kept out of the loop because the outcome differs: the text is read as far as it goes, so name
  // and id are taken over before the missing list makes it throw.
  EXPECT_THROW(w.Open(Wl("nosec1.wl")), WatchlistFileError);
  EXPECT_EQ(w.Name, "N");
  EXPECT_EQ(w.WatchlistID, 3);
  EXPECT_EQ(ReadBytes(Wl("nosec1.wl")), R"({"name":"N","watchlistid":3})");
}

TEST_F(WatchlistTest, SaveWritesToItsOwnFileOrTheOneGiven) {
  WriteBytes(Wl("a1.wl"), R"({"name":"A","watchlistid":5,"securities":[]})");
  Watchlist w;
  w.Open(Wl("a1.wl"));
  w.Name = "A renamed";
  ASSERT_TRUE(w.Save());
  EXPECT_EQ(ReadBytes(Wl("a1.wl")), R"({"name":"A renamed","watchlistid":5,"securities":[]})");
  // From here on the watchlist belongs to b1.wl, and a save without a path would go there.
  ASSERT_TRUE(w.Save(Wl("b1.wl")));
  EXPECT_EQ(w.File, Wl("b1.wl"));
  EXPECT_TRUE(QFileInfo::exists(Wl("b1.wl")));

  Watchlist never;
  // A watchlist that was neither opened nor saved has no file to go to. The save fails quietly,
  // without a box.
  EXPECT_FALSE(never.Save());
  EXPECT_TRUE(mUi->messages.empty());
}

TEST_F(WatchlistTest, ListingEntriesSurviveOpenSaveAndServerForm) {
  const QByteArray text = R"({"name":"L","watchlistid":0,"securities":[)" + kListingEntry + "," + kListingEntry + "]}";
  WriteBytes(Wl("l1.wl"), text);
  Watchlist w;
  w.Open(Wl("l1.wl"));
  ASSERT_EQ(w.Securities.size(), 2u) << "two entries of one security are both kept";
  // Refused, as 12 is the id of both entries. Doubles in a file are kept, but no new one can be
  // added.
  w.AddSecurity(12, 1);
  EXPECT_EQ(w.Securities.size(), 2u);
  ASSERT_TRUE(w.Save());
  EXPECT_EQ(ReadBytes(Wl("l1.wl")), text);
  w.TempID = 3;
  // The server form takes the entries over whole, with the listing fields, and carries the TempID
  // set just before.
  EXPECT_EQ(w.JSON().dump(),
            R"({"watchlistname":"L","tempid":3,"watchlistid":0,"securities":[)" + kListingEntry.toStdString() + "," +
                kListingEntry.toStdString() + "]}");
}

TEST_F(WatchlistTest, FailedSaveSaysSoAndChangesNothing) {
  WriteBytes(Wl("keep1.wl"), "old text");
  Watchlist w;
  w.Name = "Keep";
  w.AddSecurity(12, 3);
  EXPECT_FALSE(w.Save(mFolder.filePath("no-such-folder/keep1.wl")));
  // The path is taken over even though the save failed, while name and entries stay as they were.
  EXPECT_EQ(w.File, mFolder.filePath("no-such-folder/keep1.wl"));
  EXPECT_EQ(w.Name, "Keep");
  EXPECT_EQ(w.Securities.size(), 1u);
  ASSERT_EQ(mUi->messages.size(), 1u);
  EXPECT_EQ(mUi->messages[0].title, "File Error");
  EXPECT_EQ(mUi->messages[0].icon, Platform::MessageIcon::Stop);

  ASSERT_TRUE(mFolder.mkpath("taken1.wl/inside"));  // a folder where the file belongs
  // The folder inside makes this one non-empty, so a save that cleared the way for its file would
  // be noticed by the next check.
  EXPECT_FALSE(w.Save(Wl("taken1.wl")));
  EXPECT_TRUE(QFileInfo(Wl("taken1.wl/inside")).isDir());
  // Each failed save shows one box of its own: one for the missing folder and one for this.
  EXPECT_EQ(mUi->messages.size(), 2u);
  EXPECT_EQ(ReadBytes(Wl("keep1.wl")), "old text");
}

namespace {

// Hands the path of the file to the child process.
constexpr const char* kRefusedFileVariable = "QUORVANT_REFUSED_WATCHLIST";

// A save over the file of the variable, as an unprivileged user: prints whether it saved
// and the title of every box shown.
int RefusedWriteChild() {
  // The change of user comes before anything else, so that the save runs without the rights of the
  // test. Code 3 keeps a failure here apart from a refused save.
  if (!TestSupport::DropToUnprivileged()) return 3;
  TestSupport::ScopedScriptedUi ui;
  Quorvant::TellWriteFailuresInBoxes();  // as the fixture does; the child runs none
  Watchlist w;
  w.Name = "R";
  const bool saved = w.Save(qEnvironmentVariable(kRefusedFileVariable));
  std::printf("saved=%d\n", saved);
  // The title is enough to tell a refused permission from the "File Error" that the other failed
  // saves above show.
  for (const auto& m : ui->messages) std::printf("box=%s\n", qPrintable(m.title));
  return 0;
}
// ChildEnvironment in the test below has to be given this same name.
const TestSupport::ChildEntry kRefusedWriteChild("RefusedWatchlistWrite", &RefusedWriteChild);

}  // namespace

TEST_F(WatchlistTest, RefusedWriteShowsThePermissionBox) {
  // A read-only file in a read-only folder of the unprivileged user, in a folder that the
  // user can reach.
  QTemporaryDir reachable(QDir::tempPath() + "/quorvant-refused-XXXXXX");
  // The temporary folder starts as 0700, which would stop the other user before the folder inside
  // is even reached.
  ASSERT_EQ(chmod(QFile::encodeName(reachable.path()).constData(), 0755), 0);
  const QString folder = reachable.filePath("watchlists");
  const QString file = folder + "/ro1.wl";
  ASSERT_TRUE(QDir().mkpath(folder));
  WriteBytes(file, "old");
  ASSERT_TRUE(TestSupport::GiveToUnprivileged(QFile::encodeName(folder).constData()));
  ASSERT_TRUE(TestSupport::GiveToUnprivileged(QFile::encodeName(file).constData()));
  // Both modes are needed. A read-only file can still be replaced by renaming a new one over it,
  // since that takes write permission on the folder alone.
  ASSERT_EQ(chmod(QFile::encodeName(file).constData(), 0400), 0);
  ASSERT_EQ(chmod(QFile::encodeName(folder).constData(), 0500), 0);

  QProcess child;
  QProcessEnvironment env = TestSupport::ChildEnvironment("RefusedWatchlistWrite");
  env.insert(kRefusedFileVariable, file);
  child.setProcessEnvironment(env);
  child.start(QCoreApplication::applicationFilePath(), {});
  ASSERT_TRUE(child.waitForFinished(60000));
  EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
  // Compared as a whole, so a second box would fail the test as well.
  EXPECT_EQ(child.readAllStandardOutput(), "saved=0\nbox=File Permission Error\n");
  EXPECT_EQ(ReadBytes(file), "old");
  chmod(QFile::encodeName(folder).constData(), 0700);  // for the clean-up
}

TEST_F(WatchlistTest, FileNamesComeFromTheIdOrAFilteredStem) {
  // The id alone makes the name: 42 gives "42.swl", while 0 and -3 give no name at all.
  EXPECT_EQ(Watchlist::SystemFileName(42), "42.swl");
  EXPECT_EQ(Watchlist::SystemFileName(0), "");
  EXPECT_EQ(Watchlist::SystemFileName(-3), "");

  // Takes the first number for "banks", so that "  Banks " has to go on to banks2.wl.
  WriteBytes(Wl("banks1.wl"), "{}");
  // The stem is made of the letters and digits in lower case, cut to five, followed by the first
  // free number. "My (Tech): 2024." becomes "mytech2024", then "mytec" and "mytec1.wl". Path
  // separators drop out, so "../../etc/passwd" gives "etcpa1.wl" and cannot lead out of the
  // folder. If nothing is left, the number stands alone.
  const std::vector<std::pair<QString, QString>> cases = {
      {"  Banks ", "banks2.wl"},
      {"My (Tech): 2024.", "mytec1.wl"},
      {"../../etc/passwd", "etcpa1.wl"},
      {"a\\b\tc\nd/e", "abcde1.wl"},
      {"...", "1.wl"},
      {"", "1.wl"},
  };
  for (const auto& [name, file] : cases) {
    SCOPED_TRACE(name.toStdString());
    // The call finds a name but makes no file, which is why "..." and the empty name can both get
    // "1.wl".
    EXPECT_EQ(Watchlist::NewUserFileName(name, mFolder), file);
  }
}
