#pragma once
// RSI, RMI and the slow stochastic, each on a 0..100 scale. Their lengths follow the
// warm-up rules below, so a result can be longer than its input. A period, lookback or
// smoothing below 1 gives NoValue at every position of the input's length.

#include <cstdint>

#include "core/series.h"

namespace Quorvant {

// Wilder's RSI. F the first present element: NoValue at 0..F, a seed of up to n + 1
// changes, the first value at F + n + 1. N elements, N + 1 when none is present.
Series RSI(const Series& x, int64_t n);
// Relative momentum index: as RSI, with the change over m bars. NoValue at F..F + m - 1;
// first value at F + n, or at F + m - 1 when m > n.
Series RMI(const Series& x, int64_t n, int64_t m);
// Slow %K over p bars smoothed over s bars as a ratio of sums; first value at
// F + p + s - 1. The three series have the same length.
Series Stochastic(const Series& close, const Series& high, const Series& low, int64_t p,
                  int64_t s);

}  // namespace Quorvant
