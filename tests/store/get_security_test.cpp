/*
 * Checks how Driver() turns the price file of a security and its catalogue row into bars, moves
 * and bar counts, and when a load may rewrite that file. The fixture enters security 7 in the
 * catalogue; a test then writes records with Write, sometimes appends raw bytes, loads, and
 * compares both the result and the bytes left on disk. Bases of the moves are checked apart from
 * any file, by calling ComputeMoves on a Security filled by hand. Loads can change the file, so
 * bytes to compare are read before the first load.
 */
#include <QDir>
#include <QFile>

#include <cmath>

#include "store/security_moves.h"
#include "store_fixture.h"

namespace StoreTest {
namespace {

using Quorvant::PriceRecord;
using Quorvant::Security;

class GetSecurity : public StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    Driver().AddExchange(1, "Exchange", "EX");
    Driver().AddSecurity(7, 1, "Seven Ltd", "SVN", "EX:SVN");
  }
  QString File() { return Driver().PriceFilePath(7); }
  // ASSERT_TRUE needs a function returning void, and its failure leaves only Write: the calling
  // test runs on with whatever the file holds.
  void Write(const std::vector<PriceRecord>& bars) { ASSERT_TRUE(Quorvant::WritePriceFile(File(), bars)); }
  // A file that can't be opened reads as empty bytes, just as an empty file does.
  QByteArray Bytes() {
    QFile f(File());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // Bars on consecutive calendar days, weekends included, with prices 10, 11, 12 and so on, so a
  // bar's close tells its index. The date is split by digits, 20100104 into 2010, 1 and 4, and
  // stepped through QDate because adding 1 to the number would break at a month's end.
  static std::vector<PriceRecord> Daily(int count, uint32_t from = 20100104) {
    std::vector<PriceRecord> bars;
    QDate d(from / 10000, from / 100 % 100, from % 100);
    for (int i = 0; i < count; ++i, d = d.addDays(1)) {
      bars.push_back(Bar(static_cast<uint32_t>(d.year() * 10000 + d.month() * 100 + d.day()),
                         10 + i));
    }
    return bars;
  }
};

TEST_F(GetSecurity, UnknownIdAndFailedQueryGiveNothing) {
  EXPECT_EQ(Driver().GetSecurity(99, false, 0), nullptr);
  Driver();
  // Security 7 is still a known id, so the null below comes from the failed query and not from an
  // absent row.
  ASSERT_TRUE(RawExec(DataPath("securities.db"), "ALTER TABLE KXSecurity RENAME TO Gone"));
  EXPECT_EQ(Driver().GetSecurity(7, false, 0), nullptr);
}

TEST_F(GetSecurity, MissingFileGivesIdentityAndNoBars) {
  Driver().MarkSecuritiesRemoved(1);  // a flagged row loads like any other
  const auto s = Driver().GetSecurity(7, true, 0);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->ID, 7);
  EXPECT_EQ(s->Symbol, "SVN");
  EXPECT_EQ(s->Title, "Seven Ltd");
  EXPECT_EQ(s->DataFile, DataPath("7.dat"));
  EXPECT_TRUE(s->Close.empty());
  // The load asked to skip calculations, yet without bars the flag stays false.
  EXPECT_FALSE(s->SkipCalculations);
  EXPECT_EQ(s->DayMove + s->WeekMove + s->MonthMove + s->YearMove, 0);
  EXPECT_TRUE(s->GroupFolder.isEmpty());
  EXPECT_FALSE(QFile::exists(File()));
}

TEST_F(GetSecurity, FieldsAsStored) {
  // The second volume, 9007199254740993, lies halfway between two doubles and rounds to the even
  // one, 9007199254740992.
  Write({{20240314, 1.5, 2.5, 0.5, 2, 10}, {20240315, 10.5, 11, 10.25, 10.75, (1ull << 53) + 1}});
  const auto s = Driver().GetSecurity(7, true, 0);
  ASSERT_EQ(s->Date.size(), 2u);
  EXPECT_EQ(s->Date[1], 20240315);
  EXPECT_EQ(s->Open[1], 10.5);
  EXPECT_EQ(s->High[1], 11);
  EXPECT_EQ(s->Low[1], 10.25);
  EXPECT_EQ(s->Close[1], 10.75);
  EXPECT_EQ(s->Volume[1], 9007199254740992.0);  // beyond 2^53 precision is lost
  EXPECT_TRUE(s->SkipCalculations);
  // Skipping the calculations leaves these derived members at their empty values although bars
  // were loaded.
  EXPECT_EQ(s->MaxPrice, 0);
  EXPECT_TRUE(s->DateIndex.empty());
}

// Only neighbouring equal dates count as repeats, so A B A keeps all three. The file is rewritten
// only by a whole load, which a count of 0 or below asks for: a count of 10 covers all four
// records of A A A B and still leaves the file alone. A leading record dated 0 is dropped like a
// repeat.
TEST_F(GetSecurity, RepeatedDates) {
  const uint32_t A = 20240311, B = 20240312;
  struct Case {
    const char* name;
    std::vector<PriceRecord> bars;
    int64_t count;
    std::vector<int64_t> loaded;
    bool rewritten;
  };
  const std::vector<Case> cases = {
      {"A A A B whole file", {Bar(A, 1), Bar(A, 2), Bar(A, 3), Bar(B, 4)}, 0, {A, B}, true},
      {"A A A B tail", {Bar(A, 1), Bar(A, 2), Bar(A, 3), Bar(B, 4)}, 10, {A, B}, false},
      {"A B A", {Bar(A, 1), Bar(B, 2), Bar(A, 3)}, 0, {A, B, A}, false},
      {"first dated 0", {Bar(0, 1), Bar(A, 2)}, 0, {A}, true},
      {"first dated 0, negative count", {Bar(0, 1), Bar(A, 2)}, -1, {A}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write(c.bars);
    const QByteArray before = Bytes();
    const auto s = Driver().GetSecurity(7, true, c.count);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Date, c.loaded);
    if (c.rewritten) {
      // A record takes 44 bytes, so A A A B shrinks from 176 bytes to 88.
      EXPECT_EQ(Bytes().size(), static_cast<qsizetype>(c.loaded.size() * 44));
      // Loading the rewritten file must give the same bars, which shows that the clean-up lost
      // none of them.
      const auto again = Driver().GetSecurity(7, true, 0);
      EXPECT_EQ(again->Date, c.loaded);
      EXPECT_EQ(again->Close, s->Close);
    } else {
      EXPECT_EQ(Bytes(), before);
    }
  }
  // The first of a run of equal dates keeps its prices.
  Write({Bar(A, 1), Bar(A, 2), Bar(A, 3), Bar(B, 4)});
  EXPECT_EQ(Driver().GetSecurity(7, true, 0)->Close, (Quorvant::Series{1, 4}));
}

TEST_F(GetSecurity, RewriteDropsFragmentAndKeepsVolumeTruncated) {
  Write({Bar(20240311, 1, 5), Bar(20240311, 2, 6), Bar(20240312, 3, 7)});
  QFile f(File());
  ASSERT_TRUE(f.open(QIODevice::Append));
  // Twenty bytes are less than one record, so the file ends in a fragment after its three records.
  f.write(QByteArray(20, '\x7f'));
  // Closing flushes the buffered bytes; without it the load could miss the fragment.
  f.close();
  const auto s = Driver().GetSecurity(7, true, 0);
  EXPECT_EQ(s->Date, (Quorvant::DateSeries{20240311, 20240312}));
  const QByteArray bytes = Bytes();
  ASSERT_EQ(bytes.size(), 88);
  EXPECT_EQ(Quorvant::DecodePriceRecord(bytes.constData() + 44).volume, 7u);
  EXPECT_FALSE(QFile::exists(File() + ".tmp"));
}

// The clean-up of repeated dates writes each volume back to the last unit.
TEST_F(GetSecurity, RewriteKeepsSixtyFourBitVolumes) {
  // Neither 2^60 + 1 nor UINT64_MAX has an exact double, so a rewrite fed from the loaded Volume
  // series would change both. The volumes must come from the records themselves.
  const uint64_t big = (1ull << 60) + 1;
  Write({Bar(20240311, 1, big), Bar(20240311, 2, 6), Bar(20240312, 3, UINT64_MAX)});
  Driver().GetSecurity(7, true, 0);
  const QByteArray bytes = Bytes();
  ASSERT_EQ(bytes.size(), 88);
  EXPECT_EQ(Quorvant::DecodePriceRecord(bytes.constData()).volume, big);
  EXPECT_EQ(Quorvant::DecodePriceRecord(bytes.constData() + 44).volume, UINT64_MAX);
}

// A record whose prices are not finite numbers makes no bar; the file stays as it is, also
// when it holds repeats that a load would otherwise clean.
TEST_F(GetSecurity, RecordsWithoutFinitePricesAreLeftOut) {
  const double nan = std::nan(""), inf = HUGE_VAL;
  struct Case {
    const char* name;
    std::vector<PriceRecord> bars;
    int64_t count;
    Quorvant::DateSeries loaded;
  };
  // The count picks records before the damaged ones are left out: the tail of two takes the 12th
  // and 13th of March and gives one bar, not two.
  const std::vector<Case> cases = {
      {"NaN close in the middle", {Bar(20240311, 1), {20240312, 1, 1, 1, nan, 9}, Bar(20240313, 3)}, 0,
       {20240311, 20240313}},
      {"infinite open last", {Bar(20240311, 1), {20240312, inf, 1, 1, 1, 9}}, 0, {20240311}},
      {"-infinite high, tail of two", {Bar(20240311, 1), {20240312, 1, -inf, 1, 1, 9}, Bar(20240313, 3)}, 2,
       {20240313}},
      {"NaN low beside a repeat", {Bar(20240311, 1), Bar(20240311, 2), {20240312, 1, 1, nan, 1, 9}}, 0,
       {20240311}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write(c.bars);
    const QByteArray before = Bytes();
    const auto s = Driver().GetSecurity(7, false, c.count);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Date, c.loaded);
    for (const Quorvant::Series* series : {&s->Open, &s->High, &s->Low, &s->Close})
      for (double v : *series) EXPECT_TRUE(std::isfinite(v));
    EXPECT_EQ(Bytes(), before);
  }
}

// A tail is measured from the last whole record, not from the end of the file. With 400 records
// and 3 stray bytes the file has 17603 bytes, and a tail of 5 starts at 395 * 44 = 17380; counting
// back from 17603 would read every field 3 bytes off.
TEST_F(GetSecurity, FragmentIsIgnoredAndTailStaysAligned) {
  Write(Daily(400));
  QFile f(File());
  ASSERT_TRUE(f.open(QIODevice::Append));
  f.write("abc");
  f.close();
  const QByteArray before = Bytes();
  for (int64_t count : {int64_t{0}, int64_t{1000}, int64_t{400}, int64_t{5}}) {
    SCOPED_TRACE(count);
    const auto s = Driver().GetSecurity(7, true, count);
    ASSERT_NE(s, nullptr);
    const size_t expected = count == 0 || count >= 400 ? 400 : static_cast<size_t>(count);
    ASSERT_EQ(s->Close.size(), expected);
    EXPECT_EQ(s->Close.back(), 10 + 399);
    EXPECT_EQ(Bytes(), before);  // no repeats: never written
  }
}

TEST_F(GetSecurity, TailOfLongHistory) {
  Write(Daily(5000));
  const auto s = Driver().GetSecurity(7, true, 100);
  ASSERT_EQ(s->Close.size(), 100u);
  EXPECT_EQ(s->Close.front(), 10 + 4900);
  // The date a year back lies before the 100 bars loaded, so this move stays 0, while a week back
  // falls inside them. Moves are computed even when the other calculations are skipped.
  EXPECT_EQ(s->YearMove, 0);
  EXPECT_NE(s->WeekMove, 0);
}

TEST_F(GetSecurity, UnreadableFileRaises) {
  // A directory at the file's path exists but can't be read as a file, which must raise and not
  // pass for a security without bars.
  QDir().mkpath(File());
  EXPECT_THROW(Driver().GetSecurity(7, false, 0), std::runtime_error);
}

TEST_F(GetSecurity, DerivedSeriesOnlyWithoutSkip) {
  Write(Daily(30));
  EXPECT_TRUE(Driver().GetSecurity(7, true, 0)->SkipCalculations);
  EXPECT_FALSE(Driver().GetSecurity(7, false, 0)->SkipCalculations);
}

// Moves over bars given by date, closes 100, 101, ... so each base is known by index.
struct MoveCase {
  const char* name;
  std::vector<int64_t> dates;
  // Indexes into dates. The day's base is always the bar before the last, so dayBase is used only
  // for its sign.
  int dayBase, weekBase, monthBase, yearBase;  // -1: move stays 0
};

// The percent change from the base's close to the last one. In the March example the week's base
// is index 5: closes 105 and 109 give 4 / 105 * 100, about 3.81.
double ExpectedMove(const MoveCase& c, int base) {
  if (base < 0) return 0;
  const double last = 100 + static_cast<double>(c.dates.size()) - 1;
  return (last - (100 + base)) / (100 + base) * 100;
}

TEST(SecurityMoves, BasesFromTargetDates) {
  // The base is the first bar on or after the target date, and it must be neither the first bar
  // nor the last. In the March example a week before the 15th is the 8th, which has no bar, so the
  // 11th at index 5 serves. A month before 31 March is taken as 29 February, index 1.
  const std::vector<MoveCase> cases = {
      {"no bars", {}, -1, -1, -1, -1},
      {"one bar", {20240315}, -1, -1, -1, -1},
      {"two bars", {20240314, 20240315}, 0, -1, -1, -1},
      {"March example",
       {20240301, 20240304, 20240305, 20240306, 20240307, 20240311, 20240312, 20240313, 20240314,
        20240315},
       8, 5, -1, -1},
      {"bar on the week target", {20240301, 20240307, 20240308, 20240312, 20240315}, 3, 2, -1, -1},
      {"target falls before the last bar only", {20240301, 20240315}, 0, -1, -1, -1},
      {"target bar at index 0", {20240308, 20240312, 20240315}, 1, -1, -1, -1},
      {"month and year", {20230301, 20230315, 20240201, 20240215, 20240301, 20240315}, 4, -1, 3, 1},
      {"end of month", {20240101, 20240229, 20240330, 20240331}, 2, 2, 1, -1},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    Security s;
    for (size_t i = 0; i < c.dates.size(); ++i) {
      s.Date.push_back(c.dates[i]);
      s.Close.push_back(100 + static_cast<double>(i));
    }
    Quorvant::ComputeMoves(s);
    const int n = static_cast<int>(c.dates.size()) - 1;
    EXPECT_DOUBLE_EQ(s.DayMove, c.dayBase < 0 ? 0 : ExpectedMove(c, n - 1));
    EXPECT_DOUBLE_EQ(s.WeekMove, ExpectedMove(c, c.weekBase));
    EXPECT_DOUBLE_EQ(s.MonthMove, ExpectedMove(c, c.monthBase));
    EXPECT_DOUBLE_EQ(s.YearMove, ExpectedMove(c, c.yearBase));
  }
}

TEST_F(GetSecurity, PricesAloneWithoutTheCatalogue) {
  auto repeated = Daily(1200);
  // Now 1201 records, with the repeat among the last 1000, so the tail gives 999 bars.
  repeated.insert(repeated.begin() + 1150, repeated[1149]);
  Write(repeated);
  const auto full = Driver().GetSecurity(7, true, 1000);
  const auto prices = Driver().GetSecurityPrices(7, true, 1000);
  ASSERT_NE(prices, nullptr);
  EXPECT_EQ(prices->ID, 7);
  EXPECT_TRUE(prices->Symbol.isEmpty());
  EXPECT_EQ(prices->DataFile, File());
  EXPECT_TRUE(prices->SkipCalculations);
  EXPECT_EQ(prices->Date, full->Date);
  EXPECT_EQ(prices->Close, full->Close);
  EXPECT_EQ(prices->Volume, full->Volume);
  EXPECT_EQ(prices->WeekMove, full->WeekMove);
  EXPECT_EQ(prices->Close.size(), 999u);  // the tail's repeated date makes no bar
  // Id 8 is in no catalogue row and has no file, yet the result is an object without bars, where
  // GetSecurity gives null for an unknown id.
  const auto none = Driver().GetSecurityPrices(8, true, 1000);
  ASSERT_NE(none, nullptr);
  EXPECT_TRUE(none->Close.empty());
}

TEST_F(GetSecurity, SecurityIdsListsTheCatalogue) {
  Driver().AddSecurity(9, 1, "Nine Ltd", "NIN", "EX:NIN");
  EXPECT_EQ(Driver().SecurityIds(), (std::unordered_set<int64_t>{7, 9}));
  ASSERT_TRUE(RawExec(DataPath("securities.db"), "ALTER TABLE KXSecurity RENAME TO Gone"));
  // A failed query gives an empty set, which a caller can't tell from an empty catalogue.
  EXPECT_TRUE(Driver().SecurityIds().empty());
}

TEST_F(GetSecurity, DailyBarCountFollowsTheLoadsRecordRule) {
  auto repeated = Daily(6);
  // The second insert works on indexes already shifted by the first: the dates become 0 1 1 2 3 3
  // 4 5, eight records with six dates.
  repeated.insert(repeated.begin() + 2, repeated[1]);
  repeated.insert(repeated.begin() + 5, repeated[4]);
  auto damaged = Daily(6);
  damaged[3].close = std::nan("");
  damaged[4].high = INFINITY;
  // 40 days from Monday 3 January 2011: Sunday the 9th repeated, Monday 31 January damaged.
  auto weekEnds = Daily(40, 20110103);
  // The copy of the 9th at index 7 moves 31 January from index 28 to 29. Of the 41 records, one
  // repeat and one damaged record drop out, leaving 39.
  weekEnds.insert(weekEnds.begin() + 7, weekEnds[6]);
  weekEnds[29].close = std::nan("");
  struct Case {
    const char* name;
    std::vector<PriceRecord> bars;
    QByteArray trailing;
    int64_t count;
  } cases[] = {
      {"five records", Daily(5), {}, 5},
      {"eight records, two repeating the date before them", repeated, {}, 6},
      {"six records, two without finite prices", damaged, {}, 4},
      {"a trailing fragment", Daily(3), QByteArray(30, 'x'), 3},
      {"an empty file", {}, {}, 0},
      {"400 days over a year end", Daily(400, 20101215), {}, 400},
      {"a repeat and a damaged record on week and month ends", weekEnds, {}, 39},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Write(c.bars);
    if (!c.trailing.isEmpty()) {
      QFile f(File());
      ASSERT_TRUE(f.open(QIODevice::Append));
      f.write(c.trailing);
    }
    const QByteArray before = Bytes();
    const int64_t count = Driver().DailyBarCount(7);
    // The counts must be taken before the whole load below, which rewrites a file with repeats and
    // would leave the counting nothing to skip.
    const Quorvant::WholeSeriesBars whole = Driver().WholeSeriesBarCounts(7, true, true);
    const Quorvant::WholeSeriesBars weeksOnly = Driver().WholeSeriesBarCounts(7, true, false);
    EXPECT_EQ(Bytes(), before);  // counting never rewrites the file
    EXPECT_EQ(count, c.count);
    // The counts of the series the chart shows: the whole load and its weeks and months.
    const auto loaded = Driver().GetSecurity(7, true, 0);
    EXPECT_EQ(count, static_cast<int64_t>(loaded->Close.size()));
    EXPECT_EQ(whole.days, count);
    EXPECT_EQ(whole.weeks, static_cast<int64_t>(loaded->WeekData()->Close.size()));
    EXPECT_EQ(whole.months, static_cast<int64_t>(loaded->MonthData()->Close.size()));
    EXPECT_EQ(weeksOnly.weeks, whole.weeks);
    EXPECT_EQ(weeksOnly.months, 0);
    // A tail load that took every record gives the same count; a shorter tail gives none.
    int64_t wholeBars = 0, tailBars = 0;
    Driver().GetSecurityPrices(7, true, 1000, &wholeBars);
    // Here -1 means that records were left unread and the total is unknown. A file of at most two
    // records is read whole by this tail and gives its count.
    Driver().GetSecurityPrices(7, true, 2, &tailBars);
    EXPECT_EQ(wholeBars, count);
    EXPECT_EQ(tailBars, c.bars.size() > 2 ? -1 : count);
  }
  QFile::remove(File());
  EXPECT_EQ(Driver().DailyBarCount(7), 0);
  EXPECT_EQ(Driver().WholeSeriesBarCounts(7, true, true).weeks, 0);
  // The file was removed above, so a directory can take its path; a missing file counts as 0, an
  // unreadable one raises.
  ASSERT_TRUE(QDir().mkpath(File()));
  EXPECT_THROW(Driver().DailyBarCount(7), std::runtime_error);
  EXPECT_THROW(Driver().WholeSeriesBarCounts(7, true, true), std::runtime_error);
}

}  // namespace
}  // namespace StoreTest
