// Full repaints of the chart with the default panes of a 10,000-bar daily security into a
// 1600 x 1000 picture through the real paint handler: 150 visible bars without and with
// three overlays, every zoom at device pixel ratios 1 and 2, a repaint after a scroll, and
// the two ratios the cost is held to (the whole series against 150 bars, ratio 2 against
// ratio 1).
#include "bench_main.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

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

// The default panes of a 10,000-bar security at one zoom level, up to the whole series,
// painted in full into a 1600 x 1000 picture at a device pixel ratio in percent (100: a
// device pixel to a pixel; 200: a HiDPI screen). A longer series leaves room to scroll.
struct ZoomedChart {
  QuorvantChart chart;
  QImage image;
  ZoomedChart(int64_t bars, int64_t percent, int seriesBars = 10000) {
    auto security = std::make_shared<Quorvant::Security>(BenchSupport::RandomWalkSecurity(seriesBars));
    security->CalculateHeikinAshi();
    security->CalculateRQC();
    chart.SetChartItems(Quorvant::CopyChartItems(*Quorvant::App::Get().DefaultTemplate()));
    chart.SetSecurity(security);
    chart.SetZoomDays(bars);
    const double ratio = static_cast<double>(percent) / 100;
    image = QImage(static_cast<int>(std::ceil(1600 * ratio)), static_cast<int>(std::ceil(1000 * ratio)),
                   QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    Paint();
  }
  void Paint() { BenchSupport::Repaint(chart, image); }
};

void BM_RepaintAtZoom(benchmark::State& state) {
  ZoomedChart zoomed(state.range(0), state.range(1));
  BenchSupport::RoundTimer timer;
  for (auto _ : state) {
    state.SetIterationTime(timer.Round([&] { zoomed.Paint(); }));
    benchmark::DoNotOptimize(zoomed.image.constBits());
  }
  const double ms = timer.MedianSeconds() * 1e3;
  state.counters["median_ms"] = ms;
  BenchSupport::Targets::Get().Record("full repaint, 10,000 bars, 1600 x 1000, zoom " +
                                          std::to_string(state.range(0)) + " bars, ratio " +
                                          std::to_string(state.range(1)) + " %",
                                      ms, state.range(1) > 100 ? 16.0 : 8.0, "ms");
}
BENCHMARK(BM_RepaintAtZoom)
    ->ArgsProduct({{10, 150, 500, 1500, 3000, 6000, 10000}, {100, 200}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A scroll by one bar with the repaint it asks for, on through the series and turning at
// its ends, so that no window of bars comes back while the chart still keeps anything made
// for it: what the header, the timeline, the runs of bars and the panes cost made again.
void BM_RepaintAfterScroll(benchmark::State& state) {
  ZoomedChart zoomed(state.range(0), state.range(1), 12000);
  QScrollBar* scroll = zoomed.chart.scrollDays();
  int step = -1;
  BenchSupport::RoundTimer timer;
  for (auto _ : state) {
    if (scroll->value() + step < scroll->minimum() || scroll->value() + step > scroll->maximum()) step = -step;
    state.SetIterationTime(timer.Round([&] {
      scroll->setValue(scroll->value() + step);
      zoomed.Paint();
    }));
    benchmark::DoNotOptimize(zoomed.image.constBits());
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

// Two full repaints side by side, one round at a time: a against b, the median of the
// rounds' ratios held to bound.
void RepaintAgainst(benchmark::State& state, ZoomedChart& a, ZoomedChart& b, const std::string& name,
                    double bound) {
  BenchSupport::PairTimer timer;
  for (auto _ : state) {
    timer.Round([&] { a.Paint(); }, [&] { b.Paint(); });
    state.SetIterationTime(timer.LastA());
  }
  state.counters["ratio"] = timer.MedianRatio();
  BenchSupport::Targets::Get().Record(name, timer.MedianRatio(), bound, "x");
}

// The whole series against 150 bars at one device pixel ratio: the cost follows the
// pixels, not the bars.
void BM_WholeSeriesAgainstZoom150(benchmark::State& state) {
  ZoomedChart all(10000, state.range(0)), some(150, state.range(0));
  RepaintAgainst(state, all, some, "repaint 10,000 / 150 bars, ratio " + std::to_string(state.range(0)) + " %", 1.3);
}
BENCHMARK(BM_WholeSeriesAgainstZoom150)->Arg(100)->Arg(200)->UseManualTime()->Unit(benchmark::kMillisecond);

// Ratio 2 against ratio 1 at one zoom: four times the pixels.
void BM_HiDpiAgainstRatio1(benchmark::State& state) {
  ZoomedChart hiDpi(state.range(0), 200), plain(state.range(0), 100);
  RepaintAgainst(state, hiDpi, plain, "repaint ratio 200 / 100 %, zoom " + std::to_string(state.range(0)) + " bars",
                 3.0);
}
BENCHMARK(BM_HiDpiAgainstRatio1)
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
