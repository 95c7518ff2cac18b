#include "chart_core/band_raster.h"

#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "chart_core/segment_cut.h"

namespace Quorvant::BandRaster {

namespace {

// Coordinates handled, device pixels either way: far inside the range where the
// engine's integer and fixed-point steps are exact.
constexpr double kLimit = 1 << 15;
// Fixed-point values (16.16) kept: the range of a 32-bit value, within which every
// build of the engine computes the same.
constexpr int64_t kFixedLimit = int64_t{1} << 31;

[[gnu::always_inline]] inline bool Near(double v) { return std::fabs(v) < kLimit; }
[[gnu::always_inline]] inline bool Near(QPointF p) { return Near(p.x()) && Near(p.y()); }

// Whether the painter takes two points for one, by its fuzzy comparison; answered at once
// for points plainly apart. Within the coordinates handled (below 2^15 either way) points
// more than 1e-6 apart on an axis are never taken for one, so the answer is the same.
[[gnu::always_inline]] inline bool SamePoint(QPointF p, QPointF q) {
  if (std::fabs(p.x() - q.x()) > 1e-6 || std::fabs(p.y() - q.y()) > 1e-6) return false;
  return p == q;
}

// Whether two coordinates fall within one step of the 26.6 grid of each other, as the
// engine decides it: the difference in 64ths, cut towards zero.
[[gnu::always_inline]] inline bool SameOnGrid(double p1, double p2) { return static_cast<int>((p2 - p1) * 64.) == 0; }

// The largest whole number not above v, for v well inside the 64-bit range.
[[gnu::always_inline]] inline double Floor(double v) {
  const auto whole = static_cast<double>(static_cast<int64_t>(v));
  return whole > v ? whole - 1 : whole;
}

[[gnu::always_inline]] inline QPointF OnGrid(QPointF p) { return QPointF(Floor(p.x() * 64) * (1 / 64.0), Floor(p.y() * 64) * (1 / 64.0)); }

// A division by zero gives a slope far outside any coordinate.
[[gnu::always_inline]] inline double Slope(double x, double y) {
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

[[gnu::always_inline]] inline int64_t Fixed(double v, bool& ok) {
  const double scaled = v * 65536.;
  if (!(std::fabs(scaled) < static_cast<double>(kFixedLimit))) {
    ok = false;
    return 0;
  }
  return static_cast<int64_t>(scaled);
}

[[gnu::always_inline]] inline Edge MakeEdge(double at, double slope) {
  Edge e;
  e.at = Fixed(at, e.ok);
  e.step = Fixed(slope, e.ok);
  return e;
}

// Collects spans and hands them on a batch at a time.
class Spans {
 public:
  Spans(SpanSink sink, const void* context) : mSink(sink), mContext(context) {}
  ~Spans() { Flush(); }
  void Add(int y, int x0, int x1) {
    mSpans[mCount++] = Span{y, x0, x1};
    if (mCount == kBatch) Flush();
  }
  // Rows walked one after the other, from y on.
  class Rows {
   public:
    Rows(Spans& spans, int y) : mSpans(spans), mY(y) {}
    void Set(int x0, int x1) { mSpans.Add(mY, x0, x1); }
    void Next() { ++mY; }

   private:
    Spans& mSpans;
    int mY;
  };
  Rows RowsFrom(int y) { return Rows(*this, y); }

 private:
  static constexpr int kBatch = 128;
  void Flush() {
    if (mCount > 0) mSink(mContext, mSpans, mCount);
    mCount = 0;
  }
  SpanSink mSink;
  const void* mContext;
  Span mSpans[kBatch];
  int mCount = 0;
};

// Cuts the segment p1 to p2 to clip, along x and then along y.
[[gnu::always_inline]] inline bool CutAway(QPointF& p1, QPointF& p2, const QRectF& clip) {
  return CutAlongAxis(p1.rx(), p1.ry(), p2.rx(), p2.ry(), clip.left(), clip.right()) ||
         CutAlongAxis(p1.ry(), p1.rx(), p2.ry(), p2.rx(), clip.top(), clip.bottom());
}

// Sets count rows from first: the pixels from the left edge to the right one, each edge
// 16.16 and stepped a row at a time; clamped to the clip's columns where asked.
template <bool kClamp, typename Out>
[[gnu::always_inline]] inline void WalkRows(Out& out, int first, int count, int64_t& la, int64_t ls, int64_t& ra,
                                            int64_t rs, int left, int right) {
  auto rows = out.RowsFrom(first);
  for (int i = 0; i < count; ++i) {
    int x1 = static_cast<int>(la >> 16), x2 = static_cast<int>(ra >> 16);
    if constexpr (kClamp) {
      x1 = std::max(x1, left);
      x2 = std::min(x2, right);
    }
    if (x2 >= x1) rows.Set(x1, x2 + 1);
    rows.Next();
    la += ls;
    ra += rs;
  }
}

// The four parts of a slanted band between its corners, top to bottom, each between
// one of its left edges and one of its right ones (indices into the edges: left top, left
// bottom, right top, right bottom), and the last row of each before the clip.
template <typename Out>
[[gnu::always_inline]] inline bool SetParts(Edge (&edges)[4], const int (&lasts)[4], int y, const QRect& clip, Out& spans) {
  static constexpr int kSides[4][2] = {{0, 2}, {1, 2}, {0, 3}, {1, 3}};
  // First where the rows of each part lie, and whether every edge stays exact over the
  // rows it serves: its values lie between its first and its last.
  int skips[4], firsts[4], counts[4];
  int64_t steps[4] = {};
#pragma GCC unroll 4
  for (int part = 0, row = y; part < 4; ++part) {
    const int top = std::min(lasts[part] + 1, clip.top());
    skips[part] = row < top ? top - row : 0;
    row += skips[part];
    const int last = std::min(lasts[part], clip.bottom());
    counts[part] = last >= row ? last - row + 1 : 0;
    firsts[part] = row;
    row += counts[part];
    for (const int side : kSides[part]) steps[side] += skips[part] + counts[part];
  }
#pragma GCC unroll 4
  for (int side = 0; side < 4; ++side) {
    if (steps[side] == 0) continue;
    const Edge& e = edges[side];
    const int64_t end = e.at + e.step * steps[side];  // both below 2^31, the steps below 2^17
    if (!e.ok || !(end > -kFixedLimit && end < kFixedLimit)) return false;
  }
  const int left = clip.left(), right = clip.right();
#pragma GCC unroll 4
  for (int part = 0; part < 4; ++part) {
    Edge& l = edges[kSides[part][0]];
    Edge& r = edges[kSides[part][1]];
    int64_t la = l.at + l.step * skips[part], ra = r.at + r.step * skips[part];
    const int64_t ls = l.step, rs = r.step;
    if (const int count = counts[part]; count > 0) {
      // The edges are straight: inside the clip's columns at the first and the last row,
      // they are inside at every row.
      const int64_t lastLa = la + ls * (count - 1), lastRa = ra + rs * (count - 1);
      if ((std::min(la, lastLa) >> 16) >= left && (std::max(ra, lastRa) >> 16) <= right)
        WalkRows<false>(spans, firsts[part], count, la, ls, ra, rs, left, right);
      else
        WalkRows<true>(spans, firsts[part], count, la, ls, ra, rs, left, right);
    }
    l.at = la;
    r.at = ra;
  }
  return true;
}

// The band from (ax, ay) to (bx, by): the coordinates apart, so that no caller's point
// is stored in halves and read back whole.
template <typename Out>
bool BandOf(double ax, double ay, double bx, double by, double width, bool squareCap, const QRect& clipRect,
            Out& spans) {
  const QPointF a(ax, ay), b(bx, by);
  if (!Near(a) || !Near(b) || !std::isfinite(width) || !(width > 0)) return false;
  if (!Near(clipRect.left()) || !Near(clipRect.right()) || !Near(clipRect.top()) || !Near(clipRect.bottom()))
    return false;
  if (SamePoint(a, b) || clipRect.isEmpty()) return true;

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
    if (iRight >= iLeft) {
      for (int y = iTop; y <= iBottom; ++y) spans.Add(y, iLeft, iRight + 1);
    }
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

  Edge edges[4] = {leftTop, leftBottom, rightTop, rightBottom};
  const int lasts[4] = {iMiddle, iRight, iLeft, iBottom};
  return SetParts(edges, lasts, iTop, clipRect, spans);
}

// Sets one opaque value straight into the rows of pixels.
class InkRows {
 public:
  explicit InkRows(const Ink& ink) : mBits(ink.bits), mStride(ink.stride), mValue(ink.value) {}
  void Add(int y, int x0, int x1) { RowsFrom(y).Set(x0, x1); }
  // Rows walked one after the other, from y on; a copy of the ink, so that the stores
  // leave it in registers.
  class Rows {
   public:
    Rows(const InkRows& ink, int y)
        : mBits(ink.mBits), mAt(static_cast<qsizetype>(y) * ink.mStride), mStride(ink.mStride), mValue(ink.mValue) {}
    void Set(int x0, int x1) const {
      uint32_t* const pixels = mBits + mAt;
      for (int x = x0; x < x1; ++x) pixels[x] = mValue;
    }
    void Next() { mAt += mStride; }

   private:
    uint32_t* mBits;
    qsizetype mAt;
    qsizetype mStride;
    uint32_t mValue;
  };
  Rows RowsFrom(int y) const { return Rows(*this, y); }

 private:
  uint32_t* mBits;
  qsizetype mStride;
  uint32_t mValue;
};

// The painter's length of a line, QLineF::length(): the library's hypot of its x and y
// extents, the same call in the same order.
[[gnu::always_inline]] inline double Length(const QLineF& l) { return std::hypot(l.x2() - l.x1(), l.y2() - l.y1()); }

template <typename Out>
bool PenLineTo(const QLineF& line, QPointF offset, double penWidth, bool squareCap, const QRect& clip, Out& out) {
  if (!std::isfinite(penWidth) || !(penWidth > 1) || !Near(line.p1()) || !Near(line.p2()) || !Near(offset))
    return false;
  if (SamePoint(line.p1(), line.p2())) {
    // A dot: with caps, a band across the point the pen's width long.
    if (!squareCap) return true;
    const QPointF p = line.p1();
    const QLineF dot(QPointF(p.x() - penWidth * 0.5, p.y()) + offset, QPointF(p.x() + penWidth * 0.5, p.y()) + offset);
    return BandOf(dot.x1(), dot.y1(), dot.x2(), dot.y2(), penWidth / Length(dot), false, clip, out);
  }
  const QLineF device(line.p1() + offset, line.p2() + offset);
  return BandOf(device.x1(), device.y1(), device.x2(), device.y2(), penWidth / Length(device), squareCap, clip, out);
}

}  // namespace

bool Band(QPointF a, QPointF b, double width, bool squareCap, const QRect& clip, SpanSink sink, const void* context) {
  Spans spans(sink, context);
  return BandOf(a.x(), a.y(), b.x(), b.y(), width, squareCap, clip, spans);
}

bool PenLine(const QLineF& line, QPointF offset, double penWidth, bool squareCap, const QRect& clip,
             SpanSink sink, const void* context) {
  Spans spans(sink, context);
  return PenLineTo(line, offset, penWidth, squareCap, clip, spans);
}

bool PenLine(const QLineF& line, QPointF offset, double penWidth, bool squareCap, const QRect& clip, const Ink& ink) {
  InkRows rows(ink);
  return PenLineTo(line, offset, penWidth, squareCap, clip, rows);
}

bool Rect(const QRectF& rect, QPointF offset, const QRect& clip, SpanSink sink, const void* context) {
  const QRectF r = rect.normalized();
  if (!Near(r.left()) || !Near(r.right()) || !Near(r.top()) || !Near(r.bottom()) || !Near(offset)) return false;
  if (r.isEmpty()) return true;
  // The band from the middle of the left side to the middle of the right one, as high
  // as the rectangle.
  const QPointF a = (r.topLeft() + r.bottomLeft()) * 0.5 + offset;
  const QPointF b = (r.topRight() + r.bottomRight()) * 0.5 + offset;
  Spans spans(sink, context);
  return BandOf(a.x(), a.y(), b.x(), b.y(), r.height() / r.width(), false, clip, spans);
}

}  // namespace Quorvant::BandRaster
