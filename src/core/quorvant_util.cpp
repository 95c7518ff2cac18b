#include "core/quorvant_util.h"

#include <algorithm>
#include <limits>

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
  for (size_t i = 0; i < overlap; ++i) {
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
      first, second, [](double a, double b) { return a + b; }, [](double b) { return b; });
}

Series SubtractArrays(const Series& first, const Series& second) {
  return CombineArrays(
      first, second, [](double a, double b) { return a - b; },
      [](double b) { return IsPresent(b) ? -b : NoValue; });
}

double ArrayMaxValue(const Series& x) {
  return ArrayExtreme(x, [](double a, double b) { return a > b; });
}

double ArrayMinValue(const Series& x) {
  return ArrayExtreme(x, [](double a, double b) { return a < b; });
}

void ArrayRangeMinMaxValues(const Series& x, int64_t start, int64_t end, double& minValue,
                            double& maxValue) {
  minValue = 0;
  maxValue = 0;
  start = std::max<int64_t>(start, 0);
  end = std::min<int64_t>(end, static_cast<int64_t>(x.size()) - 1);
  // Without branches on the data: a missing element leaves both as they are, and the
  // strict comparisons keep the first of equal values.
  double lowest = std::numeric_limits<double>::infinity();
  double highest = -lowest;
  bool found = false;
  const double* p = x.data();
  for (int64_t i = start; i <= end; ++i) {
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
  for (double& v : x) {
    if (IsPresent(v)) v = (v - lowest) * factor;
  }
}

}  // namespace QuorvantUtil
