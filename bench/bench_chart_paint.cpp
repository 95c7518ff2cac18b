// One full repaint of the chart with the default panes: 150 visible bars of a
// 10,000-bar daily security, into a 1600 x 1000 picture through the real paint handler,
// without and with three overlays.
#include "bench_main.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <memory>

#include "app/app.h"
#include "chart/chart_canvas.h"
#include "chart_core/graphics.h"
#include "chart/quorvant_chart.h"
#include "chart_repaint.h"
#include "random_walk_security.h"

namespace {

// overlays: the chart's overlay records, as a template hands them over.
void RepaintDefaultPanes(benchmark::State& state, const char* overlays) {
  auto security = std::make_shared<Quorvant::Security>(BenchSupport::RandomWalkSecurity(10000));
  security->Symbol = "BNCH";
  security->Title = "Benchmark";
  security->CalculateHeikinAshi();
  security->CalculateRQC();
  QuorvantChart chart;
  chart.SetChartItems(Quorvant::CopyChartItems(*Quorvant::App::Get().DefaultTemplate()));
  chart.SetIndicators(std::make_shared<Platform::Json>(Platform::Json::parse(overlays)));
  chart.SetSecurity(security);
  chart.SetZoomDays(150);
  QImage image(1600, 1000, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    QPainter painter(&image);
    Quorvant::Graphics g(&painter, image.width(), image.height());
    chart.canChart_Paint(chart.canChart(), g, {});
    benchmark::DoNotOptimize(image.constBits());
  }
}

void BM_RepaintDefaultPanes(benchmark::State& state) { RepaintDefaultPanes(state, "[]"); }

// The same repaint carrying a 200-bar simple average, a 50-bar exponential average and a
// 5 % zig-zag, one pixel wide as the dialogs start; the difference to the one above is
// what the overlays cost.
void BM_RepaintDefaultPanesWithOverlays(benchmark::State& state) {
  RepaintDefaultPanes(state, R"([{"type":"simplema","period":200,"color":"00CC00","linewidth":1},
                                 {"type":"expma","period":50,"color":"FF8000","linewidth":1},
                                 {"type":"zigzag","percentage":5,"color":"0000FF","linewidth":1}])");
}

// A full repaint of the default panes at one zoom level, up to the whole series.
void BM_RepaintAtZoom(benchmark::State& state) {
  auto security = std::make_shared<Quorvant::Security>(BenchSupport::RandomWalkSecurity(10000));
  security->CalculateHeikinAshi();
  security->CalculateRQC();
  QuorvantChart chart;
  chart.SetChartItems(Quorvant::CopyChartItems(*Quorvant::App::Get().DefaultTemplate()));
  chart.SetSecurity(security);
  chart.SetZoomDays(state.range(0));
  QImage image(1600, 1000, QImage::Format_ARGB32_Premultiplied);
  BenchSupport::RoundTimer timer;
  for (auto _ : state) {
    state.SetIterationTime(timer.Round([&] { BenchSupport::Repaint(chart, image); }));
    benchmark::DoNotOptimize(image.constBits());
  }
  const double ms = timer.MedianSeconds() * 1e3;
  state.counters["median_ms"] = ms;
  BenchSupport::Targets::Get().Record(
      "full repaint, 10,000 bars, 1600 x 1000, zoom " + std::to_string(state.range(0)) + " bars", ms, 8.0,
      "ms");
}
BENCHMARK(BM_RepaintAtZoom)
    ->Arg(10)->Arg(150)->Arg(500)->Arg(1500)->Arg(3000)->Arg(6000)->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// On a shared machine the fastest repetition is the steadiest figure to compare:
// --benchmark_repetitions=20 --benchmark_enable_random_interleaving=true.
double Fastest(const std::vector<double>& times) { return *std::min_element(times.begin(), times.end()); }

}  // namespace

BENCHMARK(BM_RepaintDefaultPanes)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);
BENCHMARK(BM_RepaintDefaultPanesWithOverlays)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

QUORVANT_BENCHMARK_MAIN_WITH(QApplication)
