#include "core/quorvant_util.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "core/scale_picture.h"
#include "core/window_extremes.h"
#include "series_test_support.h"

using namespace QuorvantUtil;
using TestSupport::NV;

TEST(QuorvantUtil, AddAndSubtractArrays) {
  struct Case {
    const char* name;
    Series first, second;
    bool add;
    Series expected;
  };
  const std::vector<Case> cases{
      {"add, missing and longer first", {1, NV, 3}, {10, 20}, true, {11, NV, 3}},
      {"add, second longer copied as is", {1}, {2, NV, -2000000}, true, {3, NV, -2000000}},
      {"subtract, second longer negated", {5}, {1, 2, NV}, false, {4, -2, NV}},
      {"subtract, first longer copied", {NV, 4}, {1}, false, {NV, 4}},
      {"subtract, missing below NoValue", {3, -2000000}, {1, 2}, false, {2, NV}},
      {"add, a missing element in either lane of a pair", {1, NV, 3, 4, 5}, {10, 20, NV, 40, 50}, true, {11, NV, NV, 44, 55}},
      {"subtract, NaN counts as missing", {std::nan(""), 2, 3, 4, 0.5}, {1, 1, 1, std::nan(""), 0.25}, false, {NV, 1, 2, NV, 0.25}},
      {"add, both empty", {}, {}, true, {}},
      {"subtract, both empty", {}, {}, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Series r = c.add ? AddArrays(c.first, c.second) : SubtractArrays(c.first, c.second);
    EXPECT_EQ(r, c.expected);
  }
}

TEST(QuorvantUtil, ArrayExtremesSkipMissing) {
  struct Case {
    Series x;
    double max, min;
  };
  for (const Case& c : std::vector<Case>{{{}, 0, 0},
                                         {{NV, -2000000}, 0, 0},
                                         {{-5, -3, NV}, -3, -5},
                                         {{NV, 4, 9, 1}, 9, 1}}) {
    SCOPED_TRACE(testing::PrintToString(c.x));
    EXPECT_EQ(ArrayMaxValue(c.x), c.max);
    EXPECT_EQ(ArrayMinValue(c.x), c.min);
  }
}

TEST(QuorvantUtil, ArrayRangeMinMaxValues) {
  struct Case {
    const char* name;
    Series x;
    int64_t start, end;
    double min, max;
  };
  const std::vector<Case> cases{
      {"whole array", {3, NV, 1, 7}, 0, 3, 1, 7},
      {"inner range", {3, 8, 1, 7}, 1, 2, 1, 8},
      {"start after end", {3, 8}, 1, 0, 0, 0},
      {"only missing", {NV, NV}, 0, 1, 0, 0},
      {"range past the array is clipped", {3, 8}, -4, 10, 3, 8},
      {"extremes at odd and even places", {5, 1, 9, 4, NV, 2, 8}, 0, 6, 1, 9},
      {"the first of two zeros counts", {1, 0.0, -0.0, 3, -0.0, 0.0}, 1, 4, 0.0, 3},
      {"the first of two zeros counts, the other first", {1, -0.0, 0.0, 3, 0.0, -0.0}, 1, 4, -0.0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double lo = -1, hi = -1;
    ArrayRangeMinMaxValues(c.x, c.start, c.end, lo, hi);
    EXPECT_EQ(lo, c.min);
    EXPECT_EQ(std::signbit(lo), std::signbit(c.min));
    EXPECT_EQ(hi, c.max);
  }
}

TEST(QuorvantUtil, ArrayRangeMinMaxValuesKeepsTheFirstExtremeAtEveryPlace) {
  // The first present extreme as a walk finds it, bit for bit, whatever lane or tail
  // place the extremes and the zeros of both signs take.
  auto walk = [](const Series& x, double& lo, double& hi) {
    lo = hi = 0;
    bool found = false;
    for (double v : x) {
      if (!Quorvant::IsPresent(v)) continue;
      if (!found || v < lo) lo = v;
      if (!found || v > hi) hi = v;
      found = true;
    }
  };
  auto bits = [](double v) {
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
  };
  for (size_t count : {1u, 7u, 8u, 9u, 16u, 17u, 23u, 40u}) {
    for (size_t at = 0; at < count; ++at) {
      for (size_t other : {at, (at + 3) % count, (at + 8) % count, count - 1}) {
        Series base(count);
        for (size_t i = 0; i < count; ++i) base[i] = 10 + static_cast<double>((i * 7) % 5);
        base[(at + 1) % count] = NV;
        Series extremes = base, zeros = base, negativeZeros = base;
        extremes[at] = -5;
        extremes[other] = 50;
        for (double* z : {&zeros[other], &negativeZeros[at]}) *z = 0.0;
        zeros[at] = -0.0;
        negativeZeros[other] = -0.0;
        for (const Series* x : {&base, &extremes, &zeros, &negativeZeros}) {
          SCOPED_TRACE(testing::Message() << count << " bars, places " << at << " and " << other);
          double lo = -1, hi = -1, expectedLo, expectedHi;
          walk(*x, expectedLo, expectedHi);
          ArrayRangeMinMaxValues(*x, 0, static_cast<int64_t>(count) - 1, lo, hi);
          EXPECT_EQ(bits(lo), bits(expectedLo));
          EXPECT_EQ(bits(hi), bits(expectedHi));
        }
      }
    }
  }
}

TEST(QuorvantUtil, ScaleArrayLeavesFlatSeriesUnchanged) {
  struct Case {
    const char* name;
    Series x, expected;
  };
  const std::vector<Case> cases{
      {"spread over 0..100", {NV, 2, 4, 6}, {NV, 0, 50, 100}},
      {"empty", {}, {}},
      {"only missing", {NV, -3000000}, {NV, -3000000}},
      {"one present value", {NV, 42}, {NV, 42}},
      {"all present values equal", {5, NV, 5, 5}, {5, NV, 5, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Series x = c.x;
    ScaleArray(x);
    EXPECT_EQ(x, c.expected);
    for (double v : x) EXPECT_TRUE(std::isfinite(v));
  }
}

TEST(QuorvantUtil, HhvAndLlvWindows) {
  struct Case {
    const char* name;
    Series x;
    int64_t end, period;
    double hhv, llv;
  };
  const std::vector<Case> cases{
      {"window of two", {3, 9, 4, 7}, 3, 2, 7, 4},
      {"window cut at index 0", {3, 9, 4, 7}, 1, 10, 9, 3},
      {"missing as a plain number", {5, NV, 6}, 2, 3, 6, NV},
      {"all missing", {NV, NV}, 1, 2, NV, NV},
      // Requests without a window return NoValue instead of reading outside the array.
      {"period 0", {1, 2}, 1, 0, NV, NV},
      {"negative period", {1, 2}, 1, -2, NV, NV},
      {"end past the last index", {1, 2}, 2, 2, NV, NV},
      {"negative end", {1, 2}, -1, 2, NV, NV},
      {"empty array", {}, 0, 1, NV, NV},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Quorvant::HHV(c.x, c.end, c.period), c.hhv);
    EXPECT_EQ(Quorvant::LLV(c.x, c.end, c.period), c.llv);
  }
}

TEST(QuorvantUtil, WindowExtremesMatchHhvAndLlv) {
  const TestSupport::Bars bars = TestSupport::RandomWalk(400, 11);
  Series x = bars.close;
  // Plain-number treatment of missing values, repeats and signed zeros.
  x[5] = NV;
  x[100] = x[101] = x[102] = NV;
  x[200] = x[201];
  x[300] = 0.0;
  x[301] = -0.0;
  x[302] = -2000000;
  for (int64_t period : {1, 2, 3, 9, 44, 399, 400, 1000}) {
    for (int64_t from : {0, 1, 7, 150}) {
      SCOPED_TRACE(testing::Message() << "period " << period << " from " << from);
      Quorvant::WindowExtremes window(x, period);
      for (int64_t k = from; k < static_cast<int64_t>(x.size()); k += (k % 5 == 0 ? 3 : 1)) {
        window.MoveTo(k);
        ASSERT_EQ(std::signbit(window.Highest()), std::signbit(Quorvant::HHV(x, k, period)));
        ASSERT_EQ(window.Highest(), Quorvant::HHV(x, k, period)) << k;
        ASSERT_EQ(window.Lowest(), Quorvant::LLV(x, k, period)) << k;
        ASSERT_EQ(std::signbit(window.Lowest()), std::signbit(Quorvant::LLV(x, k, period)));
      }
    }
  }
}

TEST(QuorvantUtil, WindowExtremesWithNaNFollowThePlainScan) {
  const Series x{3, NAN, 5, 1, NAN, 2};
  for (int64_t period : {1, 2, 3}) {
    Quorvant::WindowExtremes window(x, period);
    for (int64_t k = 0; k < 6; ++k) {
      SCOPED_TRACE(testing::Message() << "period " << period << " end " << k);
      window.MoveTo(k);
      const double hhv = Quorvant::HHV(x, k, period);
      const double llv = Quorvant::LLV(x, k, period);
      EXPECT_TRUE(window.Highest() == hhv || (std::isnan(hhv) && std::isnan(window.Highest())));
      EXPECT_TRUE(window.Lowest() == llv || (std::isnan(llv) && std::isnan(window.Lowest())));
    }
  }
}

TEST(QuorvantUtil, ScalePictureStretchesACopy) {
  QImage source(4, 2, QImage::Format_ARGB32);
  source.fill(QColor(200, 30, 40));
  const QImage scaled = Quorvant::ScalePicture(source, 12, 6);
  EXPECT_EQ(scaled.size(), QSize(12, 6));
  EXPECT_TRUE(scaled.hasAlphaChannel());
  EXPECT_EQ(QColor(scaled.pixel(0, 0)), QColor(200, 30, 40));
  EXPECT_EQ(QColor(scaled.pixel(11, 5)), QColor(200, 30, 40));
  EXPECT_EQ(source.size(), QSize(4, 2));
  for (auto size : std::vector<std::pair<int64_t, int64_t>>{{0, 5}, {5, 0}, {32768, 5}, {5, -1}}) {
    SCOPED_TRACE(testing::Message() << size.first << "x" << size.second);
    EXPECT_THROW(Quorvant::ScalePicture(source, size.first, size.second), std::out_of_range);
  }
}
