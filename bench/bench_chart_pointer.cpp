// The pointer over the chart with the default panes: 150 visible bars of a 10,000-bar
// daily security into a 1600 x 1000 picture. One move with the crosshair shown and the
// repaint it asks for, against a full repaint measured in the same run; and the read-out
// text alone.
#include "bench_main.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <chrono>
#include <memory>
#include <utility>
#include <vector>

#include "app/app.h"
#include "chart/chart_canvas.h"
#include "chart_core/graphics.h"
#include "chart/quorvant_chart.h"
#include "random_walk_security.h"

namespace {

constexpr int kWidth = 1600;
constexpr int kHeight = 1000;

struct PointerBench {
  QuorvantChart chart;
  QImage image{kWidth, kHeight, QImage::Format_ARGB32_Premultiplied};
  // Pointer positions over the candlesticks, each over another bar, each with a read-out.
  std::vector<std::pair<int64_t, int64_t>> positions;

  PointerBench() {
    auto security = std::make_shared<Quorvant::Security>(BenchSupport::RandomWalkSecurity(10000));
    security->Symbol = "BNCH";
    security->Title = "Benchmark";
    security->CalculateHeikinAshi();
    security->CalculateRQC();
    chart.SetChartItems(Quorvant::CopyChartItems(*Quorvant::App::Get().DefaultTemplate()));
    chart.SetSecurity(security);
    chart.SetZoomDays(150);
    Paint();
    for (int64_t x = 5; x < kWidth && positions.size() < 16; x += 61) {
      for (int64_t y = 0; y < kHeight; ++y) {
        if (!chart.ReadOutText(x, y).isEmpty()) {
          positions.emplace_back(x, y);
          break;
        }
      }
    }
  }

  void Paint() {
    QPainter painter(&image);
    Quorvant::Graphics g(&painter, kWidth, kHeight);
    chart.canChart_Paint(chart.canChart(), g, {});
  }

  // A repaint that has to draw the panes again.
  void FullRepaint() {
    chart.SetTrendlinesVisible(true);
    Paint();
  }
};

// Made on first use, after the application object; never destroyed, since its widgets
// must not outlive that object.
PointerBench& Bench() {
  static PointerBench* bench = new PointerBench;
  return *bench;
}

void BM_FullRepaint(benchmark::State& state) {
  PointerBench& b = Bench();
  for (auto _ : state) {
    b.FullRepaint();
    benchmark::DoNotOptimize(b.image.constBits());
  }
}

void BM_PointerMoveWithRepaint(benchmark::State& state) {
  PointerBench& b = Bench();
  if (b.positions.empty()) return state.SkipWithError("no read-out position found");
  // The full repaint of the same run, for the ratio.
  using Clock = std::chrono::steady_clock;
  constexpr int kFullRounds = 40;
  const auto fullStart = Clock::now();
  for (int i = 0; i < kFullRounds; ++i) b.FullRepaint();
  const double full = std::chrono::duration<double>(Clock::now() - fullStart).count() / kFullRounds;

  b.chart.SetCrosshairVisible(true);
  b.Paint();
  size_t i = 0;
  const auto start = Clock::now();
  for (auto _ : state) {
    const auto& [x, y] = b.positions[i++ % b.positions.size()];
    b.chart.canChart_MouseMove(b.chart.canChart(), x, y);
    b.Paint();
    benchmark::DoNotOptimize(b.image.constBits());
  }
  const double move = std::chrono::duration<double>(Clock::now() - start).count() /
                      static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
  b.chart.SetCrosshairVisible(false);
  state.counters["full_repaint_ms"] = full * 1e3;
  state.counters["move_vs_full"] = move / full;
  state.counters["target_max"] = 0.5;
}

void BM_ReadOutText(benchmark::State& state) {
  PointerBench& b = Bench();
  if (b.positions.empty()) return state.SkipWithError("no read-out position found");
  size_t i = 0;
  for (auto _ : state) {
    const auto& [x, y] = b.positions[i++ % b.positions.size()];
    QString text = b.chart.ReadOutText(x, y);
    benchmark::DoNotOptimize(text);
  }
  state.counters["target_max_us"] = 50;
}

}  // namespace

BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PointerMoveWithRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadOutText)->Unit(benchmark::kMicrosecond);

QUORVANT_BENCHMARK_MAIN_WITH(QApplication)
