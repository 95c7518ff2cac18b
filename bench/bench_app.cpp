// Costs that paint handlers pay on every repaint: a picture accessor after its first
// call, and the price range of the visible bars.
#include "bench_main.h"

#include <QGuiApplication>

#include "platform/pictures.h"
#include "chart_core/chart_layout.h"

static void PictureAccessor(benchmark::State& state) {
  // Called once before the loop, so whatever the first call has to load stays out of the timing.
  Quorvant::imgBuyArrow();
  for (auto _ : state) benchmark::DoNotOptimize(Quorvant::imgBuyArrow());
}
BENCHMARK(PictureAccessor);

static void CandlesticksMinMaxVisibleBars(benchmark::State& state) {
  const int64_t bars = 5000, visible = state.range(0);
  Quorvant::Series highs(bars), lows(bars);
  for (int64_t i = 0; i < bars; ++i) {
    // 37 and 101 share no factor, so the highs take each value from 100 to 200 once in 101 bars:
    // 100, 137, 174, 110 and so on.
    highs[i] = 100 + (i * 37 % 101);
    lows[i] = highs[i] - 5;
  }
  auto stack = std::make_shared<Quorvant::DoubleSequenceStack>();
  auto h = std::make_shared<const Quorvant::Series>(highs);
  auto l = std::make_shared<const Quorvant::Series>(lows);
  stack->Sequence = {h, h, l, l};
  Quorvant::ChartLayout layout;
  layout.AddChartData("volume", std::make_shared<Quorvant::DoubleSequenceStack>());
  layout.AddChartData("candlesticks", stack);
  double lo = 0, hi = 0;
  for (auto _ : state) {
    // The window is the newest bars, given by its first and last index: 150 visible bars of 5000
    // pass 4850 and 4999.
    layout.CandlesticksMinMax(bars - visible, bars - 1, lo, hi);
    benchmark::DoNotOptimize(lo);
    benchmark::DoNotOptimize(hi);
  }
}
BENCHMARK(CandlesticksMinMaxVisibleBars)->Arg(150)->Arg(1000);

QUORVANT_BENCHMARK_MAIN_WITH(QGuiApplication)
