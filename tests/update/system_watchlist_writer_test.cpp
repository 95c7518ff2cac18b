#include "update/system_watchlist_writer.h"
#include "update/update_fixture.h"

namespace UpdateTest {
namespace {

namespace Writer = Quorvant::SystemWatchlistWriter;

QByteArray Read(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

class SystemWatchlistWriterTest : public StoreFixture {
 protected:
  QDir folder = Quorvant::Watchlist::Folder();
  void Touch(const QString& name) {
    QFile file(folder.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{}");
  }
};

TEST_F(SystemWatchlistWriterTest, WritesTheListAsAWatchlistFile) {
  ASSERT_TRUE(Writer::Write(folder, 12, "Top Movers",
                            Json::parse(R"([{"securityid": 5}, {"securityid": 3}])")));
  EXPECT_EQ(Read(folder.filePath("12.swl")),
            R"({"name":"Top Movers","watchlistid":0,"securities":[{"securityid":5,"shares":0},)"
            R"({"securityid":3,"shares":0}]})");
  ASSERT_TRUE(Writer::Write(folder, 40, "Empty", Json::array()));
  EXPECT_EQ(Read(folder.filePath("40.swl")), R"({"name":"Empty","watchlistid":0,"securities":[]})");
  EXPECT_FALSE(Writer::Write(folder, 0, "No id", Json::array()));
}

TEST_F(SystemWatchlistWriterTest, SweepKeepsRefreshedListsAndUserFiles) {
  for (const char* name : {"12.swl", "13.swl", "14.swl", "40.swl", "abc.swl", "12.SWL", "12.wl"})
    Touch(name);
  Writer::Sweep(folder, {12, 40});
  EXPECT_EQ(folder.entryList(QDir::Files, QDir::Name),
            (QStringList{"12.SWL", "12.swl", "12.wl", "40.swl"}));
}

TEST(SystemWatchlistFileId, ReadsTheLeadingNumber) {
  struct Case {
    const char* name;
    int64_t id;
  };
  for (const Case& c : std::vector<Case>{
           {"12.swl", 12}, {"12.5.swl", 12}, {"abc.swl", 0}, {".swl", 0}, {"007.SWL", 7}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Writer::FileId(c.name), c.id);
  }
}

}  // namespace
}  // namespace UpdateTest
