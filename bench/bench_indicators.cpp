// The indicator kernels against plain references written here, one per kernel: C-style
// loops over caller-owned arrays that compute the library's own formulas as a public C
// library would write them, each allocating its result per call as the kernels do. Both
// run side by side at 10,000 and 1,000,000 bars, on one repeated input and on 16
// rotating ones (a different window per call, so the branch predictor cannot learn the
// input). Also the cyclic signals against SMA 20 on 1,000 bars.
#include "bench_main.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "core/indicators.h"
#include "core/security.h"
#include "platform/settings.h"
#include "random_walk_security.h"

namespace {

using BenchSupport::PairTimer;
using BenchSupport::RandomWalkSecurity;
using BenchSupport::Targets;
using Quorvant::Series;

// The references. Missing values follow the library: only a leading run of elements at
// or below NoValue is skipped.
namespace Reference {

constexpr double NV = -1000000.0;
using Out = std::vector<double>;

size_t Leading(const double* x, size_t n) {
  size_t s = 0;
  while (s < n && !(x[s] > NV)) ++s;
  return s;
}

// The seed of both averages: NoValue up to the first value, the sum of the first n
// present elements over n there. Returns the end of the seed and its sum.
size_t Seed(const double* x, size_t count, size_t n, double* out, double& sum) {
  const size_t s = Leading(x, count);
  const size_t from = s + std::min(count - s, n);
  sum = 0;
  for (size_t i = 0; i < from; ++i) out[i] = NV;
  for (size_t i = s; i < from; ++i) sum += x[i];
  if (from > 0) out[from - 1] = sum / static_cast<double>(n);
  return from;
}

void EmaInto(const double* x, size_t count, size_t n, double* out) {
  double sum;
  const size_t from = Seed(x, count, n, out, sum);
  const double k = 2.0 / (static_cast<double>(n) + 1);
  double prev = from > 0 ? out[from - 1] : 0;
  for (size_t i = from; i < count; ++i) {
    prev = prev * (1 - k) + x[i] * k;
    out[i] = prev;
  }
}

Out Sma(const double* x, size_t count, size_t n) {
  Out out(count);
  double sum;
  const size_t from = Seed(x, count, n, out.data(), sum);
  for (size_t i = from; i < count; ++i) {
    sum = sum - x[i - n] + x[i];
    out[i] = sum / static_cast<double>(n);
  }
  return out;
}

Out Ema(const double* x, size_t count, size_t n) {
  Out out(count);
  EmaInto(x, count, n, out.data());
  return out;
}

// Wilder's averages; one element more than bars when none is present.
Out Rsi(const double* x, size_t count, size_t n) {
  const size_t f = Leading(x, count);
  Out out(std::max(count, f + 1));
  for (size_t i = 0; i <= f; ++i) out[i] = NV;
  const double dn = static_cast<double>(n);
  double rise = 0, fall = 0;
  const size_t seedEnd = std::min(f + n + 1, count - 1);
  for (size_t j = f + 1; j <= seedEnd && j < count; ++j) {
    out[j] = NV;
    const double d = x[j] - x[j - 1];
    if (d > 0) rise += d;
    else if (d < 0) fall -= d;
  }
  double g = rise / dn;
  double l = fall / dn;
  if (l == 0) l = 0.00001;
  out[count > f + 1 ? seedEnd : f] = 100 - 100 / (g / l + 1);
  for (size_t j = f + n + 2; j < count; ++j) {
    const double d = x[j] - x[j - 1];
    const double up = d > 0 ? d : 0;
    const double down = d < 0 ? -d : 0;
    g = (g * (dn - 1) + up) / dn;
    l = (l * (dn - 1) + down) / dn;
    if (l == 0) l = 0.00001;
    out[j] = 100 - 100 / (g / l + 1);
  }
  return out;
}

struct Macd {
  Out line, signal;
};

// The two averages into the line and a scratch buffer, their difference, then the
// signal average of the line.
Macd MacdLines(const double* x, size_t count) {
  Macd m;
  m.line.resize(count);
  m.signal.resize(count);
  Out slow(count);
  EmaInto(x, count, 12, m.line.data());
  EmaInto(x, count, 26, slow.data());
  size_t i = 0;
  for (; i < count && (!(m.line[i] > NV) || !(slow[i] > NV)); ++i) m.line[i] = NV;
  for (; i < count; ++i) m.line[i] -= slow[i];
  EmaInto(m.line.data(), count, 9, m.signal.data());
  return m;
}

// %K over p bars as a ratio of sums over s bars: the raw numerators and denominators
// into scratch buffers (the highest high and lowest low followed by index, rescanned
// when they leave the window), then the sums.
Out Stochastic(const double* c, const double* h, const double* l, size_t count, size_t p,
               size_t s) {
  size_t f = 0;
  while (f < count && !(c[f] > NV && h[f] > NV && l[f] > NV)) ++f;
  const size_t firstRaw = f + p;
  Out out(std::max(count, std::min(count, firstRaw) + s - 1), NV);
  if (firstRaw >= count) return out;
  const size_t raw = count - firstRaw;
  Out num(raw), den(raw);
  size_t hiAt = 0, loAt = 0;
  double hi = 0, lo = 0;
  bool started = false;
  for (size_t k = firstRaw; k < count; ++k) {
    const size_t start = k + 1 - p;
    if (!started || hiAt < start) {
      hiAt = start;
      hi = h[start];
      for (size_t i = start + 1; i <= k; ++i)
        if (h[i] > hi) hi = h[hiAt = i];
    } else if (h[k] > hi) {
      hi = h[hiAt = k];
    }
    if (!started || loAt < start) {
      loAt = start;
      lo = l[start];
      for (size_t i = start + 1; i <= k; ++i)
        if (l[i] < lo) lo = l[loAt = i];
    } else if (l[k] < lo) {
      lo = l[loAt = k];
    }
    started = true;
    num[k - firstRaw] = c[k] - lo;
    den[k - firstRaw] = hi == lo ? 0.000001 : hi - lo;
  }
  for (size_t q = s - 1; q < raw; ++q) {
    double a = 0, b = 0;
    for (size_t e = q + 1 - s; e <= q; ++e) {
      a += num[e];
      b += den[e];
    }
    out[firstRaw + q] = 100 * a / b;
  }
  return out;
}

}  // namespace Reference

// Bars of a random walk: one input, or 16 windows of one longer walk, 997 bars apart.
struct Inputs {
  std::vector<Series> close, high, low;
};

Inputs MakeInputs(size_t bars, size_t windows) {
  constexpr size_t kStep = 997;
  const Quorvant::Security walk = RandomWalkSecurity(bars + (windows - 1) * kStep);
  Inputs in;
  for (size_t w = 0; w < windows; ++w) {
    const auto from = static_cast<std::ptrdiff_t>(w * kStep);
    const auto to = from + static_cast<std::ptrdiff_t>(bars);
    in.close.emplace_back(walk.Close.begin() + from, walk.Close.begin() + to);
    in.high.emplace_back(walk.High.begin() + from, walk.High.begin() + to);
    in.low.emplace_back(walk.Low.begin() + from, walk.Low.begin() + to);
  }
  return in;
}

bool SameBits(const Series& a, const Series& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

enum class Kernel { SMA, EMA, RSI, MACD, Stochastic };

const char* KernelName(Kernel k) {
  switch (k) {
    case Kernel::SMA: return "SMA 20";
    case Kernel::EMA: return "EMA 20";
    case Kernel::RSI: return "RSI 14";
    case Kernel::MACD: return "MACD 12/26/9 line and signal";
    case Kernel::Stochastic: return "slow stochastic 14,3";
  }
  return "";
}

const char* ShortName(Kernel k) {
  switch (k) {
    case Kernel::SMA: return "SMA20";
    case Kernel::EMA: return "EMA20";
    case Kernel::RSI: return "RSI14";
    case Kernel::MACD: return "MACD";
    case Kernel::Stochastic: return "Stochastic14_3";
  }
  return "";
}

// One call of the kernel and one of its reference on window w; check compares them.
struct Calls {
  const Inputs& in;
  Kernel kernel;

  void Library(size_t w, Series* keep = nullptr, Series* keep2 = nullptr) const {
    const Series &c = in.close[w], &h = in.high[w], &l = in.low[w];
    Series r, r2;
    switch (kernel) {
      case Kernel::SMA: r = Quorvant::SMA(c, 20); break;
      case Kernel::EMA: r = Quorvant::EMA(c, 20); break;
      case Kernel::RSI: r = Quorvant::RSI(c, 14); break;
      case Kernel::MACD: {
        Quorvant::MACDLines m = Quorvant::MACDWithSignal(c);
        r = std::move(m.Line);
        r2 = std::move(m.Signal);
        break;
      }
      case Kernel::Stochastic: r = Quorvant::Stochastic(c, h, l, 14, 3); break;
    }
    benchmark::DoNotOptimize(r.data());
    benchmark::DoNotOptimize(r2.data());
    if (keep) *keep = std::move(r);
    if (keep2) *keep2 = std::move(r2);
  }
  void Plain(size_t w, Series* keep = nullptr, Series* keep2 = nullptr) const {
    const Series &c = in.close[w], &h = in.high[w], &l = in.low[w];
    const size_t n = c.size();
    Series r, r2;
    switch (kernel) {
      case Kernel::SMA: r = Reference::Sma(c.data(), n, 20); break;
      case Kernel::EMA: r = Reference::Ema(c.data(), n, 20); break;
      case Kernel::RSI: r = Reference::Rsi(c.data(), n, 14); break;
      case Kernel::MACD: {
        Reference::Macd m = Reference::MacdLines(c.data(), n);
        r = std::move(m.line);
        r2 = std::move(m.signal);
        break;
      }
      case Kernel::Stochastic:
        r = Reference::Stochastic(c.data(), h.data(), l.data(), n, 14, 3);
        break;
    }
    benchmark::DoNotOptimize(r.data());
    benchmark::DoNotOptimize(r2.data());
    if (keep) *keep = std::move(r);
    if (keep2) *keep2 = std::move(r2);
  }
  bool Agree(size_t w) const {
    Series a, a2, b, b2;
    Library(w, &a, &a2);
    Plain(w, &b, &b2);
    return SameBits(a, b) && SameBits(a2, b2);
  }
};

void KernelAgainstReference(benchmark::State& state, Kernel kernel, size_t bars, bool rotating) {
  const size_t windows = rotating ? 16 : 1;
  const Inputs in = MakeInputs(bars, windows);
  const Calls calls{in, kernel};
  for (size_t w = 0; w < windows; ++w) {
    if (!calls.Agree(w)) {
      state.SkipWithError("the reference disagrees with the library");
      return;
    }
  }
  PairTimer timer;
  size_t round = 0;
  for (auto _ : state) {
    const size_t w = round++ % windows;
    timer.Round([&] { calls.Library(w); }, [&] { calls.Plain(w); });
    state.SetIterationTime(timer.LastA());
  }
  const double ratio = timer.MedianRatio();
  state.counters["reference_ns_per_bar"] = timer.MedianB() * 1e9 / static_cast<double>(bars);
  state.counters["ns_per_bar"] = timer.MedianA() * 1e9 / static_cast<double>(bars);
  state.counters["ratio"] = ratio;
  Targets::Get().Record(std::string(KernelName(kernel)) + ", " + std::to_string(bars) +
                            " bars, " + (rotating ? "rotating" : "repeated") + " (x reference)",
                        ratio, 1.0, "x");
}

void RegisterKernels() {
  for (Kernel k : {Kernel::SMA, Kernel::EMA, Kernel::RSI, Kernel::MACD, Kernel::Stochastic}) {
    for (size_t bars : {size_t{10000}, size_t{1000000}}) {
      for (bool rotating : {false, true}) {
        const std::string name = std::string("KernelAgainstReference/") + ShortName(k) + "/" +
                                 std::to_string(bars) + (rotating ? "/rotating" : "/repeated");
        benchmark::RegisterBenchmark(name.c_str(), KernelAgainstReference, k, bars, rotating)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
      }
    }
  }
}

// The cyclic signals and the Rudiruzirir against SMA 20 of the same 1,000 bars.
enum class Composite { RQC1, RQC2, Rudiruzirir };

void CompositeAgainstSMA(benchmark::State& state, Composite composite) {
  Platform::Settings::Get().Reset();
  const Quorvant::Security s = RandomWalkSecurity(1000);
  PairTimer timer;
  for (auto _ : state) {
    timer.Round(
        [&] {
          Series r = composite == Composite::RQC1   ? Quorvant::RQC1(s.Open, s.High, s.Low, s.Close)
                     : composite == Composite::RQC2 ? Quorvant::RQC2(s.Open, s.High, s.Low, s.Close)
                                                    : Quorvant::Rudiruzirir(s.Open, s.High, s.Low, s.Close);
          benchmark::DoNotOptimize(r.data());
        },
        [&] {
          Series r = Quorvant::SMA(s.Close, 20);
          benchmark::DoNotOptimize(r.data());
        });
    state.SetIterationTime(timer.LastA());
  }
  const char* name = composite == Composite::RQC1   ? "RQC1"
                     : composite == Composite::RQC2 ? "RQC2"
                                                    : "Rudiruzirir";
  state.counters["x_SMA20"] = timer.MedianRatio();
  state.counters["Mbars_per_s"] = 1000 / timer.MedianA() / 1e6;
  Targets::Get().Record(std::string(name) + ", 1,000 bars (x SMA 20 of the same bars)",
                        timer.MedianRatio(), 30.0, "x");
}
BENCHMARK_CAPTURE(CompositeAgainstSMA, RQC1, Composite::RQC1)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(CompositeAgainstSMA, RQC2, Composite::RQC2)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(CompositeAgainstSMA, Rudiruzirir, Composite::Rudiruzirir)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// Bars per second of the composite indicators over 10,000 bars.
template <typename Indicator>
void RunIndicator(benchmark::State& state, Indicator indicator) {
  static const Quorvant::Security s = RandomWalkSecurity(10000);
  Platform::Settings::Get().Reset();
  for (auto _ : state) {
    Series r = indicator(s);
    benchmark::DoNotOptimize(r.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(s.Close.size()));
}

void BM_RQC1(benchmark::State& state) {
  RunIndicator(state, [](const Quorvant::Security& s) { return Quorvant::RQC1(s.Open, s.High, s.Low, s.Close); });
}
void BM_RQC2(benchmark::State& state) {
  RunIndicator(state, [](const Quorvant::Security& s) { return Quorvant::RQC2(s.Open, s.High, s.Low, s.Close); });
}
void BM_Rudiruzirir(benchmark::State& state) {
  RunIndicator(state, [](const Quorvant::Security& s) {
    return Quorvant::Rudiruzirir(s.Open, s.High, s.Low, s.Close);
  });
}
void BM_DerivativeOscillator(benchmark::State& state) {
  RunIndicator(state, [](const Quorvant::Security& s) {
    return Quorvant::DerivativeOscillator(s.Open, s.High, s.Low, s.Close);
  });
}
BENCHMARK(BM_RQC1);
BENCHMARK(BM_RQC2);
BENCHMARK(BM_Rudiruzirir);
BENCHMARK(BM_DerivativeOscillator);

// What a load computes on a 5,000-bar security: Heikin-Ashi, then the power signals.
void BM_LoadSeriesPowerSignals(benchmark::State& state) {
  Quorvant::Security s = RandomWalkSecurity(5000);
  Platform::Settings::Get().Reset();
  Platform::Settings::Get().Set("signalgenerator", "powersignals");
  for (auto _ : state) {
    s.CalculateHeikinAshi();
    s.CalculateRQC();
    benchmark::DoNotOptimize(s.RQC.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(s.Close.size()));
  Platform::Settings::Get().Reset();
}
BENCHMARK(BM_LoadSeriesPowerSignals)->Unit(benchmark::kMicrosecond);

const bool kRegistered = (RegisterKernels(), true);

}  // namespace

QUORVANT_BENCHMARK_MAIN()
