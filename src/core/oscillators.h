#pragma once
// RSI, RMI and the slow stochastic, each on a 0..100 scale. Their lengths follow the
// warm-up rules below, so a result can be longer than its input. A period, lookback or
// smoothing below 1 gives NoValue at every position of the input's length.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/series.h"

namespace Quorvant {

// Wilder's RSI. F the first present element: NoValue at 0..F, a seed of up to n + 1
// changes, the first value at F + n + 1. N elements, N + 1 when none is present.
Series RSI(const Series& x, int64_t n);
// The same into r, whose room is kept from call to call; r is not x.
void RSIInto(const Series& x, int64_t n, Series& r);
// Relative momentum index: as RSI, with the change over m bars. NoValue at F..F + m - 1;
// first value at F + n, or at F + m - 1 when m > n.
Series RMI(const Series& x, int64_t n, int64_t m);
// One line of StrengthLines: RMI(*x, period, lookback) when momentum is set, else
// RSI(*x, period).
struct StrengthLine {
  const Series* x;
  int64_t period;
  bool momentum = false;
  int64_t lookback = 1;
};
// The RSI and RMI lines of one computation, equal to computing each alone; over inputs of
// one length their smoothing runs side by side in one pass. N is 1 to 5.
template <size_t N>
std::array<Series, N> StrengthLines(const std::array<StrengthLine, N>& lines);
// Any number of lines, five at a time.
std::vector<Series> StrengthLines(const std::vector<StrengthLine>& lines);

// Slow %K over p bars smoothed over s bars as a ratio of sums; first value at
// F + p + s - 1. The three series have the same length.
Series Stochastic(const Series& close, const Series& high, const Series& low, int64_t p,
                  int64_t s);
void StochasticInto(const Series& close, const Series& high, const Series& low, int64_t p, int64_t s,
                    Series& r);
// Stochastic(p, s) and Stochastic(p + 1, t) of the same bars, equal to computing each
// alone: a window of p + 1 bars is one of p bars and the bar before it, so one walk serves
// both where the smoothings are 4 and 5 and the bars hold no NaN.
std::array<Series, 2> AdjacentStochastics(const Series& close, const Series& high, const Series& low,
                                          int64_t p, int64_t s, int64_t t);
// The same with Stochastic(p + 1, u) as well, from the same walk where u is 3.
std::array<Series, 3> AdjacentStochastics(const Series& close, const Series& high, const Series& low,
                                          int64_t p, int64_t s, int64_t t, int64_t u);

}  // namespace Quorvant
