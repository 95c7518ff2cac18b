/*
 * Checks the files kept for system watchlists, from the reply to the folder. CheckList judges the
 * reply that names the lists, Write turns one list's securities into a file named after its id,
 * and Sweep removes the files of lists that were not refreshed, going by the number FileId reads
 * from a name. The fixture's tests share one watchlist folder, and failures are read from the
 * returned WriterResult.
 */
#include "update/system_watchlist_writer.h"

#include <QFileInfo>

#include "support/base/special_entries.h"
#include "update/update_fixture.h"

namespace UpdateTest {
namespace {

namespace Writer = Quorvant::SystemWatchlistWriter;

// A file that cannot be opened gives a marker text, so it can't be mistaken for an empty one.
QByteArray Read(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

class SystemWatchlistWriterTest : public StoreFixture {
 protected:
  QDir folder = Quorvant::Watchlist::Folder();
  // The "{}" written here is a marker: a test that finds it again knows the file was not
  // rewritten. A failed ASSERT leaves only this helper, not the test that called it.
  void Touch(const QString& name) {
    QFile file(folder.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{}");
  }
};

TEST_F(SystemWatchlistWriterTest, WritesTheListAsAWatchlistFile) {
  ASSERT_TRUE(Writer::Write(folder, 12, "Top Movers",
                            Json::parse(R"([{"securityid": 5}, {"securityid": 3}])")).ok);
  // The rows keep the reply's order, 5 before 3, and shares is filled in as 0. The id 12 appears
  // only in the file name, while watchlistid inside is 0.
  EXPECT_EQ(Read(folder.filePath("12.swl")),
            R"({"name":"Top Movers","watchlistid":0,"securities":[{"securityid":5,"shares":0},)"
            R"({"securityid":3,"shares":0}]})");
  ASSERT_TRUE(Writer::Write(folder, 40, "Empty", Json::array()).ok);
  EXPECT_EQ(Read(folder.filePath("40.swl")), R"({"name":"Empty","watchlistid":0,"securities":[]})");
  EXPECT_FALSE(Writer::Write(folder, 0, "No id", Json::array()).ok);
}

// A reply that cannot be written whole fails and leaves the older file as it was.
TEST_F(SystemWatchlistWriterTest, MalformedSecuritiesFailAndWriteNothing) {
  Touch("12.swl");
  struct Case {
    const char* rows;
    const char* error;
  };
  // Several cases put a sound row before the bad one, so a writer that saved rows as it went would
  // be caught. An id must be a positive JSON integer: "5" is a string and 2.0 a floating-point
  // number, so both are refused. 9223372036854775808 is one more than a signed 64-bit integer can
  // hold.
  for (const Case& c : std::vector<Case>{
           {R"({"securityid":5})", "System watchlist reply is not a list."},
           {R"([{"securityid":5},7])", "Malformed system watchlist row."},
           {R"([{"securityid":5},{"shares":1}])", "Malformed system watchlist row."},
           {R"([{"securityid":"abc"}])", R"(The system watchlist reply holds a malformed "securityid" ("abc").)"},
           {R"([{"securityid":"5"}])", R"(The system watchlist reply holds a malformed "securityid" ("5").)"},
           {R"([{"securityid":0}])", R"(The system watchlist reply holds a malformed "securityid" (0).)"},
           {R"([{"securityid":-3}])", R"(The system watchlist reply holds a malformed "securityid" (-3).)"},
           {R"([{"securityid":2.0}])", R"(The system watchlist reply holds a malformed "securityid" (2.0).)"},
           {R"([{"securityid":9223372036854775808}])",
            R"(The system watchlist reply holds a malformed "securityid" (9223372036854775808).)"},
       }) {
    SCOPED_TRACE(c.rows);
    const Quorvant::WriterResult result = Writer::Write(folder, 12, "Top", Json::parse(c.rows));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, c.error);
    EXPECT_EQ(Read(folder.filePath("12.swl")), "{}");
  }
  // The largest signed 64-bit value is still accepted, which fixes the upper bound exactly.
  EXPECT_TRUE(Writer::Write(folder, 12, "Top", Json::parse(R"([{"securityid":9223372036854775807}])")).ok);
}

// A save that fails is the writer's result, with the file and the reason, for the update
// to end as failed and then tell it; the writer shows nothing.
TEST_F(SystemWatchlistWriterTest, AFailedSaveIsPassedOn) {
  ASSERT_TRUE(folder.mkpath("12.swl"));  // a folder where the file goes
  const Quorvant::WriterResult result = Writer::Write(folder, 12, "Top", Json::parse(R"([{"securityid":5}])"));
  EXPECT_FALSE(result.ok);
  // A failed save must stay distinct from a cancelled one, since both have ok false.
  EXPECT_FALSE(result.cancelled);
  EXPECT_EQ(result.writeFailure.path, folder.filePath("12.swl"));
  // The reason's wording is left open here; the next check only requires the error to repeat it
  // after the path.
  EXPECT_FALSE(result.writeFailure.reason.isEmpty());
  EXPECT_EQ(result.error, "Cannot write " + folder.filePath("12.swl") + ": " + result.writeFailure.reason);
  EXPECT_TRUE(QFileInfo(folder.filePath("12.swl")).isDir());
  EXPECT_TRUE(ui->messages.empty());
}

// The start names a pipe at a system watchlist's name as one the next update replaces:
// the write puts a file in its place, and the sweep takes away one whose list is gone.
TEST_F(SystemWatchlistWriterTest, APipeAtASystemWatchlistsNameIsReplacedOrSwept) {
  ASSERT_TRUE(TestSupport::MakeFifo(folder.filePath("12.swl")));
  ASSERT_TRUE(TestSupport::MakeFifo(folder.filePath("13.swl")));
  ASSERT_TRUE(Writer::Write(folder, 12, "Top", Json::array()).ok);
  // Reading has to wait until the write has replaced the pipe, because opening a pipe for reading
  // blocks while it has no writer.
  EXPECT_EQ(Read(folder.filePath("12.swl")), R"({"name":"Top","watchlistid":0,"securities":[]})");
  Writer::Sweep(folder, {12});
  // QDir::System makes the listing include pipes; without it a 13.swl left behind would go
  // unnoticed.
  EXPECT_EQ(folder.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot), QStringList{"12.swl"});
  EXPECT_TRUE(ui->messages.empty());
}

TEST(SystemWatchlistList, ItemsNeedAServiceIdAndAName) {
  struct Case {
    const char* list;
    const char* error;  // empty: the list is sound
  };
  // 18446744073709551615 is the largest unsigned 64-bit value and would turn into -1 if it were
  // forced into a signed id, so it has to be refused as it stands.
  for (const Case& c : std::vector<Case>{
           {R"([])", ""},
           {R"([{"systemwatchlistid":12,"watchlistname":"Top"},{"systemwatchlistid":40,"watchlistname":""}])", ""},
           {R"({})", "System watchlist reply is not a list."},
           {R"([{"systemwatchlistid":12,"watchlistname":"Top"},[]])", "Malformed system watchlist item."},
           {R"([{"watchlistname":"Top"}])", "Malformed system watchlist item."},
           {R"([{"systemwatchlistid":"../x","watchlistname":"Top"}])",
            R"(The system watchlist list reply holds a malformed "systemwatchlistid" ("../x").)"},
           {R"([{"systemwatchlistid":18446744073709551615,"watchlistname":"Top"}])",
            R"(The system watchlist list reply holds a malformed "systemwatchlistid" (18446744073709551615).)"},
           {R"([{"systemwatchlistid":12}])", "A system watchlist has no name."},
       }) {
    SCOPED_TRACE(c.list);
    const Quorvant::WriterResult result = Writer::CheckList(Json::parse(c.list));
    EXPECT_EQ(result.ok, *c.error == 0);
    EXPECT_EQ(result.error, c.error);
  }
}

TEST_F(SystemWatchlistWriterTest, SweepKeepsRefreshedListsAndUserFiles) {
  for (const char* name : {"12.swl", "13.swl", "14.swl", "40.swl", "abc.swl", "12.SWL", "12.wl"})
    Touch(name);
  // 13 and 14 are not in the list, and abc.swl has no leading number, so all three go. 12.SWL
  // stays because its id is 12 whatever the case of the ending, and 12.wl because its ending is
  // not that of a system watchlist.
  Writer::Sweep(folder, {12, 40});
  EXPECT_EQ(folder.entryList(QDir::Files, QDir::Name),
            (QStringList{"12.SWL", "12.swl", "12.wl", "40.swl"}));
}

TEST(SystemWatchlistFileId, ReadsTheLeadingNumber) {
  struct Case {
    const char* name;
    int64_t id;
  };
  // Reading stops at the first character that is not a digit, so "12.5.swl" gives 12 and leading
  // zeros drop out of "007". A name without a leading number gives 0, an id Write refuses, so it
  // cannot match a written list.
  for (const Case& c : std::vector<Case>{
           {"12.swl", 12}, {"12.5.swl", 12}, {"abc.swl", 0}, {".swl", 0}, {"007.SWL", 7}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Writer::FileId(c.name), c.id);
  }
}

}  // namespace
}  // namespace UpdateTest
