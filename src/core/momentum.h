#pragma once
// Momentum, commodity channel index and the trend factor. A period below 1 gives NoValue
// at every position.

#include <cstdint>

#include "core/series.h"

namespace Quorvant {

// x[i] / x[i - n] * 100 from s + n on (s the leading missing run); a zero base repeats
// the previous element.
Series MO(const Series& x, int64_t n);
// Commodity channel index of the typical price; one element per close. high and low are
// as long as close.
Series CCI(const Series& high, const Series& low, const Series& close, int64_t n);
// Weighted rates of change over four periods chosen by the bar length: 22/44/88/176
// weekly (wins over monthly), 6/12/24/48 monthly, 110/220/440/880 daily.
Series TrendFactor(const Series& x, bool weekly, bool monthly);
// The shortest of those periods (110, 22 or 6): the trend factor's first value lies there.
int64_t TrendFactorFirstPeriod(bool weekly, bool monthly);

}  // namespace Quorvant
