#include "core/momentum.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/averages.h"

namespace Quorvant {

Series MO(const Series& x, int64_t n) {
  if (n < 1) return AllMissing(x);
  n = CapToBars(n, x.size());
  const int64_t count = static_cast<int64_t>(x.size());
  const int64_t s = LeadingMissing(x);
  Series r(static_cast<size_t>(std::min(count, s + n)), NoValue);
  r.reserve(x.size());
  for (int64_t i = s + n; i < count; ++i) {
    const double base = x[static_cast<size_t>(i - n)];
    r.push_back(base != 0 ? x[static_cast<size_t>(i)] / base * 100 : r.back());
  }
  return r;
}

Series CCI(const Series& high, const Series& low, const Series& close, int64_t n) {
  if (n < 1) return AllMissing(close);
  Series tp(close.size());
  for (size_t i = 0; i < close.size(); ++i) tp[i] = ((high[i] + low[i]) + close[i]) / 3;
  const Series m = SMA(tp, n);
  const double period = static_cast<double>(n);
  auto value = [&](size_t j, double deviation) {
    const double denominator = deviation == 0 ? 0.015 * 0.0000001 : (deviation / period) * 0.015;
    return (tp[j] - m[j]) / denominator;
  };
  // The deviations are taken from the current average, so each window is summed afresh,
  // in ascending order. Four full windows are summed side by side: their sums do not
  // depend on each other.
  constexpr size_t kLanes = 4;
  const size_t count = m.size();
  Series r(count, NoValue);
  size_t j = 0;
  while (j < count) {
    const bool full = static_cast<int64_t>(j) + 1 >= n;
    if (full && j + kLanes <= count && IsPresent(m[j]) && IsPresent(m[j + 1]) &&
        IsPresent(m[j + 2]) && IsPresent(m[j + 3])) {
      const size_t lo = j + 1 - static_cast<size_t>(n);
      double d0 = 0, d1 = 0, d2 = 0, d3 = 0;
      for (size_t t = 0; t < static_cast<size_t>(n); ++t) {
        d0 += std::abs(tp[lo + t] - m[j]);
        d1 += std::abs(tp[lo + t + 1] - m[j + 1]);
        d2 += std::abs(tp[lo + t + 2] - m[j + 2]);
        d3 += std::abs(tp[lo + t + 3] - m[j + 3]);
      }
      r[j] = value(j, d0);
      r[j + 1] = value(j + 1, d1);
      r[j + 2] = value(j + 2, d2);
      r[j + 3] = value(j + 3, d3);
      j += kLanes;
      continue;
    }
    if (IsPresent(m[j])) {
      double deviation = 0;
      const int64_t jj = static_cast<int64_t>(j);
      for (int64_t k = std::max<int64_t>(0, jj - n + 1); k <= jj; ++k) {
        deviation += std::abs(tp[static_cast<size_t>(k)] - m[j]);
      }
      r[j] = value(j, deviation);
    }
    ++j;
  }
  return r;
}

namespace {

std::array<int64_t, 4> TrendFactorPeriods(bool weekly, bool monthly) {
  if (weekly) return {22, 44, 88, 176};
  if (monthly) return {6, 12, 24, 48};
  return {110, 220, 440, 880};
}

}  // namespace

int64_t TrendFactorFirstPeriod(bool weekly, bool monthly) { return TrendFactorPeriods(weekly, monthly)[0]; }

Series TrendFactor(const Series& x, bool weekly, bool monthly) {
  const std::array<int64_t, 4> periods = TrendFactorPeriods(weekly, monthly);
  static constexpr std::array<double, 4> kWeights{4, 3, 2, 1};
  const int64_t count = static_cast<int64_t>(x.size());
  const int64_t first = std::max(LeadingMissing(x), periods[0]);
  Series r(static_cast<size_t>(std::min(count, first)), NoValue);
  r.reserve(x.size());
  for (int64_t i = first; i < count; ++i) {
    double sum = 0;
    for (size_t k = 0; k < periods.size(); ++k) {
      const int64_t b = i - periods[k] + 1;
      if (b < 0) continue;
      const double base = x[static_cast<size_t>(b)];
      if (!IsPresent(base) || !(base > 0)) continue;
      sum += ((x[static_cast<size_t>(i)] / base) - 1) * 100 * kWeights[k];
    }
    r.push_back(sum / 10);
  }
  return r;
}

}  // namespace Quorvant
