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
  Series r;
  r.reserve(m.size());
  // The deviations are taken from the current average, so the window is summed afresh.
  for (int64_t j = 0; j < static_cast<int64_t>(m.size()); ++j) {
    const double mean = m[static_cast<size_t>(j)];
    if (!IsPresent(mean)) {
      r.push_back(NoValue);
      continue;
    }
    double deviation = 0;
    for (int64_t k = std::max<int64_t>(0, j - n + 1); k <= j; ++k) {
      deviation += std::abs(tp[static_cast<size_t>(k)] - mean);
    }
    const double denominator = deviation == 0 ? 0.015 * 0.0000001 : (deviation / period) * 0.015;
    r.push_back((tp[static_cast<size_t>(j)] - mean) / denominator);
  }
  return r;
}

Series TrendFactor(const Series& x, bool weekly, bool monthly) {
  std::array<int64_t, 4> periods{110, 220, 440, 880};
  if (weekly) {
    periods = {22, 44, 88, 176};
  } else if (monthly) {
    periods = {6, 12, 24, 48};
  }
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
