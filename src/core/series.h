#pragma once
// Series conventions shared by the indicator library: one element per bar, index 0 the
// oldest bar; an element at or below NoValue is missing.

#include <cstdint>
#include <vector>

namespace Quorvant {

using Series = std::vector<double>;
using DateSeries = std::vector<int64_t>;

inline constexpr double NoValue = -1000000.0;

inline bool IsPresent(double x) { return x > NoValue; }

}  // namespace Quorvant
