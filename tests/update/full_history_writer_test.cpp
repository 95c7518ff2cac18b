#include "update/full_history_writer.h"

#include <cmath>

#include "update/update_fixture.h"

namespace UpdateTest {
namespace {

using Quorvant::FullHistoryWriter;
using Quorvant::PriceRecord;

Json History(int days, int64_t first = 20200101) {
  Json history = Json::object();
  for (int i = 0; i < days; ++i)
    history[std::to_string(first + i)] = Json::array({1.0 + i, 2.0 + i, 0.5 + i, 1.5 + i, 100 + i});
  return history;
}

class FullHistoryWriterTest : public StoreFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Driver().AddSecurity(5, 1, "S", "S", "S.X"));
    WriteRecords(Path(), {{20250101, 1, 1, 1, 1, 1}, {20250102, 1, 1, 1, 1, 1}});
    ASSERT_TRUE(Driver().UpdateLastDate(5, 20250102));
  }
  QString Path() { return Driver().PriceFilePath(5); }
};

TEST_F(FullHistoryWriterTest, RewritesTheFileAndSetsLastDateEvenWhenLower) {
  std::vector<int64_t> progress;
  int64_t maximum = -1;
  FullHistoryWriter writer(Driver(), {nullptr, [&](int64_t m) { maximum = m; },
                                      [&](int64_t v) { progress.push_back(v); }, nullptr});
  ASSERT_TRUE(writer.Write(5, History(250)).ok);
  const auto records = ReadRecords(Path());
  ASSERT_EQ(records.size(), 250u);
  EXPECT_TRUE(SameRecord(records[0], PriceRecord{20200101, 1, 2, 0.5, 1.5, 100}));
  EXPECT_EQ(records[249].date, 20200101u + 249);
  EXPECT_EQ(LastDate(5), 20200101 + 249);
  EXPECT_EQ(maximum, 250);
  EXPECT_EQ(progress, (std::vector<int64_t>{0, 1, 101, 201}));
}

TEST_F(FullHistoryWriterTest, AnEmptyHistoryLeavesAnEmptyFile) {
  FullHistoryWriter writer(Driver());
  ASSERT_TRUE(writer.Write(5, Json::object()).ok);
  EXPECT_TRUE(ReadRecords(Path()).empty());
  EXPECT_TRUE(QFile::exists(Path()));
  EXPECT_EQ(LastDate(5), 0);
}

TEST_F(FullHistoryWriterTest, ACancelKeepsTheOldFile) {
  int events = 0;
  bool cancel = false;
  FullHistoryWriter writer(Driver(), {[&] { return cancel; }, nullptr, nullptr, [&] {
                                        if (++events == 2) cancel = true;
                                      }});
  const Quorvant::WriterResult result = writer.Write(5, History(250));
  EXPECT_TRUE(result.cancelled);
  EXPECT_EQ(ReadRecords(Path()).size(), 2u);
  EXPECT_EQ(LastDate(5), 20250102);
}

TEST_F(FullHistoryWriterTest, AMalformedDayKeepsTheOldFile) {
  struct Case {
    const char* name;
    Json history;
  };
  Json shortDay = History(3);
  shortDay["20200110"] = Json::array({1, 2, 3});
  Json textDay = History(3);
  textDay["20200110"] = Json::array({1, 2, 3, "4", 5});
  Json badName = History(3);
  badName["x20200110"] = Json::array({1, 2, 3, 4, 5});
  Json infiniteDay = History(3);
  infiniteDay["20200110"] = Json::array({1, HUGE_VAL, 0.5, 1, 5});
  Json negativeInfiniteDay = History(3);
  negativeInfiniteDay["20200110"] = Json::array({1, 2, 0.5, -HUGE_VAL, 5});
  const std::vector<Case> cases = {{"short day", shortDay},
                                   {"text price", textDay},
                                   {"infinite high", infiniteDay},
                                   {"-infinite close", negativeInfiniteDay},
                                   {"name without digits", badName},
                                   {"not an object", Json::array()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FullHistoryWriter writer(Driver());
    EXPECT_FALSE(writer.Write(5, c.history).ok);
    EXPECT_EQ(ReadRecords(Path()).size(), 2u);
    EXPECT_EQ(LastDate(5), 20250102);
  }
}

// A reply out of date order, or naming one day twice, is written in date order with one
// record per date: the last one given.
TEST_F(FullHistoryWriterTest, DaysAreSortedAndEachDateKeptOnce) {
  const Json history = Json::parse(
      R"({"20240105":[5,5,5,5,5],"20240101":[1,1,1,1,1],"20240103":[3,3,3,3,3],)"
      R"("20240101.5":[11,11,11,11,11],"20240103":[33,33,33,33,33]})");
  FullHistoryWriter writer(Driver());
  ASSERT_TRUE(writer.Write(5, history).ok);
  std::vector<uint32_t> dates;
  std::vector<double> closes;
  for (const auto& r : ReadRecords(Path())) {
    dates.push_back(r.date);
    closes.push_back(r.close);
  }
  EXPECT_EQ(dates, (std::vector<uint32_t>{20240101, 20240103, 20240105}));
  EXPECT_EQ(closes, (std::vector<double>{11, 33, 5}));
  EXPECT_EQ(LastDate(5), 20240105);
}

}  // namespace
}  // namespace UpdateTest
