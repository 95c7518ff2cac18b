#include "core/momentum.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/averages.h"
#include "core/pair.h"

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
  const size_t count = close.size();
  Series tp(count);
  {
    const double *h = high.data(), *l = low.data(), *c = close.data();
    size_t i = 0;
    for (; i + 2 <= count; i += 2)
      StorePair(tp.data() + i, ((LoadPair(h + i) + LoadPair(l + i)) + LoadPair(c + i)) / 3);
    for (; i < count; ++i) tp[i] = ((h[i] + l[i]) + c[i]) / 3;
  }
  const Series m = SMA(tp, n);
  const double period = static_cast<double>(n);
  // A flat window divides by a small constant instead of its zero deviation.
  constexpr double kFlatDeviation = 0.015 * 0.0000001;
  auto value = [&](size_t j, double deviation) {
    const double denominator = deviation == 0 ? kFlatDeviation : (deviation / period) * 0.015;
    return (tp[j] - m[j]) / denominator;
  };
  // The deviations are taken from the current average, so each window is summed afresh,
  // in ascending order. Eight full windows are summed side by side, two to a pair: their
  // sums do not depend on each other.
  constexpr size_t kLanes = 8;
  const PairMask magnitude{0x7fffffffffffffffLL, 0x7fffffffffffffffLL};
  auto deviation = [magnitude](Pair v) { return Pair(PairMask(v) & magnitude); };
  Series r(count, NoValue);
  const double* t = tp.data();
  size_t j = 0;
  while (j < count) {
    const bool full = static_cast<int64_t>(j) + 1 >= n;
    if (full && j + kLanes <= count) {
      bool present = true;
      for (size_t q = 0; q < kLanes; ++q) present &= IsPresent(m[j + q]);
      if (present) {
        const size_t lo = j + 1 - static_cast<size_t>(n);
        const Pair m0 = LoadPair(&m[j]), m1 = LoadPair(&m[j + 2]), m2 = LoadPair(&m[j + 4]),
                   m3 = LoadPair(&m[j + 6]);
        Pair d0{0, 0}, d1{0, 0}, d2{0, 0}, d3{0, 0};
        for (size_t w = 0; w < static_cast<size_t>(n); ++w) {
          const double* at = t + lo + w;
          d0 += deviation(LoadPair(at) - m0);
          d1 += deviation(LoadPair(at + 2) - m1);
          d2 += deviation(LoadPair(at + 4) - m2);
          d3 += deviation(LoadPair(at + 6) - m3);
        }
        const Pair sums[4] = {d0, d1, d2, d3};
        for (size_t q = 0; q < kLanes; q += 2) {
          const Pair sum = sums[q / 2];
          const Pair denominator = sum == 0 ? Pair{kFlatDeviation, kFlatDeviation} : (sum / period) * 0.015;
          StorePair(&r[j + q], (LoadPair(t + j + q) - LoadPair(&m[j + q])) / denominator);
        }
        j += kLanes;
        continue;
      }
    }
    if (IsPresent(m[j])) {
      double sum = 0;
      const int64_t jj = static_cast<int64_t>(j);
      for (int64_t k = std::max<int64_t>(0, jj - n + 1); k <= jj; ++k) {
        sum += std::abs(tp[static_cast<size_t>(k)] - m[j]);
      }
      r[j] = value(j, sum);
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
