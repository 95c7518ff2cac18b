#include "core/oscillators.h"

#include <algorithm>

#include "core/averages.h"
#include "core/window_extremes.h"

namespace Quorvant {

namespace {

constexpr double kLossFloor = 0.00001;
constexpr double kFlatRange = 0.000001;

// Wilder's smoothing shared by RSI and RMI: the seed sums, then one bar at a time.
class StrengthAverages {
 public:
  explicit StrengthAverages(int64_t n) : mPeriod(static_cast<double>(n)) {}

  void AddSeed(double change) {
    if (change > 0) {
      mRise += change;
    } else if (change < 0) {
      mFall += -change;
    }
  }
  double Seeded() {
    mGain = mRise / mPeriod;
    mLoss = Floor(mFall / mPeriod);
    return Value();
  }
  double Next(double change) {
    const double gain = change > 0 ? change : 0;
    const double loss = change < 0 ? -change : 0;
    mGain = (mGain * (mPeriod - 1) + gain) / mPeriod;
    mLoss = Floor((mLoss * (mPeriod - 1) + loss) / mPeriod);
    return Value();
  }

 private:
  static double Floor(double loss) { return loss == 0 ? kLossFloor : loss; }
  double Value() const { return 100 - 100 / (mGain / mLoss + 1); }

  double mPeriod;
  double mRise = 0;
  double mFall = 0;
  double mGain = 0;
  double mLoss = 0;
};

// Shared body of RSI (lookback 1, seed from F + 1 to F + n + 1) and RMI (lookback m, seed
// from F + m to F + n): NoValue at 0..F + lookback - 1 and over the seed, then values.
Series StrengthIndex(const Series& x, int64_t n, int64_t lookback, int64_t seedLast) {
  const int64_t count = static_cast<int64_t>(x.size());
  const int64_t f = LeadingMissing(x);
  auto at = [&x](int64_t i) { return x[static_cast<size_t>(i)]; };
  Series r(static_cast<size_t>(f + lookback), NoValue);
  r.reserve(std::max(x.size(), r.size()));
  StrengthAverages averages(n);
  const int64_t seedEnd = std::min(seedLast, count - 1);
  for (int64_t k = f + lookback; k <= seedEnd; ++k) {
    r.push_back(NoValue);
    averages.AddSeed(at(k) - at(k - lookback));
  }
  r.back() = averages.Seeded();
  for (int64_t k = std::max(f + lookback, seedLast + 1); k < count; ++k) {
    r.push_back(averages.Next(at(k) - at(k - lookback)));
  }
  return r;
}

}  // namespace

Series RSI(const Series& x, int64_t n) {
  if (n < 1) return AllMissing(x);
  return StrengthIndex(x, n, 1, LeadingMissing(x) + CapToBars(n, x.size()) + 1);
}

Series RMI(const Series& x, int64_t n, int64_t m) {
  if (n < 1 || m < 1) return AllMissing(x);
  return StrengthIndex(x, n, CapToBars(m, x.size()), LeadingMissing(x) + CapToBars(n, x.size()));
}

Series Stochastic(const Series& close, const Series& high, const Series& low, int64_t p,
                  int64_t s) {
  if (p < 1 || s < 1) return AllMissing(close);
  p = CapToBars(p, close.size());
  s = CapToBars(s, close.size());
  const int64_t count = static_cast<int64_t>(close.size());
  int64_t f = 0;
  while (f < count && !(IsPresent(close[static_cast<size_t>(f)]) &&
                        IsPresent(high[static_cast<size_t>(f)]) &&
                        IsPresent(low[static_cast<size_t>(f)]))) {
    ++f;
  }
  const int64_t firstRaw = f + p;
  Series r(static_cast<size_t>(std::min(count, firstRaw) + s - 1), NoValue);
  r.reserve(std::max(close.size(), r.size()));
  if (firstRaw >= count) return r;

  // Entry k - firstRaw belongs to bar k.
  const auto raw = static_cast<size_t>(count - firstRaw);
  Series numerator(raw), denominator(raw);
  WindowExtremes highs(high, p, WindowExtremes::Track::Highest);
  WindowExtremes lows(low, p, WindowExtremes::Track::Lowest);
  for (int64_t k = firstRaw; k < count; ++k) {
    highs.MoveTo(k);
    lows.MoveTo(k);
    const double hh = highs.Highest();
    const double ll = lows.Lowest();
    const auto e = static_cast<size_t>(k - firstRaw);
    numerator[e] = close[static_cast<size_t>(k)] - ll;
    denominator[e] = hh == ll ? kFlatRange : hh - ll;
  }
  for (size_t q = static_cast<size_t>(s - 1); q < raw; ++q) {
    double num = 0;
    double den = 0;
    for (size_t e = q + 1 - static_cast<size_t>(s); e <= q; ++e) {
      num += numerator[e];
      den += denominator[e];
    }
    r.push_back(100 * num / den);
  }
  return r;
}

}  // namespace Quorvant
