// One security through the Voderov Izavar analysis: the load, the frame and its gates,
// which readings each way out writes, and the trendlines in the whole series' positions.
#include <gtest/gtest.h>

#include <QTimeZone>

#include "scan/voderov_izavar.h"
#include "scan_fixture.h"

namespace {

using Quorvant::ExpertReadings;
using ScanTest::Bars;
using ScanTest::PriceRecord;
using ScanTest::Flat;

// Readings no step writes, to see which ones a call wrote.
ExpertReadings Untouched() {
  // Each value differs from what an accepted single bar writes (0, "-" or an empty text), so a
  // reading still holding it was not written. 7.5 is exact in float and double, so EXPECT_EQ needs
  // no tolerance.
  ExpertReadings r;
  r.close = 77;
  r.volumeclose = 77;
  r.persday = r.persweek = r.trendfactor = 7.5f;
  r.ema8 = r.dtrends = r.frmabreak = r.macdbreak = 7;
  r.hlstatus = r.rqc1signal = r.rqc2signal = r.frdivergence = "x";
  r.rqc1 = r.rqc2 = 7.5;
  return r;
}

// Every reading but close and volumeclose as Untouched() left it.
void ExpectStepsUntouched(const ExpertReadings& r) {
  // A reading added to ExpertReadings has to be set in Untouched() and compared here, or a gate
  // that wrote it would go unnoticed.
  const ExpertReadings u = Untouched();
  EXPECT_EQ(r.persday, u.persday);
  EXPECT_EQ(r.persweek, u.persweek);
  EXPECT_EQ(r.trendfactor, u.trendfactor);
  EXPECT_EQ(r.ema8, u.ema8);
  EXPECT_EQ(r.dtrends, u.dtrends);
  EXPECT_EQ(r.hlstatus, u.hlstatus);
  EXPECT_EQ(r.rqc1, u.rqc1);
  EXPECT_EQ(r.rqc1signal, u.rqc1signal);
  EXPECT_EQ(r.rqc2, u.rqc2);
  EXPECT_EQ(r.rqc2signal, u.rqc2signal);
  EXPECT_EQ(r.frdivergence, u.frdivergence);
  EXPECT_EQ(r.frmabreak, u.frmabreak);
  EXPECT_EQ(r.macdbreak, u.macdbreak);
}

class AnalyseSecurityTest : public ScanTest::ScanFixture {
 protected:
  // Runs one security over the fixture's sources. A turnover below vcMin is turned away, so a test
  // of another rule needs bars that clear it or a vcMin of 0.
  bool Analyse(int64_t id, ExpertReadings& r, uint64_t vcMin = 4000000,
               Quorvant::TrendFactorPeriods periods = {110, 220, 440, 880}) {
    // Cleared before every call, so in a loop of cases the count belongs to the latest security
    // alone.
    leftOut = 0;
    return Quorvant::AnalyseSecurity(Sources(), id, {vcMin, periods, 200}, r, leftOut);
  }
  int64_t leftOut = 0;
};

TEST_F(AnalyseSecurityTest, NoBarsOrNoCatalogueRowWritesNothing) {
  for (const auto& c : AddSecuritiesWithoutBars()) {
    SCOPED_TRACE(c.name);
    ExpertReadings r = Untouched();
    EXPECT_FALSE(Analyse(c.id, r));
    EXPECT_EQ(r.close, 77);
    EXPECT_EQ(r.volumeclose, 77u);
    ExpectStepsUntouched(r);
  }
}

TEST_F(AnalyseSecurityTest, PriceFileThatCannotBeReadThrows) {
  AddUnreadableSecurity(1, "BAD");
  ExpertReadings r = Untouched();
  // An unreadable file is told apart from a missing one or an empty one: the call throws instead
  // of returning false.
  EXPECT_THROW(Analyse(1, r), std::runtime_error);
  EXPECT_EQ(r.close, 77);
}

TEST_F(AnalyseSecurityTest, GatesWriteOnlyCloseAndTurnover) {
  // The close is cut, not rounded, and the turnover uses the cut value. 12.9 gives 12 and 12 *
  // 1,000,000 = 12,000,000, over the minimum, so only the date turns that bar away; 3.9 gives 3
  // and 3,000,000, under 4,000,000.
  struct Case {
    const char* name;
    std::vector<PriceRecord> bars;
    int64_t close;
    uint64_t volumeclose;
  } cases[] = {
      {"last bar 9 days before today", Bars({12.9}, 20240311, 1000000), 12, 12000000},
      {"turnover below the minimum", Bars({3.5, 3.9}, ScanTest::kToday, 1000000), 3, 3000000},
  };
  int64_t id = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new id per case gives each its own price file, so no case reads the bars of the one
    // before.
    ++id;
    AddSecurity(id, QStringLiteral("S%1").arg(id), c.bars);
    ExpertReadings r = Untouched();
    EXPECT_FALSE(Analyse(id, r));
    EXPECT_EQ(r.close, c.close);
    EXPECT_EQ(r.volumeclose, c.volumeclose);
    ExpectStepsUntouched(r);
  }
}

TEST_F(AnalyseSecurityTest, AcceptedSingleBarWritesEveryReading) {
  AddSecurity(1, "ONE", Bars({12.9}, ScanTest::kToday, 1000000));
  ExpertReadings r = Untouched();
  ASSERT_TRUE(Analyse(1, r));
  EXPECT_EQ(r.close, 12);
  EXPECT_EQ(r.volumeclose, 12000000u);
  // One bar has no earlier one to compare with, so figures become 0 and signals "-", while
  // frdivergence becomes an empty text.
  EXPECT_EQ(r.persday, 0);
  EXPECT_EQ(r.persweek, 0);
  EXPECT_EQ(r.trendfactor, 0);
  EXPECT_EQ(r.ema8, 0);
  EXPECT_EQ(r.dtrends, 0);
  EXPECT_EQ(r.hlstatus, "-");
  EXPECT_EQ(r.rqc1, 0);
  EXPECT_EQ(r.rqc1signal, "-");
  EXPECT_EQ(r.rqc2, 0);
  EXPECT_EQ(r.rqc2signal, "-");
  EXPECT_EQ(r.frdivergence, "");
  EXPECT_EQ(r.frmabreak, 0);
  EXPECT_EQ(r.macdbreak, 0);
}

TEST_F(AnalyseSecurityTest, SixtyBarsOrFewerReadNoRudiruzirirOrMacd) {
  // A long decline, then a jump: with more bars this would move both lines.
  std::vector<double> closes;
  for (int i = 0; i < 60; ++i) closes.push_back(100 - i);
  // Closes fall from 100 to 42 over 59 bars, and the sixtieth stands at 200 instead of 41.
  closes.back() = 200;
  AddSecurity(1, "SIX", Bars(closes));
  ExpertReadings r = Untouched();
  ASSERT_TRUE(Analyse(1, r));
  EXPECT_EQ(r.frdivergence, "");
  EXPECT_EQ(r.frmabreak, 0);
  EXPECT_EQ(r.macdbreak, 0);
}

TEST_F(AnalyseSecurityTest, DaylightSavingChangeNeverTurnsAwayABarEightDaysBack) {
  // The clocks went back on 27 October 2024 in Berlin: 8 calendar days are 8 days and an
  // hour there.
  const QTimeZone berlin("Europe/Berlin");
  ASSERT_TRUE(berlin.isValid());
  struct Case {
    const char* name;
    uint32_t lastDate;
    bool accepted;
  } cases[] = {{"8 days back", 20241019, true}, {"9 days back", 20241018, false}};
  int64_t id = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Late evening is the hard case: from midnight on 19 October to this moment 8 * 24 + 23.5 + 1
    // = 216.5 hours pass, more than nine times 24. Counting elapsed hours would turn the bar away;
    // counting calendar dates gives 8.
    Platform::Clock::SetFixed(QDateTime(QDate(2024, 10, 27), QTime(23, 30), berlin));
    ++id;
    // A million shares at 9 to 11 clear the default minimum of 4,000,000, so the date alone
    // decides.
    AddSecurity(id, QStringLiteral("D%1").arg(id), {{c.lastDate, 10, 11, 9, 10, 1000000}});
    ExpertReadings r;
    EXPECT_EQ(Analyse(id, r), c.accepted);
  }
}

TEST_F(AnalyseSecurityTest, TailLoadSeesTheLast1000Records) {
  // Closes 1, 2, ... 1500: the tail holds 501 .. 1500.
  std::vector<double> closes;
  for (int i = 1; i <= 1500; ++i) closes.push_back(i);
  AddSecurity(1, "LNG", Bars(closes));
  struct Case {
    const char* name;
    uint64_t period;
    // Only the first period is in use, with weight 4: (1500 / 502 - 1) * 100 * 4 is about 795.2,
    // and a tenth of it 79.5. The comparison is exact, so the cast to float before the division
    // matters.
    float expected;
  } cases[] = {
      {"period 999: based on the tail's second close, 502", 999,
       static_cast<float>((1500.0 / 502 - 1) * 100 * 4) / 10.0f},
      {"period 1000 reaches past the tail", 1000, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpertReadings r;
    ASSERT_TRUE(Analyse(1, r, 0, {c.period, 0, 0, 0}));
    EXPECT_EQ(r.trendfactor, c.expected);
  }
}

TEST_F(AnalyseSecurityTest, DailyLineTestedAtTheWholeSeriesLastTwoPositions) {
  // Flat closes of 10, the last one 12. The line v(t) = t - 1487.5 stands at 10.5 and 11.5
  // at positions 1498 and 1499 of a 1,500-bar series: broken upward there, not at the
  // tail's own positions 998 and 999, nor at 1499 and 1500.
  std::vector<double> closes = Flat(1500, 10);
  closes.back() = 12;
  // The slope is 1. Closes 10 and 12 lie below 10.5 and above 11.5 at the right positions; at 998
  // and 999 both lie far above the line, at 1499 and 1500 both below it, so a wrong offset gives
  // 0.
  const QByteArray line = ScanTest::Line(1400, -87.5, 1500, 12.5);
  auto withRepeat = Bars(closes);
  withRepeat.insert(withRepeat.begin() + 100, withRepeat[99]);  // 1,501 records, 1,500 bars
  QByteArray fragment;
  struct Case {
    const char* name;
    std::vector<PriceRecord> bars;
    QByteArray trailing;
    int expected;
  } cases[] = {
      {"1,500 records", Bars(closes), {}, 1},
      {"1,501 records, one repeating the date before it", withRepeat, {}, 1},
      {"1,500 records and a trailing fragment", Bars(closes), QByteArray(20, 'x'), 1},
      {"the same closes in a 1,000-record file", Bars(std::vector<double>(closes.end() - 1000, closes.end())), {}, 0},
  };
  int64_t id = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ++id;
    AddSecurity(id, QStringLiteral("T%1").arg(id), c.bars);
    if (!c.trailing.isEmpty()) {
      QFile file(driver->PriceFilePath(id));
      ASSERT_TRUE(file.open(QIODevice::Append));
      // The write is buffered; the file closes at the end of this block, before Analyse() reads
      // it.
      file.write(c.trailing);
    }
    WriteDailyLines(id, ScanTest::Lines({line}));
    ExpertReadings r;
    ASSERT_TRUE(Analyse(id, r));
    EXPECT_EQ(r.dtrends, c.expected);
    EXPECT_EQ(leftOut, 0);
  }
}

TEST_F(AnalyseSecurityTest, UnreadableLinesAreLeftOutAndCounted) {
  // A level line at 10.5 over positions 0 and 1, the only two bars. The weekly case uses the same
  // line, so it would give 1 if weekly lines counted.
  const QByteArray breaks = ScanTest::Line(0, 10.5, 1, 10.5);  // 10 then 11 cross it
  struct Case {
    const char* name;
    QByteArray daily;
    QByteArray weekly;
    int dtrends;
    int64_t leftOut;
  } cases[] = {
      {"no trendline file", {}, {}, 0, 0},
      {"a daily file that is not JSON", "[{\"type\":", {}, 0, 1},
      {"a bad item beside a good line", ScanTest::Lines({"{\"type\":\"trendline\"}", breaks}), {}, 1, 1},
      {"a weekly line never counts", {}, ScanTest::Lines({breaks}), 0, 0},
  };
  int64_t id = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ++id;
    AddSecurity(id, QStringLiteral("L%1").arg(id), Bars({10, 11}));
    // An empty array means no file at all, which is not counted as left out.
    if (!c.daily.isEmpty()) WriteDailyLines(id, c.daily);
    if (!c.weekly.isEmpty()) {
      QFile file(Platform::ProductSubfolder("tlines").filePath(QString::number(id) + ".tlw"));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(c.weekly);
    }
    ExpertReadings r;
    ASSERT_TRUE(Analyse(id, r));
    EXPECT_EQ(r.dtrends, c.dtrends);
    EXPECT_EQ(leftOut, c.leftOut);
  }
}

}  // namespace
