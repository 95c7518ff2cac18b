// The readings of the Voderov Izavar steps, one table per step.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/averages.h"
#include "platform/settings.h"
#include "scan/voderov_izavar_steps.h"
#include "scan_fixture.h"

namespace {

using Quorvant::NoValue;
using Quorvant::Series;
using ScanTest::Json;

// NaN goes into the inputs alone: it compares unequal even to itself, so as an expected value it
// would fail every EXPECT_EQ.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// One above the largest int64_t, so a period of this size would turn negative if it were converted
// to a signed type on the way.
constexpr uint64_t kHuge = uint64_t{1} << 63;

// The move is a percentage of the previous close, so that close has to be above zero: 0, a
// negative value and NaN all give 0 instead of a quotient, as does a series with no previous bar.
TEST(DayMoveTest, LastCloseAgainstThePreviousOne) {
  struct Case {
    const char* name;
    Series close;
    // Worked out in double and narrowed to float once. The comparison below is exact, so a step
    // that rounds to float at an earlier stage could differ in the last bit and fail.
    float expected;
  } cases[] = {
      {"single bar", {10}, 0},
      {"a rise of 10 %", {10, 11}, static_cast<float>((11.0 - 10) / 10 * 100)},
      {"a fall", {8, 10, 9}, static_cast<float>((9.0 - 10) / 10 * 100)},
      {"previous close 0", {0, 5}, 0},
      {"previous close negative", {-2, 5}, 0},
      {"previous close NaN", {kNaN, 5}, 0},
  };
  for (const auto& c : cases) {
    // Names the table row in a failure message; the loop runs on after a failed EXPECT, so several
    // rows may report at once.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Quorvant::DayMove(c.close), c.expected);
  }
}

// The base is the newest close dated strictly before the day seven calendar days back, and the bar
// before the last must itself be dated on that day or later. If it is older, or no bar is old
// enough, the move is 0.
TEST(WeekMoveTest, BaseIsTheNewestCloseBeforeTheDayAWeekBack) {
  // Weekdays 4 to 15 March 2024 (a Friday last): the day a week back is Friday 8 March.
  const Quorvant::DateSeries fortnight = {20240304, 20240305, 20240306, 20240307, 20240308,
                                          20240311, 20240312, 20240313, 20240314, 20240315};
  // The base 80 belongs to 7 March and gives (100 - 80) / 80 * 100 = 25. Taking the bar of 8
  // March, whose close is 5, would give 1900, so a base that is off by one bar shows at once.
  const Series closes = {1, 2, 3, 80, 5, 6, 7, 8, 9, 100};
  struct Case {
    const char* name;
    // Dates are numbers of the form YYYYMMDD, so a week back needs calendar arithmetic: 20240301 -
    // 7 is 20240294, which is no date, while the right day is 20240223. The two 1 March rows cover
    // this with and without a 29 February.
    Quorvant::DateSeries date;
    Series close;
    float expected;
  } cases[] = {
      {"single bar", {20240315}, {100}, 0},
      {"a bar on the day a week back: the base is the bar before it", fortnight, closes, 25},
      {"no bar on that day (a holiday): the newest bar before it",
       {20240304, 20240305, 20240306, 20240307, 20240311, 20240312, 20240313, 20240314, 20240315},
       {1, 2, 3, 80, 6, 7, 8, 9, 100}, 25},
      {"the bar before the last older than a week (a gap)", {20240301, 20240315}, {80, 100}, 0},
      {"a gap after older bars", {20240228, 20240301, 20240315}, {70, 80, 100}, 0},
      {"the bar before the last dated exactly a week back, two bars", {20240308, 20240315}, {80, 100}, 0},
      {"the bar before the last dated exactly a week back, three bars",
       {20240307, 20240308, 20240315}, {80, 90, 100}, 25},
      {"every bar within the week", {20240311, 20240312, 20240313, 20240314, 20240315},
       {80, 1, 1, 1, 100}, 0},
      {"the oldest bar dated exactly a week back", {20240308, 20240311, 20240315}, {80, 90, 100}, 0},
      {"leap year: 1 March 2024 looks back to 23 February",
       {20240222, 20240223, 20240226, 20240227, 20240228, 20240229, 20240301},
       {80, 1, 1, 1, 1, 1, 100}, 25},
      {"common year: 1 March 2023 looks back to 22 February",
       {20230221, 20230222, 20230223, 20230224, 20230227, 20230228, 20230301},
       {80, 1, 1, 1, 1, 1, 100}, 25},
      {"base close 0 gives 0, not infinity", fortnight, {1, 2, 3, 0, 5, 6, 7, 8, 9, 100}, 0},
      {"base close negative gives 0", fortnight, {1, 2, 3, -4, 5, 6, 7, 8, 9, 100}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const float move = Quorvant::WeekMove(c.date, c.close);
    EXPECT_TRUE(std::isfinite(move));
    EXPECT_EQ(move, c.expected);
  }
}

// The reading is 1 when the close goes from on or below the average to above it, -1 for the mirror
// case, and 0 when the side does not change. With 10 seven times, then 12 and 13, the average at
// the bar before the last is 82 / 8 = 10.25; 12 is above it already, so there is no crossing.
TEST(Ema8PositionTest, CloseCrossingItsAverageAtTheLastBar) {
  struct Case {
    const char* name;
    Series close;
    int expected;
  } cases[] = {
      {"one bar", {10}, 0},
      {"on the average, then above it", {10, 10, 10, 10, 10, 10, 10, 10, 12}, 1},
      {"on the average, then below it", {10, 10, 10, 10, 10, 10, 10, 10, 8}, -1},
      {"above at both bars", {10, 10, 10, 10, 10, 10, 10, 12, 13}, 0},
      {"below at both bars", {10, 10, 10, 10, 10, 10, 10, 8, 7}, 0},
      {"equal to the average at the last bar", {10, 10, 10, 10, 10, 10, 10, 10, 10}, 0},
      // Fewer than nine bars: the average has no value at the bar before the last, so
      // its warm-up makes no reading.
      {"eight bars, mean above the last close", {10, 10, 10, 10, 10, 10, 10, 5}, 0},
      {"five bars, sum / 8 above the last close", {90, 90, 90, 90, 5}, 0},
      {"two bars", {10, 1}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The average comes from the real EMA, so these rows also depend on where it places its first
    // value: at the eighth bar, which is why nine bars are the fewest that can give a crossing.
    EXPECT_EQ(Quorvant::Ema8Position(c.close, Quorvant::EMA(c.close, 8)), c.expected);
  }
}

// A line counts 1 when the previous close is on or below it and the last close is above it, and -1
// for the reverse; the result is the sum. In the mixed row the closes 10 and 10.5 rise through the
// line at 10, but fall behind the one going from 9 to 11, so the two cancel out.
TEST(TrendlineBreaksTest, NetCountOfLinesTheLastCloseCrosses) {
  // Builds a line from two points, each a bar position and a price. Equal positions, or an end
  // left of the start, are passed through as given, since the rows use them to check that such
  // lines count nothing.
  auto line = [](int64_t xs, double ys, int64_t xe, double ye) {
    auto item = std::make_shared<Quorvant::TrendlineItem>();
    item->Start = {xs, ys};
    item->End = {xe, ye};
    return item;
  };
  const auto at10 = line(0, 10, 1, 10);
  struct Case {
    const char* name;
    Series close;
    // The number of bars in the whole series, of which the closes are the tail. The last close
    // stands at position wholeBars - 1, so with 10 bars the line through (20, 10) is read at
    // positions 8 and 9, giving -2 and -1; the closes -2 and 0 break it upward.
    int64_t wholeBars;
    Quorvant::TrendlineList lines;
    int64_t expected;
  } cases[] = {
      {"one bar", {11}, 1, {at10}, 0},
      {"no lines", {10, 11}, 2, {}, 0},
      {"horizontal at 10: 10.00 then 10.01", {10.00, 10.01}, 2, {at10}, 1},
      {"horizontal at 10: 9.99 then 10.00", {9.99, 10.00}, 2, {at10}, 0},
      {"horizontal at 10: 10.05 then 9.95", {10.05, 9.95}, 2, {at10}, -1},
      {"ends on the same bar", {9, 11}, 2, {line(5, 10, 5, 10)}, 0},
      {"end left of the start", {9, 11}, 2, {line(5, 10, 1, 10)}, 0},
      {"one broken upward, one downward", {10, 10.5}, 2, {at10, line(0, 9, 1, 11)}, 0},
      {"two identical lines broken upward", {9, 11}, 2, {at10, at10}, 2},
      // v(t) = t - 10 through (20, 10) and (30, 20): drawn right of the bars, extended back.
      {"a line right of the last bar", {-2, 0}, 10, {line(20, 10, 30, 20)}, 1},
      // A rising line v(t) = t / 100: at positions 1498 and 1499 it stands at 14.98 and
      // 14.99; at the tail's own positions 0 and 1 both closes lie above it.
      {"placed by the whole series' positions", {14.9, 15.0}, 1500, {line(0, 0, 100, 1)}, 1},
      {"the same closes at the tail's own positions", {14.9, 15.0}, 2, {line(0, 0, 100, 1)}, 0},
      {"an empty slot in the list", {9, 11}, 2, {nullptr, at10}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Quorvant::TrendlineBreaks(c.close, c.wholeBars, c.lines), c.expected);
  }
  const Quorvant::TrendlineList many(200, at10);
  EXPECT_EQ(Quorvant::TrendlineBreaks({9, 11}, 2, many), 200);
  EXPECT_EQ(Quorvant::ClampedBreakCount(200), 127);
  EXPECT_EQ(Quorvant::ClampedBreakCount(-200), -128);
  EXPECT_EQ(Quorvant::ClampedBreakCount(-3), -3);
}

// The last bar is compared with the highest high and lowest low of the `period` bars before it,
// itself left out. Only a strictly higher high or lower low counts, and the high is decided first.
TEST(HighLowStatusTest, LastBarAgainstTheWindowBeforeIt) {
  Series flatHigh(1000, 10), flatLow(1000, 5);
  // The last high, 50, lies between the flat 10 and the 100 set below, so the answer depends on
  // whether the bar of 100 is in the window. It must be set before the two copies are taken, as
  // both need it.
  flatHigh[999] = 50;
  Series outside = flatHigh, inside = flatHigh;
  outside[798] = 100;  // just before the 200-bar window 799..998
  inside[799] = 100;
  struct Case {
    const char* name;
    Series high, low;
    // Unsigned and without an upper bound, so it has to be limited to the bars there are before it
    // is subtracted: with the last bar at index 3, 3 - UINT64_MAX wraps round to 4, past the end.
    uint64_t period;
    const char* expected;
  } cases[] = {
      {"one bar", {5}, {4}, 200, "-"},
      {"new high", {5, 7, 6, 8}, {4, 5, 5, 6}, 2, "H"},
      {"new low", {5, 7, 6, 7}, {4, 5, 5, 4}, 2, "L"},
      {"neither", {5, 7, 6, 7}, {4, 5, 5, 5}, 2, "-"},
      {"period 0", {5, 7, 6, 8}, {4, 5, 5, 1}, 0, "-"},
      {"equal high is no new high", {5, 8, 6, 8}, {4, 5, 5, 5}, 3, "-"},
      {"both extremes broken: the high wins", {5, 7, 6, 9}, {4, 5, 5, 1}, 3, "H"},
      {"window of two leaves the oldest out", {9, 5, 7, 8}, {4, 5, 5, 5}, 2, "H"},
      {"period equal to the bars before the last", {9, 5, 7, 8}, {4, 5, 5, 5}, 3, "-"},
      {"period past the bars", {9, 5, 7, 8}, {4, 5, 5, 5}, 1000, "-"},
      {"period 2^63: every bar before the last", {9, 5, 7, 8}, {4, 5, 5, 5}, kHuge, "-"},
      {"period 2^64 - 1: every bar before the last", {5, 5, 7, 8}, {4, 5, 5, 3}, UINT64_MAX, "H"},
      {"1000 bars, period 200: bar 798 lies outside", outside, flatLow, 200, "H"},
      {"1000 bars, period 200: bar 799 lies inside", inside, flatLow, 200, "-"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Quorvant::HighLowStatus(c.high, c.low, c.period), c.expected);
  }
}

// A missing last value reads as 0 and is not replaced by an older one: {40, NoValue} gives 0, not
// 40. Gaps before the last value do not matter.
TEST(SignalReadingTest, LastValueOrZero) {
  struct Case {
    const char* name;
    Series s;
    double expected;
  } cases[] = {
      {"empty", {}, 0},
      {"last exactly NoValue", {40, NoValue}, 0},
      {"last NaN", {40, kNaN}, 0},
      {"two values", {40, 45.5}, 45.5},
      {"older values missing", {NoValue, NoValue, 33}, 33},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Quorvant::SignalReading(c.s), c.expected);
  }
}

// The middle of the last three values must be a strict turn: below both neighbours and below the
// band's buy line for "u", or above both and above the sell line for "d". It is the middle value
// that is held against the line: in {30, 15, 20} with the line at 16, the last value 20 is already
// over it, yet the signal is "u".
TEST(TurnSignalTest, TroughsAndPeaksAgainstTheBandsLevels) {
  struct Case {
    const char* name;
    // Also the prefix of the settings keys, as in "rqc1tf3buyline", so it chooses which set of
    // lines applies.
    const char* generator;
    Series s;
    float trendFactor;
    Json settings;
    const char* expected;
  } cases[] = {
      {"empty", "rqc1", {}, 45, Json::object(), "-"},
      {"two values", "rqc1", {60, 40}, 45, Json::object(), "-"},
      {"oldest of three missing", "rqc1", {NoValue, 40, 45}, 45, Json::object(), "-"},
      {"middle NaN", "rqc1", {60, kNaN, 45}, 45, Json::object(), "-"},
      {"RQC1 trough below band 1's buy line 50", "rqc1", {60, 40, 45}, 45, Json::object(), "u"},
      {"the same trough in band 2 (buy line 35)", "rqc1", {60, 40, 45}, 30, Json::object(), "-"},
      {"RQC1 peak under band 1's sell line 85", "rqc1", {70, 80, 75}, 45, Json::object(), "-"},
      {"the same peak in band 2 (sell line 75)", "rqc1", {70, 80, 75}, 30, Json::object(), "d"},
      {"trough on band 3's buy line 15", "rqc1", {30, 15, 20}, 10, Json::object(), "-"},
      {"buy line stored as 16", "rqc1", {30, 15, 20}, 10, Json{{"rqc1tf3buyline", 16}}, "u"},
      {"RQC2 trough below band 2's buy line 35", "rqc2", {30, 10, 20}, 25, Json::object(), "u"},
      {"RQC2 buy line stored as 10", "rqc2", {30, 10, 20}, 25, Json{{"rqc2tf2buyline", 10}}, "-"},
      {"RQC2 peak under band 1's sell line 80", "rqc2", {50, 75, 60}, 50, Json::object(), "-"},
      {"RQC2 peak over band 3's sell line 65", "rqc2", {50, 75, 60}, 10, Json::object(), "d"},
      {"last equal to the previous", "rqc1", {40, 10, 10}, 45, Json::object(), "-"},
      {"previous equal to the oldest", "rqc1", {10, 10, 40}, 45, Json::object(), "-"},
      {"trend factor exactly 40 is band 1", "rqc1", {60, 40, 45}, 40, Json::object(), "u"},
      {"trend factor just below 40 is band 2", "rqc1", {60, 40, 45}, 39.99f, Json::object(), "-"},
      {"trend factor NaN is a low band (buy line 15)", "rqc1", {60, 20, 45},
       std::numeric_limits<float>::quiet_NaN(), Json::object(), "-"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Made anew for each row, so that a line stored by one row cannot carry over into the next; an
    // empty object leaves the default lines in force.
    Platform::Settings settings;
    settings.Reset(c.settings);
    EXPECT_EQ(Quorvant::TurnSignal(c.s, c.trendFactor, c.generator, settings), c.expected);
  }
}

// Buy needs a recent low at or below the prior low while the line's recent low is not below its
// own prior low; Sell is the mirror case on the highs. Equality satisfies both, so flat series
// meet both conditions and the order of the checks decides for Buy.
TEST(RudiruzirirDivergenceTest, NewPriceExtremesTheLineDoesNotConfirm) {
  // 61 bars: the prior windows are bars 0..56, the recent ones 57..60.
  const Series flatLow(61, 10), flatHigh(61, 20), flatLine(61, 50);
  Series higherRecentLows = flatLow;
  // Bar 10 is in the prior window, so the prior low becomes 5 and the recent 10 is no new low.
  // That rules out Buy and lets the Sell condition, met by the equal highs, show.
  higherRecentLows[10] = 5;
  Series youngLine = flatLine;
  // Leaves bars 23..56 as the present part of the prior window. The missing values must be skipped
  // when its extremes are taken, so both its low and its high are 50.
  for (size_t i = 0; i < 23; ++i) youngLine[i] = NoValue;
  Series youngLower = youngLine;  // the line falls below its prior present low
  youngLower[58] = 40;
  // The 40 above rules out Buy, and these 60s rule out Sell by lifting the line's recent high over
  // its prior 50. Without them the equal price highs would give "Sell" and not an empty result.
  youngLower[59] = 60;
  youngLower[60] = 60;
  Series newLow = flatLow;
  newLow[59] = 8;
  Series allMissingPrior(61, NoValue);
  // Fills just the recent window, so the line has nothing earlier to be compared with, and even a
  // new price low must give no reading.
  for (size_t i = 57; i < 61; ++i) allMissingPrior[i] = 50;
  struct Case {
    const char* name;
    Series low, high, line;
    const char* expected;
  } cases[] = {
      {"equal lows and equal line lows: Buy (before Sell)", flatLow, flatHigh, flatLine, "Buy"},
      {"higher recent lows, equal highs and line highs: Sell", higherRecentLows, flatHigh, flatLine, "Sell"},
      {"young series, new low, line below its present prior low", newLow, flatHigh, youngLower, ""},
      {"young series, new low, line above its present prior low", newLow, flatHigh, youngLine, "Buy"},
      {"no present line value in the prior window", newLow, flatHigh, allMissingPrior, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // All three arguments are of type Series, so a swapped low and high would still compile; the
    // order is low, high, line.
    EXPECT_EQ(Quorvant::RudiruzirirDivergence(c.low, c.high, c.line), c.expected);
  }
}

}  // namespace
