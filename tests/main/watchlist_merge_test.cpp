// The merge of a watchlist listing and the creation replies, without a window: the
// application's watchlists are read from files of a temporary folder, as the loader
// reads them, and the folder is compared byte by byte afterwards.
#include "main/watchlist_merge.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QDateTime>
#include <QFileInfo>
#include <QTemporaryDir>
#include <map>

#include "support/base/scripted_ui.h"

using namespace Quorvant;
using Json = Platform::Json;
using Outcome = WatchlistMerge::ListingResult::Outcome;

namespace {

using Folder = std::map<QString, QByteArray>;

// Runs the merge functions directly on a vector of watchlists and a temporary folder, then
// compares both with what was there before. Local puts a file on disk, opens it as a watchlist and
// adds it to lists; Merge parses a reply text and hands it over with lists and the folder; Files
// and Dump then give the state on disk and in memory. Local watchlists must exist before Merge,
// which works on lists as it stands at the call. GoogleTest builds a new fixture for each test, so
// folder and lists start empty.
class WatchlistMergeTest : public ::testing::Test {
 protected:
  // A file of the folder, read into a watchlist (a ".swl" one as a system watchlist).
  WatchlistPtr Local(const QString& fileName, const QByteArray& text) {
    // The file has to be on disk before Open reads it.
    Write(fileName, text);
    auto list = std::make_shared<Watchlist>();
    list->Open(Path(fileName));
    // The test sets System from the suffix itself, after Open.
    list->System = fileName.endsWith(".swl");
    lists.push_back(list);
    return list;
  }
  // Returns void because ASSERT_TRUE can only be used in a void function; a failed open ends
  // Write, while its caller goes on.
  void Write(const QString& fileName, const QByteArray& text) {
    QFile f(Path(fileName));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
  }
  QString Path(const QString& fileName) const { return QDir(dir.path()).filePath(fileName); }
  // Reads the folder afresh at each call, so a copy taken earlier is a snapshot to compare with.
  // Being a map, it gives an empty text for a missing name through [] and throws through at(); use
  // count() where absence itself is the question.
  Folder Files() const {
    Folder files;
    // QDir::Files leaves out subfolders and, without QDir::Hidden, hidden files.
    for (const QString& name : QDir(dir.path()).entryList(QDir::Files)) {
      QFile f(Path(name));
      if (f.open(QIODevice::ReadOnly)) files[name] = f.readAll();
    }
    return files;
  }
  // A reply is given as JSON text, so "null" stands for a reply without data and "[]" for a
  // listing without watchlists, which retires what it no longer names.
  WatchlistMerge::ListingResult Merge(const char* data) {
    return WatchlistMerge::MergeListing(Json::parse(data), lists, QDir(dir.path()));
  }

  QTemporaryDir dir;
  // Shared pointers: a test keeps its own pointer to a watchlist and sees through it what the
  // merge changed.
  std::vector<WatchlistPtr> lists;
  TestSupport::ScopedScriptedUi ui;
};

// The watchlist as it is in memory. Compared along with Files, it shows a change that was made to
// the object but not written.
std::string Dump(const WatchlistPtr& list) { return list->JSON().dump(); }

}  // namespace

TEST_F(WatchlistMergeTest, ReplyOfTheWrongShapeChangesNothing) {
  struct Case {
    const char* name;
    const char* data;
  };
  // Each holds a good element first, so a merge that started would have written it.
  const Case cases[] = {
      {"no data", "null"},
      {"data an object", R"({"watchlistid":7})"},
      {"data a text", R"("lists")"},
      {"an element that is no object", R"([{"watchlistid":7,"watchlistname":"Alpha"},5])"},
      {"a null element", R"([{"watchlistid":7,"watchlistname":"Alpha"},null])"},
      {"id as text", R"([{"watchlistid":7,"watchlistname":"Alpha"},{"watchlistid":"9","watchlistname":"B"}])"},
      {"id 0", R"([{"watchlistid":7,"watchlistname":"Alpha"},{"watchlistid":0,"watchlistname":"B"}])"},
      {"negative id", R"([{"watchlistid":7,"watchlistname":"Alpha"},{"watchlistid":-3,"watchlistname":"B"}])"},
      {"id beyond 2^63-1",
       R"([{"watchlistid":7,"watchlistname":"Alpha"},{"watchlistid":18446744073709551615,"watchlistname":"B"}])"},
      {"fractional id", R"([{"watchlistid":7,"watchlistname":"Alpha"},{"watchlistid":9.5,"watchlistname":"B"}])"},
      {"no id", R"([{"watchlistid":7,"watchlistname":"Alpha"},{"watchlistname":"B"}])"},
      {"no name", R"([{"watchlistid":7,"watchlistname":"Alpha"},{"watchlistid":9}])"},
      {"name a number", R"([{"watchlistid":7,"watchlistname":"Alpha"},{"watchlistid":9,"watchlistname":4}])"},
      {"securities no array",
       R"([{"watchlistid":7,"watchlistname":"Alpha"},{"watchlistid":9,"watchlistname":"B","securities":{}}])"},
      {"securities null",
       R"([{"watchlistid":7,"watchlistname":"Alpha"},{"watchlistid":9,"watchlistname":"B","securities":null}])"},
      {"an entry that is no object",
       R"([{"watchlistid":7,"watchlistname":"Alpha"},{"watchlistid":9,"watchlistname":"B","securities":[3]}])"},
      {"an entry without shares",
       R"([{"watchlistid":7,"watchlistname":"Alpha"},{"watchlistid":9,"watchlistname":"B","securities":[{"securityid":3}]}])"},
      {"an entry without securityid",
       R"([{"watchlistid":7,"watchlistname":"Alpha"},{"watchlistid":9,"watchlistname":"B","securities":[{"shares":3}]}])"},
      {"securityid as text",
       R"([{"watchlistid":7,"watchlistname":"Alpha"},{"watchlistid":9,"watchlistname":"B","securities":[{"securityid":"3","shares":1}]}])"},
      {"fractional shares",
       R"([{"watchlistid":7,"watchlistname":"Alpha"},{"watchlistid":9,"watchlistname":"B","securities":[{"securityid":3,"shares":0.5}]}])"},
  };
  // The three local watchlists stand for the three things a started merge would do: id 7 would be
  // renamed from "Old" to "Alpha", id 8 is in none of the replies and would be retired, and "B"
  // with id 0 could take an id by its name.
  const WatchlistPtr alpha = Local("alpha1.wl", R"({"name":"Old","watchlistid":7,"securities":[{"securityid":1,"shares":2}]})");
  const WatchlistPtr gone = Local("gone1.wl", R"({"name":"Gone","watchlistid":8,"securities":[]})");
  const WatchlistPtr fresh = Local("b1.wl", R"({"name":"B","watchlistid":0,"securities":[]})");
  const Folder before = Files();
  const std::string alphaBefore = Dump(alpha), goneBefore = Dump(gone), freshBefore = Dump(fresh);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // IsListing and MergeListing have to agree: what the first refuses, the second reports as
    // Unreadable without touching a file or a watchlist.
    EXPECT_FALSE(WatchlistMerge::IsListing(Json::parse(c.data)));
    const auto result = Merge(c.data);
    EXPECT_EQ(result.outcome, Outcome::Unreadable);
    EXPECT_EQ(Files(), before);
    EXPECT_EQ(Dump(alpha), alphaBefore);
    EXPECT_EQ(Dump(gone), goneBefore);
    EXPECT_EQ(Dump(fresh), freshBefore);
  }
  EXPECT_TRUE(ui->messages.empty());
  // The largest id is one.
  EXPECT_EQ(Merge(R"([{"watchlistid":9223372036854775807,"watchlistname":"B"}])").outcome, Outcome::Merged);
  // 9223372036854775807 is 2^63-1, the upper end of a signed 64-bit id; "B" had id 0 and takes it
  // by name. 18446744073709551615 above does not fit and is refused.
  EXPECT_EQ(fresh->WatchlistID, 9223372036854775807);
}

TEST_F(WatchlistMergeTest, MatchedWatchlistsTakeTheServiceContent) {
  // Matched by id 7, so its differing name does not matter and is replaced along with its
  // securities.
  const WatchlistPtr byId =
      Local("mine1.wl", R"({"name":"Mine","watchlistid":7,"securities":[{"securityid":1,"shares":2}]})");
  // Matched by name, since it has no id yet; it gets id 12.
  const WatchlistPtr byName = Local("banks1.wl", R"({"name":"Banks","watchlistid":0,"securities":[{"securityid":4,"shares":1}]})");
  const WatchlistPtr spaced = Local("space1.wl", R"({"name":" Spaced","watchlistid":0,"securities":[]})");
  // Names from the service are trimmed before they are compared or stored: "  Renamed " becomes
  // "Renamed" and " Banks\t" becomes "Banks". Security 3 comes twice; the first entry, with 5
  // shares, stays and the one with 9 is dropped. An entry with 0 shares is kept.
  const auto result = Merge(R"([
      {"watchlistid":7,"watchlistname":"  Renamed ","securities":[{"securityid":3,"shares":5},{"securityid":2,"shares":0},{"securityid":3,"shares":9}]},
      {"watchlistid":12,"watchlistname":" Banks\t"},
      {"watchlistid":13,"watchlistname":" Spaced"}])");
  ASSERT_EQ(result.outcome, Outcome::Merged);
  EXPECT_EQ(byId->Name, "Renamed");
  EXPECT_EQ(byId->File, Path("mine1.wl")) << "the file keeps its name";
  EXPECT_EQ(Files()["mine1.wl"],
            R"({"name":"Renamed","watchlistid":7,"securities":[{"securityid":3,"shares":5},{"securityid":2,"shares":0}]})");
  EXPECT_EQ(Files()["banks1.wl"], R"({"name":"Banks","watchlistid":12,"securities":[]})") << "no securities: emptied";
  // A local name with white space never matches: the service's watchlist gets its own file.
  EXPECT_EQ(spaced->WatchlistID, 0);
  EXPECT_EQ(Files()["space1.wl"], R"({"name":" Spaced","watchlistid":0,"securities":[]})");
  // The service's " Spaced" is trimmed to "Spaced", which differs from the local " Spaced". The
  // stem is the same for both, and space1.wl is taken, so the new file gets number 2.
  EXPECT_EQ(Files()["space2.wl"], R"({"name":"Spaced","watchlistid":13,"securities":[]})");
  // mine1.wl, banks1.wl and the new space2.wl.
  EXPECT_EQ(result.written, 3);
  // " Spaced" is not in the listing as a match, but with id 0 it is still waiting for its creation
  // and is not retired.
  EXPECT_EQ(result.retired, 0);
}

TEST_F(WatchlistMergeTest, IdsComeFirstAndNoTwoWatchlistsEndWithOneId) {
  // Tested watchlist by watchlist, the one named "Shared" (id 0) would take id 5 before
  // the one that holds it is reached.
  const WatchlistPtr named = Local("a1.wl", R"({"name":"Shared","watchlistid":0,"securities":[]})");
  // Id 5 finds this watchlist in the pass over the ids, before names are looked at, and so it
  // takes the name "Shared".
  const WatchlistPtr holder = Local("b1.wl", R"({"name":"Holder","watchlistid":5,"securities":[]})");
  const WatchlistPtr twin = Local("c1.wl", R"({"name":"Twin","watchlistid":0,"securities":[]})");
  // Two listed watchlists may share a name, but a local one can take just one id: 20 goes to the
  // local "Twin", 21 to a new watchlist.
  const auto result = Merge(R"([{"watchlistid":5,"watchlistname":"Shared"},
      {"watchlistid":20,"watchlistname":"Twin"},{"watchlistid":21,"watchlistname":"Twin"}])");
  ASSERT_EQ(result.outcome, Outcome::Merged);
  EXPECT_EQ(holder->WatchlistID, 5);
  EXPECT_EQ(holder->Name, "Shared");
  EXPECT_EQ(named->WatchlistID, 0) << "left for its creation";
  // The first "Twin" adopts the local one; the second finds no id 0 left and gets a file.
  EXPECT_EQ(twin->WatchlistID, 20);
  // The adopted "Twin" lives in c1.wl, so twin1.wl was free for the second one.
  EXPECT_EQ(Files()["twin1.wl"], R"({"name":"Twin","watchlistid":21,"securities":[]})");
}

TEST_F(WatchlistMergeTest, SystemWatchlistsTakeNoPart) {
  // Each of the two would match if it took part: this one by its name with id 0, the next by its
  // id 8.
  const WatchlistPtr system = Local("7.swl", R"({"name":"Top","watchlistid":0,"securities":[{"securityid":1,"shares":0}]})");
  const WatchlistPtr systemWithId = Local("8.swl", R"({"name":"Mid","watchlistid":8,"securities":[]})");
  const Folder before = Files();
  const auto result = Merge(R"([{"watchlistid":8,"watchlistname":"Top","securities":[{"securityid":2,"shares":1}]}])");
  ASSERT_EQ(result.outcome, Outcome::Merged);
  EXPECT_EQ(Files()["7.swl"], before.at("7.swl"));
  EXPECT_EQ(Files()["8.swl"], before.at("8.swl"));
  EXPECT_EQ(system->Name, "Top");
  EXPECT_EQ(systemWithId->Name, "Mid");
  // With both system watchlists passed over, the listed one finds no partner and is written as a
  // user watchlist of its own, though 8.swl holds the same id.
  EXPECT_EQ(Files()["top1.wl"], R"({"name":"Top","watchlistid":8,"securities":[{"securityid":2,"shares":1}]})");
  // Not listed, but a system watchlist: never retired.
  EXPECT_EQ(Merge("[]").retired, 0);
  EXPECT_EQ(Files().count("8.swl"), 1u);
}

TEST_F(WatchlistMergeTest, WatchlistNotReadWholeIsMatchedByIdOnlyAndNeverWritten) {
  // A text that is not a watchlist object, and a watchlist with an entry that is no object.
  const WatchlistPtr broken = Local("broken1.wl", R"(["not","a","watchlist"])");
  // The good entry and the id can be read, the entry "x" cannot. Writing this watchlist again
  // would lose the part that was not read, so the merge leaves its file alone.
  const WatchlistPtr partly = Local("partly1.wl", R"({"name":"Partly","watchlistid":7,"securities":[{"securityid":1,"shares":2},"x"]})");
  // Has the name and the id 0 that would let a wholly read watchlist adopt id 9.
  const WatchlistPtr partlyNew = Local("pnew1.wl", R"({"name":"Fresh","watchlistid":0,"securities":[5]})");
  ASSERT_FALSE(broken->ReadWhole());
  ASSERT_FALSE(partly->ReadWhole());
  ASSERT_FALSE(partlyNew->ReadWhole());
  const Folder before = Files();
  // Id 7 finds partly1.wl, which keeps its name "Partly" and gets no second file. "Fresh" is
  // matched by name, which does not count for a watchlist not read whole, so id 9 goes into a new
  // fresh1.wl.
  auto result = Merge(R"([{"watchlistid":7,"watchlistname":"Other","securities":[]},
                          {"watchlistid":9,"watchlistname":"Fresh"}])");
  ASSERT_EQ(result.outcome, Outcome::Merged);
  EXPECT_EQ(partly->Name, "Partly");
  EXPECT_EQ(partlyNew->WatchlistID, 0);
  Folder after = Files();
  EXPECT_EQ(after["broken1.wl"], before.at("broken1.wl"));
  EXPECT_EQ(after["partly1.wl"], before.at("partly1.wl"));
  EXPECT_EQ(after["pnew1.wl"], before.at("pnew1.wl"));
  EXPECT_EQ(after.count("other1.wl"), 0u) << "no second file for id 7";
  EXPECT_EQ(after["fresh1.wl"], R"({"name":"Fresh","watchlistid":9,"securities":[]})");
  // Not listed any more: still not moved.
  result = Merge("[]");
  // Id 7 is missing from the empty listing, which would retire a watchlist that was read whole.
  EXPECT_EQ(result.retired, 0);
  EXPECT_EQ(Files().count("partly1.wl"), 1u);
}

TEST_F(WatchlistMergeTest, NewFilesFollowTheNameRule) {
  // Written to the folder without being added to lists, so the "Tech" in it cannot be matched by
  // name; it just occupies the file name tech2.wl.
  Write("tech2.wl", R"({"name":"Tech","watchlistid":0,"securities":[]})");
  Write("abc1.wl.del", "");
  // The stem is the name's letters and digits in lower case, cut to five: "Tech Stocks" gives
  // techs, "Buy/Sell" gives buyse, "...." gives nothing. The lowest free number and .wl follow.
  // The raw string needs its delimiter J because the text after "XYZ" holds a closing parenthesis
  // and a quote, which would end a plain one.
  const auto result = Merge(R"J([{"watchlistid":1,"watchlistname":"Tech Stocks","securities":[{"securityid":4,"shares":2}]},
      {"watchlistid":2,"watchlistname":"Mining Stocks"},{"watchlistid":3,"watchlistname":"Mining (XYZ)"},
      {"watchlistid":4,"watchlistname":"A.B.C"},{"watchlistid":5,"watchlistname":"Buy/Sell"},
      {"watchlistid":6,"watchlistname":"...."},{"watchlistid":7,"watchlistname":"Tech"}])J");
  ASSERT_EQ(result.outcome, Outcome::Merged);
  const Folder files = Files();
  EXPECT_EQ(files.at("techs1.wl"), R"({"name":"Tech Stocks","watchlistid":1,"securities":[{"securityid":4,"shares":2}]})");
  // Both names give the stem minin, so they take numbers 1 and 2; which gets which is left open.
  EXPECT_EQ(files.count("minin1.wl") + files.count("minin2.wl"), 2u);
  EXPECT_EQ(files.at("abc1.wl"), R"({"name":"A.B.C","watchlistid":4,"securities":[]})") << "a retired name is free";
  EXPECT_EQ(files.count("buyse1.wl"), 1u);
  EXPECT_EQ(files.count("1.wl"), 1u);
  // tech2.wl is taken but number 1 is free, so the gap is filled instead of going on to 3.
  EXPECT_EQ(files.at("tech1.wl"), R"({"name":"Tech","watchlistid":7,"securities":[]})") << "numbers are reused";
  EXPECT_EQ(result.written, 7);
}

TEST_F(WatchlistMergeTest, RetirementNeverReplacesAFile) {
  // The same file name reused and retired three times over.
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE(round);
    // The watchlist of the round before points to a file that has been moved away. Left in lists,
    // it could not be retired again and the merge would end as NotMoved.
    lists.clear();
    const WatchlistPtr list = Local("tech1.wl", R"({"name":"Tech","watchlistid":4,"securities":[]})");
    const QByteArray text = Files()["tech1.wl"];
    const auto result = Merge("[]");
    ASSERT_EQ(result.outcome, Outcome::Merged);
    EXPECT_EQ(result.retired, 1);
    // Round 1 gives tech1.wl.del; that name is then taken, so round 2 gives tech1.wl.del2 and
    // round 3 tech1.wl.del3.
    const QString retired = round == 1 ? "tech1.wl.del" : QStringLiteral("tech1.wl.del%1").arg(round);
    EXPECT_EQ(Files()[retired], text);
    EXPECT_EQ(Files().count("tech1.wl"), 0u);
  }
  // The three retired copies; none has replaced another.
  EXPECT_EQ(Files().size(), 3u);
  // A file that is gone cannot be moved: named, with what was done before kept.
  lists.clear();
  const WatchlistPtr a = Local("a1.wl", R"({"name":"A","watchlistid":5,"securities":[]})");
  const WatchlistPtr b = Local("b1.wl", R"({"name":"B","watchlistid":6,"securities":[]})");
  // Removed behind the watchlist's back, so that its move fails after "New" has been written and
  // a1.wl has been retired.
  QFile::remove(b->File);
  const auto result = Merge(R"([{"watchlistid":9,"watchlistname":"New"}])");
  EXPECT_EQ(result.outcome, Outcome::NotMoved);
  EXPECT_EQ(result.file, b->File);
  // The result carries both ends of the failed move, the file and the name it was meant to get.
  EXPECT_EQ(result.target, b->File + ".del");
  EXPECT_EQ(Files().count("a1.wl.del"), 1u);
  EXPECT_EQ(Files().count("new1.wl"), 1u);
}

TEST_F(WatchlistMergeTest, UnchangedWatchlistIsNotRewritten) {
  // Equal to the listing in name, id and entries, so this file must stay untouched.
  const WatchlistPtr same = Local("same1.wl", R"({"name":"Same","watchlistid":3,"securities":[{"securityid":1,"shares":2}]})");
  const WatchlistPtr moved = Local("order1.wl", R"({"name":"Order","watchlistid":4,"securities":[{"securityid":1,"shares":0},{"securityid":2,"shares":0}]})");
  // The same values as in the listing, but shares stands before securityid in the file. The
  // comparison is with the text the merge would write, so this counts as a change.
  const WatchlistPtr keys = Local("keys1.wl", R"({"name":"Keys","watchlistid":5,"securities":[{"shares":2,"securityid":1}]})");
  // Three days back, so that a rewrite shows in the file time even if the whole test runs within
  // one tick of the file system's clock. Whole seconds keep the time exact where fractions are not
  // stored.
  const QDateTime old = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch() - 3 * 86400);
  for (const char* name : {"same1.wl", "order1.wl"}) {
    QFile f(Path(name));
    // setFileTime needs an open file; ReadWrite opens it without emptying it.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
  }
  // For "Order" the listing has the same two entries in reverse. The order of entries is part of a
  // watchlist, so this one is rewritten.
  const auto result = Merge(R"([{"watchlistid":3,"watchlistname":"Same","securities":[{"securityid":1,"shares":2}]},
      {"watchlistid":4,"watchlistname":"Order","securities":[{"securityid":2,"shares":0},{"securityid":1,"shares":0}]},
      {"watchlistid":5,"watchlistname":"Keys","securities":[{"securityid":1,"shares":2}]}])");
  ASSERT_EQ(result.outcome, Outcome::Merged);
  EXPECT_EQ(result.written, 2) << "the reordered entries and the entry of other key order";
  EXPECT_EQ(Files()["keys1.wl"], R"({"name":"Keys","watchlistid":5,"securities":[{"securityid":1,"shares":2}]})");
  EXPECT_EQ(QFileInfo(Path("same1.wl")).lastModified(), old);
  EXPECT_NE(QFileInfo(Path("order1.wl")).lastModified(), old);
  EXPECT_EQ(Files()["order1.wl"],
            R"({"name":"Order","watchlistid":4,"securities":[{"securityid":2,"shares":0},{"securityid":1,"shares":0}]})");
}

TEST_F(WatchlistMergeTest, CreationReplyGivesIdsByTempId) {
  const WatchlistPtr a = Local("a1.wl", R"({"name":"A","watchlistid":0,"securities":[]})");
  const WatchlistPtr b = Local("b1.wl", R"({"name":"B","watchlistid":0,"securities":[]})");
  const WatchlistPtr c = Local("c1.wl", R"({"name":"C","watchlistid":0,"securities":[]})");
  a->TempID = 1;
  b->TempID = 2;
  // The same tempid as b, to show which of the two is found.
  c->TempID = 2;
  const Folder before = Files();
  struct Case {
    const char* name;
    const char* data;
  };
  // Apart from the first two, these replies start with a good element that would give a the id 5.
  // Still seeing id 0 afterwards shows that the whole reply is tested before any id is given.
  const Case bad[] = {
      {"no data", "null"},
      {"data an object", R"({"tempid":1,"watchlistid":5})"},
      {"an element that is no object", R"([{"tempid":1,"watchlistid":5},7])"},
      {"id as text", R"([{"tempid":1,"watchlistid":5},{"tempid":2,"watchlistid":"6"}])"},
      {"no id", R"([{"tempid":1,"watchlistid":5},{"tempid":2}])"},
      {"id 0", R"([{"tempid":1,"watchlistid":5},{"tempid":2,"watchlistid":0}])"},
      {"id beyond 2^63-1", R"([{"tempid":1,"watchlistid":5},{"tempid":2,"watchlistid":18446744073709551615}])"},
      {"tempid as text", R"([{"tempid":1,"watchlistid":5},{"tempid":"2","watchlistid":6}])"},
  };
  for (const Case& c : bad) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(WatchlistMerge::RecordCreated(Json::parse(c.data), lists));
    EXPECT_EQ(a->WatchlistID, 0);
    EXPECT_EQ(Files(), before);
  }
  // A tempid of 0, below or missing is passed over without its id; an unknown one too.
  ASSERT_TRUE(WatchlistMerge::RecordCreated(
      Json::parse(R"([{"tempid":0},{"watchlistid":"x"},{"tempid":-4},{"tempid":9,"watchlistid":30},
                      {"tempid":1,"watchlistid":31},{"tempid":2,"watchlistid":32},{"tempid":2,"watchlistid":33}])"),
      lists));
  EXPECT_EQ(Files()["a1.wl"], R"({"name":"A","watchlistid":31,"securities":[]})");
  // The reply names tempid 2 twice: b first gets 32, then 33. The search goes by tempid alone and
  // does not pass over a watchlist that already has an id, otherwise 33 would have gone to c.
  EXPECT_EQ(b->WatchlistID, 33) << "the later element of one tempid stays";
  EXPECT_EQ(c->WatchlistID, 0) << "only the first watchlist of a tempid";
  EXPECT_EQ(Files()["c1.wl"], before.at("c1.wl"));
}

// A poll reply's "data": only a Boolean "changed" is read as news; an object without one
// says nothing changed; anything else is a reply that cannot be read.
TEST(WatchlistPoll, ChangedIsReadOnlyAsABoolean) {
  // Three answers have to stay apart: true for news, false for none, and nullopt for a reply that
  // cannot be read. Values such as 1 or "yes" are not converted to true.
  const std::vector<std::pair<const char*, std::optional<bool>>> cases = {
      {R"({"changed":true})", true},
      {R"({"changed":false})", false},
      {R"({})", false},
      {R"({"other":1,"changed":true,"more":[1]})", true},
      {R"({"changed":"yes"})", std::nullopt},
      {R"({"changed":1})", std::nullopt},
      {R"({"changed":null})", std::nullopt},
      {R"({"changed":[true]})", std::nullopt},
      {R"([{"changed":true}])", std::nullopt},
      {R"(true)", std::nullopt},
      {R"(null)", std::nullopt},
  };
  for (const auto& [data, changed] : cases) {
    SCOPED_TRACE(data);
    // Compares optionals, so an unreadable reply does not pass where false is expected.
    EXPECT_EQ(WatchlistMerge::PollChanged(Json::parse(data)), changed);
  }
}
