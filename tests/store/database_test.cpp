/*
 * Saves and loads a security's trendlines, notes and gain rulers and compares the files byte for
 * byte. Each kind has its own folder and one file per period, named by the security's id, and a
 * save writes the day, week and month files as one unit: if one fails, the others go back to what
 * they were. A load empties its lists first, returns the number of problems it met and leaves
 * unreadable files in place unless it is asked to set them aside. Text that a save would lose is
 * first copied beside the file under a .bad name.
 */
#include "store/database.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <functional>

#include "files_fixture.h"
#include "support/base/file_size_limit.h"
#include "support/base/save_trace.h"
#include "support/base/scripted_ui.h"

using namespace Quorvant;
using FilesTest::ReadBytes;
using FilesTest::WriteBytes;

namespace {

// These lines are spelled just as the store writes them, down to 12.0 with its decimal, so the
// expected bytes of a file are the lines joined by commas inside brackets.
const QByteArray kLineA =
    R"({"type":"trendline","start":{"x":1,"y":10.5},"end":{"x":4,"y":12.0},"color":"FF0000","linewidth":2})";
const QByteArray kLineB =
    R"({"type":"trendline","start":{"x":6,"y":3.0},"end":{"x":7,"y":3.0},"horizontal":true,"color":"000000","linewidth":1})";
const QByteArray kLineC =
    R"({"type":"trendline","start":{"x":2,"y":1.0},"end":{"x":9,"y":5.0},"color":"00FF00","linewidth":1})";

// The result of the read is dropped, so elements that are no items would pass without notice here.
template <class List>
List ListOf(const QByteArray& array) {
  List list;
  ReadDrawingList(array, list);
  return list;
}

TrendlineList Lines(const QByteArray& array) { return ListOf<TrendlineList>(array); }

class DatabaseTest : public FilesTest::EmptyProductFolder {
 protected:
  // The base comes first, as the database is opened in the folder it prepares. The security needs
  // one day record because loads give empty lists for a security without bars.
  void SetUp() override {
    EmptyProductFolder::SetUp();
    mDb = Database::InProductFolder();
    mSecurity.ID = 57;
    mSecurity.AddDayRecord(20240102, 1, 2, 1, 1.5, 100);
  }
  QString Tl(const char* ext) const { return Path(QStringLiteral("tlines/57") + ext); }

  DatabasePtr mDb;
  Security mSecurity;
  // Records the message boxes, so the tests can count them and read their texts.
  TestSupport::ScopedScriptedUi mUi;
};

}  // namespace

// The last letter of the extension is the period and the part before it the kind: the week file of
// notes for security 57 is notes/57.ntw.
TEST_F(DatabaseTest, FileNamesPerKindAndPeriod) {
  struct Case {
    DrawingKind kind;
    const char* folder;
    const char* exts[3];
  };
  const std::vector<Case> cases = {
      {DrawingKind::Trendlines, "tlines", {".tld", ".tlw", ".tlm"}},
      {DrawingKind::Notes, "notes", {".ntd", ".ntw", ".ntm"}},
      {DrawingKind::GainRulers, "grulers", {".grd", ".grw", ".grm"}},
  };
  const DrawingPeriod periods[3] = {DrawingPeriod::Day, DrawingPeriod::Week, DrawingPeriod::Month};
  for (const Case& c : cases) {
    for (int p = 0; p < 3; ++p) {
      SCOPED_TRACE(std::string(c.folder) + c.exts[p]);
      EXPECT_EQ(mDb->DrawingFilePath(mSecurity, c.kind, periods[p]),
                Path(QString::fromLatin1(c.folder) + "/57" + c.exts[p]));
    }
  }
}

TEST_F(DatabaseTest, EmptyListsWriteExactlyTwoBracketsInEveryPeriodFile) {
  // An empty list still gets its file, and the folders of the other two kinds stay untouched.
  ASSERT_TRUE(mDb->SaveNotes(&mSecurity, {}, {}, {}));
  for (const char* ext : {".ntd", ".ntw", ".ntm"}) EXPECT_EQ(ReadBytes(Path(QStringLiteral("notes/57") + ext)), "[]");
  EXPECT_FALSE(QFileInfo::exists(Tl(".tld")));
  EXPECT_FALSE(QFileInfo::exists(Path("grulers/57.grd")));
}

TEST_F(DatabaseTest, SavedPeriodReadsBackForThatPeriodOnly) {
  const QByteArray week = "[" + kLineA + "," + kLineB + "]";
  ASSERT_TRUE(mDb->SaveTrendlines(&mSecurity, {}, Lines(week), {}));
  EXPECT_EQ(ReadBytes(Tl(".tld")), "[]");
  EXPECT_EQ(ReadBytes(Tl(".tlw")), week);
  EXPECT_EQ(ReadBytes(Tl(".tlm")), "[]");

  // The day and month lists start with a line in them, so the test sees that the load empties them
  // and does not merely add nothing.
  TrendlineList day = Lines("[" + kLineC + "]"), w, month = Lines("[" + kLineC + "]");
  const TrendlineList* dayBefore = &day;
  EXPECT_EQ(mDb->LoadTrendlines(&mSecurity, day, w, month), 0);
  EXPECT_EQ(&day, dayBefore);
  EXPECT_TRUE(day.empty());
  EXPECT_TRUE(month.empty());
  EXPECT_EQ(DrawingListText(w), week);
}

TEST_F(DatabaseTest, SaveReplacesOldTextAndLeavesOtherKindsAlone) {
  // This is no valid list of notes; it would change if a trendline save touched the notes.
  WriteBytes(Path("notes/57.ntd"), "[1,2,3]");
  ASSERT_TRUE(mDb->SaveTrendlines(&mSecurity, Lines("[" + kLineA + "," + kLineB + "," + kLineC + "]"), {}, {}));
  // The second text is shorter than the first, so a tail left over from the old one would show.
  TrendlineList two = Lines("[" + kLineA + "," + kLineC + "]");
  ASSERT_TRUE(mDb->SaveTrendlines(&mSecurity, two, {}, {}));
  EXPECT_EQ(ReadBytes(Tl(".tld")), "[" + kLineA + "," + kLineC + "]");
  EXPECT_EQ(ReadBytes(Path("notes/57.ntd")), "[1,2,3]");
  EXPECT_EQ(two.size(), 2u) << "the lists stay as they were";
}

TEST_F(DatabaseTest, NoSecurityOrNoBarsGivesEmptyListsAndReadsNothing) {
  WriteBytes(Tl(".tld"), "[" + kLineA + "]");
  TrendlineList d = Lines("[" + kLineB + "]"), w = d, m = d;
  mDb->LoadTrendlines(nullptr, d, w, m);
  EXPECT_TRUE(d.empty() && w.empty() && m.empty());

  // It has the id of an existing file but no day records, which alone is enough to read nothing.
  Security noBars;
  noBars.ID = 57;
  noBars.GroupFolder = "Grp";
  d = Lines("[" + kLineB + "]");
  mDb->LoadTrendlines(&noBars, d, w, m);
  EXPECT_TRUE(d.empty());
  // Such a load returns before it would make the group's folder.
  EXPECT_FALSE(QFileInfo::exists(Path("tlines/grp")));
}

TEST_F(DatabaseTest, GroupFolderIsLowerCasedAndFiltered) {
  // Letters are lowered, and slashes, backslashes and control characters are dropped, so
  // "../../Escape" becomes the plain name "....escape" below the kind's folder. A name of just
  // ".." is dropped whole, and the files go into the kind's folder itself.
  const std::vector<std::pair<QString, QString>> cases = {
      {"Grp", "grulers/grp"},
      {"../../Escape", "grulers/....escape"},
      {"..", "grulers"},
      {"a\\b\nc", "grulers/abc"},
  };
  for (const auto& [group, folder] : cases) {
    SCOPED_TRACE(group.toStdString());
    mSecurity.GroupFolder = group;
    ASSERT_TRUE(mDb->SaveGainRulers(&mSecurity, {}, {}, {}));
    EXPECT_EQ(ReadBytes(Path(folder + "/57.grw")), "[]");
    GainRulerList d, w, m;
    EXPECT_EQ(mDb->LoadGainRulers(&mSecurity, d, w, m), 0);
  }
  EXPECT_FALSE(QFileInfo::exists(Path("tlines/grp")));
  EXPECT_FALSE(QFileInfo::exists(mProduct.filePath("../Escape")));
}

TEST_F(DatabaseTest, LoadCreatesTheGroupFolderOfItsKind) {
  mSecurity.GroupFolder = "Grp";
  NoteList d, w, m;
  // The folder is made by the load already, though there is nothing in it to read.
  mDb->LoadNotes(&mSecurity, d, w, m);
  EXPECT_TRUE(QFileInfo(Path("notes/grp")).isDir());
  EXPECT_FALSE(QFileInfo::exists(Path("tlines/grp")));
}

TEST_F(DatabaseTest, BadFileEmptiesOnlyItsPeriodAndStaysOnDisk) {
  WriteBytes(Tl(".tld"), "{not json");
  WriteBytes(Tl(".tlw"), "[" + kLineA + "]");
  WriteBytes(Tl(".tlm"), "[" + kLineB + ",7," + kLineC + "]");
  TrendlineList d, w, m;
  // One problem for the day file as a whole and one for the 7 in the month file. The lines around
  // the 7 are still read.
  EXPECT_EQ(mDb->LoadTrendlines(&mSecurity, d, w, m), 2);
  EXPECT_TRUE(d.empty());
  EXPECT_EQ(w.size(), 1u);
  // The text of the list leaves the 7 out, although a later save writes it back to the file.
  EXPECT_EQ(DrawingListText(m), "[" + kLineB + "," + kLineC + "]");
  EXPECT_EQ(ReadBytes(Tl(".tld")), "{not json");
  EXPECT_TRUE(mUi->messages.empty());
}

TEST_F(DatabaseTest, OnePeriodLoadReadsThatPeriodsFileOnly) {
  WriteBytes(Tl(".tld"), "{not json");
  WriteBytes(Tl(".tlw"), "[" + kLineA + "]");
  WriteBytes(Tl(".tlm"), "[" + kLineB + ",7," + kLineC + "]");
  struct Case {
    DrawingPeriod period;
    int64_t problems;
    QByteArray text;
  } cases[] = {
      {DrawingPeriod::Day, 1, "[]"},
      {DrawingPeriod::Week, 0, "[" + kLineA + "]"},
      {DrawingPeriod::Month, 1, "[" + kLineB + "," + kLineC + "]"},
  };
  // The problems are those of the one file read: the 7 in the month file does not count when the
  // week is loaded.
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.period));
    TrendlineList list = Lines("[" + kLineC + "]");  // emptied first
    EXPECT_EQ(mDb->LoadPeriodTrendlines(&mSecurity, c.period, list), c.problems);
    EXPECT_EQ(DrawingListText(list), c.text);
  }
  TrendlineList list = Lines("[" + kLineC + "]");
  // Without a security the list is emptied too, and that is no problem to count.
  EXPECT_EQ(mDb->LoadPeriodTrendlines(nullptr, DrawingPeriod::Week, list), 0);
  EXPECT_TRUE(list.empty());
}

TEST_F(DatabaseTest, SaveKeepsTextItWouldLoseBesideTheFile) {
  WriteBytes(Tl(".tld"), "{not json");
  WriteBytes(Tl(".tlm"), "[" + kLineB + ",7]");
  WriteBytes(Tl(".tlw"), " [ " + kLineA + " ] ");  // readable whole: replaced without a copy
  TrendlineList d, w, m;
  mDb->LoadTrendlines(&mSecurity, d, w, m);
  ASSERT_TRUE(mDb->SaveTrendlines(&mSecurity, d, w, m));
  // By now the day file holds a readable list, so the second save has nothing to keep and makes no
  // second copy.
  ASSERT_TRUE(mDb->SaveTrendlines(&mSecurity, d, w, m));
  EXPECT_EQ(ReadBytes(Tl(".tld.bad")), "{not json");
  EXPECT_FALSE(QFileInfo::exists(Tl(".tlw.bad")));
  EXPECT_FALSE(QFileInfo::exists(Tl(".tld.bad2")));
  EXPECT_FALSE(QFileInfo::exists(Tl(".tlm.bad"))) << "an element that is no item stays in the list";
  EXPECT_EQ(ReadBytes(Tl(".tlm")), "[" + kLineB + ",7]");
  EXPECT_EQ(ReadBytes(Tl(".tlw")), "[" + kLineA + "]");

  // New unreadable text under a name whose .bad is taken goes to .bad2; the earlier copy is not
  // overwritten.
  WriteBytes(Tl(".tld"), "{8");
  ASSERT_TRUE(mDb->SaveTrendlines(&mSecurity, d, w, m));
  EXPECT_EQ(ReadBytes(Tl(".tld.bad")), "{not json");
  EXPECT_EQ(ReadBytes(Tl(".tld.bad2")), "{8");
}

// Asked to, a load moves a file that is no list aside and reads the rest; a save then
// writes a fresh file under the old name. Without the request the files stay as they are.
TEST_F(DatabaseTest, LoadSetsAsideFilesThatAreNoList) {
  WriteBytes(Tl(".tld"), "{not json");
  WriteBytes(Tl(".tlw"), "[" + kLineA + ",7]");  // one element that is no item: kept as it is
  WriteBytes(Tl(".tlm"), "[" + kLineB + "]");
  TrendlineList d, w, m;
  EXPECT_EQ(mDb->LoadTrendlines(&mSecurity, d, w, m), 2);
  EXPECT_EQ(ReadBytes(Tl(".tld")), "{not json") << "no request, no move";

  std::vector<WholeFile::SetAsideResult> setAside;
  // The count is the same as without the request: moving a file aside does not make its problem go
  // away. Only the day file moves, as the week file is a list with one odd element.
  EXPECT_EQ(mDb->LoadTrendlines(&mSecurity, d, w, m, &setAside), 2);
  ASSERT_EQ(setAside.size(), 1u);
  EXPECT_EQ(setAside[0].path, Tl(".tld"));
  EXPECT_EQ(setAside[0].movedTo, Tl(".tld.bad"));
  EXPECT_FALSE(QFileInfo::exists(Tl(".tld")));
  EXPECT_EQ(ReadBytes(Tl(".tld.bad")), "{not json");
  EXPECT_EQ(w.size(), 1u);
  EXPECT_EQ(m.size(), 1u);
  EXPECT_FALSE(QFileInfo::exists(Tl(".tlw.bad")));

  // The load left d empty, so the new day file holds just this line.
  d.push_back(Lines("[" + kLineC + "]")[0]);
  ASSERT_TRUE(mDb->SaveTrendlines(&mSecurity, d, w, m));
  EXPECT_EQ(ReadBytes(Tl(".tld")), "[" + kLineC + "]");
  EXPECT_EQ(ReadBytes(Tl(".tld.bad")), "{not json");
  EXPECT_FALSE(QFileInfo::exists(Tl(".tld.bad2")));
  // What is left is the 7 in the week file. The vector still has its one entry from before, so a
  // load does not clear it.
  EXPECT_EQ(mDb->LoadTrendlines(&mSecurity, d, w, m, &setAside), 1);
  EXPECT_EQ(setAside.size(), 1u);
}

// Loading and saving changes nothing the user did not change: items keep their keys and
// values as read, and elements without points stay where they were.
TEST_F(DatabaseTest, LoadAndSavePassDrawingsThroughAsRead) {
  // The first line has no color, a horizontal that is false and a width of 2.5, so filling in
  // defaults or dropping false values on the way would show in the bytes.
  const QByteArray odd =
      R"([{"type":"trendline","start":{"x":1,"y":2.0},"end":{"x":3,"y":4.0},"horizontal":false,"linewidth":2.5},)"
      R"({"type":"trendline","color":"FF0000"},)" + kLineC + "]";
  WriteBytes(Tl(".tld"), odd);
  WriteBytes(Tl(".tlw"), "[" + kLineA + "]");
  TrendlineList d, w, m;
  EXPECT_EQ(mDb->LoadTrendlines(&mSecurity, d, w, m), 1) << "the element without points";
  // The element without points is not in the list, yet the save below puts it back between the
  // other two.
  ASSERT_EQ(d.size(), 2u);
  ASSERT_TRUE(mDb->SaveTrendlines(&mSecurity, d, w, m));
  EXPECT_EQ(ReadBytes(Tl(".tld")), odd);
  EXPECT_EQ(ReadBytes(Tl(".tlw")), "[" + kLineA + "]");
  EXPECT_FALSE(QFileInfo::exists(Tl(".tld.bad")));

  // Index 1 is the third element of the file, as the second is no item of the list.
  d[1]->Color = "0000FF";  // the user's one edit
  ASSERT_TRUE(mDb->SaveTrendlines(&mSecurity, d, w, m));
  QByteArray edited = odd;
  // The color occurs once in the text, so this changes the edited line only; all other bytes must
  // come back as read.
  edited.replace(R"("color":"00FF00")", R"("color":"0000FF")");
  EXPECT_EQ(ReadBytes(Tl(".tld")), edited);
}

TEST_F(DatabaseTest, FailedWeekFileStopsTheSaveAndLosesNothing) {
  WriteBytes(Tl(".tld"), "[" + kLineA + "]");
  WriteBytes(Tl(".tlm"), "[" + kLineB + "]");
  // A file cannot replace a folder, so the save fails at the second of its three files, after the
  // day file is already in place.
  ASSERT_TRUE(mProduct.mkpath("tlines/57.tlw"));  // a folder where the week file belongs
  const TrendlineList c = Lines("[" + kLineC + "]");
  EXPECT_FALSE(mDb->SaveTrendlines(&mSecurity, c, c, c));
  EXPECT_EQ(ReadBytes(Tl(".tld")), "[" + kLineA + "]") << "the day file written before is put back";
  EXPECT_TRUE(QFileInfo(Tl(".tlw")).isDir());
  EXPECT_EQ(ReadBytes(Tl(".tlm")), "[" + kLineB + "]");
  ASSERT_EQ(mUi->messages.size(), 1u);
  EXPECT_EQ(mUi->messages[0].title, "File Error");
  EXPECT_TRUE(mUi->messages[0].text.endsWith(QDir::toNativeSeparators(Tl(".tlw"))));
}

TEST_F(DatabaseTest, AFailedSaveTakesAwayTheFilesItMade) {
  // The month file is the last one, so the day and week files have been made by the time the save
  // fails. They did not exist before and must be gone again.
  ASSERT_TRUE(mProduct.mkpath("tlines/57.tlm"));  // a folder where the month file belongs
  const TrendlineList c = Lines("[" + kLineC + "]");
  EXPECT_FALSE(mDb->SaveTrendlines(&mSecurity, c, c, c));
  EXPECT_FALSE(QFileInfo::exists(Tl(".tld")));
  EXPECT_FALSE(QFileInfo::exists(Tl(".tlw")));
  EXPECT_EQ(mUi->messages.size(), 1u);
}

TEST_F(DatabaseTest, AFullDiskIsShownWithTheSystemsReason) {
  WriteBytes(Tl(".tld"), "[" + kLineA + "]");
  // The three lines make a text of 315 bytes, past the limit of 200 below, while the old day file
  // has 101.
  const TrendlineList many = Lines("[" + kLineA + "," + kLineB + "," + kLineC + "]");
  bool saved = true;
  {
    // The limit ends with this block, so it does not hit what the checks write.
    TestSupport::FileSizeLimit limit(200);
    saved = mDb->SaveTrendlines(&mSecurity, many, many, many);
  }
  EXPECT_FALSE(saved);
  EXPECT_EQ(ReadBytes(Tl(".tld")), "[" + kLineA + "]");
  ASSERT_EQ(mUi->messages.size(), 1u);
  EXPECT_EQ(mUi->messages[0].title, "File Error");
  EXPECT_EQ(mUi->messages[0].explanation, QString::fromLocal8Bit(std::strerror(EFBIG)));
}

TEST_F(DatabaseTest, MissingKindFolderFailsBeforeAnyFileIsWritten) {
  // Unlike a group's folder, a missing folder of the kind itself is not made by the save.
  ASSERT_TRUE(QDir(Path("notes")).removeRecursively());
  EXPECT_FALSE(mDb->SaveNotes(&mSecurity, {}, {}, {}));
  EXPECT_FALSE(QFileInfo::exists(Path("notes")));
  ASSERT_EQ(mUi->messages.size(), 1u);
  EXPECT_EQ(mUi->messages[0].title, "File Error");
}

TEST_F(DatabaseTest, SaveWithoutSecurityWritesNothing) {
  EXPECT_FALSE(mDb->SaveTrendlines(nullptr, {}, {}, {}));
  // A negative id is refused just as a missing security is.
  mSecurity.ID = -4;
  EXPECT_FALSE(mDb->SaveTrendlines(&mSecurity, {}, {}, {}));
  EXPECT_TRUE(QDir(Path("tlines")).isEmpty());
}

TEST_F(DatabaseTest, TrendlineSecurityIdsListTheFilesTheStoreNames) {
  // Every file of the trendline folder with what it adds; files elsewhere add nothing.
  const char* const names[] = {"7.tld", "8.tlw", "9.tlm", "9.tld",    "007.tld", "+4.tld", "-3.tld",
                               "x.tld", "10.ntd", "11.tld.bad", "12.TLD", "13",      ".tld"};
  for (const char* name : names) WriteBytes(Path(QStringLiteral("tlines/") + name), "[]");
  ASSERT_TRUE(QDir().mkpath(Path("tlines/group")));
  WriteBytes(Path("tlines/group/14.tld"), "[]");  // a group's subfolder
  WriteBytes(Path("notes/15.tld"), "[]");
  ASSERT_TRUE(QDir().mkpath(Path("tlines/16.tlm")));  // a folder, not a file
  // A file counts when its name is exactly what the store would write for an id: 7 gives 7.tld, so
  // 007.tld and +4.tld are out, as are 12.TLD and the .bad copy. Security 9 has two files and
  // appears once.
  EXPECT_EQ(mDb->TrendlineSecurityIds(), (std::unordered_set<int64_t>{7, 8, 9}));
}

// A list whose text the loader would refuse (past WholeFile::kDrawingBound), which the
// next charting would set aside whole, is refused by each kind before any of its three
// files is touched: the day file that is no list gets no copy beside it, the week file
// keeps its text, no month file is made, and one box says why.
TEST_F(DatabaseTest, AListPastItsBoundIsRefusedBeforeAnyFileIsTouched) {
  struct Case {
    const char* name;
    const char* folder;
    const char* extension;  // of the day file; week and month follow as 'd' does
    // The brace is left off so that the test can add one more member before closing the item.
    QByteArray item;        // an item of the kind, without its closing brace
    std::function<bool(const QByteArray& day, const QByteArray& week, const QByteArray& month)> save;
  };
  const Case cases[] = {
      {"trendlines", "tlines", ".tld", R"({"start":{"x":1,"y":1.0},"end":{"x":2,"y":2.0})",
       [&](const QByteArray& d, const QByteArray& w, const QByteArray& m) {
         return mDb->SaveTrendlines(&mSecurity, ListOf<TrendlineList>(d), ListOf<TrendlineList>(w), ListOf<TrendlineList>(m));
       }},
      {"gain rulers", "grulers", ".grd", R"({"start":{"x":1,"y":1.0},"end":{"x":2,"y":2.0})",
       [&](const QByteArray& d, const QByteArray& w, const QByteArray& m) {
         return mDb->SaveGainRulers(&mSecurity, ListOf<GainRulerList>(d), ListOf<GainRulerList>(w), ListOf<GainRulerList>(m));
       }},
      {"notes", "notes", ".ntd", R"({"pos":{"x":1,"y":1.0},"text":"n")",
       [&](const QByteArray& d, const QByteArray& w, const QByteArray& m) {
         return mDb->SaveNotes(&mSecurity, ListOf<NoteList>(d), ListOf<NoteList>(w), ListOf<NoteList>(m));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mUi->messages.clear();
    // Puts the period's letter in place of the last one, so ".tld" with 'w' gives ".tlw".
    const auto file = [&](char period) {
      QString extension = QString::fromLatin1(c.extension);
      extension.back() = QChar::fromLatin1(period);
      return Path(QStringLiteral("%1/57%2").arg(QLatin1String(c.folder), extension));
    };
    const QByteArray small = "[" + c.item + "}]";
    WriteBytes(file('d'), "{not json");
    WriteBytes(file('w'), small);
    // A member this program does not know is kept as read: the month list's one item
    // carries enough of it to pass the bound.
    const QByteArray large =
        "[" + c.item + R"(,"memo":")" + QByteArray(static_cast<qsizetype>(WholeFile::kDrawingBound), 'm') + "\"}]";
    // The large list is in the month's place, the last to be written. Checking each list just
    // before its own file would find it after the day and week files had been replaced.
    EXPECT_FALSE(c.save(small, small, large));
    EXPECT_EQ(ReadBytes(file('d')), "{not json");
    EXPECT_FALSE(QFileInfo::exists(file('d') + ".bad")) << "no copy kept before the refusal";
    EXPECT_EQ(ReadBytes(file('w')), small);
    EXPECT_FALSE(QFileInfo::exists(file('m')));
    ASSERT_EQ(mUi->messages.size(), 1u);
    EXPECT_EQ(mUi->messages[0].title, "File Error");
    EXPECT_TRUE(mUi->messages[0].text.endsWith(QDir::toNativeSeparators(file('m')))) << mUi->messages[0].text.toStdString();
    EXPECT_TRUE(mUi->messages[0].explanation.startsWith("It would be too large to read back"))
        << mUi->messages[0].explanation.toStdString();
    // Hidden files are listed as well, since a staged file could have such a name. The two are the
    // day and week files written above.
    EXPECT_EQ(QDir(Path(c.folder)).entryList(QDir::Files | QDir::Hidden).size(), 2) << "nothing staged";
  }
}

// A security's three files of a kind are put in place, then their folder synced once, and
// only then is the save done; a folder sync that fails is told, and the save is not done.
TEST_F(DatabaseTest, TheThreeFilesOfASaveSyncTheirFolderOnceBeforeItIsDone) {
  // The second pass runs on the files of the first. That is why the first expects "linked" for
  // files that are new and the second "renamed" for files that are replaced.
  for (const bool failing : {false, true}) {
    SCOPED_TRACE(failing ? "the folder's sync failed" : "synced");
    TestSupport::SaveTrace trace(Path(""));
    if (failing) {
      trace.Fail(WholeFile::SaveStep::FolderSynced, Path("tlines"), EIO);
    }
    // Other lines in each file the second time: a save of the bytes a file holds writes nothing.
    const bool saved = failing ? mDb->SaveTrendlines(&mSecurity, Lines("[" + kLineB + "]"), Lines("[" + kLineA + "]"),
                                                     Lines("[" + kLineA + "]"))
                               : mDb->SaveTrendlines(&mSecurity, Lines("[" + kLineA + "]"), {}, {});
    // Marks the moment of the return, so the order of steps shows that the folder was synced
    // before the caller heard the result.
    trace.Mark("returned");
    EXPECT_EQ(saved, !failing);
    QStringList expected;
    for (const char* ext : {".tld", ".tlw", ".tlm"}) {
      expected << QStringLiteral("data synced tlines/57") + ext
               << QStringLiteral("%1 tlines/57%2").arg(failing ? "renamed" : "linked", ext);
    }
    // The folder appears once, after all three files. When its sync fails, no further step follows
    // before the return.
    expected << "folder synced tlines" << "returned";
    EXPECT_EQ(trace.Steps(), expected);
    EXPECT_EQ(mUi->messages.size(), failing ? 1u : 0u);
  }
}
