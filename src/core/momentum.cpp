#include "core/momentum.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "core/averages.h"
#include "core/pair.h"

namespace Quorvant {

Series MO(const Series& x, int64_t n) {
  if (n < 1) return AllMissing(x);
  n = CapToBars(n, x.size());
  const size_t count = x.size();
  const auto un = static_cast<size_t>(n);
  const double* in = x.data();
  Series r(count, NoValue);
  double* out = r.data();
  auto one = [in, out, un](size_t i) {
    const double base = in[i - un];
    out[i] = base != 0 ? in[i] / base * 100 : out[i - 1];
  };
  // Two bars at a time while neither base is zero.
  size_t i = static_cast<size_t>(LeadingMissing(x)) + un;
  for (; i + 2 <= count; i += 2) {
    const Pair base = LoadPair(in + i - un);
    if (base[0] != 0 && base[1] != 0) {
      StorePair(out + i, LoadPair(in + i) / base * 100);
    } else {
      one(i);
      one(i + 1);
    }
  }
  for (; i < count; ++i) one(i);
  return r;
}

namespace {

// A flat window divides by a small constant instead of its zero deviation.
constexpr double kFlatDeviation = 0.015 * 0.0000001;

typedef double Quad __attribute__((vector_size(32)));
typedef long long QuadMask __attribute__((vector_size(32)));

// The deviation sums of four vectors of adjacent full windows, each summed in ascending
// order from 0: sums[q] = sum over w < n of |t[q + w] - m[q]|. The windows are
// independent, so each lane rounds as the lone sum would.
template <typename V, typename Mask>
[[gnu::always_inline]] inline void WindowDeviations(const double* t, const double* m, size_t n,
                                                    double* sums) {
  constexpr size_t kLanes = sizeof(V) / sizeof(double);
  const Mask magnitude = Mask{} + 0x7fffffffffffffffLL;
  // Vectors only by pointer here: none crosses a call, whose convention differs by width.
  V m0, m1, m2, m3;
  std::memcpy(&m0, m, sizeof m0);
  std::memcpy(&m1, m + kLanes, sizeof m1);
  std::memcpy(&m2, m + 2 * kLanes, sizeof m2);
  std::memcpy(&m3, m + 3 * kLanes, sizeof m3);
  V d0{}, d1{}, d2{}, d3{};
  for (size_t w = 0; w < n; ++w) {
    V x0, x1, x2, x3;
    std::memcpy(&x0, t + w, sizeof x0);
    std::memcpy(&x1, t + w + kLanes, sizeof x1);
    std::memcpy(&x2, t + w + 2 * kLanes, sizeof x2);
    std::memcpy(&x3, t + w + 3 * kLanes, sizeof x3);
    d0 += V(Mask(x0 - m0) & magnitude);
    d1 += V(Mask(x1 - m1) & magnitude);
    d2 += V(Mask(x2 - m2) & magnitude);
    d3 += V(Mask(x3 - m3) & magnitude);
  }
  std::memcpy(sums, &d0, sizeof d0);
  std::memcpy(sums + kLanes, &d1, sizeof d1);
  std::memcpy(sums + 2 * kLanes, &d2, sizeof d2);
  std::memcpy(sums + 3 * kLanes, &d3, sizeof d3);
}

constexpr size_t kNarrowBlock = 8;  // four pairs
constexpr size_t kWideBlock = 16;   // four quads

void NarrowDeviations(const double* t, const double* m, size_t n, double* sums) {
  WindowDeviations<Pair, PairMask>(t, m, n, sums);
}

__attribute__((target("avx2"))) void WideDeviations(const double* t, const double* m, size_t n,
                                                    double* sums) {
  WindowDeviations<Quad, QuadMask>(t, m, n, sums);
}

bool HasWideVectors() {
  static const bool wide = __builtin_cpu_supports("avx2");
  return wide;
}

}  // namespace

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
  auto value = [&](size_t j, double deviation) {
    const double denominator = deviation == 0 ? kFlatDeviation : (deviation / period) * 0.015;
    return (tp[j] - m[j]) / denominator;
  };
  // The deviations are taken from the current average, so each window is summed afresh,
  // in ascending order: blocks of full windows side by side (sixteen where the processor
  // has 256-bit vectors, else eight), the rest one by one.
  const size_t wideBlock = HasWideVectors() ? kWideBlock : 0;
  const auto un = static_cast<size_t>(n);
  Series r(count, NoValue);
  const double* t = tp.data();
  size_t j = 0;
  while (j < count) {
    const bool full = j + 1 >= un;
    size_t block = 0;
    if (full && wideBlock && j + wideBlock <= count) block = wideBlock;
    else if (full && j + kNarrowBlock <= count) block = kNarrowBlock;
    if (block) {
      bool present = true;
      for (size_t q = 0; q < block; ++q) present &= IsPresent(m[j + q]);
      if (present) {
        double sums[kWideBlock];
        const double* lo = t + j + 1 - un;
        if (block == kWideBlock) WideDeviations(lo, &m[j], un, sums);
        else NarrowDeviations(lo, &m[j], un, sums);
        for (size_t q = 0; q < block; q += 2) {
          const Pair sum = LoadPair(sums + q);
          const Pair denominator = sum == 0 ? Pair{kFlatDeviation, kFlatDeviation} : (sum / period) * 0.015;
          StorePair(&r[j + q], (LoadPair(t + j + q) - LoadPair(&m[j + q])) / denominator);
        }
        j += block;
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
