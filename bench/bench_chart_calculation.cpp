// One calculation pass of the default panes over a 10,000-bar daily security, loaded as
// the store loads it (Heikin-Ashi and signal series computed), and over its weekly bars.
#include "bench_main.h"

#include <cstdint>
#include <memory>

#include "chart_core/chart_calculation.h"
#include "platform/settings.h"
#include "random_walk_security.h"

namespace {

using Quorvant::ChartItem;
using Quorvant::ChartItemList;

// Built on the first call and kept until the program ends, so both benchmarks work from the same
// bars and the two Calculate calls stay out of the timed loop.
const Quorvant::SecurityPtr& Daily() {
  static const Quorvant::SecurityPtr s = [] {
    auto security = std::make_shared<Quorvant::Security>(BenchSupport::RandomWalkSecurity(10000));
    security->CalculateHeikinAshi();
    security->CalculateRQC();
    return security;
  }();
  return s;
}

ChartItemList DefaultItems() {
  ChartItemList items;
  // The heights are shares that add up to 1: 0.28 + 0.09 + 0.18 + four times 0.1 + 0.05.
  const std::pair<const char*, double> panes[] = {
      {"candlesticks", 0.28}, {"rqc1", 0.09}, {"heikinashi", 0.18}, {"rsi", 0.1},
      {"rmi", 0.1},           {"stochastic", 0.1}, {"rqoscillator", 0.1}, {"volume", 0.05}};
  for (const auto& [type, height] : panes)
    items.push_back(std::make_shared<ChartItem>(ChartItem{type, height}));
  return items;
}

void RunPass(benchmark::State& state, const Quorvant::SecurityPtr& security, bool weekly) {
  Platform::Settings::Get().Reset();
  const ChartItemList items = DefaultItems();
  for (auto _ : state) {
    auto layout = Quorvant::CalculateChartData(security, items, weekly, false);
    benchmark::DoNotOptimize(layout.get());
  }
  // Counts the bars of the security passed in, so the weekly rate is in weekly bars per second,
  // not daily ones.
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(security->Close.size()));
}

void BM_DefaultPanesDaily(benchmark::State& state) { RunPass(state, Daily(), false); }

void BM_DefaultPanesWeekly(benchmark::State& state) {
  // Derived once from the daily bars before RunPass starts its loop, so the conversion is not
  // timed; the flag passed below has to match this series.
  static const Quorvant::SecurityPtr weekly = Daily()->WeekData();
  RunPass(state, weekly, true);
}

}  // namespace

BENCHMARK(BM_DefaultPanesDaily)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DefaultPanesWeekly)->Unit(benchmark::kMillisecond);

QUORVANT_BENCHMARK_MAIN()
