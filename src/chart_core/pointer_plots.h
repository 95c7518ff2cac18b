#pragma once
// What the chart draws over its panes at the pointer: the crosshair and the read-out box.

#include <QRectF>
#include <QString>
#include <cstdint>

#include "chart_core/graphics.h"

namespace Quorvant::PanePaint {

// Black lines across the whole surface through row y and column x.
void PaintCrosshair(Graphics& g, double x, double y);
// The box of a read-out text with its top left at (x, y) on a canvas width wide, 5 pixels
// around the text in 12-point Arial. A box that would pass the right edge moves left of x
// by its width; one that ends exactly at the edge stays.
QRectF ReadOutBox(const QString& text, int64_t x, int64_t y, double width);
// The text in its box, on a translucent fill with a black outline.
void PaintReadOutBox(Graphics& g, const QString& text, const QRectF& box);

}  // namespace Quorvant::PanePaint
