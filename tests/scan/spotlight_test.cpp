// The Spotlight engine over stored securities: what each way out of the analysis writes,
// the 61-bar gate, the verdict, and the market run's report, its order, the progress and
// the stop flag, and securities that cannot be read.
#include <gtest/gtest.h>

#include <QDir>

#include <limits>

#include "scan/spotlight.h"
#include "scan_fixture.h"

namespace {

using Quorvant::SpotlightReadings;
using ScanTest::Bars;
using ScanTest::Json;
using ScanTest::PriceRecord;

// Readings no call writes, to see which ones a call wrote.
SpotlightReadings Untouched() {
  // Both sides are set at once and the values 77, 7.5 and "x" appear in no expected result as
  // something written, so a leftover can be told from a fresh reading.
  SpotlightReadings r;
  r.lastClose = 77;
  r.volumeClose = 77;
  r.trendFactor = 7.5f;
  r.positive = r.negative = true;
  r.posTriggers = r.negTriggers = "x";
  r.posPower = r.negPower = r.posPower2 = r.negPower2 = true;
  return r;
}

// The literals must stay equal to those set in Untouched.
void ExpectTriggersUntouched(const SpotlightReadings& r) {
  EXPECT_EQ(r.trendFactor, 7.5f);
  EXPECT_TRUE(r.positive);
  EXPECT_TRUE(r.negative);
  EXPECT_EQ(r.posTriggers, "x");
  EXPECT_EQ(r.negTriggers, "x");
}

// Starting from Untouched, where all four flags are true, this shows that the analysis cleared
// them, even on the paths that leave the other readings alone.
void ExpectNoPower(const SpotlightReadings& r) {
  EXPECT_FALSE(r.posPower);
  EXPECT_FALSE(r.negPower);
  EXPECT_FALSE(r.posPower2);
  EXPECT_FALSE(r.negPower2);
}

// Four bars dated up to today: a base close, then the previous and the last bar with these
// bodies, with highs and lows wide enough that no gap can form. With the periods
// {3, 0, 0, 0} the trend factor is 40 x (last close / base - 1).
std::vector<PriceRecord> Candles(double base, double prevOpen, double prevClose, double lastOpen, double lastClose) {
  // With four bars and period 3 the base is index 4 - 3 = 1, the second bar. The first bar is
  // there because a period has to be smaller than the number of bars.
  const auto days = ScanTest::Weekdays(4);
  // At a close of 1 or more this gives a turnover of at least 10,000,000, above the default
  // minimum of 4,000,000, so the gate does not decide these cases.
  const uint64_t volume = 10000000;
  return {{days[0], base, 1000, 0, base, volume},
          {days[1], base, 1000, 0, base, volume},
          {days[2], prevOpen, 1000, 0, prevClose, volume},
          {days[3], lastOpen, 1000, 0, lastClose, volume}};
}

// A positive engulfing bar closing at `last`, a negative one, or a flat last bar.
std::vector<PriceRecord> Rising(double base, double last) { return Candles(base, last - 0.5, last - 0.5, last - 0.5, last); }
// The previous bar is flat at last + 0.5 and the last bar opens there and falls to `last`, so it
// covers that empty body. The direction of the candle is independent of the trend factor:
// Falling(8, 9) fires a negative trigger with a trend factor of +5.
std::vector<PriceRecord> Falling(double base, double last) { return Candles(base, last + 0.5, last + 0.5, last + 0.5, last); }

class SpotlightTest : public ScanTest::ScanFixture {
 protected:
  // The default periods need at least 111 bars, so with the short series used here the trend
  // factor is 0 unless a test passes its own periods.
  bool Analyse(int64_t id, SpotlightReadings& r, uint64_t vcMin = 4000000,
               Quorvant::TrendFactorPeriods periods = {110, 220, 440, 880}) {
    return Quorvant::AnalyseSecuritySpotlight(Sources(), id, {vcMin, periods}, r);
  }
  // The periods 3, 0, 0, 0 match the four bars of Candles and leave just the first term, which
  // makes each trend factor 40 x (last / base - 1). Both minimums are doubles here, while Analyse
  // takes the turnover minimum as an integer.
  Quorvant::ScanResult Run(const Json& list, double minClose = 1, double minVolumeClose = 4000000) {
    return Quorvant::AnalyseMarketSpotlight(Sources(), host, list, minClose, minVolumeClose, 3, 0, 0, 0);
  }
  // Securities 1.. with these bars, listed in order.
  Json Market(const std::vector<std::vector<PriceRecord>>& bars) {
    // Ids start at 1, so the symbol S3 is the third entry of the list, and the expected orders can
    // be read as list positions.
    Json list = Json::array();
    for (size_t i = 0; i < bars.size(); ++i) {
      const auto id = static_cast<int64_t>(i + 1);
      const QString symbol = QStringLiteral("S%1").arg(id);
      AddSecurity(id, symbol, bars[i]);
      list.push_back(Item(id, symbol));
    }
    return list;
  }
  // A space follows each symbol, the last one too, so the expected strings end with a space.
  static std::string Symbols(const Json& alerts) {
    std::string text;
    for (const auto& alert : alerts) text += alert["symbol"].get<std::string>() + " ";
    return text;
  }
  // The host is kept in the fixture so that a test can set a stop before the run and read the
  // progress and event passes after it.
  Quorvant::HeadlessScanHost host;
};

TEST_F(SpotlightTest, NoBarsOrNoCatalogueRowWritesOnlyThePowerFlags) {
  for (const auto& c : AddSecuritiesWithoutBars()) {
    SCOPED_TRACE(c.name);
    SpotlightReadings r = Untouched();
    EXPECT_FALSE(Analyse(c.id, r));
    EXPECT_EQ(r.lastClose, 77);
    EXPECT_EQ(r.volumeClose, 77u);
    ExpectTriggersUntouched(r);
    ExpectNoPower(r);
  }
}

TEST_F(SpotlightTest, PriceFileThatCannotBeReadThrows) {
  AddUnreadableSecurity(1, "BAD");
  SpotlightReadings r = Untouched();
  EXPECT_THROW(Analyse(1, r), std::runtime_error);
  // The readings are filled through a reference, so they can still be inspected after the
  // exception. The power flags are already cleared by the time reading the prices fails.
  ExpectNoPower(r);
}

// The refusing rows sit right at a bound: 3 x 1,333,333 = 3,999,999 is one short, and a previous
// bar at 4 x 1,000,000 only equals the minimum, where it would have to exceed it. Close and
// turnover are written before the gates decide, so a refused security still reports them.
TEST_F(SpotlightTest, GatesWriteOnlyCloseTurnoverAndPowerFlags) {
  struct Case {
    const char* name;
    std::vector<PriceRecord> bars;
    bool passes;
    int64_t lastClose;
    uint64_t volumeClose;
  } cases[] = {
      {"last bar 9 days before today", Bars({12.9}, 20240311, 1000000), false, 12, 12000000},
      {"last bar 8 days before today", Bars({12.9}, 20240312, 1000000), true, 12, 12000000},
      {"last bar after today", Bars({12.9}, 20240325, 1000000), true, 12, 12000000},
      {"turnover one below the minimum", Bars({3.0, 3.9}, ScanTest::kToday, 1333333), false, 3, 3999999},
      {"turnover equal to the minimum", Bars({3.5, 4.9}, ScanTest::kToday, 1000000), true, 4, 4000000},
      {"the previous bar's turnover above it", Bars({4.5, 3.9}, ScanTest::kToday, 1000000), true, 3, 3000000},
      {"the previous bar's turnover equal to it", Bars({4, 3.9}, ScanTest::kToday, 1000000), false, 3, 3000000},
      {"a last close below 1", Bars({0.9, 0.9}, ScanTest::kToday, 1000000), false, 0, 0},
  };
  // Securities stay stored for the whole test, so each row takes an id of its own.
  int64_t id = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ++id;
    AddSecurity(id, QStringLiteral("S%1").arg(id), c.bars);
    SpotlightReadings r = Untouched();
    EXPECT_FALSE(Analyse(id, r));  // passing bars without a trigger still answer False
    EXPECT_EQ(r.lastClose, c.lastClose);
    EXPECT_EQ(r.volumeClose, c.volumeClose);
    ExpectNoPower(r);
    // Passing the gates rewrites the trend factor, both flags and both texts, here to zero, false
    // and empty. On a refusal the caller's old values remain, so lastClose and volumeClose are the
    // readings to rely on after it.
    if (c.passes) {
      EXPECT_EQ(r.trendFactor, 0);
      EXPECT_FALSE(r.positive);
      EXPECT_FALSE(r.negative);
      EXPECT_EQ(r.posTriggers, "");
      EXPECT_EQ(r.negTriggers, "");
    } else {
      ExpectTriggersUntouched(r);
    }
  }
}

// The result is true if just one side fired. In the row with both sides the last low of 6 lies
// above the previous high of 5, a positive gap, while the body falling from 20 to 19 covers the
// flat one at 20, a negative engulfing bar. Both flags and texts are still filled in, but the
// answer is false.
TEST_F(SpotlightTest, ExactlyOneSideFiredIsTheVerdict) {
  const auto days = ScanTest::Weekdays(2);
  struct Case {
    const char* name;
    std::vector<PriceRecord> bars;
    bool result;
    const char *posTriggers, *negTriggers;
  } cases[] = {
      {"previous 10 to 12, last 10 to 12", Candles(10, 10, 12, 10, 12), true, "EB", ""},
      {"previous 12 to 10, last 12 to 10", Candles(10, 12, 10, 12, 10), true, "", "EB"},
      {"a flat last bar", Candles(10, 10, 12, 11, 11), false, "", ""},
      // Stored bars need not be consistent: a gap above a previous high of 5 and a falling
      // body over a previous one at 20.
      {"both sides", {{days[0], 20, 5, 4, 20, 10000000}, {days[1], 20, 21, 6, 19, 10000000}}, false, "GAP", "EB"},
      {"a gap and an engulfing bar on one side",
       {{days[0], 10, 5, 4, 10, 10000000}, {days[1], 9, 21, 6, 12, 10000000}}, true, "GAP EB", ""},
  };
  int64_t id = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ++id;
    AddSecurity(id, QStringLiteral("S%1").arg(id), c.bars);
    SpotlightReadings r = Untouched();
    EXPECT_EQ(Analyse(id, r), c.result);
    // The single triggers append their tokens with a leading space, as in " EB". The text that
    // leaves the analysis has no such space at its start.
    EXPECT_EQ(r.posTriggers, c.posTriggers);
    EXPECT_EQ(r.negTriggers, c.negTriggers);
    // A first character other than the terminator means the text is not empty, so this ties each
    // flag to its text.
    EXPECT_EQ(r.positive, *c.posTriggers != 0);
    EXPECT_EQ(r.negative, *c.negTriggers != 0);
  }
}

// The gain of 50 % is multiplied by 4, 3, 2 or 1 depending on which place holds the period 3, then
// divided by 10, giving 20, 15, 10 or 5. A dropped period does not move the later ones forward.
TEST_F(SpotlightTest, TrendFactorPeriodsOutsideTheRangeDropTheirTerm) {
  // 4 bars: the period 3 takes the second close as its base, +50 %, weighted by its place.
  AddSecurity(1, "TF", Rising(8, 12));
  const uint64_t huge = uint64_t{1} << 63;
  struct Case {
    const char* name;
    Quorvant::TrendFactorPeriods periods;
    float trendFactor;
  } cases[] = {
      {"period 3 first", {3, 0, 0, 0}, 20},
      {"period 3 third, with 0 and 2^63 before it", {0, huge, 3, 0}, 10},
      {"the largest period", {std::numeric_limits<uint64_t>::max(), 3, huge + 1, 0}, 15},
      {"a period as long as the loaded bars", {4, 0, 0, 3}, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SpotlightReadings r;
    EXPECT_TRUE(Analyse(1, r, 4000000, c.periods));
    // Exact equality holds because 12 / 8 = 1.5 and the steps after it have exact binary values.
    EXPECT_EQ(r.trendFactor, c.trendFactor);
    EXPECT_EQ(r.posTriggers, "EB");
  }
}

TEST_F(SpotlightTest, RudiruzirirMacdAndPowerSignalNeedSixtyOneBars) {
  // A quickening decline, then a jump on the last bar: with 61 bars both the Rudiruzirir line
  // and the MACD line cross upward; the same bars without the oldest one show neither.
  std::vector<double> closes;
  for (int i = 0; i < 60; ++i) closes.push_back(100 - 0.01 * i * i);
  closes.push_back(110);
  AddSecurity(1, "SIXTYONE", Bars(closes));
  // Removing the oldest bar leaves the end of the series as it was, including the jump from 65.19
  // to 110. The gap therefore still fires, and the tokens that disappear do so because of the bar
  // count.
  closes.erase(closes.begin());
  AddSecurity(2, "SIXTY", Bars(closes));
  SpotlightReadings r;
  EXPECT_TRUE(Analyse(1, r));
  EXPECT_EQ(r.posTriggers, "FR GAP MACD");
  EXPECT_EQ(r.negTriggers, "");
  // The same readings are used again on purpose: the second call has to replace the three tokens
  // of the first, not add to them.
  EXPECT_TRUE(Analyse(2, r));
  EXPECT_EQ(r.posTriggers, "GAP");
  EXPECT_EQ(r.negTriggers, "");
}

// Comparing the dumped text fixes the key order and the number format as well as the values. UP
// rises from 8 to 12, which gives 20. For DN, 9 / 10 - 1 is not exactly -0.1 in a double, but
// rounding the weighted gain to single precision gives -40, and so a clean -4.0.
TEST_F(SpotlightTest, ReportHoldsBothListsAndAlertsWithTheTenKeysInOrder) {
  AddSecurity(1, "UP", Rising(8, 12));
  AddSecurity(2, "DN", Falling(10, 9));
  const Json list = Json::array({Item(1, "UP"), Item(2, "DN")});
  EXPECT_EQ(Run(list).report.dump(),
            R"({"posalerts":[{"symbol":"EXA:UP","title":"UP Holdings","securityid":1,"trendfactor":20.0,)"
            R"("postriggers":"EB","negtriggers":"","pospower":false,"negpower":false,"pospower2":false,)"
            R"("negpower2":false}],"negalerts":[{"symbol":"EXA:DN","title":"DN Holdings","securityid":2,)"
            R"("trendfactor":-4.0,"postriggers":"","negtriggers":"EB","pospower":false,"negpower":false,)"
            R"("pospower2":false,"negpower2":false}]})");
}

TEST_F(SpotlightTest, AlertsSortedByTrendFactorGreatestFirstKeepingListOrder) {
  // Trend factors 5, 12, 12 and -3 on each side, listed side by side.
  const Json list = Market({Rising(8, 9), Falling(8, 9), Rising(10, 13), Falling(10, 13), Rising(10, 13),
                            Falling(10, 13), Rising(40, 37), Falling(40, 37)});
  const Json report = Run(list).report;
  // S3 and S5 share the trend factor 12 and must stay in list order, so the sort has to be stable.
  EXPECT_EQ(Symbols(report["posalerts"]), "EXA:S3 EXA:S5 EXA:S1 EXA:S7 ");
  EXPECT_EQ(Symbols(report["negalerts"]), "EXA:S4 EXA:S6 EXA:S2 EXA:S8 ");
  std::vector<double> trendFactors;
  // The negative alerts also run from the greatest trend factor down. They are not mirrored to put
  // the deepest fall first.
  for (const auto& alert : report["negalerts"]) trendFactors.push_back(alert["trendfactor"]);
  EXPECT_EQ(trendFactors, (std::vector<double>{12, 12, 5, -3}));
}

// AAA has a last turnover of 5 x 10,000,000 = 50,000,000, which 50000000.9 still admits once
// truncated and 50000001 does not. BBB has 0 on its last bar and 0.5 x 10,000,000 = 5,000,000 on
// the one before, so it passes at 4,999,999 but not at 5,000,000. AAA comes first by its trend
// factor of 10 against -4.
TEST_F(SpotlightTest, CloseMinimumAndTurnoverMinimumAsTheRunHandsThemOn) {
  const auto days = ScanTest::Weekdays(4);
  AddSecurity(1, "AAA", Rising(4, 5));
  // A close of 0.9 after a well traded bar: lastClose 0, turnover 0.
  AddSecurity(2, "BBB", {{days[0], 1, 1000, 0, 1, 10000000}, {days[1], 1, 1000, 0, 1, 10000000},
                         {days[2], 0.5, 1000, 0, 0.5, 10000000}, {days[3], 0.5, 1000, 0, 0.9, 10000000}});
  const Json list = Json::array({Item(1, "AAA"), Item(2, "BBB")});
  struct Case {
    const char* name;
    double minClose, minVolumeClose;
    std::string symbols;
  } cases[] = {
      {"close equal to the minimum", 5, 0, "EXA:AAA "},
      {"minimum 1 leaves a last close of 0 out", 1, 0, "EXA:AAA "},
      {"minimum 0 takes it", 0, 0, "EXA:AAA EXA:BBB "},
      {"a NaN minimum takes nothing", std::numeric_limits<double>::quiet_NaN(), 0, ""},
      {"50000000.9 reaches the analysis as 50000000", 0, 50000000.9, "EXA:AAA "},
      {"the previous bar's turnover above the minimum", 0, 4999999, "EXA:AAA EXA:BBB "},
      {"the previous bar's turnover equal to it", 0, 5000000, "EXA:AAA "},
      {"turnover minimum above both bars'", 0, 50000001, ""},
      {"a negative turnover minimum counts as 0", 0, -1, "EXA:AAA EXA:BBB "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Symbols(Run(list, c.minClose, c.minVolumeClose).report["posalerts"]), c.symbols);
  }
}

// There is one event pass before the first security and one after each, so three securities make
// four. Progress moves on after the pass: a stop in the pass after the second security leaves it
// at 1 with three passes made.
TEST_F(SpotlightTest, ProgressEventPassesAndTheStopFlag) {
  const Json three = Market({Rising(8, 9), Falling(8, 9), Rising(10, 13)});
  struct Case {
    const char* name;
    Json list;
    bool analyzing;
    int64_t stopAfter;
    int64_t maximum, progress, passes;
    std::string report;
  } cases[] = {
      {"an empty list", Json::array(), true, -1, 0, 0, 1, R"({"posalerts":[],"negalerts":[]})"},
      {"the flag already cleared", three, false, -1, 3, 0, 1, R"({"posalerts":[],"negalerts":[]})"},
      {"three securities", three, true, -1, 3, 3, 4, ""},
      {"stopped after the second", three, true, 2, 3, 1, 3, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Counters and the stop setting belong to the host, so every row begins with a new one.
    host = Quorvant::HeadlessScanHost();
    host.StopAfter(c.stopAfter);
    // This flag is shared application state and a stopped run leaves it false, so it has to be set
    // again before each run.
    Platform::AppState::Get().Analyzing = c.analyzing;
    const Quorvant::ScanResult result = Run(c.list);
    EXPECT_EQ(host.Maximum(), c.maximum);
    EXPECT_EQ(host.Progress(), c.progress);
    EXPECT_EQ(host.EventPasses(), c.passes);
    // A run counts as stopped both when the flag was false from the start and when the host clears
    // it on the way. A stopAfter of -1 stands for no stop.
    EXPECT_EQ(result.stopped, !c.analyzing || c.stopAfter >= 0);
    // An empty text in the table means that the report is not compared for that row.
    if (!c.report.empty()) {
      EXPECT_EQ(result.report.dump(), c.report);
    }
  }
}

TEST_F(SpotlightTest, StopInTheEventPassAfterTheThirdSecurity) {
  // Ten securities; the first three give 5 (positive), 5 (negative) and 12 (positive).
  std::vector<std::vector<PriceRecord>> bars = {Rising(8, 9), Falling(8, 9), Rising(10, 13)};
  // These would have trend factors from 40 to 64 and would lead the positive list, so analysing
  // even one of them after the stop would show.
  for (int i = 0; i < 7; ++i) bars.push_back(Rising(10, 20 + i));
  const Json list = Market(bars);
  host.StopAfter(3);
  const Quorvant::ScanResult result = Run(list);
  // The third security is in the report although progress still says 2, because its alert is added
  // before the event pass that stops the run. The part of the lists gathered so far is sorted as
  // usual.
  EXPECT_EQ(Symbols(result.report["posalerts"]), "EXA:S3 EXA:S1 ");
  EXPECT_EQ(Symbols(result.report["negalerts"]), "EXA:S2 ");
  EXPECT_EQ(host.Progress(), 2);
  EXPECT_EQ(host.Maximum(), 10);
  EXPECT_TRUE(result.stopped);
  EXPECT_FALSE(Platform::AppState::Get().Analyzing);
}

// The list mixes a security with unreadable prices, an id that was not stored and an element that
// is no entry at all, with good securities after them. The run has to skip what it cannot use and
// go on to the end.
TEST_F(SpotlightTest, ASecurityThatCannotBeReadNeverEndsTheScan) {
  AddSecurity(1, "AAA", Rising(8, 12));
  AddUnreadableSecurity(2, "BAD");
  AddSecurity(3, "CCC", Falling(8, 12));
  const Json list = Json::array({Item(1, "AAA"), Item(2, "BAD"), Item(5, "GON"), Json("not an entry"),
                                 Item(3, "CCC"), Item(1, "AAA")});

  const Quorvant::ScanResult result = Run(list);

  EXPECT_EQ(Symbols(result.report["posalerts"]), "EXA:AAA EXA:AAA ");  // listed twice, reported twice
  EXPECT_EQ(Symbols(result.report["negalerts"]), "EXA:CCC ");
  ExpectUnreadableAndNoEntrySkipped(result, host);
  // Skipped entries count towards progress too: all six list elements, the repeated one included.
  EXPECT_EQ(host.Progress(), 6);
  // Skipped securities must not put up a message during the run.
  EXPECT_TRUE((**ui).messages.empty());
}

}  // namespace
