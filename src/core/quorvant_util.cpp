#include "core/quorvant_util.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "core/pair.h"

namespace QuorvantUtil {

using Quorvant::IsPresent;
using Quorvant::NoValue;

namespace {

// Shared walk of AddArrays and SubtractArrays: the overlap, then the longer one's rest.
template <typename Combine, typename Rest>
Series CombineArrays(const Series& first, const Series& second, Combine combine, Rest secondRest) {
  const size_t overlap = std::min(first.size(), second.size());
  Series r(std::max(first.size(), second.size()));
  const double* a = first.data();
  const double* b = second.data();
  double* out = r.data();
  // Two elements at a time, blended by masks, each lane as the scalar loop rounds it.
  const Quorvant::Pair missing{NoValue, NoValue};
  size_t i = 0;
  for (; i + 2 <= overlap; i += 2) {
    const Quorvant::Pair x = Quorvant::LoadPair(a + i), y = Quorvant::LoadPair(b + i);
    const Quorvant::PairMask present = (x > missing) & (y > missing);
    const auto value = Quorvant::PairMask(combine(x, y));
    Quorvant::StorePair(out + i, Quorvant::Pair((present & value) | (~present & Quorvant::PairMask(missing))));
  }
  for (; i < overlap; ++i) {
    out[i] = IsPresent(a[i]) & IsPresent(b[i]) ? combine(a[i], b[i]) : NoValue;
  }
  for (size_t i = overlap; i < first.size(); ++i) out[i] = a[i];
  for (size_t i = overlap; i < second.size(); ++i) out[i] = secondRest(b[i]);
  return r;
}

template <typename Better>
double ArrayExtreme(const Series& x, Better better) {
  double result = 0;
  bool found = false;
  for (double v : x) {
    if (!IsPresent(v)) continue;
    if (!found || better(v, result)) result = v;
    found = true;
  }
  return result;
}

}  // namespace

Series AddArrays(const Series& first, const Series& second) {
  return CombineArrays(
      first, second, [](auto a, auto b) { return a + b; }, [](double b) { return b; });
}

Series SubtractArrays(const Series& first, const Series& second) {
  return CombineArrays(
      first, second, [](auto a, auto b) { return a - b; },
      [](double b) { return IsPresent(b) ? -b : NoValue; });
}

double ArrayMaxValue(const Series& x) {
  return ArrayExtreme(x, [](double a, double b) { return a > b; });
}

double ArrayMinValue(const Series& x) {
  return ArrayExtreme(x, [](double a, double b) { return a < b; });
}

namespace {

// Smallest and largest present element of p[0 .. count - 1] walking one at a time;
// strict comparisons keep the first of equal values. False when none is present.
bool PlainMinMax(const double* p, size_t count, double& lowest, double& highest) {
  lowest = std::numeric_limits<double>::infinity();
  highest = -lowest;
  bool found = false;
  for (size_t i = 0; i < count; ++i) {
    const double v = p[i];
    const bool present = IsPresent(v);
    lowest = present && v < lowest ? v : lowest;
    highest = present && v > highest ? v : highest;
    found |= present;
  }
  return found;
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

void ArrayRangeMinMaxValues(const Series& x, int64_t start, int64_t end, double& minValue,
                            double& maxValue) {
  minValue = 0;
  maxValue = 0;
  start = std::max<int64_t>(start, 0);
  end = std::min<int64_t>(end, static_cast<int64_t>(x.size()) - 1);
  if (end < start) return;
  const double* p = x.data() + start;
  const auto count = static_cast<size_t>(end - start + 1);
  // Eight lanes (four pairs, bar i in lane i mod 8), then the lanes joined: the lanes'
  // comparisons do not wait for each other. Equal extremes of different bits (zeros of
  // both signs) leave the choice of the first to the plain walk.
  using Quorvant::Pair;
  using Quorvant::PairMask;
  const double inf = std::numeric_limits<double>::infinity();
  const Pair missing{NoValue, NoValue};
  Pair lo0{inf, inf}, lo1 = lo0, lo2 = lo0, lo3 = lo0;
  Pair hi0{-inf, -inf}, hi1 = hi0, hi2 = hi0, hi3 = hi0;
  // Blends by masks: a vector ?: can come out as a branch per lane.
  auto pick = [](PairMask take, Pair v, Pair keep) {
    return Pair((take & PairMask(v)) | (~take & PairMask(keep)));
  };
  auto step = [&missing, &pick](const double* at, Pair& lo, Pair& hi) {
    const Pair v = Quorvant::LoadPair(at);
    const PairMask present = v > missing;
    lo = pick(present & (v < lo), v, lo);
    hi = pick(present & (v > hi), v, hi);
  };
  size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    step(p + i, lo0, hi0);
    step(p + i + 2, lo1, hi1);
    step(p + i + 4, lo2, hi2);
    step(p + i + 6, lo3, hi3);
  }
  for (; i + 2 <= count; i += 2) step(p + i, lo0, hi0);
  const double lows[8] = {lo0[0], lo0[1], lo1[0], lo1[1], lo2[0], lo2[1], lo3[0], lo3[1]};
  const double highs[8] = {hi0[0], hi0[1], hi1[0], hi1[1], hi2[0], hi2[1], hi3[0], hi3[1]};
  double lowest = lows[0], highest = highs[0];
  for (size_t k = 1; k < 8; ++k) {
    lowest = lows[k] < lowest ? lows[k] : lowest;
    highest = highs[k] > highest ? highs[k] : highest;
  }
  for (size_t k = 0; k < 8; ++k) {
    if ((lows[k] == lowest && !SameBits(lows[k], lowest)) ||
        (highs[k] == highest && !SameBits(highs[k], highest))) {
      if (PlainMinMax(p, count, lowest, highest)) {
        minValue = lowest;
        maxValue = highest;
      }
      return;
    }
  }
  // A present value lowers a low lane below infinity or raises a high one above minus
  // infinity.
  bool found = lowest != inf || highest != -inf;
  for (; i < count; ++i) {
    const double v = p[i];
    const bool present = IsPresent(v);
    lowest = present && v < lowest ? v : lowest;
    highest = present && v > highest ? v : highest;
    found |= present;
  }
  if (!found) return;
  minValue = lowest;
  maxValue = highest;
}

void ScaleArray(Series& x) {
  double lowest = 0;
  double highest = 0;
  ArrayRangeMinMaxValues(x, 0, static_cast<int64_t>(x.size()) - 1, lowest, highest);
  // A flat series has no range to spread over 0..100: keep it as it is.
  if (!(highest > lowest)) return;
  const double factor = 100 / (highest - lowest);
  // Two elements at a time, each lane as the scalar loop would round it.
  const Quorvant::Pair missing{NoValue, NoValue};
  double* p = x.data();
  const size_t count = x.size();
  size_t i = 0;
  for (; i + 2 <= count; i += 2) {
    const Quorvant::Pair v = Quorvant::LoadPair(p + i);
    Quorvant::StorePair(p + i, v > missing ? (v - lowest) * factor : v);
  }
  for (; i < count; ++i) {
    if (IsPresent(p[i])) p[i] = (p[i] - lowest) * factor;
  }
}

}  // namespace QuorvantUtil
