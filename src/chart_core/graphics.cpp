#include "chart_core/graphics.h"

#include "chart_core/band_raster.h"
#include "chart_core/thin_lines.h"

#include <QFontMetricsF>
#include <QPainterPath>
#include <QPolygonF>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <utility>
#include <vector>

namespace Quorvant {

struct FontTable {
  QFont font;
  QHash<QString, double> widths;
  QHash<QString, QStaticText> shaped;
  double ascent = 0;
};

QColor ColorFromValue(uint32_t value) {
  const int transparency = static_cast<int>((value >> 24) & 0xFF);
  return QColor(static_cast<int>((value >> 16) & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                static_cast<int>(value & 0xFF), 255 - transparency);
}

namespace {
// Sets spans of device pixels inside the clip of pixels, a surface's writable pixels.
template <typename P>
void SetSpans(const void* pixels, const BandRaster::Span* spans, int count) {
  const P& p = *static_cast<const P*>(pixels);
  for (const BandRaster::Span* s = spans; s != spans + count; ++s) {
    uint32_t* row = p.bits + static_cast<qsizetype>(s->y) * p.stride;
    for (int x = s->x0; x < s->x1; ++x) row[x] = p.value;
  }
}
}  // namespace

Graphics::Graphics(QPainter* painter, double width, double height)
    : mPainter(painter),
      mWidth(width),
      mHeight(height),
      mClip(0, 0, width, height),
      mPainterClip(std::make_shared<std::optional<QRectF>>()) {
  SetFontSize(12);
}

Graphics::Graphics(double width, double height) : Graphics(nullptr, width, height) {
  mRecord = std::make_shared<std::vector<DrawOp>>();
}

std::unique_ptr<Graphics> Graphics::Clip(double x, double y, double w, double h) const {
  auto child = std::make_unique<Graphics>(*this);
  child->mOrigin = mOrigin + QPointF(x, y);
  child->mClip = mClip.intersected(QRectF(child->mOrigin, QSizeF(std::max(0.0, w), std::max(0.0, h))));
  child->mWidth = std::max(0.0, w);
  child->mHeight = std::max(0.0, h);
  return child;
}

double Graphics::DevicePixelRatio() const {
  return mPainter && mPainter->device() ? mPainter->device()->devicePixelRatioF() : 1.0;
}

void Graphics::SetFontSize(double pixels) {
  if (!std::isfinite(pixels) || pixels <= 0) pixels = 12;
  mFontSize = pixels;
  mFont.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels))));
  mTable = nullptr;
}

inline bool Graphics::Ready(std::initializer_list<double> values) const {
  for (double v : values)
    if (!std::isfinite(v)) return false;  // nothing non-finite reaches the painter
  return true;
}

void Graphics::PrepareArea() const {
  if (*mPainterClip != mClip) {
    mPainter->setClipRect(mClip);
    *mPainterClip = mClip;
  }
  const QPainter::RenderHints hints =
      QPainter::TextAntialiasing | (mAntiAlias ? QPainter::Antialiasing : QPainter::RenderHints());
  if ((mPainter->renderHints() & (QPainter::Antialiasing | QPainter::TextAntialiasing)) != hints) {
    mPainter->setRenderHint(QPainter::Antialiasing, mAntiAlias);
    mPainter->setRenderHint(QPainter::TextAntialiasing, true);
  }
}

void Graphics::Prepare(bool fill) const {
  if (!mPainter) return;
  // Each piece of state is given to the painter only when it differs from what the
  // painter holds: setting it costs more than most of the shapes drawn.
  PrepareArea();
  if (fill) {
    if (mPainter->pen().style() != Qt::NoPen) mPainter->setPen(Qt::NoPen);
    const QBrush& brush = mPainter->brush();
    if (brush.style() != Qt::SolidPattern || brush.color() != mColor) mPainter->setBrush(mColor);
  } else {
    const QPen& current = mPainter->pen();
    if (current.style() != Qt::SolidLine || current.color() != mColor || current.widthF() != mPenSize ||
        current.capStyle() != Qt::SquareCap || current.joinStyle() != Qt::MiterJoin || current.brush().style() != Qt::SolidPattern) {
      QPen pen(mColor);
      pen.setWidthF(mPenSize);
      pen.setCapStyle(Qt::SquareCap);
      pen.setJoinStyle(Qt::MiterJoin);
      mPainter->setPen(pen);
    }
    if (mPainter->brush().style() != Qt::NoBrush) mPainter->setBrush(Qt::NoBrush);
  }
  if (!(mPainter->font() == mFont)) mPainter->setFont(mFont);
}

void Graphics::Record(DrawOp::Kind kind, const QRectF& rect, const QString& text) const {
  if (mRecord) mRecord->push_back(DrawOp{kind, ToCanvas(rect), mColor, text, mPenSize});
}

namespace {
// Where a one-pixel pen's segments may be set directly: the painter's image under pixels.
template <typename Pixels>
ThinLines::Target ThinTarget(const QPainter& painter, const Pixels& pixels) {
  return {pixels.bits, pixels.stride, static_cast<const QImage*>(painter.device())->size(), pixels.clip, pixels.offset,
          pixels.value};
}
}  // namespace

inline bool Graphics::SetLine(const Pixels& pixels, const ThinLines::Target& thin, const QLineF& line) const {
  QRect set;
  if (LineAsPixels(line, set)) {
    Fill(pixels, set.x(), set.y(), set.x() + set.width(), set.y() + set.height());
    return true;
  }
  if (mPenSize == 1) return ThinLines::Draw(thin, line.x1(), line.y1(), line.x2(), line.y2());
  if (mPenSize == 2)
    return BandRaster::PenLine(line, pixels.offset, mPenSize, true, pixels.clip,
                               BandRaster::Ink{pixels.bits, pixels.stride, pixels.value});
  return false;
}

void Graphics::DrawLine(double x1, double y1, double x2, double y2) {
  if (!Ready({x1, y1, x2, y2})) return;
  Record(DrawOp::Line, QRectF(QPointF(x1, y1), QPointF(x2, y2)));
  if (!mPainter) return;
  const QLineF line(QPointF(x1, y1) + mOrigin, QPointF(x2, y2) + mOrigin);
  if (const std::optional<Pixels> pixels = Writable(); pixels && SetLine(*pixels, ThinTarget(*mPainter, *pixels), line))
    return;
  Prepare(false);
  mPainter->drawLine(line);
}

void Graphics::DrawLines(const std::vector<QLineF>& lines) {
  std::vector<QLineF> drawn;
  drawn.reserve(lines.size());
  for (const QLineF& line : lines) {
    if (!Ready({line.x1(), line.y1(), line.x2(), line.y2()})) continue;
    Record(DrawOp::Line, QRectF(line.p1(), line.p2()));
    drawn.push_back(line.translated(mOrigin));
  }
  if (!mPainter || drawn.empty()) return;
  // Lines that are rectangles of pixels, and the one- and two-pixel pens' other segments,
  // are set directly; the rest go to the painter in one call. All have the one opaque
  // colour, so the order does not matter.
  if (const std::optional<Pixels> pixels = Writable()) {
    const ThinLines::Target thin = ThinTarget(*mPainter, *pixels);
    size_t kept = 0;
    for (const QLineF& line : drawn)
      if (!SetLine(*pixels, thin, line)) drawn[kept++] = line;
    drawn.resize(kept);
    if (drawn.empty()) return;
  }
  Prepare(false);
  mPainter->drawLines(drawn.data(), static_cast<int>(drawn.size()));
}

void Graphics::DrawRect(double x, double y, double w, double h) {
  if (!Ready({x, y, w, h})) return;
  Record(DrawOp::Rect, QRectF(x, y, w, h));
  if (!mPainter) return;
  Prepare(false);
  // The outline lies inside the rectangle, as the chart routines expect.
  mPainter->drawRect(Outline(QRectF(x, y, w, h)));
}

bool ClearOfPixelCentres(double v) {
  constexpr double kLimit = 1 << 24;
  if (!(std::fabs(v) < kLimit)) return false;
  // The part of v past the pixel's left edge, without the library call that floor is.
  const double whole = static_cast<double>(static_cast<int64_t>(v));
  const double part = whole > v ? v - whole + 1 : v - whole;
  return std::fabs(part - 0.5) >= 1.0 / 32;
}

namespace {
bool ClearOfPixelCentres(const QRectF& r) {
  using Quorvant::ClearOfPixelCentres;
  return ClearOfPixelCentres(r.left()) && ClearOfPixelCentres(r.right()) && ClearOfPixelCentres(r.top()) &&
         ClearOfPixelCentres(r.bottom());
}
// Whether r lies on whole pixels, within the range the painter's integer rectangles hold.
bool OnWholePixels(const QRectF& r) {
  constexpr double kLimit = 1 << 24;
  const double values[] = {r.x(), r.y(), r.width(), r.height()};
  for (double v : values)
    if (!(std::fabs(v) < kLimit) || static_cast<double>(static_cast<int64_t>(v)) != v) return false;
  return true;
}
// floor(v) for |v| below 2^24, without the library call that floor is on processors
// before SSE 4.1.
inline double WholeBelow(double v) {
  const double whole = static_cast<double>(static_cast<int64_t>(v));
  return whole > v ? whole - 1 : whole;
}
// Whether v is a whole pixel or lies at least 1/64 of a pixel inside one: the painter's
// one-pixel pen takes the pixel that holds such a coordinate, and its rounding of
// coordinates to fixed point cannot carry it into the next.
bool ClearOfPixelEdges(double v) {
  constexpr double kLimit = 1 << 24;
  if (!(std::fabs(v) < kLimit)) return false;
  const double part = v - WholeBelow(v);
  return part == 0 || (part >= 1.0 / 64 && part <= 1 - 1.0 / 64);
}
// Sets the pixels the painter sets for r, canvas coordinates, off whole pixels, through
// fill: its rectangle fill rounds the edges where they lie clear of pixel centres (the
// call the surface makes there), its general fill takes the band along the middle
// elsewhere.
template <typename P, void (*fill)(const P&, int64_t, int64_t, int64_t, int64_t)>
bool FillFraction(const P& pixels, const QRectF& r) {
  // Wide rows are left to the painter, whose row fill is the faster there.
  if (!(std::fabs(r.width()) < 32)) return false;
  const QPointF offset(pixels.offset);
  if (!ClearOfPixelCentres(r)) return BandRaster::Rect(r, offset, pixels.clip, SetSpans<P>, &pixels);
  const QRectF on = r.translated(offset);
  const int x1 = qRound(on.x()), x2 = qRound(on.right()), y1 = qRound(on.y()), y2 = qRound(on.bottom());
  const int64_t dx = pixels.offset.x(), dy = pixels.offset.y();
  fill(pixels, std::min(x1, x2) - dx, std::min(y1, y2) - dy, std::max(x1, x2) - dx, std::max(y1, y2) - dy);
  return true;
}
}  // namespace

std::optional<Graphics::Pixels> Graphics::Writable() const {
  if (!mPainter || mAntiAlias) return std::nullopt;
  // The painter fills with the colour's 16-bit channels cut to 8 bits: exact only for
  // channels that are 8-bit values widened.
  const QRgba64 c = mColor.rgba64();
  if (c.alpha() != 0xFFFF || c.red() % 257 != 0 || c.green() % 257 != 0 || c.blue() % 257 != 0) return std::nullopt;
  std::optional<Pixels> pixels = Surface();
  if (pixels) {
    pixels->value = 0xFF000000u | (static_cast<uint32_t>(c.red() / 257) << 16) |
                    (static_cast<uint32_t>(c.green() / 257) << 8) | static_cast<uint32_t>(c.blue() / 257);
  }
  return pixels;
}

std::optional<Graphics::Pixels> Graphics::Surface() const {
  if (!mPainter || mAntiAlias) return std::nullopt;
  QPaintDevice* device = mPainter->device();
  if (!device || device->devType() != QInternal::Image) return std::nullopt;
  const QImage& image = *static_cast<const QImage*>(device);
  const QImage::Format format = image.format();
  if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
      format != QImage::Format_ARGB32_Premultiplied) {
    return std::nullopt;
  }
  if (mPainter->opacity() != 1.0 || mPainter->compositionMode() != QPainter::CompositionMode_SourceOver)
    return std::nullopt;
  if (!FillsByRounding() || !OnWholePixels(mClip)) return std::nullopt;
  const QTransform transform = mPainter->deviceTransform();
  Pixels pixels;
  pixels.offset = QPoint(static_cast<int>(transform.dx()), static_cast<int>(transform.dy()));
  pixels.clip = QRect(static_cast<int>(mClip.x()), static_cast<int>(mClip.y()), static_cast<int>(mClip.width()),
                      static_cast<int>(mClip.height()))
                    .translated(pixels.offset)
                    .intersected(image.rect());
  // The painter draws into the image's own buffer, which it detached when it began.
  pixels.bits = reinterpret_cast<uint32_t*>(const_cast<uchar*>(image.constBits()));
  pixels.stride = image.bytesPerLine() / 4;
  pixels.format = format;
  return pixels;
}

namespace {
// Source over: the picture's pixel plus what its alpha leaves of the one below, each
// channel scaled by (255 - alpha) / 255 with the painter's rounding,
// (x + (x >> 8) + 0x80) >> 8 for x = channel * (255 - alpha), exact for a clear pixel (255)
// and an opaque one (0).
uint32_t BlendPixel(uint32_t s, uint32_t d) {
  const uint32_t keep = 255 - (s >> 24);
  uint32_t rb = (d & 0x00FF00FFu) * keep;
  rb = ((rb + ((rb >> 8) & 0x00FF00FFu) + 0x00800080u) >> 8) & 0x00FF00FFu;
  uint32_t ag = ((d >> 8) & 0x00FF00FFu) * keep;
  ag = (ag + ((ag >> 8) & 0x00FF00FFu) + 0x00800080u) & 0xFF00FF00u;
  return s + (ag | rb);
}

#if defined(__SSE2__)
// Four pixels blended at a time, each channel in a 16-bit lane: channel * keep stays below
// 2^16. A clear source pixel leaves its pixel as it was.
inline void BlendFour(uint32_t* to, const uint32_t* from) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
  if (_mm_movemask_epi8(_mm_cmpeq_epi32(s, zero)) == 0xFFFF) return;
  const __m128i half = _mm_set1_epi16(0x80);
  const __m128i alpha = _mm_srli_epi32(s, 24);
  const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to));
  // keep per pixel in both 16-bit halves of its 32-bit lane, then per channel lane.
  __m128i keep = _mm_sub_epi32(_mm_set1_epi32(255), alpha);
  keep = _mm_or_si128(keep, _mm_slli_epi32(keep, 16));
  const __m128i keepLo = _mm_unpacklo_epi32(keep, keep);
  const __m128i keepHi = _mm_unpackhi_epi32(keep, keep);
  __m128i lo = _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), keepLo);
  __m128i hi = _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), keepHi);
  lo = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(lo, _mm_srli_epi16(lo, 8)), half), 8);
  hi = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(hi, _mm_srli_epi16(hi, 8)), half), 8);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_add_epi32(s, _mm_packus_epi16(lo, hi)));
}
#endif

// room: the pixels that may be read and written from to on (the rest of its row), so the
// last few are blended four at a time with clear pixels after them.
void BlendRow(uint32_t* to, const uint32_t* from, int count, int64_t room) {
  int i = 0;
#if defined(__SSE2__)
  for (; i + 4 <= count; i += 4) BlendFour(to + i, from + i);
  if (i < count && room >= i + 4) {
    uint32_t last[4] = {0, 0, 0, 0};
    std::memcpy(last, from + i, static_cast<size_t>(count - i) * 4);
    BlendFour(to + i, last);
    return;
  }
#endif
  (void)room;
  for (; i < count; ++i) {
    const uint32_t s = from[i];
    if (s != 0) to[i] = s >= 0xFF000000u ? s : BlendPixel(s, to[i]);
  }
}

}  // namespace

void Graphics::Blend(const Pixels& pixels, const QImage& picture, int x, int y) {
  const QRect placed(x + pixels.offset.x(), y + pixels.offset.y(), picture.width(), picture.height());
  const QRect set = placed.intersected(pixels.clip);
  if (set.isEmpty()) return;
  const bool opaque = picture.format() == QImage::Format_RGB32;
  const uchar* const bits = picture.constBits();
  const qsizetype line = picture.bytesPerLine();
  for (int row = set.top(); row <= set.bottom(); ++row) {
    const auto* from = reinterpret_cast<const uint32_t*>(bits + (row - placed.top()) * line) +
                       (set.left() - placed.left());
    uint32_t* to = pixels.bits + row * pixels.stride + set.left();
    if (opaque) {
      std::memcpy(to, from, static_cast<size_t>(set.width()) * 4);
      continue;
    }
    BlendRow(to, from, set.width(), pixels.stride - set.left());
  }
}

void Graphics::Fill(const Pixels& pixels, int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
  const QRect& clip = pixels.clip;
  x0 = std::max<int64_t>(x0 + pixels.offset.x(), clip.x());
  x1 = std::min<int64_t>(x1 + pixels.offset.x(), static_cast<int64_t>(clip.x()) + clip.width());
  y0 = std::max<int64_t>(y0 + pixels.offset.y(), clip.y());
  y1 = std::min<int64_t>(y1 + pixels.offset.y(), static_cast<int64_t>(clip.y()) + clip.height());
  if (x0 >= x1 || y0 >= y1) return;
  // Four pixels a store along wide rows.
  typedef uint32_t Quad __attribute__((vector_size(16)));
  const uint32_t v = pixels.value;
  // Columns a pixel or two wide, the most common: a store or two a row.
  uint32_t* row = pixels.bits + y0 * pixels.stride + x0;
  if (x1 - x0 == 1) {
    for (int64_t y = y0; y < y1; ++y, row += pixels.stride) row[0] = v;
    return;
  }
  if (x1 - x0 == 2) {
    for (int64_t y = y0; y < y1; ++y, row += pixels.stride) row[0] = row[1] = v;
    return;
  }
  const Quad quad = {v, v, v, v};
  for (int64_t y = y0; y < y1; ++y) {
    uint32_t* p = pixels.bits + y * pixels.stride + x0;
    uint32_t* const end = p + (x1 - x0);
    for (; end - p >= 4; p += 4) std::memcpy(p, &quad, sizeof quad);
    for (; p < end; ++p) *p = v;
  }
}

bool Graphics::LineAsPixels(const QLineF& line, QRect& pixels) const {
  // A one-pixel pen on a line across or along the canvas, a pixel long at least, sets
  // the pixels that hold its points, its square caps reaching half a pixel past its ends.
  if (mPenSize != 1) return false;
  const bool vertical = line.x1() == line.x2();
  if (vertical == (line.y1() == line.y2())) return false;
  const double across = vertical ? line.x1() : line.y1();
  const double a = vertical ? line.y1() : line.x1(), b = vertical ? line.y2() : line.x2();
  const double from = std::min(a, b), to = std::max(a, b);
  if (!(to - from >= 1) || !ClearOfPixelEdges(across) || !ClearOfPixelEdges(from) || !ClearOfPixelEdges(to))
    return false;
  // All three lie within 2^24 (ClearOfPixelEdges).
  const int column = static_cast<int>(WholeBelow(across));
  const int first = static_cast<int>(WholeBelow(from)), count = static_cast<int>(WholeBelow(to)) - first + 1;
  pixels = vertical ? QRect(column, first, 1, count) : QRect(first, column, count, 1);
  return true;
}

void Graphics::FillWhole(const Pixels& pixels, const QRectF& r) {
  // A rectangle of negative size fills from its corner the other way.
  const QRectF n = r.width() >= 0 && r.height() >= 0 ? r : r.normalized();
  Fill(pixels, static_cast<int64_t>(n.x()), static_cast<int64_t>(n.y()), static_cast<int64_t>(n.x() + n.width()),
       static_cast<int64_t>(n.y() + n.height()));
}

bool Graphics::FillsByRounding() const {
  // Without anti-aliasing, on a device whose pixels are the surface's own.
  if (mAntiAlias) return false;
  const QTransform device = mPainter->deviceTransform();
  return device.type() <= QTransform::TxTranslate && device.dx() == std::trunc(device.dx()) &&
         device.dy() == std::trunc(device.dy());
}

void Graphics::FillRect(double x, double y, double w, double h) {
  if (!Ready({x, y, w, h})) return;
  Record(DrawOp::FillRect, QRectF(x, y, w, h));
  if (!mPainter) return;
  const QRectF r = ToCanvas(QRectF(x, y, w, h));
  if (const std::optional<Pixels> pixels = Writable()) {
    if (OnWholePixels(r)) {
      FillWhole(*pixels, r);
      return;
    }
    if (FillFraction<Pixels, &Graphics::Fill>(*pixels, r)) return;
  }
  // The painter's rectangle fill takes no brush, which costs more to set than the fill
  // of a small rectangle; it fills the same pixels where the rounding of its edges does.
  if (FillsByRounding() && ClearOfPixelCentres(r)) {
    PrepareArea();
    mPainter->fillRect(r, mColor);
    return;
  }
  Prepare(true);
  mPainter->drawRect(r);
}

std::vector<QRectF> Graphics::Admit(const std::vector<QRectF>& rects, DrawOp::Kind kind) const {
  std::vector<QRectF> admitted;
  admitted.reserve(rects.size());
  for (const QRectF& r : rects) {
    if (!Ready({r.x(), r.y(), r.width(), r.height()})) continue;
    Record(kind, r);
    admitted.push_back(r);
  }
  return admitted;
}

void Graphics::DrawRects(const std::vector<QRectF>& rects) {
  std::vector<QRectF> drawn = Admit(rects, DrawOp::Rect);
  for (QRectF& r : drawn) r = Outline(r);
  if (!mPainter || drawn.empty()) return;
  Prepare(false);
  // One by one as DrawRect does: the painter's batch call treats degenerate rectangles
  // in its own way.
  for (const QRectF& r : drawn) mPainter->drawRect(r);
}

void Graphics::FillRects(const std::vector<QRectF>& rects) {
  // Rectangles on whole pixels in an opaque colour are set directly, and those off them
  // that FillFraction takes; in any order, as they all have the one colour. The rest are
  // left for the painter.
  const std::optional<Pixels> pixels = mPainter ? Writable() : std::nullopt;
  std::vector<QRectF> drawn;
  for (const QRectF& r : rects) {
    if (!Ready({r.x(), r.y(), r.width(), r.height()})) continue;
    Record(DrawOp::FillRect, r);
    if (!mPainter) continue;
    const QRectF c = ToCanvas(r);
    if (pixels) {
      if (OnWholePixels(c)) {
        FillWhole(*pixels, c);
        continue;
      }
      if (FillFraction<Pixels, &Graphics::Fill>(*pixels, c)) continue;
    }
    drawn.push_back(c);
  }
  if (drawn.empty()) return;
  Prepare(true);
  // Rectangles on whole pixels go to the painter's integer batch, which fills them as
  // one by one at a fraction of the cost; every rectangle has the same colour, so the
  // order they are filled in does not matter.
  const bool rounding = FillsByRounding();
  std::vector<QRect> whole;
  if (rounding) whole.reserve(drawn.size());
  for (const QRectF& r : drawn) {
    if (rounding && OnWholePixels(r)) {
      whole.emplace_back(static_cast<int>(r.x()), static_cast<int>(r.y()), static_cast<int>(r.width()),
                         static_cast<int>(r.height()));
    } else if (rounding && ClearOfPixelCentres(r)) {
      mPainter->fillRect(r, mColor);
    } else {
      mPainter->drawRect(r);
    }
  }
  if (!whole.empty()) mPainter->drawRects(whole.data(), static_cast<int>(whole.size()));
}

void Graphics::DrawRoundRect(double x, double y, double w, double h, double arcW, double arcH) {
  if (!Ready({x, y, w, h, arcW, arcH})) return;
  Record(DrawOp::RoundRect, QRectF(x, y, w, h));
  if (!mPainter) return;
  Prepare(false);
  mPainter->drawRoundedRect(Outline(QRectF(x, y, w, h)), arcW / 2, arcH / 2);
}

void Graphics::FillRoundRect(double x, double y, double w, double h, double arcW, double arcH) {
  if (!Ready({x, y, w, h, arcW, arcH})) return;
  Record(DrawOp::FillRoundRect, QRectF(x, y, w, h));
  if (!mPainter) return;
  Prepare(true);
  mPainter->drawRoundedRect(ToCanvas(QRectF(x, y, w, h)), arcW / 2, arcH / 2);
}

void Graphics::DrawOval(double x, double y, double w, double h) {
  if (!Ready({x, y, w, h})) return;
  Record(DrawOp::Oval, QRectF(x, y, w, h));
  if (!mPainter) return;
  Prepare(false);
  mPainter->drawEllipse(Outline(QRectF(x, y, w, h)));
}

void Graphics::FillOval(double x, double y, double w, double h) {
  if (!Ready({x, y, w, h})) return;
  Record(DrawOp::FillOval, QRectF(x, y, w, h));
  if (!mPainter) return;
  Prepare(true);
  mPainter->drawEllipse(ToCanvas(QRectF(x, y, w, h)));
}

namespace {
QPolygonF Shifted(const std::vector<QPointF>& points, QPointF origin) {
  QPolygonF poly;
  for (const QPointF& p : points) poly << p + origin;
  return poly;
}
bool Finite(const std::vector<QPointF>& points) {
  for (const QPointF& p : points)
    if (!std::isfinite(p.x()) || !std::isfinite(p.y())) return false;
  return true;
}
}  // namespace

void Graphics::DrawPolygon(const std::vector<QPointF>& points) {
  if (points.empty() || !Finite(points)) return;
  Record(DrawOp::Polygon, QPolygonF(Shifted(points, {})).boundingRect());
  if (!mPainter) return;
  Prepare(false);
  mPainter->drawPolygon(Shifted(points, mOrigin));
}

void Graphics::FillPolygon(const std::vector<QPointF>& points) {
  if (points.empty() || !Finite(points)) return;
  Record(DrawOp::FillPolygon, QPolygonF(Shifted(points, {})).boundingRect());
  if (!mPainter) return;
  Prepare(true);
  mPainter->drawPolygon(Shifted(points, mOrigin));
}

void Graphics::DrawText(const QString& text, double x, double y, double wrapWidth) {
  if (!Ready({x, y, wrapWidth})) return;
  if (mRecord) Record(DrawOp::Text, QRectF(x, y - TextAscent(), TextWidth(text), TextHeight()), text);
  if (!mPainter) return;
  Prepare(false);
  // A text of several lines is laid out line by line below its first baseline.
  const bool lines = text.contains(QLatin1Char('\n'));
  if (!lines && (wrapWidth <= 0 || TextWidth(text) <= wrapWidth)) {
    const QPointF at = QPointF(x, y) + mOrigin;
    if (const QStaticText* shaped = Shaped(text, at)) {
      mPainter->drawStaticText(QPointF(at.x(), at.y() - TextAscent()), *shaped);
    } else {
      mPainter->drawText(at, text);
    }
    return;
  }
  const QRectF box(QPointF(x, y - TextAscent()) + mOrigin, QSizeF(wrapWidth > 0 ? wrapWidth : 1e6, 1e6));
  mPainter->drawText(box, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
}

void Graphics::DrawPicture(const QImage& picture, double x, double y) {
  std::optional<std::optional<Pixels>> surface;
  LayPicture(picture, x, y, surface);
}

void Graphics::DrawPictures(const std::vector<PlacedPicture>& pictures) {
  std::optional<std::optional<Pixels>> surface;
  for (const PlacedPicture& p : pictures)
    if (p.picture) LayPicture(*p.picture, p.x, p.y, surface);
}

void Graphics::DrawRepeatedRow(const QImage& row, double x, double y, int rows) {
  if (!Ready({x, y}) || row.isNull() || rows <= 0) return;
  const double left = x + mOrigin.x(), top = y + mOrigin.y();
  const auto whole = [](double v) { return std::fabs(v) < (1 << 24) && v == std::trunc(v); };
  if (mPainter && row.format() == QImage::Format_RGB32 && row.height() == 1 && row.devicePixelRatio() == 1 &&
      whole(left) && whole(top)) {
    if (const std::optional<Pixels> pixels = Surface()) {
      Record(DrawOp::Picture, QRectF(x, y, row.width(), rows));
      for (int r = 0; r < rows; ++r) Blend(*pixels, row, static_cast<int>(left), static_cast<int>(top) + r);
      return;
    }
  }
  QImage picture(row.width(), rows, row.format());
  for (int r = 0; r < rows; ++r)
    std::memcpy(picture.scanLine(r), row.constScanLine(0), static_cast<size_t>(row.bytesPerLine()));
  DrawPicture(picture, x, y);
}

void Graphics::LayPicture(const QImage& picture, double x, double y, std::optional<std::optional<Pixels>>& surface) {
  if (!Ready({x, y}) || picture.isNull()) return;
  Record(DrawOp::Picture, QRectF(x, y, picture.width(), picture.height()));
  if (!mPainter) return;
  // The painter lays a picture at its position rounded to whole pixels, half up; within
  // the range where that rounding is plain, the pixels are set here.
  const QImage::Format format = picture.format();
  const double left = x + mOrigin.x(), top = y + mOrigin.y();
  const auto placeable = [](double v) {
    return std::fabs(v) < (1 << 24) && (v == std::trunc(v) || (v > 0 && v - std::trunc(v) == 0.5));
  };
  if ((format == QImage::Format_ARGB32_Premultiplied || format == QImage::Format_RGB32) && placeable(left) &&
      placeable(top) && picture.devicePixelRatio() == 1) {
    // Laying pictures changes nothing that the surface's pixels depend on.
    if (!surface) surface = Surface();
    // A premultiplied picture blends so onto an opaque or premultiplied image only.
    if (const std::optional<Pixels>& pixels = *surface;
        pixels && (format == QImage::Format_RGB32 || pixels->format != QImage::Format_ARGB32)) {
      Blend(*pixels, picture, static_cast<int>(std::floor(left + 0.5)), static_cast<int>(std::floor(top + 0.5)));
      return;
    }
  }
  Prepare(true);
  mPainter->drawImage(QPointF(x, y) + mOrigin, picture);
}

namespace {
// The tables of the fonts used so far: shaping a text costs far more than finding it
// here. Bounded; a font's table is handed out again only under a new epoch, so a surface
// never reads another font's table. Never destroyed: no font outlives the application.
struct FontTables {
  static constexpr size_t kFonts = 16;
  static constexpr qsizetype kTexts = 4096;
  std::vector<std::unique_ptr<FontTable>> fonts;
  size_t oldest = 0;
  uint64_t epoch = 0;
  FontTable* For(const QFont& font) {
    for (auto& table : fonts)
      if (table->font == font) return table.get();
    FontTable* table = nullptr;
    if (fonts.size() < kFonts) {
      fonts.push_back(std::make_unique<FontTable>());
      table = fonts.back().get();
    } else {
      table = fonts[oldest].get();
      oldest = (oldest + 1) % kFonts;
      ++epoch;
      table->widths.clear();
      table->shaped.clear();
    }
    table->font = font;
    table->ascent = QFontMetricsF(font).ascent();
    return table;
  }
};
FontTables& Tables() {
  static auto* tables = new FontTables;
  return *tables;
}
}  // namespace

FontTable& Graphics::Table() const {
  FontTables& tables = Tables();
  if (!mTable || mTableEpoch != tables.epoch) {
    mTable = tables.For(mFont);
    mTableEpoch = tables.epoch;
  }
  return *mTable;
}

double Graphics::TextWidth(const QString& text) const {
  QHash<QString, double>& widths = Table().widths;
  if (const auto found = widths.constFind(text); found != widths.cend()) return *found;
  const double width = QFontMetricsF(mFont).horizontalAdvance(text);
  if (widths.size() >= FontTables::kTexts) widths.clear();
  widths.insert(text, width);
  return width;
}

const QStaticText* Graphics::Shaped(const QString& text, QPointF at) const {
  // The painter places a shaped text as it places the text itself only from a top-left
  // corner at or right of and below the origin, through a move by whole pixels; one line
  // without tabs.
  FontTable& table = Table();
  const QTransform device = mPainter->deviceTransform();
  if (device.type() > QTransform::TxTranslate || device.dx() < 0 || device.dy() < 0 ||
      device.dx() != std::trunc(device.dx()) || device.dy() != std::trunc(device.dy()))
    return nullptr;
  if (!(at.x() >= 0 && at.y() - table.ascent >= 0 && at.x() < (1 << 24) && at.y() < (1 << 24))) return nullptr;
  for (const QChar c : text)
    if (c == QLatin1Char('\t') || c == QLatin1Char('\r')) return nullptr;
  if (const auto found = table.shaped.constFind(text); found != table.shaped.cend()) return &*found;
  if (table.shaped.size() >= FontTables::kTexts) table.shaped.clear();
  QStaticText shaped(text);
  shaped.setTextFormat(Qt::PlainText);
  shaped.prepare(QTransform(), mFont);
  return &*table.shaped.insert(text, shaped);
}

double Graphics::TextHeight() const { return QFontMetricsF(mFont).height(); }

double Graphics::TextHeight(const QString& text, double wrapWidth) const {
  if (wrapWidth <= 0) return TextHeight() * (text.count(QLatin1Char('\n')) + 1);
  const QRectF r = QFontMetricsF(mFont).boundingRect(QRectF(0, 0, wrapWidth, 1e6), Qt::TextWordWrap, text);
  return std::max(r.height(), TextHeight());
}

double Graphics::TextAscent() const { return Table().ascent; }

void Graphics::StartRecording() {
  if (!mRecord) mRecord = std::make_shared<std::vector<DrawOp>>();
}

const std::vector<DrawOp>& Graphics::Recorded() const {
  static const std::vector<DrawOp> none;
  return mRecord ? *mRecord : none;
}

}  // namespace Quorvant
