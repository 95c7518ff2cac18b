#pragma once
// Helpers of the indicator tests: series comparison with NoValue held exactly, and a
// deterministic random walk of bars.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "core/series.h"
#include "platform/settings.h"

namespace TestSupport {

using Quorvant::NoValue;
using Quorvant::Series;

inline constexpr double NV = Quorvant::NoValue;

// Same length; NoValue where expected is NoValue, values within tolerance elsewhere.
inline void ExpectSeriesNear(const Series& actual, const Series& expected, double tolerance) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "index " << i);
    if (expected[i] == NoValue) {
      EXPECT_EQ(actual[i], NoValue);
    } else {
      EXPECT_NEAR(actual[i], expected[i], tolerance);
    }
  }
}

// Same length and equal elements, a NaN where expected holds one.
inline void ExpectSeriesEqual(const Series& actual, const Series& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    if (std::isnan(expected[i])) {
      EXPECT_TRUE(std::isnan(actual[i])) << "bar " << i;
    } else {
      EXPECT_EQ(actual[i], expected[i]) << "bar " << i;
    }
  }
}

// Index of the first element above NoValue, or the length when there is none.
inline int64_t FirstValue(const Series& x) {
  for (size_t i = 0; i < x.size(); ++i) {
    if (Quorvant::IsPresent(x[i])) return static_cast<int64_t>(i);
  }
  return static_cast<int64_t>(x.size());
}

inline bool AllMissing(const Series& x) { return FirstValue(x) == static_cast<int64_t>(x.size()); }

// A row of a table of one-series, one-period cases.
struct PeriodCase {
  const char* name;
  Series x;
  int64_t n;
  Series expected;
};

struct Bars {
  Series open, high, low, close;
};

// Bars of a random walk around 100 from a small linear congruential generator; every
// bar has all four prices, high >= max(open, close) and low <= min(open, close).
inline Bars RandomWalk(size_t count, uint64_t seed = 7) {
  uint64_t state = seed;
  auto next = [&state] {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(state >> 11) / 9007199254740992.0;  // 0..1
  };
  Bars b;
  double close = 100;
  for (size_t i = 0; i < count; ++i) {
    const double open = close * (1 + (next() - 0.5) * 0.02);
    close = open * (1 + (next() - 0.5) * 0.04);
    b.open.push_back(open);
    b.close.push_back(close);
    b.high.push_back(std::max(open, close) * (1 + next() * 0.01));
    b.low.push_back(std::min(open, close) * (1 - next() * 0.01));
  }
  return b;
}

// Empties the process-wide settings before and after each test.
class SettingsTest : public testing::Test {
 protected:
  void SetUp() override { Platform::Settings::Get().Reset(); }
  void TearDown() override { Platform::Settings::Get().Reset(); }
  static void Set(const std::string& key, Platform::Json value) {
    Platform::Settings::Get().Set(key, std::move(value));
  }
};

}  // namespace TestSupport
