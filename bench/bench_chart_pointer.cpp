// The pointer over the chart with the default panes: 150 visible bars of a 10,000-bar
// daily security into a 1600 x 1000 picture at a device pixel ratio in percent. One move
// with the crosshair shown and the repaint it asks for, against a full repaint measured
// side by side in the same run; and the read-out text alone.
#include "bench_main.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <cmath>
#include <map>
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
  QImage image;
  // Pointer positions over the candlesticks, each over another bar, each with a read-out.
  std::vector<std::pair<int64_t, int64_t>> positions;

  explicit PointerBench(double ratio)
      : image(static_cast<int>(std::ceil(kWidth * ratio)), static_cast<int>(std::ceil(kHeight * ratio)),
              QImage::Format_ARGB32_Premultiplied) {
    image.setDevicePixelRatio(ratio);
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

  // Paints the parts of the canvas the chart asked for, as the canvas's paint event hands
  // them over.
  void Paint() {
    const QRegion area = chart.RequestedArea();
    const std::vector<QRect> areas(area.begin(), area.end());
    QPainter painter(&image);
    Quorvant::Graphics g(&painter, kWidth, kHeight);
    chart.canChart_Paint(chart.canChart(), g, areas);
  }

  // A repaint that has to draw the panes again.
  void FullRepaint() {
    chart.SetTrendlinesVisible(true);
    Paint();
  }
};

// One per ratio in percent, made on first use, after the application object; never
// destroyed, since their widgets must not outlive that object.
PointerBench& Bench(int64_t percent = 100) {
  static auto* benches = new std::map<int64_t, std::unique_ptr<PointerBench>>;
  std::unique_ptr<PointerBench>& bench = (*benches)[percent];
  if (!bench) bench = std::make_unique<PointerBench>(static_cast<double>(percent) / 100);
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
  PointerBench& b = Bench(state.range(0));
  if (b.positions.empty()) return state.SkipWithError("no read-out position found");
  // Each round a move with its repaint and, alternately before or after it, a full repaint.
  BenchSupport::PairTimer timer;
  b.chart.SetCrosshairVisible(true);
  b.Paint();
  size_t i = 0;
  for (auto _ : state) {
    timer.Round(
        [&] {
          const auto& [x, y] = b.positions[i++ % b.positions.size()];
          b.chart.canChart_MouseMove(b.chart.canChart(), x, y);
          b.Paint();
        },
        [&] { b.FullRepaint(); });
    state.SetIterationTime(timer.LastA());
    benchmark::DoNotOptimize(b.image.constBits());
  }
  b.chart.SetCrosshairVisible(false);
  state.counters["full_repaint_ms"] = timer.MedianB() * 1e3;
  state.counters["move_vs_full"] = timer.MedianRatio();
  BenchSupport::Targets::Get().Record(
      "pointer move / full repaint, ratio " + std::to_string(state.range(0)) + " %", timer.MedianRatio(), 0.2, "");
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
BENCHMARK(BM_PointerMoveWithRepaint)->Arg(100)->Arg(200)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadOutText)->Unit(benchmark::kMicrosecond);

QUORVANT_BENCHMARK_MAIN_WITH(QApplication)
