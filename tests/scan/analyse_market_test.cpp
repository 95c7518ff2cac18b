// The Voderov Izavar market run: rows, their order, the close minimum, the progress and
// the stop flag through the headless host, and securities that cannot be read.
#include <gtest/gtest.h>

#include <QDirIterator>

#include <map>

#include "scan/voderov_izavar.h"
#include "scan_fixture.h"
#include "store/whole_file.h"

namespace {

using ScanTest::Bars;
using ScanTest::PriceRecord;
using ScanTest::Json;

// Three bars whose trend factor with the periods {2, 0, 0, 0} is 40 x (last / previous - 1):
// the base of a period p is p - 1 bars before the last.
std::vector<PriceRecord> WithTrendFactor(double previous, double last) {
  // Closes 8 and 9 give 40 x (9 / 8 - 1) = 5. Only the last two closes count, because period 2
  // puts the base one bar before the last.
  return Bars({previous, previous, last});
}

// Adds securities through the base fixture, runs the market scan over a list of them and hands
// back the result. The host is a member, so its state outlives a single Run; a test that checks
// its counters over several cases has to replace it first.
class AnalyseMarketTest : public ScanTest::ScanFixture {
 protected:
  // The trend periods stay at 2, 0, 0, 0 because WithTrendFactor is worked out for them.
  Quorvant::ScanResult Run(const Json& list, double closeMin = 1, double vcMin = 4000000) {
    return Quorvant::AnalyseMarket(Sources(), host, list, closeMin, vcMin, 2, 0, 0, 0, 200);
  }
  // Securities 1.. with these (previous, last) closes, listed in order.
  Json Market(const std::vector<std::pair<double, double>>& closes) {
    Json list = Json::array();
    for (size_t i = 0; i < closes.size(); ++i) {
      // Ids start at 1, so closes[3] becomes security 4 with the symbol S4.
      const auto id = static_cast<int64_t>(i + 1);
      const QString symbol = QStringLiteral("S%1").arg(id);
      AddSecurity(id, symbol, WithTrendFactor(closes[i].first, closes[i].second));
      list.push_back(Item(id, symbol));
    }
    return list;
  }
  static std::vector<double> TrendFactors(const Json& report) {
    std::vector<double> values;
    for (const auto& row : report) values.push_back(row["trendfactor"].get<double>());
    return values;
  }
  Quorvant::HeadlessScanHost host;
};

TEST_F(AnalyseMarketTest, RowHoldsTheEighteenKeysInOrder) {
  AddSecurity(1, "AAA", WithTrendFactor(8, 9));
  Json item = Item(1, "AAA");
  const Json report = Run(Json::array({item})).report;
  // Comparing the dumped text checks key order and number type as well as values: close is the
  // integer 9, trendfactor the float 5.0. From closes 8 and 9, persday is (9 / 8 - 1) x 100 =
  // 12.5.
  EXPECT_EQ(report.dump(),
            R"([{"symbol":"EXA:AAA","title":"AAA Holdings","securityid":1,"close":9,)"
            R"("volumeclose":90000000,"persday":12.5,"persweek":0.0,"trendfactor":5.0,"ema8":0,)"
            R"("dtrends":0,"hlstatus":"H","rqc1":0.0,"rqc1signal":"-","rqc2":0.0,"rqc2signal":"-",)"
            R"("frdivergence":"","frmabreak":0,"macdbreak":0}])");
}

TEST_F(AnalyseMarketTest, RowsSortedByTrendFactorGreatestFirstKeepingListOrder) {
  // Trend factors 5, -3, 20, then 12.5, 12.5 and 13.
  const Json list = Market({{8, 9}, {40, 37}, {2, 3}, {16, 21}, {32, 42}, {40, 53}});
  const Json report = Run(list).report;
  EXPECT_EQ(TrendFactors(report), (std::vector<double>{20, 13, 12.5, 12.5, 5, -3}));
  // S4 (16 to 21) and S5 (32 to 42) both rise by the ratio 1.3125 and so tie at 12.5; the one
  // listed first must stay first.
  EXPECT_EQ(report[2]["symbol"], "EXA:S4");
  EXPECT_EQ(report[3]["symbol"], "EXA:S5");
}

TEST_F(AnalyseMarketTest, KeptRowsComeOutInTrendFactorOrder) {
  const Json report = Run(Market({{8, 9}, {40, 37}, {2, 3}})).report;
  EXPECT_EQ(TrendFactors(report), (std::vector<double>{20, 5, -3}));
}

TEST_F(AnalyseMarketTest, CloseMinimumAndTurnoverMinimumAsTheRunHandsThemOn) {
  // AAA closes at 5, BBB at 0.75 on a volume of 100, and CCC at 4. A close minimum of 5 therefore
  // keeps AAA alone, and 1 drops only BBB. With 4000000.9 cut to 4000000, CCC's turnover equals
  // the minimum and passes; uncut, it would fail.
  AddSecurity(1, "AAA", Bars({5, 5}));
  AddSecurity(2, "BBB", Bars({0.75, 0.75}, ScanTest::kToday, 100));
  AddSecurity(3, "CCC", Bars({4}, ScanTest::kToday, 1000000));  // turnover exactly 4,000,000
  const Json list = Json::array({Item(1, "AAA"), Item(2, "BBB"), Item(3, "CCC")});
  struct Case {
    const char* name;
    double closeMin, vcMin;
    std::vector<std::string> symbols;
  } cases[] = {
      {"close equal to the minimum", 5, 0, {"EXA:AAA"}},
      {"minimum 1 leaves a close of 0 out", 1, 0, {"EXA:AAA", "EXA:CCC"}},
      {"4000000.9 reaches the analysis as 4000000", 0, 4000000.9, {"EXA:AAA", "EXA:CCC"}},
      {"a negative turnover minimum counts as 0", 0, -1, {"EXA:AAA", "EXA:BBB", "EXA:CCC"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> symbols;
    // The range refers to a member of the temporary result, which keeps that whole result alive
    // until the loop ends.
    for (const auto& row : Run(list, c.closeMin, c.vcMin).report) symbols.push_back(row["symbol"]);
    EXPECT_EQ(symbols, c.symbols);
  }
}

TEST_F(AnalyseMarketTest, ListItemGivesSymbolTitleAndIdAndIsNotDeduplicated) {
  AddSecurity(7, "ABC", Bars({5, 5}));
  Json item = Json::object();
  item["exchangesymbol"] = "XYZ";
  item["securitysymbol"] = "ABC";
  item["securityname"] = "Abc Corp";
  item["securityid"] = 7;
  // The same item goes in twice and must give two identical rows. Its id 7 differs from its place
  // in the list, so an id taken from the position would show.
  const Json report = Run(Json::array({item, item})).report;
  ASSERT_EQ(report.size(), 2u);
  EXPECT_EQ(report[0]["symbol"], "XYZ:ABC");
  EXPECT_EQ(report[0]["title"], "Abc Corp");
  EXPECT_EQ(report[0]["securityid"], 7);
  EXPECT_EQ(report[0].dump(), report[1].dump());
}

TEST_F(AnalyseMarketTest, ProgressAndEventPasses) {
  const Json list = Market({{8, 9}, {40, 37}, {2, 3}});
  struct Case {
    const char* name;
    Json list;
    bool analyzing;
    int64_t maximum, progress, passes;
    size_t rows;
  } cases[] = {
      {"an empty list", Json::array(), true, 0, 0, 1, 0},
      {"three securities", list, true, 3, 3, 4, 3},
      {"the flag already cleared", list, false, 3, 0, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh host starts the counts again for this case. The Analyzing flag is shared application
    // state and has to be set before the run, which reads it.
    host = Quorvant::HeadlessScanHost();
    Platform::AppState::Get().Analyzing = c.analyzing;
    const Quorvant::ScanResult result = Run(c.list);
    EXPECT_EQ(host.Maximum(), c.maximum);
    EXPECT_EQ(host.Progress(), c.progress);
    // A full run makes one pass per security and one more, so three securities give 4 and an empty
    // list gives 1. With the flag cleared beforehand that single pass remains, and the maximum
    // still shows the list's length.
    EXPECT_EQ(host.EventPasses(), c.passes);
    EXPECT_EQ(result.report.size(), c.rows);
    EXPECT_EQ(result.stopped, !c.analyzing);
    EXPECT_TRUE(result.report.is_array());
  }
}

TEST_F(AnalyseMarketTest, StopInTheEventPassAfterTheThirdSecurity) {
  // Ten securities; the first three have trend factors 5, -3 and 20.
  const Json list = Market({{8, 9}, {40, 37}, {2, 3}, {2, 4}, {2, 5}, {2, 6}, {2, 7}, {2, 8}, {2, 9}, {2, 10}});
  // The later securities have trend factors from 40 to 160, so a row from one of them would sort
  // to the front of the report. The third security keeps its row, but progress stays at 2.
  host.StopAfter(3);
  const Quorvant::ScanResult result = Run(list);
  EXPECT_EQ(TrendFactors(result.report), (std::vector<double>{20, 5, -3}));
  EXPECT_EQ(host.Progress(), 2);
  EXPECT_EQ(host.Maximum(), 10);
  EXPECT_TRUE(result.stopped);
  EXPECT_FALSE(Platform::AppState::Get().Analyzing);
}

// Every file under the data folder with its bytes.
std::map<QString, QByteArray> FilesOnDisk() {
  std::map<QString, QByteArray> files;
  QDirIterator it(Platform::ProductFolder().path(), QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    QFile file(path);
    // A folder cannot be opened as a file, so it gets a marker instead of bytes; a folder added or
    // removed then shows up in the comparison too.
    files[path] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<folder>");
  }
  return files;
}

TEST_F(AnalyseMarketTest, ASecurityThatCannotBeReadNeverEndsTheScan) {
  // A level line at 10.5 from bar 0 to bar 1, which closes of 10 and 11 cross: one break, counted
  // as 1 in dtrends.
  const QByteArray breaks = ScanTest::Line(0, 10.5, 1, 10.5);
  AddSecurity(1, "AAA", Bars({10, 11}));
  AddUnreadableSecurity(2, "BAD");
  AddSecurity(3, "TLN", Bars({10, 11}));
  WriteDailyLines(3, "not JSON [");
  AddSecurity(4, "ITM", Bars({10, 11}));
  WriteDailyLines(4, ScanTest::Lines({breaks, "{\"start\":{\"x\":1}}"}));
  const Json list = Json::array({Item(1, "AAA"), Item(2, "BAD"), Item(3, "TLN"), Item(4, "ITM"),
                                 Item(5, "GON"), Json("not an entry")});
  // Taken after the setup has written its files, so a difference later can only come from the run.
  const auto before = FilesOnDisk();

  const Quorvant::ScanResult result = Run(list);

  std::map<std::string, int64_t> dtrends;
  for (const auto& row : result.report) dtrends[row["symbol"]] = row["dtrends"];
  // A bad drawing file costs a security its lines, not its row: TLN stays with 0, and ITM still
  // counts its one good line. BAD, GON, which was not added, and the entry that is no object give
  // no row.
  EXPECT_EQ(dtrends, (std::map<std::string, int64_t>{{"EXA:AAA", 0}, {"EXA:TLN", 0}, {"EXA:ITM", 1}}));
  ExpectUnreadableAndNoEntrySkipped(result, host);
  EXPECT_EQ(result.drawingsLeftOut, 2);  // TLN's file, ITM's bad item
  // Progress counts the skipped entries as well, so it reaches the list's full length.
  EXPECT_EQ(host.Progress(), 6);
  EXPECT_EQ(FilesOnDisk(), before);
  EXPECT_TRUE((**ui).messages.empty());
}

TEST_F(AnalyseMarketTest, ADrawingFileSavedDuringTheRunIsReadOldOrNewNeverHalf) {
  // Each security's daily file holds one breaking line, then two, saved again and again
  // in the event passes while the workers read.
  const QByteArray breaks = ScanTest::Line(0, 10.5, 1, 10.5);
  const QByteArray one = ScanTest::Lines({breaks});
  const QByteArray two = ScanTest::Lines({breaks, breaks});
  constexpr int kSecurities = 40;
  Json list = Json::array();
  for (int id = 1; id <= kSecurities; ++id) {
    const QString symbol = QStringLiteral("S%1").arg(id);
    AddSecurity(id, symbol, Bars({10, 11}));
    WriteDailyLines(id, one);
    list.push_back(Item(id, symbol));
  }
  const QDir lines = Platform::ProductSubfolder("tlines");
  host.OnEvents([&](int64_t pass) {
    for (int64_t k = 0; k < 4; ++k) {
      // Each pass rewrites four neighbouring files: pass 3 takes ids 13 to 16, and pass 10 wraps
      // round to 1 to 4. Ten passes in a row reach all 40.
      const int64_t id = (pass * 4 + k) % kSecurities + 1;
      // A failed assertion here leaves only the lambda; the run goes on and the test is still
      // marked as failed.
      ASSERT_TRUE(Quorvant::WholeFile::Write(lines.filePath(QString::number(id) + ".tld"), pass % 2 ? one : two));
    }
  });
  const Quorvant::ScanResult result = Run(list);
  ASSERT_EQ(result.report.size(), static_cast<size_t>(kSecurities));
  for (const auto& row : result.report) {
    const int64_t dtrends = row["dtrends"];
    // Timing decides which version a worker meets, so both counts are right. A half-read file
    // would show as another count or as a drawing left out.
    EXPECT_TRUE(dtrends == 1 || dtrends == 2) << row["symbol"] << " " << dtrends;
  }
  EXPECT_EQ(result.drawingsLeftOut, 0);
}

// 16777217 is 2^24 + 1, which a float cannot hold, so it is already 16777216 before the call. NaN
// and the infinities become 0.0, since JSON has no number for them.
TEST(ReportFloatTest, ShortestSinglePrecisionForm) {
  struct Case {
    float value;
    const char* text;
  } cases[] = {
      {12.3f, "12.3"},       {0.1f, "0.1"},     {-3.0f, "-3.0"},   {20.0f, "20.0"},
      {1e-7f, "1e-07"},      {3.4028235e38f, "3.4028235e+38"},
      {16777217.0f, "16777216.0"},
      {std::numeric_limits<float>::quiet_NaN(), "0.0"},
      {std::numeric_limits<float>::infinity(), "0.0"},
      {-std::numeric_limits<float>::infinity(), "0.0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Widened directly to double, 12.3f would print as 12.300000190734863; the returned value has
    // to print as the short form.
    EXPECT_EQ(Json(Quorvant::ReportFloat(c.value)).dump(), c.text);
  }
}

TEST(SortRowsDescendingTest, StableGreatestFirst) {
  Json rows = Json::parse(R"([{"k":1,"n":"a"},{"k":3,"n":"b"},{"n":"none"},{"k":3,"n":"c"},{"k":-2,"n":"d"},{"k":"7","n":"text"}])");
  Quorvant::SortRowsDescending(rows, "k");
  std::string order;
  for (const auto& row : rows) order += row["n"].get<std::string>() + " ";
  // Rows b and c tie at 3 and keep their order. A missing key or a text value ranks below every
  // number, even -2, so "7" is not read as 7; those two rows also keep their order.
  EXPECT_EQ(order, "b c a d none text ");
}

}  // namespace
