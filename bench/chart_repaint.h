#pragma once
// One full repaint of a chart into a picture, through the real paint handler, as the
// chart benchmarks time it.

#include <QImage>
#include <QPainter>

#include "chart/chart_canvas.h"
#include "chart_core/graphics.h"
#include "chart/quorvant_chart.h"

namespace BenchSupport {

// The chart fills the picture's logical size, whatever its device pixel ratio.
inline void Repaint(QuorvantChart& chart, QImage& image) {
  QPainter painter(&image);
  const QSize size = image.deviceIndependentSize().toSize();
  Quorvant::Graphics g(&painter, size.width(), size.height());
  chart.canChart_Paint(chart.canChart(), g, {});
}

}  // namespace BenchSupport
