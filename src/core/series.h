#pragma once
// Series conventions shared by the indicator library: one element per bar, index 0 the
// oldest bar; an element at or below NoValue is missing.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Quorvant {

using Series = std::vector<double>;
using DateSeries = std::vector<int64_t>;

inline constexpr double NoValue = -1000000.0;

inline bool IsPresent(double x) { return x > NoValue; }

// A result of count elements for a kernel that writes every element from `missing` on:
// the first `missing` (at most count) are NoValue. The rest are left as they were (zero
// in a fresh result, which the memory fill sets far faster than a loop sets NoValue).
inline void LeadingMissingInto(size_t count, size_t missing, Series& r) {
  r.resize(count);
  std::fill_n(r.data(), std::min(missing, count), NoValue);
}
inline Series LeadingMissingSeries(size_t count, size_t missing) {
  Series r;
  LeadingMissingInto(count, missing, r);
  return r;
}

}  // namespace Quorvant
