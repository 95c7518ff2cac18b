#include "core/oscillators.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/averages.h"
#include "core/window_extremes.h"

namespace Quorvant {

namespace {

constexpr double kLossFloor = 0.00001;
constexpr double kFlatRange = 0.000001;

double Floor(double loss) { return loss == 0 ? kLossFloor : loss; }

// Two doubles side by side: the average gain and the average loss go through their
// smoothing together, and the values of two bars are formed together. Each lane rounds
// as a lone double would.
typedef double Pair __attribute__((vector_size(16)));
typedef long long PairMask __attribute__((vector_size(16)));

double StrengthValue(double gain, double loss) { return 100 - 100 / (gain / loss + 1); }

// The values of the averages (gain, loss) held in pairs[0 .. count - 1] into out.
void StrengthValues(const Pair* pairs, size_t count, double* out) {
  size_t j = 0;
  for (; j + 2 <= count; j += 2) {
    const Pair gain = __builtin_shuffle(pairs[j], pairs[j + 1], PairMask{0, 2});
    const Pair loss = __builtin_shuffle(pairs[j], pairs[j + 1], PairMask{1, 3});
    const Pair value = 100 - 100 / (gain / loss + 1);
    out[j] = value[0];
    out[j + 1] = value[1];
  }
  if (j < count) out[j] = StrengthValue(pairs[j][0], pairs[j][1]);
}

// Shared body of RSI (lookback 1, seed from F + 1 to F + n + 1) and RMI (lookback m, seed
// from F + m to F + n): NoValue at 0..F + lookback - 1 and over the seed, then values.
// The two averages are Wilder's: (average * (n - 1) + change) / n.
Series StrengthIndex(const Series& x, int64_t n, int64_t lookback, int64_t seedLast) {
  const int64_t count = static_cast<int64_t>(x.size());
  const int64_t f = LeadingMissing(x);
  const int64_t warm = f + lookback;  // the first change
  Series r(static_cast<size_t>(std::max(count, warm)), NoValue);
  const double* in = x.data();
  double* out = r.data();
  const double period = static_cast<double>(n);

  double rise = 0;
  double fall = 0;
  const int64_t seedEnd = std::min(seedLast, count - 1);
  for (int64_t k = warm; k <= seedEnd; ++k) {
    const double change = in[k] - in[k - lookback];
    if (change > 0) {
      rise += change;
    } else if (change < 0) {
      fall += -change;
    }
  }
  Pair averages{rise / period, Floor(fall / period)};
  out[std::max(warm - 1, seedEnd)] = StrengthValue(averages[0], averages[1]);

  // Blocks of bars: the averages of each bar into a small buffer, then their values.
  constexpr int64_t kBlock = 64;
  Pair buffer[kBlock];
  const Pair keep{period - 1, period - 1};
  const Pair divisor{period, period};
  for (int64_t k = std::max(warm, seedLast + 1); k < count;) {
    const int64_t blockEnd = std::min(count, k + kBlock);
    const int64_t blockStart = k;
    for (; k < blockEnd; ++k) {
      const double change = in[k] - in[k - lookback];
      const Pair moves{change > 0 ? change : 0, change < 0 ? -change : 0};
      averages = (averages * keep + moves) / divisor;
      if (averages[1] == 0) averages[1] = kLossFloor;
      buffer[k - blockStart] = averages;
    }
    StrengthValues(buffer, static_cast<size_t>(blockEnd - blockStart), out + blockStart);
  }
  return r;
}

// Highest high and lowest low of the window of p bars ending at each bar, for bars
// visited one after another. Bars are cut into blocks of p from index 0: a window joins
// the tail of the previous block (its extremes from each bar to the block's end, taken
// backward once per block) to the head of the current one (running extremes), three
// comparisons per bar per side. Of equal values the earlier one is kept, as HHV and LLV
// keep it; inputs must hold no NaN.
class RangeWindow {
 public:
  RangeWindow(const double* high, const double* low, int64_t p, double* tailHigh, double* tailLow)
      : mHigh(high), mLow(low), mPeriod(p), mTailHigh(tailHigh), mTailLow(tailLow) {}

  // First window: the one ending at bar end (at least p - 1).
  void Start(int64_t end) {
    mBlockStart = end / mPeriod * mPeriod;
    if (mBlockStart >= mPeriod) FillTail(mBlockStart - mPeriod);
    mHeadHigh = mHigh[mBlockStart];
    mHeadLow = mLow[mBlockStart];
    for (int64_t i = mBlockStart + 1; i <= end; ++i) Extend(i);
    mEnd = end;
  }
  // The window ending one bar later.
  void Next() {
    ++mEnd;
    if (mEnd - mBlockStart == mPeriod) {
      FillTail(mBlockStart);
      mBlockStart = mEnd;
      mHeadHigh = mHigh[mEnd];
      mHeadLow = mLow[mEnd];
    } else {
      Extend(mEnd);
    }
  }
  void Extremes(double& highest, double& lowest) const {
    const int64_t start = mEnd - mPeriod + 1;
    if (start == mBlockStart) {
      highest = mHeadHigh;
      lowest = mHeadLow;
      return;
    }
    const auto t = static_cast<size_t>(start - (mBlockStart - mPeriod));
    const double th = mTailHigh[t], tl = mTailLow[t];
    highest = mHeadHigh > th ? mHeadHigh : th;
    lowest = mHeadLow < tl ? mHeadLow : tl;
  }

 private:
  void Extend(int64_t i) {
    const double h = mHigh[i], l = mLow[i];
    mHeadHigh = h > mHeadHigh ? h : mHeadHigh;
    mHeadLow = l < mHeadLow ? l : mHeadLow;
  }
  // Extremes of block first .. first + p - 1 from each bar to its end; walking backward,
  // an earlier bar replaces an equal later one.
  void FillTail(int64_t first) {
    const int64_t last = first + mPeriod - 1;
    double h = mHigh[last], l = mLow[last];
    for (int64_t i = last; i >= first; --i) {
      h = h > mHigh[i] ? h : mHigh[i];
      l = l < mLow[i] ? l : mLow[i];
      mTailHigh[i - first] = h;
      mTailLow[i - first] = l;
    }
  }

  const double* mHigh;
  const double* mLow;
  int64_t mPeriod;
  double* mTailHigh;
  double* mTailLow;
  int64_t mBlockStart = 0;
  int64_t mEnd = 0;
  double mHeadHigh = 0;
  double mHeadLow = 0;
};

bool HoldsNaN(const double* x, size_t count) {
  bool nan = false;
  for (size_t i = 0; i < count; ++i) nan |= x[i] != x[i];
  return nan;
}

// Stochastic entries of the bars from firstRaw on, each a numerator close - LL and a
// denominator HH - LL (the flat range for a flat window), passed to sink(k, num, den)
// in bar order. Scratch of 2p doubles on the stack for usual periods.
template <typename Sink>
void StochasticEntries(const Series& close, const Series& high, const Series& low, int64_t p,
                       int64_t firstRaw, Sink sink) {
  const int64_t count = static_cast<int64_t>(close.size());
  constexpr int64_t kStackPeriod = 64;
  std::array<double, 2 * kStackPeriod> stack;
  Series heap;
  double* tail = stack.data();
  if (p > kStackPeriod) {
    heap.resize(static_cast<size_t>(2 * p));
    tail = heap.data();
  }
  const double* c = close.data();
  RangeWindow window(high.data(), low.data(), p, tail, tail + p);
  window.Start(firstRaw);
  for (int64_t k = firstRaw;; ) {
    double hh, ll;
    window.Extremes(hh, ll);
    sink(k, c[k] - ll, hh == ll ? kFlatRange : hh - ll);
    if (++k >= count) break;
    window.Next();
  }
}

// Sums of the last s entries, oldest first, kept in a ring that is written twice so
// that the window is one run: entry e lives at e % s and e % s + s.
class EntryRing {
 public:
  explicit EntryRing(int64_t s) : mSize(static_cast<size_t>(s)) {
    if (mSize > kStack) {
      mHeap.resize(4 * mSize);
      mNum = mHeap.data();
    } else {
      mNum = mStack.data();
    }
    mDen = mNum + 2 * mSize;
  }
  void Add(double num, double den) {
    mNum[mPos] = mNum[mPos + mSize] = num;
    mDen[mPos] = mDen[mPos + mSize] = den;
    mPos = mPos + 1 == mSize ? 0 : mPos + 1;
  }
  // 100 * the numerators' sum / the denominators' sum of the last s entries.
  double Value() const {
    const double* num = mNum + mPos;
    const double* den = mDen + mPos;
    double n = 0;
    double d = 0;
    for (size_t e = 0; e < mSize; ++e) {
      n += num[e];
      d += den[e];
    }
    return 100 * n / d;
  }

 private:
  static constexpr size_t kStack = 16;
  size_t mSize;
  size_t mPos = 0;
  std::array<double, 4 * kStack> mStack;
  Series mHeap;
  double* mNum;
  double* mDen;
};

// The plain way, kept for arrays holding a NaN, whose comparisons HHV and LLV define.
void StochasticWithNaN(const Series& close, const Series& high, const Series& low, int64_t p,
                       int64_t s, int64_t firstRaw, Series& r) {
  const int64_t count = static_cast<int64_t>(close.size());
  WindowExtremes highs(high, p, WindowExtremes::Track::Highest);
  WindowExtremes lows(low, p, WindowExtremes::Track::Lowest);
  EntryRing ring(s);
  for (int64_t k = firstRaw; k < count; ++k) {
    highs.MoveTo(k);
    lows.MoveTo(k);
    const double hh = highs.Highest();
    const double ll = lows.Lowest();
    ring.Add(close[static_cast<size_t>(k)] - ll, hh == ll ? kFlatRange : hh - ll);
    if (k - firstRaw >= s - 1) r[static_cast<size_t>(k)] = ring.Value();
  }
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
  const int64_t warm = std::min(count, firstRaw) + s - 1;
  Series r(static_cast<size_t>(std::max(count, warm)), NoValue);
  if (firstRaw >= count) return r;

  if (HoldsNaN(high.data(), high.size()) || HoldsNaN(low.data(), low.size())) {
    StochasticWithNaN(close, high, low, p, s, firstRaw, r);
    return r;
  }
  double* out = r.data();
  EntryRing ring(s);
  const int64_t firstValue = firstRaw + s - 1;
  StochasticEntries(close, high, low, p, firstRaw, [&](int64_t k, double num, double den) {
    ring.Add(num, den);
    if (k >= firstValue) out[k] = ring.Value();
  });
  return r;
}

}  // namespace Quorvant
