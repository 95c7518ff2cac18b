// Repaints of the chart with the default panes of a 10,000-bar daily security into a
// 1600 x 1000 picture after a scroll by one bar, back and forth, at every zoom and at
// device pixel ratios 1 and 2: every repaint shows a window of bars the one before did
// not, so nothing kept for the earlier window serves it.
#include "bench_main.h"

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <cmath>
#include <memory>
#include <string>

#include "app/app.h"
#include "chart/quorvant_chart.h"
#include "chart_repaint.h"
#include "random_walk_security.h"

namespace {

void BM_RepaintAfterScroll(benchmark::State& state) {
  auto security = std::make_shared<Quorvant::Security>(BenchSupport::RandomWalkSecurity(12000));
  security->CalculateHeikinAshi();
  security->CalculateRQC();
  QuorvantChart chart;
  chart.SetChartItems(Quorvant::CopyChartItems(*Quorvant::App::Get().DefaultTemplate()));
  chart.SetSecurity(security);
  chart.SetZoomDays(state.range(0));
  const double ratio = static_cast<double>(state.range(1)) / 100;
  QImage image(static_cast<int>(std::ceil(1600 * ratio)), static_cast<int>(std::ceil(1000 * ratio)),
               QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  BenchSupport::Repaint(chart, image);
  QScrollBar* scroll = chart.scrollDays();
  const int home = scroll->value();
  const int other = home > scroll->minimum() ? home - 1 : home + 1;
  BenchSupport::RoundTimer timer;
  bool moved = false;
  for (auto _ : state) {
    moved = !moved;
    scroll->setValue(moved ? other : home);
    state.SetIterationTime(timer.Round([&] { BenchSupport::Repaint(chart, image); }));
    benchmark::DoNotOptimize(image.constBits());
  }
  const double ms = timer.MedianSeconds() * 1e3;
  state.counters["median_ms"] = ms;
  BenchSupport::Targets::Get().Record("repaint after a one-bar scroll, zoom " + std::to_string(state.range(0)) +
                                          " bars, ratio " + std::to_string(state.range(1)) + " %",
                                      ms, state.range(1) > 100 ? 16.0 : 8.0, "ms");
}
BENCHMARK(BM_RepaintAfterScroll)
    ->ArgsProduct({{10, 150, 500, 1500, 3000, 6000, 10000}, {100, 200}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

QUORVANT_BENCHMARK_MAIN_WITH(QApplication)
