#include "core/oscillators.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "core/averages.h"
#include "core/pair.h"
#include "core/window_extremes.h"

namespace Quorvant {

namespace {

constexpr double kLossFloor = 0.00001;
constexpr double kFlatRange = 0.000001;

double Floor(double loss) { return loss == 0 ? kLossFloor : loss; }

// The average gain and the average loss go through their smoothing as one pair, and the
// values of two bars are formed together.

double StrengthValue(double gain, double loss) { return 100 - 100 / (gain / loss + 1); }

// The values of the averages (gain, loss) held in pairs[0 .. count - 1] into out.
void StrengthValues(const Pair* pairs, size_t count, double* out) {
  size_t j = 0;
  for (; j + 2 <= count; j += 2) {
    const Pair gain = FirstLanes(pairs[j], pairs[j + 1]);
    const Pair loss = SecondLanes(pairs[j], pairs[j + 1]);
    const Pair value = 100 - 100 / (gain / loss + 1);
    out[j] = value[0];
    out[j + 1] = value[1];
  }
  if (j < count) out[j] = StrengthValue(pairs[j][0], pairs[j][1]);
}

// One RSI or RMI line (lookback 1, seed from F + 1 to F + n + 1; or lookback m, seed from
// F + m to F + n): NoValue at 0..F + lookback - 1 and over the seed, then values. The two
// averages are Wilder's, (average * (n - 1) + change) / n, smoothed as one pair.
struct StrengthChain {
  StrengthChain(const Series& x, int64_t n, int64_t lookback, int64_t seedLast)
      : count(static_cast<int64_t>(x.size())), lookback(lookback), in(x.data()) {
    const int64_t f = LeadingMissing(x);
    const int64_t warm = f + lookback;  // the first change
    const int64_t seedEnd = std::min(seedLast, count - 1);
    // The first value stands at the seed's last bar, and the chain writes every bar after.
    const int64_t seedBar = std::max(warm - 1, seedEnd);
    line = LeadingMissingSeries(static_cast<size_t>(std::max(count, warm)), static_cast<size_t>(seedBar));
    const double period = static_cast<double>(n);
    keep = Pair{period - 1, period - 1};
    divisor = Pair{period, period};
    double rise = 0;
    double fall = 0;
    for (int64_t k = warm; k <= seedEnd; ++k) {
      const double change = in[k] - in[k - lookback];
      if (change > 0) {
        rise += change;
      } else if (change < 0) {
        fall += -change;
      }
    }
    averages = Pair{rise / period, Floor(fall / period)};
    line[static_cast<size_t>(seedBar)] = StrengthValue(averages[0], averages[1]);
    start = std::max(warm, seedLast + 1);
  }

  int64_t count;
  int64_t lookback;
  const double* in;
  Series line;
  Pair keep, divisor, averages;
  int64_t start;  // the first bar after the seed
};

// The averages of bar k from those of bar k - 1.
inline Pair StrengthStep(Pair averages, const double* in, int64_t k, int64_t lookback, Pair keep,
                         Pair divisor) {
  const double change = in[k] - in[k - lookback];
  const Pair moves{change > 0 ? change : 0, change < 0 ? -change : 0};
  averages = (averages * keep + moves) / divisor;
  if (averages[1] == 0) averages[1] = kLossFloor;
  return averages;
}

constexpr int64_t kStrengthBlock = 64;

// Bars from .. to - 1 of one chain: the averages of a block into a buffer, then their
// values.
void RunStrengthChain(StrengthChain& c, int64_t from, int64_t to) {
  Pair buffer[kStrengthBlock];
  Pair averages = c.averages;
  double* out = c.line.data();
  for (int64_t k = from; k < to;) {
    const int64_t blockStart = k;
    const int64_t blockEnd = std::min(to, k + kStrengthBlock);
    for (; k < blockEnd; ++k) {
      averages = StrengthStep(averages, c.in, k, c.lookback, c.keep, c.divisor);
      buffer[k - blockStart] = averages;
    }
    StrengthValues(buffer, static_cast<size_t>(blockEnd - blockStart), out + blockStart);
  }
  c.averages = averages;
}

// Several chains over bars of the same count: each runs alone up to the last one's start,
// then all run side by side, their smoothing chains overlapping in the processor. The
// values of two chains at one bar are formed together in the shadow of the smoothing; an
// odd last chain buffers its averages and forms two bars at a time after each block.
template <size_t N>
void RunStrengthChains(std::array<StrengthChain*, N> chains) {
  const int64_t count = chains[0]->count;
  int64_t joint = 0;
  for (StrengthChain* c : chains) joint = std::max(joint, std::min(c->start, count));
  for (StrengthChain* c : chains) RunStrengthChain(*c, c->start, joint);
  constexpr size_t kPaired = N / 2 * 2;
  Pair buffer[kStrengthBlock];
  Pair averages[N];
  double* out[N];
  for (size_t i = 0; i < N; ++i) {
    averages[i] = chains[i]->averages;
    out[i] = chains[i]->line.data();
  }
  for (int64_t k = joint; k < count;) {
    const int64_t blockStart = k;
    const int64_t blockEnd = std::min(count, k + kStrengthBlock);
    for (; k < blockEnd; ++k) {
#pragma GCC unroll 8
      for (size_t i = 0; i < N; ++i) {
        const StrengthChain& c = *chains[i];
        averages[i] = StrengthStep(averages[i], c.in, k, c.lookback, c.keep, c.divisor);
      }
#pragma GCC unroll 4
      for (size_t i = 0; i < kPaired; i += 2) {
        const Pair gain = FirstLanes(averages[i], averages[i + 1]);
        const Pair loss = SecondLanes(averages[i], averages[i + 1]);
        const Pair value = 100 - 100 / (gain / loss + 1);
        out[i][k] = value[0];
        out[i + 1][k] = value[1];
      }
      if constexpr (kPaired < N) buffer[k - blockStart] = averages[N - 1];
    }
    if constexpr (kPaired < N) {
      StrengthValues(buffer, static_cast<size_t>(blockEnd - blockStart), out[N - 1] + blockStart);
    }
  }
}

// The chain of a line; nullptr for a period or lookback below 1.
std::unique_ptr<StrengthChain> MakeStrengthChain(const StrengthLine& request) {
  const Series& x = *request.x;
  const int64_t n = request.period;
  if (!request.momentum) {
    if (n < 1) return nullptr;
    return std::make_unique<StrengthChain>(x, n, 1, LeadingMissing(x) + CapToBars(n, x.size()) + 1);
  }
  if (n < 1 || request.lookback < 1) return nullptr;
  return std::make_unique<StrengthChain>(x, n, CapToBars(request.lookback, x.size()),
                                         LeadingMissing(x) + CapToBars(n, x.size()));
}

// Sums of the last s entries, oldest first, kept in a ring that is written twice so
// that the window is one run: entry e lives at e % s and e % s + s. Each numerator
// travels with its denominator, both sums formed in one pair. Copies keep their own ring.
class EntryRing {
 public:
  explicit EntryRing(int64_t s) : mSize(static_cast<size_t>(s)) {
    if (mSize > kStack) mHeap.resize(2 * mSize);
  }

  void Add(double num, double den) {
    Pair* entries = Entries();
    entries[mPos] = entries[mPos + mSize] = Pair{num, den};
    mPos = mPos + 1 == mSize ? 0 : mPos + 1;
  }
  // The numerators' sum and the denominators' sum of the last s entries.
  Pair Sums() const {
    const Pair* entries = Entries() + mPos;
    Pair sums{0, 0};
    for (size_t e = 0; e < mSize; ++e) sums += entries[e];
    return sums;
  }

 private:
  Pair* Entries() { return mSize > kStack ? mHeap.data() : mStack.data(); }
  const Pair* Entries() const { return mSize > kStack ? mHeap.data() : mStack.data(); }

  static constexpr size_t kStack = 16;
  size_t mSize;
  size_t mPos = 0;
  std::array<Pair, 2 * kStack> mStack{};
  std::vector<Pair> mHeap;
};

// The same sums for a smoothing known when compiling: the entries shift along by one at
// each Add, so they stay in registers, and each numerator travels with its denominator,
// both sums formed in one pair.
template <int S>
class LastSums {
 public:
  explicit LastSums(int64_t) {}
  void Add(double num, double den) {
#pragma GCC unroll 8
    for (int e = 0; e + 1 < S; ++e) mEntries[e] = mEntries[e + 1];
    mEntries[S - 1] = Pair{num, den};
  }
  Pair Sums() const {
    Pair sums{0, 0};
#pragma GCC unroll 8
    for (int e = 0; e < S; ++e) sums += mEntries[e];
    return sums;
  }

 private:
  Pair mEntries[S] = {};
};

// The stochastic values from bar firstRaw + s - 1 on into r: 100 * the numerators' sum /
// the denominators' sum.
template <typename Sums>
void SmoothStochastic(const Series& close, const Series& high, const Series& low, int64_t p,
                      int64_t firstRaw, int64_t s, Series& r) {
  // The visit's state is its own copy, so it stays in registers.
  VisitWindows(high, low, p, firstRaw, static_cast<int64_t>(close.size()),
               [c = close.data(), out = r.data(), firstValue = firstRaw + s - 1,
                sums = Sums(s)](int64_t k, double hh, double ll) mutable {
                 sums.Add(c[k] - ll, hh == ll ? kFlatRange : hh - ll);
                 if (k >= firstValue) {
                   const Pair total = sums.Sums();
                   out[k] = 100 * total[0] / total[1];
                 }
               });
}

}  // namespace

Series RSI(const Series& x, int64_t n) { return StrengthLines<1>({{{&x, n}}})[0]; }

Series RMI(const Series& x, int64_t n, int64_t m) {
  return StrengthLines<1>({{{&x, n, true, m}}})[0];
}

template <size_t N>
std::array<Series, N> StrengthLines(const std::array<StrengthLine, N>& lines) {
  std::array<Series, N> result;
  std::array<std::unique_ptr<StrengthChain>, N> chains;
  std::array<StrengthChain*, N> joint{};
  size_t running = 0;
  for (size_t i = 0; i < N; ++i) {
    chains[i] = MakeStrengthChain(lines[i]);
    if (chains[i]) joint[running++] = chains[i].get();
  }
  bool sameBars = true;
  for (size_t i = 1; i < running; ++i) sameBars &= joint[i]->count == joint[0]->count;
  if (running == N && sameBars) {
    RunStrengthChains<N>(joint);
  } else {
    for (size_t i = 0; i < running; ++i) RunStrengthChain(*joint[i], joint[i]->start, joint[i]->count);
  }
  for (size_t i = 0; i < N; ++i)
    result[i] = chains[i] ? std::move(chains[i]->line) : AllMissing(*lines[i].x);
  return result;
}

template std::array<Series, 1> StrengthLines<1>(const std::array<StrengthLine, 1>&);
template std::array<Series, 2> StrengthLines<2>(const std::array<StrengthLine, 2>&);
template std::array<Series, 3> StrengthLines<3>(const std::array<StrengthLine, 3>&);
template std::array<Series, 4> StrengthLines<4>(const std::array<StrengthLine, 4>&);
template std::array<Series, 5> StrengthLines<5>(const std::array<StrengthLine, 5>&);

std::vector<Series> StrengthLines(const std::vector<StrengthLine>& lines) {
  std::vector<Series> result;
  result.reserve(lines.size());
  auto run = [&](auto group) {
    for (Series& line : StrengthLines(group)) result.push_back(std::move(line));
  };
  size_t i = 0;
  while (i < lines.size()) {
    const size_t left = lines.size() - i;
    if (left >= 5) {
      run(std::array<StrengthLine, 5>{lines[i], lines[i + 1], lines[i + 2], lines[i + 3], lines[i + 4]});
      i += 5;
    } else if (left == 4) {
      run(std::array<StrengthLine, 4>{lines[i], lines[i + 1], lines[i + 2], lines[i + 3]});
      i += 4;
    } else if (left == 3) {
      run(std::array<StrengthLine, 3>{lines[i], lines[i + 1], lines[i + 2]});
      i += 3;
    } else if (left == 2) {
      run(std::array<StrengthLine, 2>{lines[i], lines[i + 1]});
      i += 2;
    } else {
      run(std::array<StrengthLine, 1>{lines[i]});
      i += 1;
    }
  }
  return result;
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
  Series r = LeadingMissingSeries(static_cast<size_t>(std::max(count, warm)), static_cast<size_t>(firstRaw + s - 1));
  if (firstRaw >= count) return r;

  switch (s) {
    case 1: SmoothStochastic<LastSums<1>>(close, high, low, p, firstRaw, s, r); break;
    case 2: SmoothStochastic<LastSums<2>>(close, high, low, p, firstRaw, s, r); break;
    case 3: SmoothStochastic<LastSums<3>>(close, high, low, p, firstRaw, s, r); break;
    case 4: SmoothStochastic<LastSums<4>>(close, high, low, p, firstRaw, s, r); break;
    case 5: SmoothStochastic<LastSums<5>>(close, high, low, p, firstRaw, s, r); break;
    case 6: SmoothStochastic<LastSums<6>>(close, high, low, p, firstRaw, s, r); break;
    default: SmoothStochastic<EntryRing>(close, high, low, p, firstRaw, s, r); break;
  }
  return r;
}

namespace {

// The walk of the adjacent stochastics; the third series, Stochastic(p + 1, 3), only when
// asked for (empty otherwise). The caller has checked the fast path's conditions.
template <bool kThird>
std::array<Series, 3> AdjacentWalk(const Series& close, const Series& high, const Series& low, int64_t p) {
  constexpr int64_t s = 4, t = 5, u = 3;
  const auto count = static_cast<int64_t>(close.size());
  int64_t f = 0;
  while (f < count && !(IsPresent(close[static_cast<size_t>(f)]) && IsPresent(high[static_cast<size_t>(f)]) &&
                        IsPresent(low[static_cast<size_t>(f)]))) {
    ++f;
  }
  const int64_t firstRaw = f + p;
  auto wider = [&](int64_t smoothing) {
    return LeadingMissingSeries(static_cast<size_t>(std::max(count, std::min(count, firstRaw + 1) + smoothing - 1)),
                                static_cast<size_t>(firstRaw + smoothing));
  };
  std::array<Series, 3> r{
      LeadingMissingSeries(static_cast<size_t>(std::max(count, std::min(count, firstRaw) + s - 1)),
                           static_cast<size_t>(firstRaw + s - 1)),
      wider(t), kThird ? wider(u) : Series()};
  if (firstRaw >= count) return r;
  VisitWindowRanges(high.data(), low.data(), count, p, firstRaw,
                    [c = close.data(), h = high.data(), l = low.data(), p, firstRaw, out = r[0].data(),
                     wide = r[1].data(), third = r[2].data(), sums = LastSums<s>(s), widerSums = LastSums<t>(t),
                     thirdSums = LastSums<u>(u)](int64_t k, double hh, double ll) mutable {
                      sums.Add(c[k] - ll, hh == ll ? kFlatRange : hh - ll);
                      if (k == firstRaw) return;
                      // The bar before the window: of equal values the earlier counts.
                      const double before = h[k - p], beforeLow = l[k - p];
                      const double hh2 = hh > before ? hh : before, ll2 = ll < beforeLow ? ll : beforeLow;
                      const double num = c[k] - ll2, den = hh2 == ll2 ? kFlatRange : hh2 - ll2;
                      widerSums.Add(num, den);
                      if (k >= firstRaw + t) {
                        // Both lines have a value: one division serves the two.
                        const Pair total = sums.Sums(), wider = widerSums.Sums();
                        const Pair value = Pair{100 * total[0], 100 * wider[0]} / Pair{total[1], wider[1]};
                        out[k] = value[0];
                        wide[k] = value[1];
                      } else if (k >= firstRaw + s - 1) {
                        const Pair total = sums.Sums();
                        out[k] = 100 * total[0] / total[1];
                      }
                      if constexpr (kThird) {
                        thirdSums.Add(num, den);
                        if (k >= firstRaw + u) {
                          const Pair total = thirdSums.Sums();
                          third[k] = 100 * total[0] / total[1];
                        }
                      }
                    });
  return r;
}

// Whether the walk serves these bars: no period cut to the bars, no NaN in the windows.
bool AdjacentWalkServes(const Series& close, const Series& high, const Series& low, int64_t p) {
  const auto count = static_cast<int64_t>(close.size());
  return p >= 1 && p + 1 <= count && count >= 5 && !HoldsNaN(high.data(), high.size()) &&
         !HoldsNaN(low.data(), low.size());
}

}  // namespace

std::array<Series, 2> AdjacentStochastics(const Series& close, const Series& high, const Series& low,
                                          int64_t p, int64_t s, int64_t t) {
  // Where a period is cut to the bars, or a NaN asks for the plain scan's comparisons, each
  // is computed alone.
  if (s != 4 || t != 5 || !AdjacentWalkServes(close, high, low, p))
    return {Stochastic(close, high, low, p, s), Stochastic(close, high, low, p + 1, t)};
  std::array<Series, 3> r = AdjacentWalk<false>(close, high, low, p);
  return {std::move(r[0]), std::move(r[1])};
}

std::array<Series, 3> AdjacentStochastics(const Series& close, const Series& high, const Series& low,
                                          int64_t p, int64_t s, int64_t t, int64_t u) {
  if (s != 4 || t != 5 || u != 3 || !AdjacentWalkServes(close, high, low, p))
    return {Stochastic(close, high, low, p, s), Stochastic(close, high, low, p + 1, t),
            Stochastic(close, high, low, p + 1, u)};
  return AdjacentWalk<true>(close, high, low, p);
}

}  // namespace Quorvant
