// The indicator kernels against plain references written here, one per kernel: C-style
// loops of the textbook recurrences (the running sum adds the new value and subtracts the
// old one, the EMA steps prev += alpha * (x - prev), Wilder's averages and the sums divide
// by a reciprocal taken once), writing into buffers the benchmark allocates once outside
// the timing loop. The kernels run in their buffer-writing forms, their buffers likewise
// kept from call to call; before timing, each agrees with its reference to 1e-12 of the
// value's scale, missing and NaN at the same positions. Both run side by side at 10,000
// and 1,000,000 bars, on one repeated input and on 16 rotating ones (a different window
// per call, so the branch predictor cannot learn the input). Also the cyclic signals
// against SMA 20 on 1,000 bars.
#include "bench_main.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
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
// or below NoValue is skipped. Each writes count elements of out (RSI: one more when
// none is present).
namespace Reference {

constexpr double NV = -1000000.0;

size_t Leading(const double* x, size_t n) {
  size_t s = 0;
  while (s < n && !(x[s] > NV)) ++s;
  return s;
}

// NoValue up to the end of the first n present elements; returns that end and their sum.
size_t Seed(const double* x, size_t count, size_t n, double* out, double& sum) {
  const size_t s = Leading(x, count);
  const size_t from = s + std::min(count - s, n);
  sum = 0;
  for (size_t i = 0; i < from; ++i) out[i] = NV;
  for (size_t i = s; i < from; ++i) sum += x[i];
  return from;
}

void Sma(const double* x, size_t count, size_t n, double* out) {
  const double inverse = 1 / static_cast<double>(n);
  double sum;
  const size_t from = Seed(x, count, n, out, sum);
  if (from > 0) out[from - 1] = sum * inverse;
  for (size_t i = from; i < count; ++i) {
    sum += x[i];
    sum -= x[i - n];
    out[i] = sum * inverse;
  }
}

// Seeded with the simple average.
void Ema(const double* x, size_t count, size_t n, double* out) {
  double sum;
  const size_t from = Seed(x, count, n, out, sum);
  if (from > 0) out[from - 1] = sum / static_cast<double>(n);
  const double k = 2.0 / (static_cast<double>(n) + 1);
  double prev = from > 0 ? out[from - 1] : 0;
  for (size_t i = from; i < count; ++i) {
    prev += k * (x[i] - prev);
    out[i] = prev;
  }
}

// Wilder's averages.
void Rsi(const double* x, size_t count, size_t n, double* out) {
  const size_t f = Leading(x, count);
  for (size_t i = 0; i <= f; ++i) out[i] = NV;
  const double dn = static_cast<double>(n);
  const double inverse = 1 / dn;
  double rise = 0, fall = 0;
  const size_t seedEnd = std::min(f + n + 1, count - 1);
  for (size_t j = f + 1; j <= seedEnd && j < count; ++j) {
    out[j] = NV;
    const double d = x[j] - x[j - 1];
    if (d > 0) rise += d;
    else if (d < 0) fall -= d;
  }
  double g = rise * inverse;
  double l = fall * inverse;
  if (l == 0) l = 0.00001;
  out[count > f + 1 ? seedEnd : f] = 100 - 100 / (g / l + 1);
  for (size_t j = f + n + 2; j < count; ++j) {
    const double d = x[j] - x[j - 1];
    const double up = d > 0 ? d : 0;
    const double down = d < 0 ? -d : 0;
    g = (g * (dn - 1) + up) * inverse;
    l = (l * (dn - 1) + down) * inverse;
    if (l == 0) l = 0.00001;
    out[j] = 100 - 100 / (g / l + 1);
  }
}

// The two averages into the line and a scratch buffer, their difference, then the
// signal average of the line.
void Macd(const double* x, size_t count, double* line, double* signal, double* slow) {
  Ema(x, count, 12, line);
  Ema(x, count, 26, slow);
  size_t i = 0;
  for (; i < count && (!(line[i] > NV) || !(slow[i] > NV)); ++i) line[i] = NV;
  for (; i < count; ++i) line[i] -= slow[i];
  Ema(line, count, 9, signal);
}

// %K over p bars as a ratio of sums over s bars: the raw numerators and denominators
// into scratch buffers (the highest high and lowest low followed by index, rescanned
// when they leave the window), then the sums. out holds count elements.
void Stochastic(const double* c, const double* h, const double* l, size_t count, size_t p, size_t s,
                double* out, double* num, double* den) {
  size_t f = 0;
  while (f < count && !(c[f] > NV && h[f] > NV && l[f] > NV)) ++f;
  const size_t firstRaw = f + p;
  for (size_t i = 0; i < std::min(count, firstRaw + s - 1); ++i) out[i] = NV;
  if (firstRaw >= count) return;
  const size_t raw = count - firstRaw;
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

// Missing (at or below NoValue) and NaN at the same positions, and every other pair
// within 1e-12 of the larger of the two and of scale(i): an average's rounding is in units
// of the prices it has passed, so the MACD line, a difference of two averages, is held to
// the price, and a running sum, which never forgets its rounding, to the largest price so
// far (the walk of 1,000,000 bars falls from 50 to 1e-37, far below what the sum held).
template <typename Scale>
bool Near(const double* a, const double* b, size_t count, Scale scale) {
  for (size_t i = 0; i < count; ++i) {
    if ((a[i] > Reference::NV) != (b[i] > Reference::NV) || std::isnan(a[i]) != std::isnan(b[i])) return false;
    if (!(a[i] > Reference::NV)) continue;
    const double size = std::max({std::fabs(a[i]), std::fabs(b[i]), scale(i)});
    if (!(std::fabs(a[i] - b[i]) <= 1e-12 * size)) return false;
  }
  return true;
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

// One call of the kernel and one of its reference on window w, each into its own
// buffers, which are allocated here once.
class Calls {
 public:
  Calls(const Inputs& in, Kernel kernel, size_t bars)
      : mIn(in), mKernel(kernel), mOut(bars + 1), mOut2(bars), mScratch(bars), mScratch2(bars) {}

  void Library(size_t w) {
    const Series &c = mIn.close[w], &h = mIn.high[w], &l = mIn.low[w];
    switch (mKernel) {
      case Kernel::SMA: Quorvant::SMAInto(c, 20, mLine); break;
      case Kernel::EMA: Quorvant::EMAInto(c, 20, mLine); break;
      case Kernel::RSI: Quorvant::RSIInto(c, 14, mLine); break;
      case Kernel::MACD: Quorvant::MACDWithSignalInto(c, mLines); break;
      case Kernel::Stochastic: Quorvant::StochasticInto(c, h, l, 14, 3, mLine); break;
    }
    benchmark::DoNotOptimize(mLine.data());
    benchmark::DoNotOptimize(mLines.Line.data());
    benchmark::ClobberMemory();
  }
  void Plain(size_t w) {
    const Series &c = mIn.close[w], &h = mIn.high[w], &l = mIn.low[w];
    const size_t n = c.size();
    switch (mKernel) {
      case Kernel::SMA: Reference::Sma(c.data(), n, 20, mOut.data()); break;
      case Kernel::EMA: Reference::Ema(c.data(), n, 20, mOut.data()); break;
      case Kernel::RSI: Reference::Rsi(c.data(), n, 14, mOut.data()); break;
      case Kernel::MACD: Reference::Macd(c.data(), n, mOut.data(), mOut2.data(), mScratch.data()); break;
      case Kernel::Stochastic:
        Reference::Stochastic(c.data(), h.data(), l.data(), n, 14, 3, mOut.data(), mScratch.data(),
                              mScratch2.data());
        break;
    }
    benchmark::DoNotOptimize(mOut.data());
    benchmark::ClobberMemory();
  }
  bool Agree(size_t w) {
    Library(w);
    Plain(w);
    const Series& c = mIn.close[w];
    const size_t n = c.size();
    // The averages in units of the closes, the RSI and stochastic of their 0 to 100 range.
    const auto price = [&c](size_t i) { return std::fabs(c[i]); };
    const auto range = [](size_t) { return 100.0; };
    std::vector<double> largest(n);
    for (size_t i = 0; i < n; ++i) largest[i] = std::max(i > 0 ? largest[i - 1] : 0.0, std::fabs(c[i]));
    const auto passed = [&largest](size_t i) { return largest[i]; };
    switch (mKernel) {
      case Kernel::SMA: return mLine.size() == n && Near(mLine.data(), mOut.data(), n, passed);
      case Kernel::EMA: return mLine.size() == n && Near(mLine.data(), mOut.data(), n, price);
      case Kernel::RSI:
      case Kernel::Stochastic: return mLine.size() == n && Near(mLine.data(), mOut.data(), n, range);
      case Kernel::MACD:
        return mLines.Line.size() == n && mLines.Signal.size() == n &&
               Near(mLines.Line.data(), mOut.data(), n, price) &&
               Near(mLines.Signal.data(), mOut2.data(), n, price);
    }
    return false;
  }

 private:
  const Inputs& mIn;
  Kernel mKernel;
  Series mLine;
  Quorvant::MACDLines mLines;
  std::vector<double> mOut, mOut2, mScratch, mScratch2;
};

void KernelAgainstReference(benchmark::State& state, Kernel kernel, size_t bars, bool rotating) {
  const size_t windows = rotating ? 16 : 1;
  const Inputs in = MakeInputs(bars, windows);
  Calls calls(in, kernel, bars);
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
