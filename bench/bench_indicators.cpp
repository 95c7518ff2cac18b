// Bars per second of the main indicators over 10,000 bars, and the time of the series a
// 5,000-bar security derives when it is loaded with the "powersignals" generator.
#include <benchmark/benchmark.h>

#include <QDate>
#include <algorithm>
#include <cstdint>

#include "core/indicators.h"
#include "core/security.h"
#include "platform/settings.h"
#include "random_walk_security.h"

namespace {

using BenchSupport::RandomWalkSecurity;
using Quorvant::Series;

const Quorvant::Security& TenThousandBars() {
  static const Quorvant::Security s = RandomWalkSecurity(10000);
  return s;
}

template <typename Indicator>
void RunIndicator(benchmark::State& state, Indicator indicator) {
  const Quorvant::Security& s = TenThousandBars();
  Platform::Settings::Get().Reset();
  for (auto _ : state) {
    Series r = indicator(s);
    benchmark::DoNotOptimize(r.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(s.Close.size()));
}

void BM_SMA(benchmark::State& state) {
  RunIndicator(state, [](const Quorvant::Security& s) { return Quorvant::SMA(s.Close, 50); });
}
void BM_EMA(benchmark::State& state) {
  RunIndicator(state, [](const Quorvant::Security& s) { return Quorvant::EMA(s.Close, 50); });
}
void BM_RSI(benchmark::State& state) {
  RunIndicator(state, [](const Quorvant::Security& s) { return Quorvant::RSI(s.Close, 9); });
}
void BM_MACD(benchmark::State& state) {
  RunIndicator(state, [](const Quorvant::Security& s) { return Quorvant::MACD(s.Close); });
}
void BM_Stochastic(benchmark::State& state) {
  RunIndicator(state, [](const Quorvant::Security& s) {
    return Quorvant::Stochastic(s.Close, s.High, s.Low, 14, 4);
  });
}
void BM_RQC1(benchmark::State& state) {
  RunIndicator(state, [](const Quorvant::Security& s) {
    return Quorvant::RQC1(s.Open, s.High, s.Low, s.Close);
  });
}
void BM_RQC2(benchmark::State& state) {
  RunIndicator(state, [](const Quorvant::Security& s) {
    return Quorvant::RQC2(s.Open, s.High, s.Low, s.Close);
  });
}
void BM_Rudiruzirir(benchmark::State& state) {
  RunIndicator(state, [](const Quorvant::Security& s) {
    return Quorvant::Rudiruzirir(s.Open, s.High, s.Low, s.Close);
  });
}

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

}  // namespace

BENCHMARK(BM_SMA);
BENCHMARK(BM_EMA);
BENCHMARK(BM_RSI);
BENCHMARK(BM_MACD);
BENCHMARK(BM_Stochastic);
BENCHMARK(BM_RQC1);
BENCHMARK(BM_RQC2);
BENCHMARK(BM_Rudiruzirir);
BENCHMARK(BM_LoadSeriesPowerSignals)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
