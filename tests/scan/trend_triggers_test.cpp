// The Trend Triggers engine: the break test of one period's lines, one security's three
// periods with its gates and the lines placed in the whole series of their period, and
// the market run's order, progress and securities that cannot be read.
#include <gtest/gtest.h>

#include <algorithm>

#include "scan/trend_triggers.h"
#include "scan_fixture.h"

namespace {

using ScanTest::Bars;
using ScanTest::Flat;
using ScanTest::Json;
using ScanTest::PriceRecord;

// Start x, start y, end x, end y. The x values are bar positions in the series of one period, the
// y values prices. The line runs on beyond its end: {0, 10, 1, 10} still stands at 10 at bar 70.
struct LineSpec {
  int64_t xs;
  double ys;
  int64_t xe;
  double ye;
};

std::shared_ptr<Quorvant::TrendlineItem> MakeLine(const LineSpec& l) {
  auto item = std::make_shared<Quorvant::TrendlineItem>();
  item->Start = {l.xs, l.ys};
  item->End = {l.xe, l.ye};
  return item;
}

// A series with these closes on the weekdays up to today.
Quorvant::Security SeriesOf(const std::vector<double>& closes) {
  // Only symbol, title, dates and closes are filled, so a break test that starts to read highs,
  // lows or volumes needs more here.
  Quorvant::Security s;
  s.Symbol = "ABC";
  s.Title = "Abc Ltd";
  for (const PriceRecord& r : Bars(closes)) {
    s.Date.push_back(r.date);
    s.Close.push_back(r.close);
  }
  return s;
}

// closes: `first` for bars 0 .. change - 1, then `then`, `count` bars in all.
std::vector<double> Step(int count, int change, double first, double then) {
  // Step(40, 19, 9, 11) gives bars 0 to 18 the close 9 and bars 19 to 39 the close 11, so a line
  // at 10 is crossed at bar 19. `change` must not be negative; a value of `count` or more leaves
  // the series flat.
  std::vector<double> closes = Flat(count, first);
  for (int i = change; i < count; ++i) closes[static_cast<size_t>(i)] = then;
  return closes;
}

// Every item as "bar:break" (bar = the index of its date in the series).
std::vector<std::string> Found(const Json& report, const Quorvant::Security& series) {
  std::vector<std::string> found;
  for (const Json& item : report) {
    // A date that is not in the series yields the index one past the last bar, which then fails
    // the comparison instead of being dropped silently. The search takes the first match, so the
    // dates must be distinct.
    const auto at = std::find(series.Date.begin(), series.Date.end(), item["date"].get<int64_t>());
    found.push_back(std::to_string(at - series.Date.begin()) + ":" + item["break"].get<std::string>());
  }
  return found;
}

// A bar counts as a break when its close is off the line and the close before was on the other
// side or on the line itself. With 100 bars the newest is 99 and the window covers bars 70 to 99.
// A crossing is placed at its later bar, so the one between 69 and 70 is found and the one between
// 68 and 69 is not.
TEST(TestTrendlineBreaksTest, NewestCrossingOfEachLineAmongTheLast30Bars) {
  const LineSpec at10{0, 10, 1, 10};  // horizontal, as the chart stores it
  // 40 bars: up between bars 18 and 19 (U - 21, U - 20), down between 33 and 34 (U - 6, U - 5).
  std::vector<double> upThenDown = Step(40, 19, 9, 11);
  // The closes are now 9 up to bar 18, 11 from 19 to 33 and 9 from 34 on. Both crossings lie in
  // the window, so only the rule of the newest one decides between them.
  for (size_t i = 34; i < 40; ++i) upThenDown[i] = 9;
  struct Case {
    const char* name;
    std::vector<double> closes;
    // The position of the series' bar 0 in the whole series; bar i is compared with the line at
    // firstPosition + i. With 97 and the line p - 90, bar 2 stands above 9, bar 3 touches 10 and
    // bar 4 falls below 11, hence "4:Down". From 0 the line lies near -90 and nothing crosses.
    int64_t firstPosition;
    std::vector<LineSpec> lines;
    std::vector<std::string> found;
  } cases[] = {
      {"horizontal line, a close above it after one below", {9, 9, 11}, 0, {at10}, {"2:Up"}},
      {"a close that leaves the line after touching it", {9, 10, 11}, 0, {at10}, {"2:Up"}},
      {"end x equal to start x", {9, 9, 11}, 0, {{1, 10, 1, 12}}, {}},
      {"end x left of start x", {9, 9, 11}, 0, {{1, 10, 0, 10}}, {}},
      {"up at U - 20, then down at U - 5: the newest only", upThenDown, 0, {at10}, {"34:Down"}},
      {"100 bars: a crossing at bar 70 is found", Step(100, 70, 9, 11), 0, {at10}, {"70:Up"}},
      {"100 bars: one at bar 69 is not", Step(100, 69, 9, 11), 0, {at10}, {}},
      {"10 bars: a crossing between bars 0 and 1", Step(10, 1, 9, 11), 0, {at10}, {"1:Up"}},
      {"one bar", {11}, 0, {at10}, {}},
      {"on the line at the newest bar: the scan goes on", {11, 9, 10}, 0, {at10}, {"1:Down"}},
      // v(p) = p - 90: above 10 from position 101 on.
      {"bars at positions 97 to 101 of the whole series", Flat(5, 10), 97, {{100, 10, 101, 11}}, {"4:Down"}},
      {"the same bars read at their own indexes", Flat(5, 10), 0, {{100, 10, 101, 11}}, {}},
      {"one item per broken line, in list order", {9, 9, 11}, 0,
       {{0, 12, 1, 12}, {0, 10.5, 1, 10.5}, {0, 5, 1, 5}, {0, 10, 2, 10}}, {"2:Up", "2:Up"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Quorvant::Security series = SeriesOf(c.closes);
    Quorvant::TrendlineList lines;
    for (const LineSpec& l : c.lines) lines.push_back(MakeLine(l));
    lines.push_back(nullptr);  // an empty slot yields nothing
    // The report has to be an array before the call, as the breaks are appended to it.
    Json report = Json::array();
    Quorvant::TestTrendlineBreaks(series, lines, "Daily", 7, c.firstPosition, report);
    EXPECT_EQ(Found(report, series), c.found);
  }
}

TEST(TestTrendlineBreaksTest, ItemHoldsItsSixKeysInOrderAndAppends) {
  const Quorvant::Security series = SeriesOf({9, 11});
  // An element already present must stay in front, since the three periods of a security are
  // collected one after another in a single report.
  Json report = Json::array({"before"});
  Quorvant::TestTrendlineBreaks(series, {MakeLine({0, 10, 1, 10})}, "Weekly", 42, 0, report);
  EXPECT_EQ(report.dump(), R"(["before",{"symbol":"ABC","title":"Abc Ltd","date":20240320,)"
                           R"("period":"Weekly","break":"Up","securityid":42}])");
}

class TrendTriggersTest : public ScanTest::ScanFixture {
 protected:
  Json Analyse(int64_t id, const QString& symbol) {
    // The count is cleared before each call so that it speaks for this security alone.
    leftOut = 0;
    const Json item = Item(id, symbol);
    // The entry carries the symbol with its exchange, while the items of the report are expected
    // to show the plain one, "TEN" and not "EXA:TEN".
    return Quorvant::AnalyseSecurityTriggers(Sources(), {item, id, "EXA:" + symbol.toStdString()}, leftOut);
  }
  static std::vector<std::string> Periods(const Json& report) {
    std::vector<std::string> periods;
    for (const Json& item : report)
      periods.push_back(item["period"].get<std::string>() + " " + item["break"].get<std::string>() + " " +
                        std::to_string(item["date"].get<int64_t>()));
    return periods;
  }
  int64_t leftOut = 0;
};

TEST_F(TrendTriggersTest, FreshSecurityBreaksAHorizontalDailyLine) {
  std::vector<double> closes = Flat(10, 9);
  closes.back() = 11;
  AddSecurity(1, "TEN", Bars(closes));
  // Only a daily file is written, so the weekly and monthly closes, though present, have no line
  // to break.
  WriteDailyLines(1, R"([{"start":{"x":0,"y":10},"end":{"x":1,"y":10},"horizontal":true}])");
  EXPECT_EQ(Analyse(1, "TEN").dump(), R"([{"symbol":"TEN","title":"TEN Holdings","date":20240320,)"
                                      R"("period":"Daily","break":"Up","securityid":1}])");
  EXPECT_EQ(leftOut, 0);
}

TEST_F(TrendTriggersTest, GatesAndWhatTheLoadHolds) {
  const QByteArray at10 = ScanTest::Lines({ScanTest::Line(0, 10, 1, 10)});
  std::vector<double> lastUp = Flat(10, 9);
  lastUp.back() = 11;
  // 500 weekdays: the weekly closes cross 10 upward 25 weeks back, beyond the newest 100
  // records, and not since.
  const std::vector<double> longAgo = Step(500, 375, 9, 11);
  // Bar 450 is among the newest 100 records, bar 375 of `longAgo` is not. Its 25 weeks would still
  // fit the 30 bars of the break test, so only the limit on the records read keeps that crossing
  // out.
  const std::vector<double> withinTail = Step(500, 450, 9, 11);  // 10 weeks back
  auto repeat = Bars(Flat(100, 9));
  repeat.back().close = 11;
  // Record 69 is repeated directly after itself, which leaves the dates in order. The crossing on
  // the last bar must still be found with its own date.
  repeat.insert(repeat.end() - 30, repeat[repeat.size() - 31]);  // 99 bars in the newest 100
  struct Case {
    const char* name;
    std::vector<PriceRecord> bars;
    // An empty array means that no file is written for the period, whereas "[]" writes a file with
    // an empty list.
    QByteArray daily, weekly, monthly;
    std::vector<std::string> periods;
  } cases[] = {
      {"no trendline files", Bars(lastUp), {}, {}, {}, {}},
      {"empty trendline lists", Bars(lastUp), "[]", "[]", "[]", {}},
      {"newest bar 8 days old", Bars(lastUp, 20240312), at10, {}, {}, {"Daily Up 20240312"}},
      {"newest bar 9 days old", Bars(lastUp, 20240311), at10, {}, {}, {}},
      {"weekly lines only", Bars(lastUp), {}, at10, {}, {"Weekly Up 20240320"}},
      {"all three periods, daily first however dated", Bars(Step(60, 40, 9, 11)), at10, at10, at10,
       {"Daily Up 20240222", "Weekly Up 20240223", "Monthly Up 20240229"}},
      {"a weekly crossing older than the newest 100 records", Bars(longAgo), {}, at10, {}, {}},
      {"a weekly crossing among them", Bars(withinTail), {}, at10, {}, {"Weekly Up 20240112"}},
      {"a repeated date among the newest 100", repeat, at10, {}, {}, {"Daily Up 20240320"}},
  };
  int64_t id = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ++id;
    const QString symbol = QStringLiteral("G%1").arg(id);
    AddSecurity(id, symbol, c.bars);
    if (!c.daily.isEmpty()) WriteLines(id, ".tld", c.daily);
    if (!c.weekly.isEmpty()) WriteLines(id, ".tlw", c.weekly);
    if (!c.monthly.isEmpty()) WriteLines(id, ".tlm", c.monthly);
    const Json report = Analyse(id, symbol);
    // Checked on its own because a null report would also give no periods in the next comparison.
    EXPECT_TRUE(report.is_array());
    EXPECT_EQ(Periods(report), c.periods);
    // The items of a weekly or monthly break must carry the symbol and id of the security too, not
    // only those of the daily series.
    for (const Json& item : report) {
      EXPECT_EQ(item["symbol"], symbol.toStdString());
      EXPECT_EQ(item["securityid"], id);
    }
  }
}

TEST_F(TrendTriggersTest, NoBarsGivesNothingWhateverTheLines) {
  for (const auto& c : AddSecuritiesWithoutBars()) {
    SCOPED_TRACE(c.name);
    // Lines are present on purpose, so that the empty result can come only from the lack of bars.
    WriteDailyLines(c.id, ScanTest::Lines({ScanTest::Line(0, 10, 1, 10)}));
    EXPECT_EQ(Analyse(c.id, "NOB"), Json::array());
  }
}

// Only the newest records are needed for the break test, but the lines are stored by their
// position in the whole series. At bar 1495 the daily line stands at 11.25, below the close of 12.
// Read at index 95 of a 100-bar tail it would stand at 11 + 0.05 * (95 - 1490) = -58.75, far below
// the closes, and no break would be found.
TEST_F(TrendTriggersTest, BreakReportedWhereTheChartShowsTheCrossing) {
  // 1,500 weekday closes of 10, the last five 12 (from Thursday 14 March 2024). Lines drawn
  // through the chart's whole series: daily v(p) = 11 + 0.05 (p - 1490), crossed at bar
  // 1495; weekly v(w) = 10.5 + 0.1 (w - (W - 10)), crossed at week W - 2; monthly
  // v(m) = 10.6 + 0.1 (m - (M - 5)), crossed at month M - 1.
  std::vector<double> closes = Flat(1500, 10);
  for (size_t i = 1495; i < 1500; ++i) closes[i] = 12;
  const auto plain = Bars(closes);
  auto oldRepeat = plain;
  // A copy of record 299 goes in directly after it, so the file holds 1,501 records but still
  // 1,500 different dates.
  oldRepeat.insert(oldRepeat.begin() + 300, oldRepeat[299]);
  auto newRepeat = plain;
  // The same doubling, 40 records before the end and so inside the part that the scan reads.
  newRepeat.insert(newRepeat.end() - 40, newRepeat[newRepeat.size() - 41]);
  struct Case {
    const char* name;
    std::vector<PriceRecord> bars;
    QByteArray trailing;
  } cases[] = {
      {"1,500 records", plain, {}},
      {"a repeated date among the old records", oldRepeat, {}},
      {"a repeated date among the newest 100", newRepeat, {}},
      {"a trailing fragment", plain, QByteArray(17, 'x')},
  };
  int64_t id = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ++id;
    const QString symbol = QStringLiteral("C%1").arg(id);
    AddSecurity(id, symbol, c.bars);
    if (!c.trailing.isEmpty()) {
      // The file object is closed at the end of this block, so the extra bytes are on disk before
      // GetSecurity reads the file.
      QFile file(driver->PriceFilePath(id));
      ASSERT_TRUE(file.open(QIODevice::Append));
      file.write(c.trailing);
    }
    // The chart's series of each period and the drawing store's own files.
    const Quorvant::SecurityPtr chart = driver->GetSecurity(id, true, 0);
    // Neither a repeated date nor the fragment may add a bar to the chart. The line positions and
    // the index 1495 below rest on this count.
    ASSERT_EQ(chart->Close.size(), 1500u);
    const Quorvant::SecurityPtr weeks = chart->WeekData();
    const Quorvant::SecurityPtr months = chart->MonthData();
    // The weekly and monthly lines are placed from the end of their series, so the test does not
    // depend on how many weeks or months 1,500 days make.
    const auto w = static_cast<int64_t>(weeks->Close.size());
    const auto m = static_cast<int64_t>(months->Close.size());
    // The end points lie one past the last bar, which only sets the slope: (11.5 - 11) / 10 = 0.05
    // a day, 0.1 a week and 0.1 a month. At week W - 2 the line is at 11.3 and at month M - 1 at
    // 11.0, both under the close of 12 and above the earlier 10.
    ASSERT_TRUE(drawings->SaveTrendlines(chart.get(), {MakeLine({1490, 11, 1500, 11.5})},
                                         {MakeLine({w - 10, 10.5, w, 11.5})},
                                         {MakeLine({m - 5, 10.6, m, 11.1})}));
    const std::vector<std::string> expected = {
        "Daily Up " + std::to_string(chart->Date[1495]),
        "Weekly Up " + std::to_string(weeks->Date[static_cast<size_t>(w - 2)]),
        "Monthly Up " + std::to_string(months->Date[static_cast<size_t>(m - 1)])};
    // The expected dates are read from the chart's own series, so they are first held against
    // fixed dates; otherwise an error in those series could shift both sides alike.
    EXPECT_EQ(expected, (std::vector<std::string>{"Daily Up 20240314", "Weekly Up 20240315",
                                                  "Monthly Up 20240320"}));
    EXPECT_EQ(Periods(Analyse(id, symbol)), expected);
    EXPECT_EQ(leftOut, 0);
  }
}

class AnalyseTriggersTest : public TrendTriggersTest {
 protected:
  Quorvant::ScanResult Run(const Json& list) { return Quorvant::AnalyseTriggers(Sources(), host, list); }
  Quorvant::HeadlessScanHost host;
};

TEST_F(AnalyseTriggersTest, ItemsOfAllSecuritiesNewestDateFirstKeepingCollectionOrder) {
  const QByteArray at10 = ScanTest::Lines({ScanTest::Line(0, 10, 1, 10)});
  // 1: daily up on Friday 5 January 2024 and weekly up that day; 2: daily up on Sunday
  // 31 December 2023; 3: weekly up on 5 January 2024; 4: no line.
  AddSecurity(1, "ONE", Bars(Step(10, 9, 9, 11), 20240105));
  // The same line at 10 serves both periods, because the only close of 11 is the last bar and so
  // also the close of the last week.
  WriteLines(1, ".tld", at10);
  WriteLines(1, ".tlw", at10);
  // The records are written out by hand because this security needs a bar on a Sunday.
  AddSecurity(2, "TWO", {{20231229, 9, 10, 8, 9, 10000000}, {20231231, 11, 12, 10, 11, 10000000}});
  WriteLines(2, ".tld", at10);
  AddSecurity(3, "THR", Bars(Step(10, 9, 9, 11), 20240105));
  WriteLines(3, ".tlw", at10);
  AddSecurity(4, "FOR", Bars(Step(10, 9, 9, 11)));
  // With today at 8 January the bars of 5 January are 3 days old and the one of 31 December
  // exactly 8, the oldest the gate admits. The clock has to be set before the run.
  Platform::Clock::SetFixed(QDateTime(QDate(2024, 1, 8), QTime(10, 0)));
  // TWO stands first in the list but has the oldest break, so the result shows the sort by date.
  // The three items of 5 January keep the order in which they were collected, daily before weekly
  // and ONE before THR.
  const Json list = Json::array({Item(2, "TWO"), Item(1, "ONE"), Item(4, "FOR"), Item(3, "THR")});

  const Quorvant::ScanResult result = Run(list);

  std::vector<std::string> order;
  for (const Json& item : result.report)
    order.push_back(item["symbol"].get<std::string>() + " " + item["period"].get<std::string>() + " " +
                    std::to_string(item["date"].get<int64_t>()));
  EXPECT_EQ(order, (std::vector<std::string>{"ONE Daily 20240105", "ONE Weekly 20240105", "THR Weekly 20240105",
                                             "TWO Daily 20231231"}));
  EXPECT_EQ(host.Progress(), 4);
  // One pass for each of the four securities and one more.
  EXPECT_EQ(host.EventPasses(), 5);
  EXPECT_FALSE(result.stopped);
}

TEST_F(AnalyseTriggersTest, StopAfterTheThirdSecurity) {
  const QByteArray at10 = ScanTest::Lines({ScanTest::Line(0, 10, 1, 10)});
  Json list = Json::array();
  for (int64_t id = 1; id <= 5; ++id) {
    // Security k breaks on the k-th weekday back from today: the older first in the list.
    AddSecurity(id, QStringLiteral("S%1").arg(id), Bars(Step(10, 9, 9, 11), ScanTest::Weekdays(6 - id).front()));
    WriteDailyLines(id, at10);
    list.push_back(Item(id, QStringLiteral("S%1").arg(id)));
  }
  host.StopAfter(3);
  const Quorvant::ScanResult result = Run(list);
  std::vector<std::string> symbols;
  for (const Json& item : result.report) symbols.push_back(item["symbol"]);
  // A higher number has a later break date, so the sort turns the list order around; it is applied
  // to a stopped run as well.
  EXPECT_EQ(symbols, (std::vector<std::string>{"S3", "S2", "S1"}));
  EXPECT_EQ(host.Progress(), 2);
  EXPECT_EQ(host.Maximum(), 5);
  EXPECT_TRUE(result.stopped);
}

TEST_F(AnalyseTriggersTest, ASecurityThatCannotBeReadNeverEndsTheScan) {
  const QByteArray at10 = ScanTest::Lines({ScanTest::Line(0, 10, 1, 10)});
  const auto breaks = Bars(Step(10, 9, 9, 11));  // daily and weekly closes cross 10
  AddSecurity(1, "AAA", breaks);
  WriteDailyLines(1, at10);
  AddUnreadableSecurity(2, "BAD");
  // BAD gets a good line file, so only its unreadable prices can keep it out of the report.
  WriteDailyLines(2, at10);
  AddSecurity(3, "TLN", breaks);
  // A daily file that cannot be parsed costs only that file: the weekly lines written next are
  // still tested.
  WriteDailyLines(3, "not JSON [");
  WriteLines(3, ".tlw", at10);
  AddSecurity(4, "ITM", breaks);
  // The first item has no y and no end and is left out alone; the good line after it must still
  // give its daily break.
  WriteDailyLines(4, ScanTest::Lines({"{\"start\":{\"x\":1}}", ScanTest::Line(0, 10, 1, 10)}));
  const Json list = Json::array({Item(1, "AAA"), Item(2, "BAD"), Item(3, "TLN"), Item(4, "ITM"),
                                 Item(5, "GON"), Json("not an entry")});

  const Quorvant::ScanResult result = Run(list);

  std::vector<std::string> found;
  for (const Json& item : result.report)
    found.push_back(item["symbol"].get<std::string>() + " " + item["period"].get<std::string>());
  EXPECT_EQ(found, (std::vector<std::string>{"AAA Daily", "TLN Weekly", "ITM Daily"}));
  ExpectUnreadableAndNoEntrySkipped(result, host);
  EXPECT_EQ(result.drawingsLeftOut, 2);  // TLN's daily file, ITM's bad item
  EXPECT_EQ(host.Progress(), 6);
  EXPECT_TRUE((**ui).messages.empty());
}

TEST_F(AnalyseTriggersTest, EmptyListAndClearedFlag) {
  // These two closes would cross the line at 10 on the newest bar, so an empty report in the
  // second case shows that the security was not analysed.
  AddSecurity(1, "AAA", Bars({9, 11}));
  WriteDailyLines(1, ScanTest::Lines({ScanTest::Line(0, 10, 1, 10)}));
  struct Case {
    const char* name;
    Json list;
    bool analyzing;
    int64_t maximum, progress;
  } cases[] = {
      {"an empty list", Json::array(), true, 0, 0},
      {"the flag already cleared", Json::array({Item(1, "AAA")}), false, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new host, so that the counters of the previous case do not add to this one.
    host = Quorvant::HeadlessScanHost();
    // The run only goes on while this flag is set and does not set it itself, so a caller has to
    // do so before the start.
    Platform::AppState::Get().Analyzing = c.analyzing;
    const Quorvant::ScanResult result = Run(c.list);
    EXPECT_EQ(result.report, Json::array());
    // The maximum is set from the length of the list even when no security is analysed.
    EXPECT_EQ(host.Maximum(), c.maximum);
    EXPECT_EQ(host.Progress(), c.progress);
    // This single pass comes without any security being analysed; it is the one extra pass in the
    // counts of the other tests.
    EXPECT_EQ(host.EventPasses(), 1);
  }
}

}  // namespace
