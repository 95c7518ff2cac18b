/*
 * Checks that FullHistoryWriter replaces a security's price file and last date with a whole JSON
 * history, or leaves both as they were. The fixture gives security 5 an old file of two days, so
 * after a cancel or a refused history a test expects those two records and the date 20250102.
 * Successful writes are read back from the file and compared by record, date order and last date.
 * The calendar test fixes the clock and takes its dates from the cases in day_cases.h.
 */
#include "update/full_history_writer.h"

#include <algorithm>
#include <cmath>

#include "update/day_cases.h"
#include "update/update_fixture.h"

namespace UpdateTest {
namespace {

using Quorvant::FullHistoryWriter;
using Quorvant::PriceRecord;

// Days Day(0) to Day(days - 1).
Json History(int days) {
  // Keys are dates as text, values are open, high, low, close and volume. Day(0) is 20200101 and
  // holds 1, 2, 0.5, 1.5 and 100; each further day adds 1 to all five.
  Json history = Json::object();
  for (int i = 0; i < days; ++i)
    history[std::to_string(Day(i))] = Json::array({1.0 + i, 2.0 + i, 0.5 + i, 1.5 + i, 100 + i});
  return history;
}

// Security 5 must be in the catalogue before StoreOld runs, as its last date is kept there.
class FullHistoryWriterTest : public StoreFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Driver().AddSecurity(5, 1, "S", "S", "S.X"));
    StoreOld();
  }
  // The old file: two days, and LastDate the second.
  void StoreOld() {
    WriteRecords(Path(), {{20250101, 1, 1, 1, 1, 1}, {20250102, 1, 1, 1, 1, 1}});
    ASSERT_TRUE(Driver().SetLastDate(5, 20250102));
  }
  QString Path() { return Driver().PriceFilePath(5); }
};

TEST_F(FullHistoryWriterTest, RewritesTheFileAndSetsLastDateEvenWhenLower) {
  std::vector<int64_t> progress;
  int64_t maximum = -1;
  // The four callbacks are, in order, the cancel check, the progress maximum, the progress value
  // and the handling of events; a null one is left out.
  FullHistoryWriter writer(Driver(), {nullptr, [&](int64_t m) { maximum = m; },
                                      [&](int64_t v) { progress.push_back(v); }, nullptr});
  ASSERT_TRUE(writer.Write(5, History(250)).ok);
  const auto records = ReadRecords(Path());
  ASSERT_EQ(records.size(), 250u);
  EXPECT_TRUE(SameRecord(records[0], PriceRecord{20200101, 1, 2, 0.5, 1.5, 100}));
  EXPECT_EQ(records[249].date, Day(249));
  EXPECT_EQ(LastDate(5), Day(249));
  EXPECT_EQ(maximum, 250);
  // After the opening 0, progress comes at the first day and every hundred after it: 1, 101, 201.
  // The final 250 is not reported.
  EXPECT_EQ(progress, (std::vector<int64_t>{0, 1, 101, 201}));
}

TEST_F(FullHistoryWriterTest, AnEmptyHistoryLeavesAnEmptyFile) {
  FullHistoryWriter writer(Driver());
  ASSERT_TRUE(writer.Write(5, Json::object()).ok);
  EXPECT_TRUE(ReadRecords(Path()).empty());
  EXPECT_TRUE(QFile::exists(Path()));
  // The old date goes back to 0, as keeping it would claim days the emptied file no longer holds.
  EXPECT_EQ(LastDate(5), 0);
}

TEST_F(FullHistoryWriterTest, ACancelKeepsTheOldFile) {
  int events = 0;
  bool cancel = false;
  FullHistoryWriter writer(Driver(), {[&] { return cancel; }, nullptr, nullptr, [&] {
                                        // The cancel arrives at the second round of events, while
                                        // the history is being worked through, so days already
                                        // handled must not have reached the old file.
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
  // The three good days come ahead of the bad entry, so a writer that replaced the file as it read
  // would already have lost the old one.
  Json shortDay = History(3);
  shortDay["20200110"] = Json::array({1, 2, 3});
  Json textDay = History(3);
  textDay["20200110"] = Json::array({1, 2, 3, "4", 5});
  Json badName = History(3);
  badName["x20200110"] = Json::array({1, 2, 3, 4, 5});
  Json infiniteDay = History(3);
  // JSON text cannot spell an infinity, so it is put in from code; it still counts as a number
  // there, and a check of the type alone would let it through.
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

// A history is written only when every day is a calendar day no later than tomorrow, its
// prices as sent; any other day fails the reload, and the old file and LastDate stay.
TEST_F(FullHistoryWriterTest, OnlyHistoriesOfCalendarDaysUpToTomorrowAreWritten) {
  const FixedClock clock;
  for (const DayCase& c : DayCases()) {
    SCOPED_TRACE(c.name);
    // An earlier case that was stored has replaced the file and date, so the old state is laid
    // again for each case.
    StoreOld();
    Json history = History(3);
    history[std::to_string(c.date)] = Json::array({c.price, c.price, c.price, c.price, 7});
    const Quorvant::WriterResult result = FullHistoryWriter(Driver()).Write(5, history);
    if (c.fate != DayFate::Stored) {
      EXPECT_FALSE(result.ok);
      EXPECT_EQ(result.error, c.fate == DayFate::AfterTomorrow
                                  ? QStringLiteral("Day %1 is past the clock.").arg(c.date)
                                  : QStringLiteral("Day \"%1\" is no day.").arg(c.date));
      EXPECT_EQ(ReadRecords(Path()).size(), 2u);
      EXPECT_EQ(LastDate(5), 20250102);
      continue;
    }
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    const std::vector<PriceRecord> records = ReadRecords(Path());
    // Three days of History and the case's own, none of whose dates falls on those three.
    ASSERT_EQ(records.size(), 4u);
    const auto day = std::find_if(records.begin(), records.end(), [&](const PriceRecord& r) { return r.date == c.date; });
    ASSERT_NE(day, records.end());
    EXPECT_TRUE(SameRecord(*day, PriceRecord{uint32_t(c.date), c.price, c.price, c.price, c.price, 7}));
    // The last date is the latest day in the history, not the one added last: 10101 leaves Day(2),
    // while 20260315 becomes the last date itself.
    EXPECT_EQ(LastDate(5), std::max<int64_t>(c.date, Day(2)));
  }
}

// A reply out of date order, or naming one day twice, is written in date order with one
// record per date: the last one given.
TEST_F(FullHistoryWriterTest, DaysAreSortedAndEachDateKeptOnce) {
  // Two kinds of repeat: the JSON parser itself keeps the later of the two "20240103" entries,
  // while "20240101.5" is a separate key that the writer reads as 20240101, so its 11 replaces the
  // 1.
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
