#pragma once
// The pixels the painter's raster engine sets, without anti-aliasing, for a band: a
// segment widened on both sides. Its pens wider than a pixel stroke each segment so, and
// its general fill of a rectangle fills the band along the rectangle's middle. Worked
// out here in the engine's own arithmetic (its rounding of coordinates, its 26.6 grid
// and its 16.16 fixed-point edges), so the spans come out pixel for pixel the same.
//
// Every call returns false, having set nothing, for anything outside what was checked
// against the painter: non-finite or far coordinates, and edges whose fixed-point values
// would leave the range the engine keeps exact. The caller then draws through the painter.

#include <QLineF>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <cstdint>

namespace Quorvant::BandRaster {

// A row of pixels set: row y, columns x0 up to x1 (not included), device pixels.
struct Span {
  int y;
  int x0;
  int x1;
};
// Receives spans inside the clip, a batch at a time.
using SpanSink = void (*)(const void* context, const Span* spans, int count);

// The band around a to b (device pixels) whose width is width times the segment's
// length, its ends reaching that half width further along the segment with squareCap,
// within clip (device pixels, not empty is not required).
bool Band(QPointF a, QPointF b, double width, bool squareCap, const QRect& clip, SpanSink sink, const void* context);

// The pixels a solid pen of penWidth (more than one pixel) with square or flat caps sets
// for line, in painter coordinates, on a painter translated by offset.
bool PenLine(const QLineF& line, QPointF offset, double penWidth, bool squareCap, const QRect& clip,
             SpanSink sink, const void* context);

// Pixels of 32 bits set to one opaque value: row y starts at bits + y * stride.
struct Ink {
  uint32_t* bits;
  qsizetype stride;
  uint32_t value;
};

// As above, the pixels set straight to ink.
bool PenLine(const QLineF& line, QPointF offset, double penWidth, bool squareCap, const QRect& clip, const Ink& ink);

// The pixels the painter's general fill sets for rect (painter coordinates, no pen) on a
// painter translated by offset.
bool Rect(const QRectF& rect, QPointF offset, const QRect& clip, SpanSink sink, const void* context);

}  // namespace Quorvant::BandRaster
