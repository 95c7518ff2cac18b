#include "core/averages.h"

#include <algorithm>

#include "core/pair.h"

namespace Quorvant {

namespace {

// The leading missing run and the seed of SMA and EMA: elements s .. from - 1 (from at
// most the length).
struct Seed {
  size_t s;
  size_t from;
};

Seed SeedRange(const Series& x, int64_t n) {
  const auto s = static_cast<size_t>(LeadingMissing(x));
  return {s, s + std::min(x.size() - s, static_cast<size_t>(n))};
}

// The seed's elements added in order.
double SeedSum(const double* x, Seed seed) {
  double sum = 0;
  for (size_t i = seed.s; i < seed.from; ++i) sum += x[i];
  return sum;
}

// NoValue over 0 .. from - 1, then the seed's sum divided by n over the last of them.
// Returns the sum.
double WriteSeed(const double* x, double* r, Seed seed, double n) {
  const double sum = SeedSum(x, seed);
  std::fill(r, r + seed.from, NoValue);
  if (seed.from > 0) r[seed.from - 1] = sum / n;
  return sum;
}

// Appends to a result whose room was reserved; the hint lets the loop keep its state in
// registers, with no growth path to spill them for.
inline void AppendReserved(Series& r, double value) {
  if (r.size() == r.capacity()) __builtin_unreachable();
  r.push_back(value);
}

// The running sum of SMA's window (the window's change in[i] - in[i - n] does not wait for
// the sum: one add per element on the running chain), each element the sum times
// 1 / n. Two gives elements i and i + 1 as two single steps would, the changes and the
// products each taken for both in one instruction.
struct WindowSum {
  const double* in;
  size_t n;
  double inverse;
  double sum;

  // A window of one is its element: a change through a missing value would leave its
  // rounding in the sum.
  double operator()(size_t i) {
    if (n == 1) return sum = in[i];
    sum += in[i] - in[i - n];
    return sum * inverse;
  }
  Pair Two(size_t i) {
    if (n == 1) {
      sum = in[i + 1];
      return LoadPair(in + i);
    }
    const Pair change = LoadPair(in + i) - LoadPair(in + i - n);
    const double first = sum + change[0];
    sum = first + change[1];
    return Pair{first, sum} * Pair{inverse, inverse};
  }
};

// r as count elements: NoValue over 0 .. from - 2, first at from - 1, then next(i) for i
// from `from` on, in order (two at a time where next has Two). A buffer that holds count
// elements already is written through; any other is refilled in reserved room (what room
// it had is kept), so the elements of a fresh result are written once.
template <typename Next>
void WriteSeeded(Series& r, size_t count, size_t from, double first, Next next) {
  constexpr bool kTwo = requires { next.Two(size_t{}); };
  size_t i = from;
  if (r.size() == count) {
    double* out = r.data();
    if (from > 0) {
      std::fill(out, out + from - 1, NoValue);
      out[from - 1] = first;
    }
    if constexpr (kTwo)
      for (; i + 2 <= count; i += 2) StorePair(out + i, next.Two(i));
    for (; i < count; ++i) out[i] = next(i);
    return;
  }
  r.clear();
  r.reserve(count);
  if (from > 0) {
    r.assign(from - 1, NoValue);
    r.push_back(first);
  }
  if constexpr (kTwo) {
    for (; i + 2 <= count; i += 2) {
      const Pair two = next.Two(i);
      AppendReserved(r, two[0]);
      AppendReserved(r, two[1]);
    }
  }
  for (; i < count; ++i) AppendReserved(r, next(i));
}

double Alpha(int64_t n) { return 2.0 / (static_cast<double>(n) + 1); }

// Elements where both inputs are present combine; leading positions where either is
// missing are NoValue.
template <typename Combine>
Series CombineFromFirstPair(const Series& a, const Series& b, Combine combine) {
  Series r(a.size(), NoValue);
  size_t i = 0;
  while (i < a.size() && (!IsPresent(a[i]) || !IsPresent(b[i]))) ++i;
  for (; i < a.size(); ++i) r[i] = combine(a[i], b[i]);
  return r;
}

// The definitions, step by step, for inputs too short for the one-pass loops.
Series ComposedDema(const Series& x, int64_t n) {
  const Series e1 = EMA(x, n);
  return CombineFromFirstPair(e1, EMA(e1, n), [](double a, double b) { return a + a - b; });
}

MACDLines ComposedMACD(const Series& x) {
  MACDLines lines;
  lines.Line = CombineFromFirstPair(EMA(x, 12), EMA(x, 26), [](double a, double b) { return a - b; });
  lines.Signal = EMA(lines.Line, 9);
  return lines;
}

}  // namespace

int64_t LeadingMissing(const Series& x) {
  const double* p = x.data();
  size_t s = 0;
  while (s < x.size() && !IsPresent(p[s])) ++s;
  return static_cast<int64_t>(s);
}

Series AllMissing(const Series& x) { return Series(x.size(), NoValue); }

Series SMA(const Series& x, int64_t n) {
  Series r;
  SMAInto(x, n, r);
  return r;
}

void SMAInto(const Series& x, int64_t n, Series& r) {
  if (n < 1) return r.assign(x.size(), NoValue);
  const size_t count = x.size();
  const Seed seed = SeedRange(x, n);
  const double inverse = 1 / static_cast<double>(n);
  const double* in = x.data();
  double sum = SeedSum(in, seed);
  // Steps only when the seed was complete, so i - n stays inside x.
  WriteSeeded(r, count, seed.from, sum * inverse, WindowSum{in, static_cast<size_t>(n), inverse, sum});
}

Series EMA(const Series& x, int64_t n) {
  Series r;
  EMAInto(x, n, r);
  return r;
}

void EMAInto(const Series& x, int64_t n, Series& r) {
  if (n < 1) return r.assign(x.size(), NoValue);
  const size_t count = x.size();
  const Seed seed = SeedRange(x, n);
  const double* in = x.data();
  const double alpha = Alpha(n);
  const double first = SeedSum(in, seed) / static_cast<double>(n);
  WriteSeeded(r, count, seed.from, first, [in, alpha, keep = 1 - alpha, previous = first](size_t i) mutable {
    previous = previous * keep + in[i] * alpha;
    return previous;
  });
}

namespace {

// One Dema in steps: Start writes NoValue and the first value, Step each later element.
class DemaChain {
 public:
  DemaChain(const Series& x, int64_t n) : mX(x), mN(n) {}

  // False where the one-pass steps do not hold: Result then gives the whole average.
  bool Start() {
    if (mN < 1) return false;
    const size_t count = mX.size();
    const Seed seed = SeedRange(mX, mN);
    const auto un = static_cast<size_t>(mN);
    // The outer average's seed is the inner one's first n values, from seed.from - 1 on.
    if (seed.from - seed.s < un || count - seed.from < un) return false;
    mR.resize(count);
    const double period = static_cast<double>(mN);
    mAlpha = Alpha(mN);
    mKeep = 1 - mAlpha;
    const double* in = mX.data();
    double* out = mR.data();
    WriteSeed(in, out, seed, period);
    double e1 = out[seed.from - 1];
    first = seed.from - 1 + un - 1;  // the outer average's first value
    double sum2 = 0;
    sum2 += e1;
    for (size_t i = seed.from; i <= first; ++i) {
      e1 = e1 * mKeep + in[i] * mAlpha;
      sum2 += e1;
    }
    const double e2 = sum2 / period;
    // A first value at or below NoValue moves a warm-up: the definition decides then.
    if (!IsPresent(out[seed.from - 1]) || !IsPresent(e1) || !IsPresent(e2)) return false;
    std::fill(out, out + first, NoValue);
    out[first] = e1 + e1 - e2;
    mE1 = e1;
    mE2 = e2;
    mStarted = true;
    return true;
  }

  // Steps elements from .. to - 1, the chain's state held in locals meanwhile.
  void Run(size_t from, size_t to) {
    double e1 = mE1, e2 = mE2;
    const double alpha = mAlpha, keep = mKeep;
    const double* in = mX.data();
    double* out = mR.data();
    for (size_t i = from; i < to; ++i) {
      e1 = e1 * keep + in[i] * alpha;
      e2 = e2 * keep + e1 * alpha;
      out[i] = e1 + e1 - e2;
    }
    mE1 = e1;
    mE2 = e2;
  }

  // Steps this chain and other beside each other over from .. to - 1.
  void RunBeside(DemaChain& other, size_t from, size_t to) {
    double e1 = mE1, e2 = mE2, f1 = other.mE1, f2 = other.mE2;
    const double alpha = mAlpha, keep = mKeep, beta = other.mAlpha, hold = other.mKeep;
    const double* in = mX.data();
    const double* on = other.mX.data();
    double* out = mR.data();
    double* put = other.mR.data();
    for (size_t i = from; i < to; ++i) {
      e1 = e1 * keep + in[i] * alpha;
      e2 = e2 * keep + e1 * alpha;
      out[i] = e1 + e1 - e2;
      f1 = f1 * hold + on[i] * beta;
      f2 = f2 * hold + f1 * beta;
      put[i] = f1 + f1 - f2;
    }
    mE1 = e1;
    mE2 = e2;
    other.mE1 = f1;
    other.mE2 = f2;
  }

  Series Result() { return mStarted ? std::move(mR) : mN < 1 ? AllMissing(mX) : ComposedDema(mX, mN); }

  size_t first = 0;

 private:
  const Series& mX;
  int64_t mN;
  bool mStarted = false;
  double mAlpha = 0, mKeep = 0, mE1 = 0, mE2 = 0;
  Series mR;
};

}  // namespace

Series Dema(const Series& x, int64_t n) {
  DemaChain chain(x, n);
  if (chain.Start()) chain.Run(chain.first + 1, x.size());
  return chain.Result();
}

std::pair<Series, Series> DemaPair(const Series& a, int64_t na, const Series& b, int64_t nb) {
  DemaChain ca(a, na), cb(b, nb);
  const bool sa = ca.Start(), sb = cb.Start();
  if (sa && sb) {
    // Each steps alone up to the later start and past the shorter end, the two beside
    // each other between.
    const size_t from = std::max(ca.first, cb.first) + 1;
    const size_t both = std::max(from, std::min(a.size(), b.size()));
    ca.Run(ca.first + 1, std::min(from, a.size()));
    cb.Run(cb.first + 1, std::min(from, b.size()));
    ca.RunBeside(cb, from, both);
    ca.Run(both, a.size());
    cb.Run(both, b.size());
  } else {
    if (sa) ca.Run(ca.first + 1, a.size());
    if (sb) cb.Run(cb.first + 1, b.size());
  }
  return {ca.Result(), cb.Result()};
}

Series MACD(const Series& x) { return MACDWithSignal(x).Line; }

namespace {

constexpr size_t kFast = 12, kSlow = 26, kSignal = 9;

// The averages a MACDBeside asks for, stepped with the MACD in the steps EMA and SMA take:
// Start writes each up to bar s + kFast - 1 (s the leading missing run of x), Step the
// element at a later bar.
// Nothing beside the MACD.
struct NoChains {
  void Start(size_t) {}
  void Step(size_t) {}
};

class BesideChains {
 public:
  // Whether every average asked for can run beside: an EMA period of 1 to kFast, SMA
  // periods of at least 1 over a series as long as x.
  static bool Fit(const Series& x, const MACDBeside& b) {
    if (b.ema && (b.emaPeriod < 1 || b.emaPeriod > static_cast<int64_t>(kFast))) return false;
    if (!b.sma[0] && !b.sma[1]) return true;
    if (!b.smaOf || b.smaOf->size() != x.size()) return false;
    for (size_t k = 0; k < 2; ++k)
      if (b.sma[k] && b.smaPeriods[k] < 1) return false;
    return true;
  }

  BesideChains(const Series& x, const MACDBeside& b) : mEma(x, b.emaPeriod, b.ema) {
    mSma[0] = Sma(b.smaOf, b.smaPeriods[0], b.sma[0]);
    mSma[1] = Sma(b.smaOf, b.smaPeriods[1], b.sma[1]);
  }

  void Start(size_t s) {
    if (mEma.out) {
      const Seed seed{s, s + mEma.n};
      mEma.value = SeedSum(mEma.in, seed) / static_cast<double>(mEma.n);
      mEma.out[seed.from - 1] = mEma.value;
      for (size_t i = seed.from; i < s + kFast; ++i) mEma.Step(i);
    }
    for (Sma& sma : mSma) {
      if (!sma.out) continue;
      if (sma.from > 0) sma.out[sma.from - 1] = sma.window.sum * sma.window.inverse;
      for (size_t i = sma.from; i < s + kFast; ++i) sma.Step(i);
    }
  }
  void Step(size_t i) {
    if (mEma.out) mEma.Step(i);
    if (mSma[0].out && i >= mSma[0].from) mSma[0].Step(i);
    if (mSma[1].out && i >= mSma[1].from) mSma[1].Step(i);
  }

 private:
  struct Ema {
    Ema(const Series& x, int64_t n, Series* series) : in(x.data()), n(static_cast<size_t>(n)) {
      if (!series) return;
      alpha = Alpha(n);
      keep = 1 - alpha;
      series->assign(x.size(), NoValue);
      out = series->data();
    }
    void Step(size_t i) {
      value = value * keep + in[i] * alpha;
      out[i] = value;
    }
    const double* in;
    size_t n;
    double alpha = 0, keep = 0, value = 0;
    double* out = nullptr;
  };
  struct Sma {
    Sma() = default;
    Sma(const Series* y, int64_t n, Series* series) {
      if (!series) return;
      const Seed seed = SeedRange(*y, n);
      // Steps run only after a complete seed, so i - n stays inside y.
      from = seed.from;
      window = {y->data(), static_cast<size_t>(n), 1 / static_cast<double>(n), SeedSum(y->data(), seed)};
      series->assign(y->size(), NoValue);
      out = series->data();
    }
    void Step(size_t i) { out[i] = window(i); }
    size_t from = 0;
    WindowSum window{nullptr, 0, 1, 0};
    double* out = nullptr;
  };
  Ema mEma;
  Sma mSma[2];
};

// The one-pass MACD into lines with `beside` stepped at every bar from s + kFast on; false
// where the definition has to decide (too short, or a warm-up ending at or below NoValue).
template <class Beside>
bool MACDPass(const Series& x, Beside& beside, MACDLines& lines) {
  const size_t count = x.size();
  const auto s = static_cast<size_t>(LeadingMissing(x));
  // The line starts at s + 25 and the signal's seed takes its first nine values.
  if (count - s < kSlow + kSignal) return false;
  const size_t lineFirst = s + kSlow - 1;
  const size_t signalFirst = lineFirst + kSignal - 1;
  const double* in = x.data();
  const double aFast = Alpha(kFast), kpFast = 1 - aFast;
  const double aSlow = Alpha(kSlow), kpSlow = 1 - aSlow;
  const double aSignal = Alpha(kSignal), kpSignal = 1 - aSignal;

  // Sized before the averages start: no call then comes between their steps, which would
  // push them out of registers for the whole loop.
  lines.Line.resize(count);
  lines.Signal.resize(count);
  beside.Start(s);
  double sumFast = 0, sumSlow = 0;
  for (size_t i = s; i < s + kFast; ++i) sumFast += in[i];
  for (size_t i = s; i < s + kSlow; ++i) sumSlow += in[i];
  double fast = sumFast / static_cast<double>(kFast);
  for (size_t i = s + kFast; i <= lineFirst; ++i) {
    fast = fast * kpFast + in[i] * aFast;
    beside.Step(i);
  }
  double slow = sumSlow / static_cast<double>(kSlow);
  if (!IsPresent(fast) || !IsPresent(slow) || !IsPresent(fast - slow)) return false;

  double* line = lines.Line.data();
  double* signal = lines.Signal.data();
  std::fill(line, line + lineFirst, NoValue);
  std::fill(signal, signal + signalFirst, NoValue);
  line[lineFirst] = fast - slow;
  double sumSignal = 0;
  sumSignal += line[lineFirst];
  for (size_t i = lineFirst + 1; i <= signalFirst; ++i) {
    fast = fast * kpFast + in[i] * aFast;
    slow = slow * kpSlow + in[i] * aSlow;
    line[i] = fast - slow;
    sumSignal += line[i];
    beside.Step(i);
  }
  double value = sumSignal / static_cast<double>(kSignal);
  signal[signalFirst] = value;
  for (size_t i = signalFirst + 1; i < count; ++i) {
    fast = fast * kpFast + in[i] * aFast;
    slow = slow * kpSlow + in[i] * aSlow;
    const double m = fast - slow;
    line[i] = m;
    value = value * kpSignal + m * aSignal;
    signal[i] = value;
    beside.Step(i);
  }
  return true;
}

}  // namespace

MACDLines MACDWithSignal(const Series& x) {
  MACDLines lines;
  MACDWithSignalInto(x, lines);
  return lines;
}

void MACDWithSignalInto(const Series& x, MACDLines& lines) {
  NoChains none;
  if (!MACDPass(x, none, lines)) lines = ComposedMACD(x);
}

MACDLines MACDWithSignal(const Series& x, const MACDBeside& beside) {
  MACDLines lines;
  MACDWithSignalInto(x, beside, lines);
  return lines;
}

void MACDWithSignalInto(const Series& x, const MACDBeside& beside, MACDLines& lines) {
  if (BesideChains::Fit(x, beside)) {
    BesideChains chains(x, beside);
    if (MACDPass(x, chains, lines)) return;
  }
  if (beside.ema) EMAInto(x, beside.emaPeriod, *beside.ema);
  for (size_t k = 0; k < 2; ++k)
    if (beside.sma[k]) SMAInto(*beside.smaOf, beside.smaPeriods[k], *beside.sma[k]);
  MACDWithSignalInto(x, lines);
}

}  // namespace Quorvant
