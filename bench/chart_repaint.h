#pragma once
// One full repaint of a chart into a picture, through the real paint handler, as the
// chart benchmarks time it.

#include <QImage>
#include <QPainter>

#include "chart/chart_canvas.h"
#include "chart_core/graphics.h"
#include "chart/quorvant_chart.h"

namespace BenchSupport {

inline void Repaint(QuorvantChart& chart, QImage& image) {
  QPainter painter(&image);
  Quorvant::Graphics g(&painter, image.width(), image.height());
  chart.canChart_Paint(chart.canChart(), g, {});
}

}  // namespace BenchSupport
