// The per-security pieces that every scanner engine shares: truncation, the frame, the
// staleness and turnover gates, the trend factor and the cross at the last bar.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "scan/security_scan.h"
#include "scan/voderov_izavar.h"

namespace {

using Quorvant::Series;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// As a uint64_t this is the smallest value that no int64_t can hold, so a period of this size
// tests code that would turn negative in a signed conversion.
constexpr uint64_t k2To63 = uint64_t{1} << 63;

// A plain cast of NaN or of a double outside the target range is undefined in C++, so the expected
// results are fixed values: NaN gives 0 and everything else stops at the nearer end of the range.
// 1e19 separates the two functions, since it lies above INT64_MAX (about 9.22e18) but still fits a
// uint64_t. Negative input gives 0 on the unsigned side.
TEST(TruncationTest, TowardZeroWithinTheRange) {
  struct Case {
    double value;
    int64_t signedValue;
    uint64_t unsignedValue;
  } cases[] = {
      {12.9, 12, 12},
      {0.75, 0, 0},
      {-0.5, 0, 0},
      {-12.9, -12, 0},
      {kNaN, 0, 0},
      {1e19, INT64_MAX, 10000000000000000000u},
      {1.8446744073709552e19, INT64_MAX, UINT64_MAX},  // 2^64
      {1e300, INT64_MAX, UINT64_MAX},
      {-1e300, INT64_MIN, 0},
      {INFINITY, INT64_MAX, UINT64_MAX},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(Quorvant::TruncatedSigned(c.value), c.signedValue);
    EXPECT_EQ(Quorvant::TruncatedUnsigned(c.value), c.unsignedValue);
  }
}

TEST(TurnoverMinimumTest, TruncatedAndKeptInRange) {
  struct Case {
    const char* name;
    double vcMin;
    uint64_t expected;
  } cases[] = {
      {"4000000.9", 4000000.9, 4000000},
      {"0", 0, 0},
      {"a negative minimum counts as 0, not about 1.8e19", -1, 0},
      {"between -1 and 0", -0.5, 0},
      {"NaN", kNaN, 0},
      {"2^64 is clamped", 1.8446744073709552e19, UINT64_MAX},
      {"1e30 is clamped", 1e30, UINT64_MAX},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Quorvant::TurnoverMinimum(c.vcMin), c.expected);
  }
}

// The last turnover multiplies the volume by the truncated close, so 12.9 with 1,000,000 gives
// 12,000,000 and not 12,900,000, and a close below 1 gives 0 whatever the volume. The previous
// turnover keeps the fraction: 0.8 x 6,000,000 = 4,800,000. With a single bar it is 0, and a
// negative close gives a turnover of 0 instead of wrapping around.
TEST(ScanFrameTest, TruncatedCloseAndTurnovers) {
  struct Case {
    const char* name;
    Series close, volume;
    int64_t expectedClose;
    uint64_t expectedTurnover;
    double expectedPrevious;
  } cases[] = {
      {"12.9 with 1,000,000", {12.9}, {1000000}, 12, 12000000, 0},
      {"0.75 with any volume", {0.75}, {99999999}, 0, 0, 0},
      {"previous turnover from the untruncated close", {0.8, 0.75}, {6000000, 5000000}, 0, 0, 4800000},
      {"negative close", {-3.5}, {100}, -3, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Quorvant::Security s;
    s.Close = c.close;
    s.Volume = c.volume;
    const Quorvant::ScanFrame frame = Quorvant::FrameOf(s);
    EXPECT_EQ(frame.close, c.expectedClose);
    EXPECT_EQ(frame.volumeclose, c.expectedTurnover);
    EXPECT_DOUBLE_EQ(frame.previousTurnover, c.expectedPrevious);
  }
}

// Dates are integers read as yyyymmdd, so the age has to come from the calendar and not from
// subtracting them: 20240305 - 20240226 is 79, yet the dates are 8 days apart. Eight days is the
// last age that passes. A number that is no calendar date counts as stale, while a date after
// today does not.
TEST(StalenessTest, CalendarDaysBeforeToday) {
  struct Case {
    const char* name;
    int64_t lastDate;
    QDate today;
    bool stale;
  } cases[] = {
      {"8 days back passes", 20240312, QDate(2024, 3, 20), false},
      {"9 days back is stale", 20240311, QDate(2024, 3, 20), true},
      {"8 days back across 29 February", 20240226, QDate(2024, 3, 5), false},
      {"9 days back across 29 February", 20240225, QDate(2024, 3, 5), true},
      {"today", 20240320, QDate(2024, 3, 20), false},
      {"after today", 20240402, QDate(2024, 3, 20), false},
      {"across a year end", 20231224, QDate(2024, 1, 1), false},
      {"30 February is no date", 20240230, QDate(2024, 3, 1), true},
      {"month 13 is no date", 20241301, QDate(2024, 12, 31), true},
      {"day 0 is no date", 20240300, QDate(2024, 3, 1), true},
      {"0 is no date", 0, QDate(2024, 3, 1), true},
      {"negative", -20240301, QDate(2024, 3, 1), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Quorvant::IsStale(c.lastDate, c.today), c.stale);
  }
}

// Either bar can open the gate, but the bounds differ: the last turnover may equal the minimum,
// the previous one must exceed it. With a minimum of 0 the last turnover is enough by itself,
// because an unsigned value cannot be less.
TEST(TurnoverGateTest, LastTurnoverReachesOrPreviousExceeds) {
  struct Case {
    const char* name;
    uint64_t volumeclose;
    double previous;
    uint64_t vcMin;
    bool passes;
  } cases[] = {
      {"exactly the minimum", 4000000, 0, 4000000, true},
      {"below, previous above", 3999999, 4000001, 4000000, true},
      {"below, previous exactly the minimum", 3999999, 4000000, 4000000, false},
      {"0 after a 0.75 close, previous 0.8 x 6,000,000", 0, 4800000, 4000000, true},
      {"a single bar below (previous 0)", 100, 0, 4000000, false},
      {"minimum 0", 0, 0, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Quorvant::ScanFrame frame;
    frame.volumeclose = c.volumeclose;
    frame.previousTurnover = c.previous;
    EXPECT_EQ(Quorvant::PassesTurnover(frame, c.vcMin), c.passes);
  }
}

// The four percentage gains are weighted 4, 3, 2 and 1 and the sum is divided by 10, also when a
// term is dropped. Without its first term a 10 % rise therefore gives (30 + 20 + 10) / 10 = 6. The
// base is close[size - period], and a period counts if it is at least 1 and below the number of
// bars. UINT64_MAX guards against a check written as period + 1, which would wrap to 0.
TEST(TrendFactorTest, WeightedGainsOverFourPeriods) {
  const Quorvant::TrendFactorPeriods defaults{110, 220, 440, 880};
  // 1,000 closes of 100, the last 110: 10 % over every base.
  Series tenPercent(1000, 100);
  tenPercent.back() = 110;
  Series short111(111, 100);
  // The base for period 110 is index 111 - 110 = 1. The 50 at index 0 would show a base taken one
  // bar too early: the gain would be 200 % instead of 50 %.
  short111[0] = 50;
  short111.back() = 150;
  Series exact110(110, 100);
  exact110.back() = 150;
  Series zeroBase = tenPercent;
  zeroBase[1000 - 110] = 0;  // the first term's base
  Series rising(1000);
  // Each close differs from its neighbours, so a base off by one changes the result. Period 999
  // gives index 1, a close of 2, and the last close is 1000.
  for (size_t i = 0; i < rising.size(); ++i) rising[i] = 1 + static_cast<double>(i);
  struct Case {
    const char* name;
    Series close;
    Quorvant::TrendFactorPeriods periods;
    float expected;
  } cases[] = {
      {"empty", {}, defaults, 0},
      {"fewer than 111 bars", exact110, defaults, 0},
      {"111 bars: the first term, based 109 bars before the last", short111, defaults, 0.4f * 50},
      {"flat closes", Series(1000, 50), defaults, 0},
      {"10 % above all four bases", tenPercent, defaults, 10},
      {"a base close of 0 drops its term only", zeroBase, defaults, 6},
      {"period 1: the base is the last bar", tenPercent, {1, 0, 0, 0}, 0},
      {"period 0 drops its term", tenPercent, {0, 220, 440, 880}, 6},
      {"period 2^63 drops its term", tenPercent, {k2To63, 220, 440, 880}, 6},
      {"period 2^64 - 1 drops its term", tenPercent, {UINT64_MAX, 220, 440, 880}, 6},
      {"period 1000 on 1,000 bars never counts", tenPercent, {1000, 1000, 1000, 1000}, 0},
      {"period 999 on 1,000 bars: based on close[1]", rising, {999, 0, 0, 0},
       static_cast<float>(static_cast<float>((1000.0 / 2 - 1) * 100 * 4) / 10.0f)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FLOAT_EQ(Quorvant::TrendFactorOf(c.close, c.periods), c.expected);
  }
}

TEST(TrendFactorTest, SumIsRoundedToSinglePrecisionAfterEveryTerm) {
  // Gains whose double sum differs from the single-precision running sum.
  Series close(1000, 3);
  close.back() = 7;
  close[1000 - 220] = 6;
  const double g1 = (7.0 / 3 - 1) * 100 * 4, g2 = (7.0 / 6 - 1) * 100 * 3;
  const float expected = static_cast<float>(static_cast<double>(static_cast<float>(g1)) + g2) / 10.0f;
  // The comparison is exact on purpose, because EXPECT_FLOAT_EQ accepts a few units in the last
  // place and could hide the rounding under test.
  EXPECT_EQ(Quorvant::TrendFactorOf(close, {110, 220, 0, 0}), expected);
}

// A tie counts as the other side on the bar before but not on the last bar. A line that first
// touches and then leaves is thus reported once, on the bar where it leaves. Series of different
// lengths give 0, as their last bars cannot be paired.
TEST(CrossAtLastTest, StrictAtTheLastBarInclusiveBefore) {
  struct Case {
    const char* name;
    Series x, y;
    int expected;
  } cases[] = {
      {"one bar", {2}, {1}, 0},
      {"tie before, then above", {1, 3}, {1, 2}, 1},
      {"tie before, then below", {1, 1}, {1, 2}, -1},
      {"tie at the last bar", {0, 2}, {1, 2}, 0},
      {"above at both bars", {3, 3}, {1, 2}, 0},
      {"below at both bars", {0, 0}, {1, 2}, 0},
      {"crossing up", {0, 3}, {1, 2}, 1},
      {"crossing down", {3, 1}, {1, 2}, -1},
      {"lengths differ", {0, 3}, {1, 1, 2}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Quorvant::CrossAtLast(c.x, c.y), c.expected);
  }
}

}  // namespace
