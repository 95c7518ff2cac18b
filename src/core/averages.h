#pragma once
// Moving averages and the MACD line. Each skips the leading run of missing elements of
// its input (copied as NoValue) and starts its warm-up at the first present one, so the
// averages chain: an EMA of an EMA, an EMA of the MACD line. A period below 1 gives
// NoValue at every position.

#include <utility>
#include <algorithm>
#include <cstdint>

#include "core/series.h"

namespace Quorvant {

// Length of the leading run of elements at or below NoValue.
int64_t LeadingMissing(const Series& x);
// A series of NoValue as long as x: what every indicator returns for a period below 1.
Series AllMissing(const Series& x);
// A period past the bars reaches no further than bars + 1 does: loops and NoValue padding
// use this bound so that huge stored periods neither overflow nor allocate without end.
inline int64_t CapToBars(int64_t period, size_t bars) {
  return std::min<int64_t>(period, static_cast<int64_t>(bars) + 1);
}

// First value at s + n - 1 (s the leading missing run), each the window's running sum
// (stepped by the window's change x[i] - x[i - n]) times 1 / n. With fewer than n present
// elements only the last position gets a value: their sum times 1 / n.
Series SMA(const Series& x, int64_t n);
// Seeded with the simple average at s + n - 1 (the sum divided by n), then
// alpha = 2 / (n + 1).
Series EMA(const Series& x, int64_t n);
// The forms that write into r (its room kept, so a caller computing many series reuses
// one buffer) give the same elements; r is not x.
void SMAInto(const Series& x, int64_t n, Series& r);
void EMAInto(const Series& x, int64_t n, Series& r);
// 2 * EMA - EMA of the EMA; first value at s + 2n - 2.
Series Dema(const Series& x, int64_t n);
// Dema(a, na) and Dema(b, nb), the two stepped in one loop.
std::pair<Series, Series> DemaPair(const Series& a, int64_t na, const Series& b, int64_t nb);
// EMA(12) - EMA(26); first value at s + 25.
Series MACD(const Series& x);

// The MACD line and its signal line, EMA(9) of the line (first value at s + 33), from
// one pass over x.
struct MACDLines {
  Series Line;
  Series Signal;
};
MACDLines MACDWithSignal(const Series& x);
void MACDWithSignalInto(const Series& x, MACDLines& lines);
// Averages computed with the MACD lines, each to the bit of the function named: where
// they fit (an EMA period of 1 to 12, SMA periods of at least 1 over a series as long as
// x) their steps run beside the MACD's in its pass, whose time they then hide. An
// average without an output is not computed.
struct MACDBeside {
  int64_t emaPeriod = 0;  // EMA(x, emaPeriod) into *ema
  Series* ema = nullptr;
  const Series* smaOf = nullptr;  // SMA(*smaOf, smaPeriods[k]) into *sma[k]
  int64_t smaPeriods[2] = {0, 0};
  Series* sma[2] = {nullptr, nullptr};
};
MACDLines MACDWithSignal(const Series& x, const MACDBeside& beside);
void MACDWithSignalInto(const Series& x, const MACDBeside& beside, MACDLines& lines);

}  // namespace Quorvant
