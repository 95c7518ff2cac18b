// One full repaint of the chart with the default panes: 150 visible bars of a
// 10,000-bar daily security, into a 1600 x 1000 picture through the real paint handler.
#include "bench_main.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <memory>

#include "app/app.h"
#include "chart/chart_canvas.h"
#include "chart/graphics.h"
#include "chart/quorvant_chart.h"
#include "random_walk_security.h"

namespace {

void BM_RepaintDefaultPanes(benchmark::State& state) {
  auto security = std::make_shared<Quorvant::Security>(BenchSupport::RandomWalkSecurity(10000));
  security->Symbol = "BNCH";
  security->Title = "Benchmark";
  security->CalculateHeikinAshi();
  security->CalculateRQC();
  QuorvantChart chart;
  chart.SetChartItems(Quorvant::CopyChartItems(*Quorvant::App::Get().DefaultTemplate()));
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

}  // namespace

BENCHMARK(BM_RepaintDefaultPanes)->Unit(benchmark::kMillisecond);

QUORVANT_BENCHMARK_MAIN_WITH(QApplication)
