#include "chart/band_raster.h"

#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace Quorvant::BandRaster {

namespace {

// Coordinates handled, device pixels either way: far inside the range where the
// engine's integer and fixed-point steps are exact.
constexpr double kLimit = 1 << 15;
// Fixed-point values (16.16) kept: the range of a 32-bit value, within which every
// build of the engine computes the same.
constexpr int64_t kFixedLimit = int64_t{1} << 31;

bool Near(double v) { return std::fabs(v) < kLimit; }
bool Near(QPointF p) { return Near(p.x()) && Near(p.y()); }

// Whether two coordinates fall within one step of the 26.6 grid of each other, as the
// engine decides it: the difference in 64ths, cut towards zero.
bool SameOnGrid(double p1, double p2) { return static_cast<int>((p2 - p1) * 64.) == 0; }

QPointF OnGrid(QPointF p) {
  return QPointF(std::floor(p.x() * 64) * (1 / 64.0), std::floor(p.y() * 64) * (1 / 64.0));
}

// A division by zero gives a slope far outside any coordinate.
double Slope(double x, double y) {
  if (y == 0) return x > 0 ? 1e20 : -1e20;
  return x / y;
}

// An edge's position along the rows and its step per row, 16.16, cut towards zero;
// ok when both lie in the exact range.
struct Edge {
  int64_t at = 0;
  int64_t step = 0;
  bool ok = true;
};

int64_t Fixed(double v, bool& ok) {
  const double scaled = v * 65536.;
  if (!(std::fabs(scaled) < static_cast<double>(kFixedLimit))) {
    ok = false;
    return 0;
  }
  return static_cast<int64_t>(scaled);
}

Edge MakeEdge(double at, double slope) {
  Edge e;
  e.at = Fixed(at, e.ok);
  e.step = Fixed(slope, e.ok);
  return e;
}

// Whether edge stays in the exact range over n more steps.
bool Holds(const Edge& e, int64_t n) {
  if (n <= 0) return true;
  const int64_t end = e.at + e.step * n;  // both below 2^31, n below 2^17
  return e.ok && end > -kFixedLimit && end < kFixedLimit;
}

// Cuts the segment (u1, v1) to (u2, v2) to min <= u <= max, each end moved along the
// segment as it stands after the cut before; true when nothing of it is left.
bool CutAxis(double& u1, double& v1, double& u2, double& v2, double min, double max) {
  if (u1 < min) {
    if (u2 <= min) return true;
    v1 += (v2 - v1) / (u2 - u1) * (min - u1);
    u1 = min;
  } else if (u1 > max) {
    if (u2 >= max) return true;
    v1 += (v2 - v1) / (u2 - u1) * (max - u1);
    u1 = max;
  }
  if (u2 < min) {
    v2 += (v2 - v1) / (u2 - u1) * (min - u2);
    u2 = min;
  } else if (u2 > max) {
    v2 += (v2 - v1) / (u2 - u1) * (max - u2);
    u2 = max;
  }
  return false;
}

// Cuts the segment p1 to p2 to clip, along x and then along y.
bool CutAway(QPointF& p1, QPointF& p2, const QRectF& clip) {
  return CutAxis(p1.rx(), p1.ry(), p2.rx(), p2.ry(), clip.left(), clip.right()) ||
         CutAxis(p1.ry(), p1.rx(), p2.ry(), p2.rx(), clip.top(), clip.bottom());
}

struct Rows {
  int next;  // the last row of the part, before the clip
  Edge* left;
  Edge* right;
};

// The four parts of a band between its corners, top to bottom: each row's span runs
// between the left and right edge of its part. With setting false only checks that every
// edge a row uses stays exact; with setting true sets the spans.
bool RunParts(Rows (&parts)[4], int y, const QRect& clip, bool setting, SpanSink sink, const void* context) {
  for (Rows& part : parts) {
    int next = part.next;
    Edge& l = *part.left;
    Edge& r = *part.right;
    const int first = std::min(next + 1, clip.top());
    if (y < first) {
      const int skip = first - y;
      if (!setting && (!Holds(l, skip) || !Holds(r, skip))) return false;
      l.at += l.step * skip;
      r.at += r.step * skip;
      y = first;
    }
    if (next > clip.bottom()) next = clip.bottom();
    if (!setting) {
      const int64_t n = static_cast<int64_t>(next) - y + 1;
      if (!Holds(l, n) || !Holds(r, n)) return false;
      if (n > 0) {
        l.at += l.step * n;
        r.at += r.step * n;
        y += static_cast<int>(n);
      }
      continue;
    }
    for (; y <= next; ++y) {
      const int x1 = std::max(static_cast<int>(l.at >> 16), clip.left());
      const int x2 = std::min(static_cast<int>(r.at >> 16), clip.right());
      if (x2 >= x1) sink(context, y, x1, x2 + 1);
      l.at += l.step;
      r.at += r.step;
    }
  }
  return true;
}

}  // namespace

bool Band(QPointF a, QPointF b, double width, bool squareCap, const QRect& clipRect, SpanSink sink, const void* context) {
  if (!Near(a) || !Near(b) || !std::isfinite(width) || !(width > 0)) return false;
  if (!Near(clipRect.left()) || !Near(clipRect.right()) || !Near(clipRect.top()) || !Near(clipRect.bottom()))
    return false;
  if (a == b || clipRect.isEmpty()) return true;

  QPointF pa = a;
  QPointF pb = b;
  if (squareCap) {
    const QPointF delta = pb - pa;
    pa -= (0.5 * width) * delta;
    pb += (0.5 * width) * delta;
  }

  // Cut to the clip widened by the band's reach across each axis.
  const QPointF reach = QPointF(qAbs(b.y() - a.y()), qAbs(b.x() - a.x())) * width * 0.5;
  const QRectF clip(QPointF(clipRect.topLeft()) - reach, QPointF(clipRect.bottomRight() + QPoint(1, 1)) + reach);
  if (CutAway(pa, pb, clip)) return true;

  {
    // The width is relative to the length: kept for the cut segment.
    const QPointF d0 = a - b;
    const double w0 = d0.x() * d0.x() + d0.y() * d0.y();
    const QPointF d = pa - pb;
    const double w = d.x() * d.x() + d.y() * d.y();
    if (w == 0) return true;
    width *= std::sqrt(w0 / w);
  }

  // A band along a row is taken as the band across it.
  if (SameOnGrid(pa.y(), pb.y())) {
    const double x = (pa.x() + pb.x()) * 0.5;
    const double dx = qAbs(pb.x() - pa.x()) * 0.5;
    const double y = pa.y();
    const double dy = width * dx;
    pa = QPointF(x, y - dy);
    pb = QPointF(x, y + dy);
    width = 1 / width;
  }

  if (SameOnGrid(pa.x(), pb.x())) {
    // Upright: one span a row, the pixels whose centres lie inside.
    if (pa.y() > pb.y()) std::swap(pa, pb);
    const double dy = pb.y() - pa.y();
    const double half = 0.5 * width * dy;
    double left = pa.x() - half;
    double right = pa.x() + half;
    left = qBound(double(clipRect.left()), left, double(clipRect.right() + 1));
    right = qBound(double(clipRect.left()), right, double(clipRect.right() + 1));
    const double top = qBound(double(clipRect.top()), pa.y(), double(clipRect.bottom() + 1));
    const double bottom = qBound(double(clipRect.top()), pb.y(), double(clipRect.bottom() + 1));
    if (SameOnGrid(left, right) || SameOnGrid(top, bottom)) return true;
    const int iTop = static_cast<int>(top + 0.5);
    const int iBottom = bottom < 0.5 ? -1 : static_cast<int>(bottom - 0.5);
    const int iLeft = static_cast<int>(left + 0.5);
    const int iRight = right < 0.5 ? -1 : static_cast<int>(right - 0.5);
    if (iRight >= iLeft)
      for (int y = iTop; y <= iBottom; ++y) sink(context, y, iLeft, iRight + 1);
    return true;
  }

  // Slanted: a quadrilateral with corners on the 26.6 grid, its left and right edges
  // walked row by row from the pixel centres.
  if (pa.y() > pb.y()) std::swap(pa, pb);
  QPointF delta = pb - pa;
  delta *= 0.5 * width;
  const QPointF perp(delta.y(), -delta.x());
  QPointF top, left, right, bottom;
  if (pa.x() < pb.x()) {
    top = pa + perp;
    left = pa - perp;
    right = pb + perp;
    bottom = pb - perp;
  } else {
    top = pa - perp;
    left = pb - perp;
    right = pa + perp;
    bottom = pb + perp;
  }
  top = OnGrid(top);
  bottom = OnGrid(bottom);
  left = OnGrid(left);
  right = OnGrid(right);

  const QPointF topLeftEdge = left - top;
  const QPointF topRightEdge = right - top;
  const QPointF bottomLeftEdge = bottom - left;
  const QPointF bottomRightEdge = bottom - right;
  const double topLeftSlope = Slope(topLeftEdge.x(), topLeftEdge.y());
  const double bottomLeftSlope = Slope(bottomLeftEdge.x(), bottomLeftEdge.y());
  const double topRightSlope = Slope(topRightEdge.x(), topRightEdge.y());
  const double bottomRightSlope = Slope(bottomRightEdge.x(), bottomRightEdge.y());

  const int iTop = static_cast<int>(top.y() + 0.5);
  const int iLeft = left.y() < 0.5 ? -1 : static_cast<int>(left.y() - 0.5);
  const int iRight = right.y() < 0.5 ? -1 : static_cast<int>(right.y() - 0.5);
  const int iBottom = bottom.y() < 0.5 ? -1 : static_cast<int>(bottom.y() - 0.5);
  const int iMiddle = std::min(iLeft, iRight);

  // Each edge where it crosses the first row centre it serves; the left ones half a
  // pixel right, the right ones half a pixel left, so that a span holds the pixels whose
  // centres lie between them. The row offsets are single precision, exact here.
  const auto rowCentre = [](int row, float part) { return static_cast<double>(static_cast<float>(row) + part); };
  const Edge leftTop = MakeEdge(top.x() + 0.5 + (rowCentre(iTop, 0.5f) - top.y()) * topLeftSlope, topLeftSlope);
  const Edge leftBottom =
      MakeEdge(left.x() + 0.5 + (rowCentre(iLeft, 1.5f) - left.y()) * bottomLeftSlope, bottomLeftSlope);
  const Edge rightTop = MakeEdge(top.x() - 0.5 + (rowCentre(iTop, 0.5f) - top.y()) * topRightSlope, topRightSlope);
  const Edge rightBottom =
      MakeEdge(right.x() - 0.5 + (rowCentre(iRight, 1.5f) - right.y()) * bottomRightSlope, bottomRightSlope);

  for (const bool setting : {false, true}) {
    Edge lt = leftTop, lb = leftBottom, rt = rightTop, rb = rightBottom;
    Rows parts[4] = {{iMiddle, &lt, &rt}, {iRight, &lb, &rt}, {iLeft, &lt, &rb}, {iBottom, &lb, &rb}};
    if (!RunParts(parts, iTop, clipRect, setting, sink, context)) return false;
  }
  return true;
}

bool PenLine(const QLineF& line, QPointF offset, double penWidth, bool squareCap, const QRect& clip,
             SpanSink sink, const void* context) {
  if (!std::isfinite(penWidth) || !(penWidth > 1) || !Near(line.p1()) || !Near(line.p2()) || !Near(offset))
    return false;
  if (line.p1() == line.p2()) {
    // A dot: with caps, a band across the point the pen's width long.
    if (!squareCap) return true;
    const QPointF p = line.p1();
    const QLineF dot(QPointF(p.x() - penWidth * 0.5, p.y()) + offset, QPointF(p.x() + penWidth * 0.5, p.y()) + offset);
    return Band(dot.p1(), dot.p2(), penWidth / dot.length(), false, clip, sink, context);
  }
  const QLineF device(line.p1() + offset, line.p2() + offset);
  return Band(device.p1(), device.p2(), penWidth / device.length(), squareCap, clip, sink, context);
}

bool Rect(const QRectF& rect, QPointF offset, const QRect& clip, SpanSink sink, const void* context) {
  const QRectF r = rect.normalized();
  if (!Near(r.left()) || !Near(r.right()) || !Near(r.top()) || !Near(r.bottom()) || !Near(offset)) return false;
  if (r.isEmpty()) return true;
  // The band from the middle of the left side to the middle of the right one, as high
  // as the rectangle.
  const QPointF a = (r.topLeft() + r.bottomLeft()) * 0.5 + offset;
  const QPointF b = (r.topRight() + r.bottomRight()) * 0.5 + offset;
  return Band(a, b, r.height() / r.width(), false, clip, sink, context);
}

}  // namespace Quorvant::BandRaster
