// The Spotlight trigger tests, one table per test, each row from the readings an earlier
// test may have left.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "core/averages.h"
#include "platform/settings.h"
#include "scan/spotlight_triggers.h"

namespace {

using Quorvant::CyclicExtremes;
using Quorvant::NoValue;
using Quorvant::Series;
using Quorvant::SpotlightReadings;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The readings a trigger test writes, in one line: "+[ RQC1 FR P1] -[] power 1/0 power2 0/0"
// with "+" or "-" upper-cased ("POS", "NEG") when that side's flag is set.
std::string Describe(const SpotlightReadings& r) {
  // Putting both sides and all four power flags into one string means that an unwanted write to
  // the other side fails the row as well. Trend factor, close and turnover are left out.
  return std::string(r.positive ? "POS[" : "pos[") + r.posTriggers + "] " + (r.negative ? "NEG[" : "neg[") +
         r.negTriggers + "] power " + (r.posPower ? "1" : "0") + "/" + (r.negPower ? "1" : "0") + " power2 " +
         (r.posPower2 ? "1" : "0") + "/" + (r.negPower2 ? "1" : "0");
}

// Flag and text are set together, as a trigger that fired would leave them. The tokens passed in
// carry their leading space.
SpotlightReadings AfterPositive(const char* tokens) {
  SpotlightReadings r;
  r.positive = true;
  r.posTriggers = tokens;
  return r;
}

// A low is 16 or less and a high 88 or more, looked for in the last four positions. Missing values
// use up positions: in {0, 50, NoValue, NaN, NoValue - 1} the 0 is fifth from the end and is not
// seen. They must also be screened out before the comparison, as NoValue would otherwise pass for
// a low.
TEST(CyclicExtremesTest, LastFourPresentValuesSetTheFlags) {
  struct Case {
    const char* name;
    Series line;
    CyclicExtremes before;
    bool low, high;
  } cases[] = {
      {"empty", {}, {}, false, false},
      {"10 fifth from the end", {10, 50, 50, 50, 50}, {}, false, false},
      {"10 fourth from the end", {50, 10, 50, 50, 50}, {}, true, false},
      {"exactly 16", {50, 16}, {}, true, false},
      {"exactly 88", {88}, {}, false, true},
      {"16.5 and 87.5", {16.5, 87.5, 50}, {}, false, false},
      {"a low and a high in one line", {10, 90, 50}, {}, true, true},
      {"missing values pass over but count as positions", {0, 50, NoValue, kNaN, NoValue - 1}, {}, false, false},
      {"a missing value beside a low", {NoValue, 12, kNaN}, {}, true, false},
      {"the second line adds to the first one's flags", {90}, {true, false}, true, true},
      {"never cleared", {50, 50, 50}, {true, true}, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The call adds to the flags it is given and does not clear them, so several lines can be
    // scanned into the same extremes. The copy keeps the table row unchanged.
    CyclicExtremes extremes = c.before;
    Quorvant::ScanCyclicExtremes(c.line, extremes);
    EXPECT_EQ(extremes.low, c.low);
    EXPECT_EQ(extremes.high, c.high);
  }
}

// The turn is judged on the last three values: the middle one has to be strictly below or above
// both neighbours and strictly beyond its line. A trough also needs a trend factor above 0, which
// NaN fails because the comparison is false. The trend factor picks the band and with it the line:
// at 40 a low of 45 is under the band 1 buy line of 50, at 39.9 it is not under 35.
TEST(CyclicTurnTriggerTest, TroughsNeedARisingTrendPeaksDoNot) {
  Platform::Settings stored;
  // Each value is chosen to change an outcome. A low of 45 is under the default of 50 but not
  // under 40, and a high of 70 is over 60 but not over 80.
  stored.Set("rqc1tf1buyline", 40);
  stored.Set("rqc1tf4sellline", 60);
  stored.Set("rqc1tf5sellline", 80);
  // Without stored keys the built-in lines apply, for instance a band 1 buy line of 50 for RQC1.
  const Platform::Settings none;
  struct Case {
    const char* name;
    Series line;
    float trendFactor;
    const char* generator;
    // The rows hold a reference, so both settings objects are declared before the table and have
    // to outlive it.
    const Platform::Settings& settings;
    SpotlightReadings before;
    std::string expected;
  } cases[] = {
      {"trough under the band 1 buy line", {30, 10, 20}, 45, "rqc1", none, {}, "POS[ RQC1] neg[] power 0/0 power2 0/0"},
      {"the same trough with a falling trend", {30, 10, 20}, -5, "rqc1", none, {}, "pos[] neg[] power 0/0 power2 0/0"},
      {"the same trough at a trend factor of exactly 0", {30, 10, 20}, 0, "rqc1", none, {}, "pos[] neg[] power 0/0 power2 0/0"},
      {"a trend factor that is not a number", {30, 10, 20}, std::numeric_limits<float>::quiet_NaN(), "rqc1", none, {},
       "pos[] neg[] power 0/0 power2 0/0"},
      {"peak over the band 5 sell line", {60, 90, 70}, -20, "rqc1", none, {}, "pos[] NEG[ RQC1] power 0/0 power2 0/0"},
      {"the RQC2 peak after an RQC1 one", {60, 90, 70}, -20, "rqc2", none,
       [] {
         SpotlightReadings r;
         r.negative = true;
         r.negTriggers = " RQC1";
         return r;
       }(),
       "pos[] NEG[ RQC1 RQC2] power 0/0 power2 0/0"},
      {"a peak fires in a rising trend too", {60, 90, 70}, 45, "rqc1", none, {}, "pos[] NEG[ RQC1] power 0/0 power2 0/0"},
      {"low point equal to the buy line", {60, 50, 70}, 45, "rqc1", none, {}, "pos[] neg[] power 0/0 power2 0/0"},
      {"high point equal to the sell line", {60, 85, 70}, 45, "rqc1", none, {}, "pos[] neg[] power 0/0 power2 0/0"},
      {"equal to the last value", {30, 10, 10}, 45, "rqc1", none, {}, "pos[] neg[] power 0/0 power2 0/0"},
      {"equal to the value before", {10, 10, 20}, 45, "rqc1", none, {}, "pos[] neg[] power 0/0 power2 0/0"},
      {"a missing value two bars back", {NoValue, 10, 20}, 45, "rqc1", none, {}, "pos[] neg[] power 0/0 power2 0/0"},
      {"NaN at the last bar", {60, 90, kNaN}, -20, "rqc1", none, {}, "pos[] neg[] power 0/0 power2 0/0"},
      {"two values", {90, 70}, -20, "rqc1", none, {}, "pos[] neg[] power 0/0 power2 0/0"},
      {"exactly three values after missing ones", {NoValue, NoValue, 30, 10, 20}, 45, "rqc1", none, {},
       "POS[ RQC1] neg[] power 0/0 power2 0/0"},
      // Band bounds: 40 belongs to band 1 (buy 50), 39.9 to band 2 (buy 35).
      {"trend factor exactly 40", {60, 45, 70}, 40, "rqc1", none, {}, "POS[ RQC1] neg[] power 0/0 power2 0/0"},
      {"trend factor just under 40", {60, 45, 70}, 39.9f, "rqc1", none, {}, "pos[] neg[] power 0/0 power2 0/0"},
      {"trend factor exactly 20 (band 2, buy 35)", {60, 30, 70}, 20, "rqc1", none, {}, "POS[ RQC1] neg[] power 0/0 power2 0/0"},
      {"trend factor just under 20 (band 3, buy 15)", {60, 30, 70}, 19.9f, "rqc1", none, {}, "pos[] neg[] power 0/0 power2 0/0"},
      {"trend factor exactly -12 (band 4, stored sell 60)", {50, 70, 50}, -12, "rqc1", stored, {},
       "pos[] NEG[ RQC1] power 0/0 power2 0/0"},
      {"trend factor under -12 (band 5, stored sell 80)", {50, 70, 50}, -12.1f, "rqc1", stored, {},
       "pos[] neg[] power 0/0 power2 0/0"},
      {"a stored RQC1 buy line of 40", {60, 45, 70}, 45, "rqc1", stored, {}, "pos[] neg[] power 0/0 power2 0/0"},
      {"the RQC2 test reads its own key (buy 60)", {60, 45, 70}, 45, "rqc2", stored, {},
       "POS[ RQC2] neg[] power 0/0 power2 0/0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SpotlightReadings r = c.before;
    // The settings prefix and the reported token are separate arguments, so the test has to keep
    // them in step. The prefix decides which keys are read: the stored RQC1 buy line of 40 has no
    // effect on RQC2, where a low of 45 still fires.
    const bool rqc2 = std::string(c.generator) == "rqc2";
    Quorvant::CyclicTurnTrigger(c.line, c.trendFactor, QString::fromLatin1(c.generator), c.settings,
                                rqc2 ? " RQC2" : " RQC1", r);
    EXPECT_EQ(Describe(r), c.expected);
  }
}

// The cross takes a tie on the bar before but not on the last bar. In {10, 10, 10, 10, 0, 30} the
// line goes from 0 against 7.5 to 30 against 12.5. The power mark P1 needs the extreme that fits
// the direction, a low for an upward cross and a high for a downward one, and it is added right
// after FR together with the power flag. An extreme without a cross writes nothing.
TEST(RudiruzirirTriggerTest, CrossOfTheFourBarAverageWithItsPowerMark) {
  // Against the 4-bar average: the last bar of {10, 10, 10, 10, 10, 20} stands above it
  // (12.5), the bar before equal to it.
  const Series up = {10, 10, 10, 10, 10, 20};
  const Series down = {10, 10, 10, 10, 10, 0};
  struct Case {
    const char* name;
    Series line;
    CyclicExtremes extremes;
    SpotlightReadings before;
    std::string expected;
  } cases[] = {
      {"equal before, above at the last bar", up, {}, {}, "POS[ FR] neg[] power 0/0 power2 0/0"},
      {"equal before, below at the last bar", down, {}, {}, "pos[] NEG[ FR] power 0/0 power2 0/0"},
      {"below before, above at the last bar", {10, 10, 10, 10, 0, 30}, {}, {}, "POS[ FR] neg[] power 0/0 power2 0/0"},
      {"equal at the last bar", {10, 10, 10, 10, 10, 10}, {}, {}, "pos[] neg[] power 0/0 power2 0/0"},
      {"above at both bars", {0, 0, 0, 0, 10, 20}, {}, {}, "pos[] neg[] power 0/0 power2 0/0"},
      {"below at both bars", {20, 20, 20, 20, 10, 0}, {}, {}, "pos[] neg[] power 0/0 power2 0/0"},
      {"NaN at the last bar", {10, 10, 10, 10, 10, kNaN}, {}, {}, "pos[] neg[] power 0/0 power2 0/0"},
      {"upward at a cyclic low", up, {true, false}, {}, "POS[ FR P1] neg[] power 1/0 power2 0/0"},
      {"upward at a cyclic high only", up, {false, true}, {}, "POS[ FR] neg[] power 0/0 power2 0/0"},
      {"downward at a cyclic high", down, {false, true}, {}, "pos[] NEG[ FR P1] power 0/1 power2 0/0"},
      {"both extremes: the side that fired", down, {true, true}, {}, "pos[] NEG[ FR P1] power 0/1 power2 0/0"},
      {"after an RQC1 trough", up, {true, false}, AfterPositive(" RQC1"), "POS[ RQC1 FR P1] neg[] power 1/0 power2 0/0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SpotlightReadings r = c.before;
    // The average is taken from the same line, so the two series have equal lengths. A NaN at the
    // last bar also makes the last average NaN, and neither comparison can then be true.
    Quorvant::RudiruzirirTrigger(c.line, Quorvant::SMA(c.line, 4), c.extremes, r);
    EXPECT_EQ(Describe(r), c.expected);
  }
}

// The gap is strict: a last low equal to the previous high does not count. For bars with a high
// under their low both conditions can hold, as with a last low of 6 above 5 and a last high of 10
// below 20; the positive side then wins and the negative one is not written. NoValue is compared
// like an ordinary low number here, while NaN fails both comparisons.
TEST(GapTriggerTest, LastBarWhollyAboveOrBelowThePreviousOne) {
  struct Case {
    const char* name;
    Series high, low;
    std::string expected;
  } cases[] = {
      {"a single bar", {12}, {10}, "pos[] neg[] power 0/0 power2 0/0"},
      {"previous high 10.00, last low 10.01", {10, 11}, {9, 10.01}, "POS[ GAP] neg[] power 0/0 power2 0/0"},
      {"previous high equal to the last low", {10, 11}, {9, 10}, "pos[] neg[] power 0/0 power2 0/0"},
      {"last high under the previous low", {11, 9.5}, {10, 9}, "pos[] NEG[ GAP] power 0/0 power2 0/0"},
      {"last high equal to the previous low", {11, 10}, {10, 9}, "pos[] neg[] power 0/0 power2 0/0"},
      {"a previous bar stored as zeros", {0, 5}, {0, 4}, "POS[ GAP] neg[] power 0/0 power2 0/0"},
      {"a previous bar of NoValue", {NoValue, 5}, {NoValue, 4}, "POS[ GAP] neg[] power 0/0 power2 0/0"},
      {"inconsistent bars: the positive gap alone", {5, 10}, {20, 6}, "POS[ GAP] neg[] power 0/0 power2 0/0"},
      {"NaN", {kNaN, 11}, {9, kNaN}, "pos[] neg[] power 0/0 power2 0/0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SpotlightReadings r;
    Quorvant::GapTrigger(c.high, c.low, r);
    EXPECT_EQ(Describe(r), c.expected);
  }
}

// The last body has to reach both ends of the previous one, and equal ends are enough. Its own
// direction picks the side, so a flat last bar fires nothing even on the same flat price. The
// direction of the previous bar does not matter: 12 down to 10 covers 10.5 to 11.5. A close of
// 11.9 against 12 is already too short.
TEST(EngulfingTriggerTest, LastBodyCoversThePreviousBody) {
  struct Case {
    const char* name;
    Series open, close;
    SpotlightReadings before;
    std::string expected;
  } cases[] = {
      {"a single bar", {10}, {12}, {}, "pos[] neg[] power 0/0 power2 0/0"},
      {"exactly the previous body, rising", {10, 10}, {12, 12}, {}, "POS[ EB] neg[] power 0/0 power2 0/0"},
      {"exactly the previous body, falling", {12, 12}, {10, 10}, {}, "pos[] NEG[ EB] power 0/0 power2 0/0"},
      {"a flat last bar", {10, 11}, {12, 11}, {}, "pos[] neg[] power 0/0 power2 0/0"},
      {"a flat last bar on a flat previous one", {11, 11}, {11, 11}, {}, "pos[] neg[] power 0/0 power2 0/0"},
      {"the previous colour plays no part", {10, 9.5}, {11, 12}, {}, "POS[ EB] neg[] power 0/0 power2 0/0"},
      {"a flat previous bar inside", {11, 10}, {11, 12}, {}, "POS[ EB] neg[] power 0/0 power2 0/0"},
      {"a falling body over a rising one", {10.5, 12}, {11.5, 10}, {}, "pos[] NEG[ EB] power 0/0 power2 0/0"},
      {"closing short of the previous close", {10, 10}, {12, 11.9}, {}, "pos[] neg[] power 0/0 power2 0/0"},
      {"opening above the previous open", {10, 10.1}, {12, 12}, {}, "pos[] neg[] power 0/0 power2 0/0"},
      {"NaN", {10, 10}, {12, kNaN}, {}, "pos[] neg[] power 0/0 power2 0/0"},
      {"after an RQC1 trough", {10, 10}, {12, 12}, AfterPositive(" RQC1"), "POS[ RQC1 EB] neg[] power 0/0 power2 0/0"},
      {"negative after a positive trigger", {12, 12}, {10, 10}, AfterPositive(" RQC1"),
       "POS[ RQC1] NEG[ EB] power 0/0 power2 0/0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Rows that start with tokens check that the new one is appended on its own side and that the
    // other side stays as it was. A positive and a negative trigger can both stand in the
    // readings.
    SpotlightReadings r = c.before;
    Quorvant::EngulfingTrigger(c.open, c.close, r);
    EXPECT_EQ(Describe(r), c.expected);
  }
}

// The first series of each pair is the MACD line, the second its signal line. The tie rule is that
// of CrossAtLast: equal values on the bar before still allow a cross, equal values on the last bar
// do not. Two bars are needed, so a single value gives nothing. A cross writes the flag and the
// token of its side and leaves the power flags alone.
TEST(MacdTriggerTest, CrossOfTheSignalLineAtTheLastBar) {
  struct Case {
    const char* name;
    Quorvant::MACDLines macd;
    SpotlightReadings before;
    std::string expected;
  } cases[] = {
      {"equal before, above at the last bar", {{1, 3}, {1, 2}}, {}, "POS[ MACD] neg[] power 0/0 power2 0/0"},
      {"equal before, below at the last bar", {{1, 1}, {1, 2}}, {}, "pos[] NEG[ MACD] power 0/0 power2 0/0"},
      {"below before, above at the last bar", {{0, 3}, {1, 2}}, {}, "POS[ MACD] neg[] power 0/0 power2 0/0"},
      {"above before, below at the last bar", {{2, 1}, {1, 2}}, {}, "pos[] NEG[ MACD] power 0/0 power2 0/0"},
      {"equal at the last bar", {{0, 2}, {1, 2}}, {}, "pos[] neg[] power 0/0 power2 0/0"},
      {"above at both bars", {{2, 3}, {1, 2}}, {}, "pos[] neg[] power 0/0 power2 0/0"},
      {"below at both bars", {{0, 1}, {1, 2}}, {}, "pos[] neg[] power 0/0 power2 0/0"},
      {"NaN", {{1, kNaN}, {1, 2}}, {}, "pos[] neg[] power 0/0 power2 0/0"},
      {"a single value", {{3}, {2}}, {}, "pos[] neg[] power 0/0 power2 0/0"},
      {"after RQC1 and EB", {{1, 3}, {1, 2}}, AfterPositive(" RQC1 EB"), "POS[ RQC1 EB MACD] neg[] power 0/0 power2 0/0"},
      {"downward after a positive trigger", {{1, 1}, {1, 2}}, AfterPositive(" EB"),
       "POS[ EB] NEG[ MACD] power 0/0 power2 0/0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SpotlightReadings r = c.before;
    Quorvant::MacdTrigger(c.macd, r);
    EXPECT_EQ(Describe(r), c.expected);
  }
}

// 81 bars for the power signal, changed through positions counted back from the last bar
// (0 the last). The upward case: the line at 200 with a low of 50 ten bars back, 150 and
// then 250 on the last two bars (a cross of its 5-bar average: 190, then 200); the Low at
// 10 with the 80-bar low of 5 two bars back.
struct PowerBars {
  // With 81 bars there is one more than the 80-bar Low window needs, so position 80 lies just
  // outside it and can test its edge.
  Series high = Series(81, 20);
  Series low = Series(81, 10);
  Series line = Series(81, 200);
  // Valid positions are 0 to 80. There is no bounds check, and a larger one would wrap around in
  // the unsigned subtraction.
  double& Line(size_t back) { return line[line.size() - 1 - back]; }
  double& Low(size_t back) { return low[low.size() - 1 - back]; }
  double& High(size_t back) { return high[high.size() - 1 - back]; }
};

PowerBars Upward() {
  PowerBars b;
  // The low has to be strictly under 100 and lie before the last four bars. Ten bars back also
  // keeps it out of both 5-bar averages that decide the cross.
  b.Line(10) = 50;
  b.Line(1) = 150;
  b.Line(0) = 250;
  // The price low has to fall within the last four bars, the opposite of the line's low, which
  // must be older.
  b.Low(2) = 5;
  return b;
}

// The mirror: a line high of 400 ten bars back, 250 and then 150 (averages 210 and 200);
// the 24-bar High of 30 two bars back.
PowerBars Downward() {
  PowerBars b;
  // The high has to be strictly above 300, the mirror of the bound of 100 for lows.
  b.Line(10) = 400;
  b.Line(1) = 250;
  b.Line(0) = 150;
  b.High(2) = 30;
  return b;
}

// Every row changes one thing in a firing case to find a single condition. The line's extreme is
// sought over about 30 bars: a deeper value 27 back spoils the signal, one 31 back does not. The
// price windows differ by direction, 80 bars for the Low and 24 for the High, so a High of 99
// fifty bars back is ignored while a Low of 1 at position 79 is not. An older price extreme is
// fine if the last four bars equal it.
TEST(PowerSignalTriggerTest, CrossAfterAnExtremeWithThePriceAtItsOwn) {
  const std::string positive = "POS[ P2] neg[] power 0/0 power2 1/0";
  const std::string negative = "pos[] NEG[ P2] power 0/0 power2 0/1";
  const std::string none = "pos[] neg[] power 0/0 power2 0/0";
  struct Case {
    const char* name;
    // Each row builds its own bars when called, so a change made for one cannot reach another.
    std::function<PowerBars()> bars;
    std::string expected;
  } cases[] = {
      {"upward", Upward, positive},
      {"downward", Downward, negative},
      {"equal to the average at the last bar", [] { return PowerBars(); }, none},
      {"line low exactly 100", [] { auto b = Upward(); b.Line(10) = 100; return b; }, none},
      {"line low within the last 4 bars as well", [] { auto b = Upward(); b.Line(2) = 50; return b; }, none},
      {"a lower line value 27 bars back", [] { auto b = Upward(); b.Line(27) = 40; return b; }, none},
      {"the same line low 27 bars back", [] { auto b = Upward(); b.Line(27) = 50; return b; }, positive},
      {"a lower line value 31 bars back", [] { auto b = Upward(); b.Line(31) = 40; return b; }, positive},
      {"the 80-bar Low 10 bars back", [] { auto b = Upward(); b.Low(10) = 3; return b; }, none},
      {"the 80-bar Low matched within the last 4 bars",
       [] { auto b = Upward(); b.Low(10) = 5; return b; }, positive},
      {"a lower Low 80 bars back, outside the window",
       [] { auto b = Upward(); b.Low(80) = 1; return b; }, positive},
      {"a lower Low 79 bars back", [] { auto b = Upward(); b.Low(79) = 1; return b; }, none},
      {"NaN first in the 80-bar Low window", [] { auto b = Upward(); b.Low(79) = kNaN; return b; }, none},
      {"NaN at the last bar of the line", [] { auto b = Upward(); b.Line(0) = kNaN; return b; }, none},
      {"line high exactly 300", [] { auto b = Downward(); b.Line(10) = 300; return b; }, none},
      {"line high within the last 4 bars as well", [] { auto b = Downward(); b.Line(3) = 400; return b; }, none},
      {"a higher line value 30 bars back", [] { auto b = Downward(); b.Line(29) = 450; return b; }, none},
      {"a High 50 bars back above the last 24 bars", [] { auto b = Downward(); b.High(50) = 99; return b; }, negative},
      {"the 24-bar High 10 bars back", [] { auto b = Downward(); b.High(10) = 40; return b; }, none},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // In the rows with a second line extreme the cross itself survives, so it is the extreme that
    // stops the signal. With 50 two bars back the averages are 160 and 170, and the line still
    // goes from 150 below to 250 above. With 400 three bars back they are 250 and 240, and the
    // line goes from a tie at 250 to 150 below.
    const PowerBars b = c.bars();
    SpotlightReadings r;
    // The 5-bar average is computed after the row's change, so a changed line value also moves the
    // average it is compared with.
    Quorvant::PowerSignalTrigger(b.high, b.low, b.line, Quorvant::SMA(b.line, 5), r);
    EXPECT_EQ(Describe(r), c.expected);
  }
}

// The signal adds P2 after the tokens already there and sets power2, not the power flag that
// belongs to P1. A negative trigger found earlier is kept, so the readings can end with both sides
// set.
TEST(PowerSignalTriggerTest, FollowsEarlierTokensAndLeavesTheOtherSide) {
  const PowerBars up = Upward();
  SpotlightReadings r;
  r.negative = true;
  r.negTriggers = " EB";
  r.posTriggers = " MACD";
  r.positive = true;
  Quorvant::PowerSignalTrigger(up.high, up.low, up.line, Quorvant::SMA(up.line, 5), r);
  EXPECT_EQ(Describe(r), "POS[ MACD P2] NEG[ EB] power 0/0 power2 1/0");
}

}  // namespace
