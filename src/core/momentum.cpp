#include "core/momentum.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "core/averages.h"
#include "core/pair.h"

namespace Quorvant {

namespace {

// A flat window divides by a small constant instead of its zero deviation.
constexpr double kFlatDeviation = 0.015 * 0.0000001;

typedef double Quad __attribute__((vector_size(32)));
typedef long long QuadMask __attribute__((vector_size(32)));

// The values at four vectors of adjacent bars j, j + 1, ..., t and m pointing at bar j,
// when the window of each is full and its mean is present; false (nothing written) when
// a mean is missing. Each window is summed in ascending order from 0, and the windows are
// independent, so each lane rounds as the lone sum would.
template <typename V, typename Mask>
[[gnu::always_inline]] inline bool WindowValues(const double* t, const double* m, size_t n,
                                                double period, double* out) {
  constexpr size_t kLanes = sizeof(V) / sizeof(double);
  // Vectors only by pointer here: none crosses a call, whose convention differs by width.
  V m0, m1, m2, m3;
  std::memcpy(&m0, m, sizeof m0);
  std::memcpy(&m1, m + kLanes, sizeof m1);
  std::memcpy(&m2, m + 2 * kLanes, sizeof m2);
  std::memcpy(&m3, m + 3 * kLanes, sizeof m3);
  const V missing = V{} + NoValue;
  const Mask present = (m0 > missing) & (m1 > missing) & (m2 > missing) & (m3 > missing);
  for (size_t q = 0; q < kLanes; ++q)
    if (!present[q]) return false;
  const Mask magnitude = Mask{} + 0x7fffffffffffffffLL;
  const double* lo = t + 1 - n;
  V d0{}, d1{}, d2{}, d3{};
  for (size_t w = 0; w < n; ++w) {
    V x0, x1, x2, x3;
    std::memcpy(&x0, lo + w, sizeof x0);
    std::memcpy(&x1, lo + w + kLanes, sizeof x1);
    std::memcpy(&x2, lo + w + 2 * kLanes, sizeof x2);
    std::memcpy(&x3, lo + w + 3 * kLanes, sizeof x3);
    d0 += V(Mask(x0 - m0) & magnitude);
    d1 += V(Mask(x1 - m1) & magnitude);
    d2 += V(Mask(x2 - m2) & magnitude);
    d3 += V(Mask(x3 - m3) & magnitude);
  }
  const V flat = V{} + kFlatDeviation;
  const V* sums[4] = {&d0, &d1, &d2, &d3};
  const V* means[4] = {&m0, &m1, &m2, &m3};
#pragma GCC unroll 4
  for (size_t v = 0; v < 4; ++v) {
    const V sum = *sums[v];
    const V denominator = sum == 0 ? flat : (sum / period) * 0.015;
    V x;
    std::memcpy(&x, t + v * kLanes, sizeof x);
    const V value = (x - *means[v]) / denominator;
    std::memcpy(out + v * kLanes, &value, sizeof value);
  }
  return true;
}

constexpr size_t kNarrowBlock = 8;  // four pairs
constexpr size_t kWideBlock = 16;   // four quads

bool NarrowValues(const double* t, const double* m, size_t n, double period, double* out) {
  return WindowValues<Pair, PairMask>(t, m, n, period, out);
}

__attribute__((target("avx2"))) bool WideValues(const double* t, const double* m, size_t n,
                                                double period, double* out) {
  return WindowValues<Quad, QuadMask>(t, m, n, period, out);
}

bool HasWideVectors() {
  static const bool wide = __builtin_cpu_supports("avx2");
  return wide;
}

// x[i] / x[i - n] * 100 for i in [from, to), `to - from` a multiple of the lanes, from
// the lanes where no base is zero; a zero base repeats the previous element.
template <typename V>
[[gnu::always_inline]] inline void MomentumBlocks(const double* in, double* out, size_t n,
                                                  size_t from, size_t to) {
  constexpr size_t kLanes = sizeof(V) / sizeof(double);
  for (size_t i = from; i < to; i += kLanes) {
    V base, x;
    std::memcpy(&base, in + i - n, sizeof base);
    std::memcpy(&x, in + i, sizeof x);
    bool zero = false;
    for (size_t q = 0; q < kLanes; ++q) zero |= base[q] == 0;
    if (!zero) {
      const V value = x / base * 100;
      std::memcpy(out + i, &value, sizeof value);
      continue;
    }
    for (size_t k = i; k < i + kLanes; ++k)
      out[k] = in[k - n] != 0 ? in[k] / in[k - n] * 100 : out[k - 1];
  }
}

void NarrowMomentum(const double* in, double* out, size_t n, size_t from, size_t to) {
  MomentumBlocks<Pair>(in, out, n, from, to);
}

__attribute__((target("avx2"))) void WideMomentum(const double* in, double* out, size_t n,
                                                  size_t from, size_t to) {
  MomentumBlocks<Quad>(in, out, n, from, to);
}

}  // namespace

Series MO(const Series& x, int64_t n) {
  if (n < 1) return AllMissing(x);
  n = CapToBars(n, x.size());
  const size_t count = x.size();
  const auto un = static_cast<size_t>(n);
  Series r(count, NoValue);
  // Four bars at a time where the processor has 256-bit vectors, else two, the rest one
  // by one.
  const size_t from = static_cast<size_t>(LeadingMissing(x)) + un;
  if (from >= count) return r;
  const size_t lanes = HasWideVectors() ? 4 : 2;
  const size_t to = from + (count - from) / lanes * lanes;
  if (lanes == 4) WideMomentum(x.data(), r.data(), un, from, to);
  else NarrowMomentum(x.data(), r.data(), un, from, to);
  const double* in = x.data();
  for (size_t i = to; i < count; ++i) r[i] = in[i - un] != 0 ? in[i] / in[i - un] * 100 : r[i - 1];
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
    // The blocks where every window is full and every mean present, the rest one by one.
    if (j + 1 >= un) {
      if (wideBlock && j + wideBlock <= count && WideValues(t + j, &m[j], un, period, &r[j])) {
        j += wideBlock;
        continue;
      }
      if (j + kNarrowBlock <= count && NarrowValues(t + j, &m[j], un, period, &r[j])) {
        j += kNarrowBlock;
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
