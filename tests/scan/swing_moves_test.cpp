// The Swing Moves engine: the legs of a zig-zag and their means, one security's gates and
// what each way out writes, and the market run's rows, order, progress and securities
// that cannot be read.
#include <gtest/gtest.h>

#include <cmath>

#include "core/zig_zag.h"
#include "scan/swing_moves.h"
#include "scan_fixture.h"

namespace {

using Quorvant::SwingFigures;
using Quorvant::SwingMeans;
using ScanTest::Bars;
using ScanTest::Json;
using ScanTest::PriceRecord;

constexpr double NV = Quorvant::NoValue;

// A zig-zag of `count` bars with these pivots (bar, value) and NoValue elsewhere.
Quorvant::Series ZigZagOf(size_t count, const std::vector<std::pair<size_t, double>>& pivots) {
  // Bars without a pivot keep NoValue. Each pivot's bar must be below `count`, because this write
  // is not range-checked.
  Quorvant::Series zz(count, NV);
  for (const auto& [bar, value] : pivots) zz[bar] = value;
  return zz;
}

// The pivots of the worked example: troughs and peaks at the even bars, the last bar 16.
const std::vector<std::pair<size_t, double>> kWorkedPivots = {
    {0, 10}, {2, 12}, {4, 11}, {6, 13}, {8, 12}, {10, 12.5}, {12, 11.5}, {14, 12.6}, {16, 12.1}};

// Daily highs and lows whose 4 % zig-zag has exactly those pivots: each bar between two
// pivots stays inside the running leg, the last bar falls 3.97 % from the last peak.
std::vector<PriceRecord> WorkedExampleBars(double scale = 1, uint64_t volume = 1000000) {
  // The columns are high, then low. The peaks at bars 2, 6, 10 and 14 come from the high column,
  // the troughs at 0, 4, 8 and 12 and the last bar's 12.1 from the low column. The smallest
  // finished leg, 12 to 12.5, is 4.17 %, just over the 4 % threshold, so a small edit here can
  // remove a pivot.
  const double highLow[17][2] = {{10.1, 10},   {10.2, 10.05}, {12, 11.8},    {11.9, 11.6}, {11.3, 11},
                                 {11.4, 11.2}, {13, 12.5},    {12.9, 12.6},  {12.4, 12},   {12.3, 12.1},
                                 {12.5, 12.2}, {12.4, 12.1},  {11.9, 11.5},  {11.9, 11.6}, {12.6, 12.2},
                                 {12.5, 12.2}, {12.5, 12.1}};
  const auto days = ScanTest::Weekdays(17);
  std::vector<PriceRecord> bars;
  for (size_t i = 0; i < 17; ++i) {
    // One factor for highs and lows leaves the percentage of each leg unchanged.
    const double high = highLow[i][0] * scale, low = highLow[i][1] * scale;
    // The order is date, open, high, low, close, volume. The close is the middle of the bar, so
    // the last one is (12.5 + 12.1) / 2 = 12.3.
    bars.push_back({days[i], low, high, low, (high + low) / 2, volume});
  }
  return bars;
}

// Dividing the rounded whole number by 10000 gives the same double as a four-decimal literal, so
// the tests can compare with EXPECT_EQ: 11.17424 becomes 111742, then 11.1742.
double Rounded4(double x) { return std::round(x * 10000) / 10000; }

// A leg takes its side from its starting pivot against the pivot two before it: higher is bull,
// lower is bear. In the worked example the peak 12.5 lies below the earlier peak 13, so the fall
// to 11.5 is a bear-down leg of -8 %. The first two legs have no pivot two before their start, so
// counting begins at the third.
TEST(SwingMeansTest, LegsFromTheThirdToTheOneBeforeTheLast) {
  // The worked example without the pivot at 14: a new high on the last bar moved it there.
  auto lastExtreme = kWorkedPivots;
  // The erase takes out bar 14 and leaves bar 16 as the last pivot, which the next line then
  // overwrites.
  lastExtreme.erase(lastExtreme.end() - 2);
  lastExtreme.back() = {16, 12.9};
  struct Case {
    const char* name;
    Quorvant::Series zz;
    // The values stand in the order bullup, bulldown, bearup, beardown. A kind without a counted
    // leg is expected as 0, not NoValue.
    SwingMeans means;
  } cases[] = {
      {"the worked example", ZigZagOf(17, kWorkedPivots),
       {((13.0 - 11) / 11 * 100 + (12.5 - 12) / 12 * 100) / 2, (12.0 - 13) / 13 * 100,
        (12.6 - 11.5) / 11.5 * 100, (11.5 - 12.5) / 12.5 * 100}},
      {"a new extreme on the last bar: the leg ending there is not counted", ZigZagOf(17, lastExtreme),
       {((13.0 - 11) / 11 * 100 + (12.5 - 12) / 12 * 100) / 2, (12.0 - 13) / 13 * 100, 0,
        (11.5 - 12.5) / 12.5 * 100}},
      {"four pivots, the last bar counted", ZigZagOf(10, {{0, 10}, {3, 12}, {6, 11}, {9, 11.5}}), {0, 0, 0, 0}},
      {"five pivots: one leg", ZigZagOf(9, {{0, 10}, {2, 12}, {4, 11}, {6, 13}, {8, 12.5}}),
       {(13.0 - 11) / 11 * 100, 0, 0, 0}},
      {"a starting trough equal to the one before is bull",
       ZigZagOf(9, {{0, 10}, {2, 12}, {4, 10}, {6, 11}, {8, 10.5}}), {10, 0, 0, 0}},
      {"equal pivots make an up leg of 0 %",
       ZigZagOf(13, {{0, 10}, {2, 12}, {4, 11}, {6, 11}, {8, 12}, {10, 14}, {12, 13}}),
       {(0 + (14.0 - 12) / 12 * 100) / 2, 0, (12.0 - 11) / 11 * 100, 0}},
      {"a leg from a pivot at 0 is left out, the next one counted",
       ZigZagOf(11, {{0, 1}, {2, 2}, {4, 0}, {6, 3}, {8, 2}, {10, 2.5}}), {0, (2.0 - 3) / 3 * 100, 0, 0}},
      {"no first leg: only the last bar valued", ZigZagOf(6, {{5, 9}}), {0, 0, 0, 0}},
      {"one bar", ZigZagOf(1, {{0, 9}}), {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const SwingMeans m = Quorvant::SwingMeansOf(c.zz);
    // The expected means are computed here in their own order of operations, so a difference of a
    // few units in the last place is allowed.
    EXPECT_DOUBLE_EQ(m.bullup, c.means.bullup);
    EXPECT_DOUBLE_EQ(m.bulldown, c.means.bulldown);
    EXPECT_DOUBLE_EQ(m.bearup, c.means.bearup);
    EXPECT_DOUBLE_EQ(m.beardown, c.means.beardown);
  }
}

// Figures no call writes, to see which ones a call wrote.
SwingFigures Untouched() { return {77, 77, {7, 7, 7, 7}}; }

class SwingMovesTest : public ScanTest::ScanFixture {
 protected:
  // The defaults suit WorkedExampleBars: its pivots are made for 4 %, and its last turnover of
  // 12.3 million passes the minimum of 4 million.
  bool Analyse(int64_t id, SwingFigures& f, double vcMin = 4000000, double percent = 4) {
    return Quorvant::AnalyseSecuritySwings(Sources(), id, vcMin, percent, f);
  }
};

TEST_F(SwingMovesTest, WorkedExampleThroughTheLibraryZigZag) {
  const auto bars = WorkedExampleBars();
  AddSecurity(1, "WEX", bars);
  const auto loaded = driver->GetSecurity(1, true, 0);
  // This ties the hand-written pivots of SwingMeansTest to real highs and lows. Comparing the
  // whole series also proves that no other bar holds a pivot.
  EXPECT_EQ(Quorvant::ZigZag(loaded->High, loaded->Low, 4, false), ZigZagOf(17, kWorkedPivots));

  SwingFigures f = Untouched();
  ASSERT_TRUE(Analyse(1, f));
  // Exact equality holds because WorkedExampleBars computes the close with the same expression.
  EXPECT_EQ(f.close, (12.5 + 12.1) / 2);
  EXPECT_EQ(f.volumeclose, (12.5 + 12.1) / 2 * 1000000);
  // The mean of the two bull-up legs: 11 to 13 is 18.1818 % and 12 to 12.5 is 4.1667 %, together
  // 22.3485, halved 11.1742.
  EXPECT_EQ(Rounded4(f.means.bullup), 11.1742);
  EXPECT_EQ(Rounded4(f.means.bulldown), -7.6923);
  EXPECT_EQ(Rounded4(f.means.bearup), 9.5652);
  EXPECT_EQ(Rounded4(f.means.beardown), -8);
}

// The newest turnover passes when it equals the minimum, the one before only when it is greater.
// With 1,000,000 shares and a minimum of 4,000,000, closes of 4 then 3 fail, while 5 then 3 pass
// on the earlier 5,000,000. In both cases the figures written are those of the newest bar, 3 and
// 3,000,000.
TEST_F(SwingMovesTest, GatesAndWhatEachWayOutWrites) {
  // CloseOnly is the way out through a failed gate: close and volumeclose are already written, the
  // means still hold the 7 of Untouched. All also overwrites the means.
  enum Writes { CloseOnly, All };
  struct Case {
    const char* name;
    std::vector<PriceRecord> bars;
    double vcMin;
    bool result;
    Writes writes;
    double close, volumeclose;
  } cases[] = {
      {"one bar: the bar before counts as 0", Bars({5}), 4000000, true, All, 5, 50000000},
      {"newest bar 8 days old", Bars({5, 5}, 20240312), 4000000, true, All, 5, 50000000},
      {"newest bar 9 days old", Bars({5, 5}, 20240311), 4000000, false, CloseOnly, 5, 50000000},
      {"turnover equal to the minimum", Bars({4}, ScanTest::kToday, 1000000), 4000000, true, All, 4, 4000000},
      {"below it, the bar before equal to it", Bars({4, 3}, ScanTest::kToday, 1000000), 4000000, false, CloseOnly,
       3, 3000000},
      {"below it, the bar before above it", Bars({5, 3}, ScanTest::kToday, 1000000), 4000000, true, All, 3,
       3000000},
      {"a close below 1 is not truncated", Bars({0.5}, ScanTest::kToday, 9000000), 4000000, true, All, 0.5,
       4500000},
      {"a fractional minimum is not truncated", Bars({4, 4}, ScanTest::kToday, 1000000), 4000000.5, false,
       CloseOnly, 4, 4000000},
      {"a negative minimum passes a turnover of 0", Bars({3, 3}, ScanTest::kToday, 0), -1, true, All, 3, 0},
  };
  int64_t id = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ++id;
    // A new id for each case keeps one case's bars out of the next.
    AddSecurity(id, QStringLiteral("G%1").arg(id), c.bars);
    SwingFigures f = Untouched();
    EXPECT_EQ(Analyse(id, f, c.vcMin), c.result);
    EXPECT_EQ(f.close, c.close);
    EXPECT_EQ(f.volumeclose, c.volumeclose);
    const double mean = c.writes == All ? 0 : 7;  // no leg in so few bars
    EXPECT_EQ(f.means.bullup, mean);
    EXPECT_EQ(f.means.beardown, mean);
  }
  // Id 50 lies clear of the ids the loop has used. For a single security the failed read reaches
  // the caller as an exception; the market run has to catch it.
  AddUnreadableSecurity(50, "BAD");
  SwingFigures f = Untouched();
  EXPECT_THROW(Analyse(50, f), std::runtime_error);
}

TEST_F(SwingMovesTest, NoBarsWritesNothing) {
  for (const auto& c : AddSecuritiesWithoutBars()) {
    SCOPED_TRACE(c.name);
    SwingFigures f = Untouched();
    // The result is false as with a failed gate, but here even close and volumeclose keep their
    // 77, so a caller must not read them after a false result without knowing that there were
    // bars.
    EXPECT_FALSE(Analyse(c.id, f));
    EXPECT_EQ(f.close, 77);
    EXPECT_EQ(f.volumeclose, 77);
    EXPECT_EQ(f.means.bullup, 7);
  }
}

class AnalyseMarketSwingsTest : public SwingMovesTest {
 protected:
  // The zig-zag threshold is fixed at 4 %, the one WorkedExampleBars is made for.
  Quorvant::ScanResult Run(const Json& list, double closeMin = 1, double vcMin = 4000000) {
    return Quorvant::AnalyseMarketSwings(Sources(), host, list, closeMin, vcMin, 4);
  }
  static std::vector<std::string> Symbols(const Json& report) {
    std::vector<std::string> symbols;
    for (const Json& row : report) symbols.push_back(row["symbol"]);
    return symbols;
  }
  // A member, so that a test can set a stop before Run and read the counters after it.
  Quorvant::HeadlessScanHost host;
};

TEST_F(AnalyseMarketSwingsTest, RowHoldsTheNineKeysInOrder) {
  AddSecurity(1, "AAA", Bars({5.25, 5.5}));
  // Comparing the dumped text fixes the key order and the number types as well: the id prints as
  // an integer, the turnover 5.5 * 10,000,000 as 55000000.0.
  EXPECT_EQ(Run(Json::array({Item(1, "AAA")})).report.dump(),
            R"([{"symbol":"EXA:AAA","title":"AAA Holdings","securityid":1,"close":5.5,)"
            R"("volumeclose":55000000.0,"bullup":0.0,"bulldown":0.0,"bearup":0.0,"beardown":0.0}])");
}

TEST_F(AnalyseMarketSwingsTest, RowsByBullUpGreatestFirstKeepingListOrder) {
  AddSecurity(1, "FLA", Bars({5, 5}));
  AddSecurity(2, "WEX", WorkedExampleBars());
  AddSecurity(3, "FLB", Bars({6, 6}));
  // Doubling is exact in binary floating point, so WEX and WEY have the very same bullup and only
  // their list order separates them. FLA and FLB tie at 0 in the same way.
  AddSecurity(4, "WEY", WorkedExampleBars(2));  // the same swings at twice the prices
  Json list = Json::array({Item(1, "FLA"), Item(2, "WEX"), Item(3, "FLB"), Item(4, "WEY")});
  const Json report = Run(list).report;
  EXPECT_EQ(Symbols(report), (std::vector<std::string>{"EXA:WEX", "EXA:WEY", "EXA:FLA", "EXA:FLB"}));
  EXPECT_EQ(Rounded4(report[0]["bullup"].get<double>()), 11.1742);
  EXPECT_EQ(Rounded4(report[1]["bearup"].get<double>()), 9.5652);
}

TEST_F(AnalyseMarketSwingsTest, CloseMinimumAndListEntries) {
  AddSecurity(1, "AAA", Bars({5, 5}));
  AddSecurity(2, "BBB", Bars({4.75, 4.75}));
  // A second entry for security 1 with another exchange and no name. The row takes its symbol from
  // the entry, so the same bars appear once as EXA:AAA and once as XYZ:AAA.
  Json bare = Json::object();
  bare["exchangesymbol"] = "XYZ";
  bare["securitysymbol"] = "AAA";
  bare["securityid"] = 1;
  const Json list = Json::array({Item(1, "AAA"), Item(2, "BBB"), bare});
  struct Case {
    const char* name;
    // Each comparison with NaN is false, so the gate has to ask whether the close reaches the
    // minimum. Asking whether it lies below would let each security in under a NaN minimum.
    double closeMin;
    std::vector<std::string> symbols;
  } cases[] = {
      {"a close equal to the minimum enters", 5, {"EXA:AAA", "XYZ:AAA"}},
      {"a close below 1 is not truncated", 4.75, {"EXA:AAA", "EXA:BBB", "XYZ:AAA"}},
      {"a NaN minimum admits none", std::nan(""), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Symbols(Run(list, c.closeMin).report), c.symbols);
  }
  const Json report = Run(list).report;
  // An assertion that ends the test, because reading element 2 of a shorter const array is
  // undefined.
  ASSERT_EQ(report.size(), 3u);
  EXPECT_EQ(report[2]["title"], "");  // no "securityname"
  EXPECT_EQ(report[2]["securityid"], 1);
}

TEST_F(AnalyseMarketSwingsTest, StopAfterTheThirdSecurity) {
  Json list = Json::array();
  for (int64_t id = 1; id <= 6; ++id) {
    AddSecurity(id, QStringLiteral("S%1").arg(id), id == 2 ? WorkedExampleBars() : Bars({5, 5}));
    list.push_back(Item(id, QStringLiteral("S%1").arg(id)));
  }
  // The rows of the three finished securities are kept and still sorted, so S2 with its swings
  // comes before S1.
  host.StopAfter(3);
  const Quorvant::ScanResult result = Run(list);
  EXPECT_EQ(Symbols(result.report), (std::vector<std::string>{"EXA:S2", "EXA:S1", "EXA:S3"}));
  // The progress stays at 2 although three securities were analysed, as the stop comes before the
  // third is counted. The event passes are one for each of the three and one more: 4.
  EXPECT_EQ(host.Progress(), 2);
  EXPECT_EQ(host.Maximum(), 6);
  EXPECT_EQ(host.EventPasses(), 4);
  EXPECT_TRUE(result.stopped);
}

TEST_F(AnalyseMarketSwingsTest, ASecurityThatCannotBeReadNeverEndsTheScan) {
  AddSecurity(1, "AAA", Bars({5, 5}));
  AddUnreadableSecurity(2, "BAD");
  AddSecurity(3, "CCC", Bars({6, 6}));
  const Json list = Json::array({Item(1, "AAA"), Item(2, "BAD"), Item(5, "GON"), Json("not an entry"),
                                 Item(3, "CCC")});
  const Quorvant::ScanResult result = Run(list);
  EXPECT_EQ(Symbols(result.report), (std::vector<std::string>{"EXA:AAA", "EXA:CCC"}));
  ExpectUnreadableAndNoEntrySkipped(result, host);
  // Entries that are skipped count towards the progress too, so it reaches the length of the list.
  EXPECT_EQ(host.Progress(), 5);
  // An unreadable security must not raise a message for the user in the middle of a scan.
  EXPECT_TRUE((**ui).messages.empty());
}

}  // namespace
