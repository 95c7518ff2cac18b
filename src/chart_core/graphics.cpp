#include "chart_core/graphics.h"

#include <QFontMetricsF>
#include <QPainterPath>
#include <QPolygonF>
#include <QTextLayout>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace Quorvant {

struct FontTable {
  QFont font;
  QHash<QString, double> widths;
  QHash<QString, QStaticText> shaped;
  // Texts of several lines, by box width.
  QHash<std::pair<QString, double>, QStaticText> shapedLines;
  // Heights of wrapped texts, by wrap width.
  QHash<std::pair<QString, double>, double> wrapped;
  double ascent = 0;
};

QColor ColorFromValue(uint32_t value) {
  const int transparency = static_cast<int>((value >> 24) & 0xFF);
  return QColor(static_cast<int>((value >> 16) & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                static_cast<int>(value & 0xFF), 255 - transparency);
}

namespace {

// Columns of a few device pixels each, in which a picture's set pixels are bounded.
constexpr int kColumn = 16;

// The parts of a picture width x height whose columns hold set pixels in rows
// top[c]..bottom[c] (none where bottom[c] < 0), as SetParts gives them.
std::vector<QRect> PartsOfColumns(int width, int height, const std::vector<int>& top, const std::vector<int>& bottom) {
  // What one more lay costs, in pixels laid.
  constexpr qsizetype kLayPixels = 4096;
  std::vector<QRect> parts;
  // The parts, each the bounds of a run of columns, that cost the least to lay: best[j]
  // for the first j columns, the run ending there starting at column from[j].
  const size_t n = top.size();
  std::vector<qsizetype> best(n + 1, 0);
  std::vector<size_t> from(n + 1, 0);
  for (size_t j = 1; j <= n; ++j) {
    if (bottom[j - 1] < 0) {
      best[j] = best[j - 1];
      from[j] = j;  // nothing laid in this column
      continue;
    }
    int t = height, b = -1;
    best[j] = -1;
    // Runs up to a few thousand pixels wide, so that a wide picture costs no more a column.
    constexpr size_t kLongest = 256;
    for (size_t i = j; i >= 1 && j - i < kLongest; --i) {
      t = std::min(t, top[i - 1]);
      b = std::max(b, bottom[i - 1]);
      if (bottom[i - 1] < 0) continue;  // a run starts on a column with pixels
      const qsizetype w = std::min<qsizetype>(width, static_cast<qsizetype>(j) * kColumn) -
                          static_cast<qsizetype>(i - 1) * kColumn;
      const qsizetype cost = best[i - 1] + w * (b - t + 1) + kLayPixels;
      if (best[j] < 0 || cost < best[j]) {
        best[j] = cost;
        from[j] = i - 1;
      }
    }
  }
  for (size_t j = n; j > 0;) {
    if (from[j] == j) {
      --j;
      continue;
    }
    const size_t i = from[j];
    int t = height, b = -1;
    for (size_t k = i; k < j; ++k) {
      t = std::min(t, top[k]);
      b = std::max(b, bottom[k]);
    }
    parts.emplace_back(QPoint(static_cast<int>(i) * kColumn, t),
                       QPoint(std::min(width, static_cast<int>(j) * kColumn) - 1, b));
    j = i;
  }
  std::reverse(parts.begin(), parts.end());
  return parts;
}

// The rows of each column of kColumn pixels of picture (32-bit) that hold pixels not wholly
// clear: top[c] to bottom[c], none where bottom[c] < 0. With opaque, false where a pixel is
// neither clear nor opaque.
bool SetColumns(const QImage& picture, bool opaque, std::vector<int>& top, std::vector<int>& bottom) {
  const int width = picture.width(), height = picture.height();
  const int columns = (width + kColumn - 1) / kColumn;
  top.assign(static_cast<size_t>(columns), height);
  bottom.assign(static_cast<size_t>(columns), -1);
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
    for (int c = 0; c < columns; ++c) {
      const int from = c * kColumn, to = std::min(width, from + kColumn);
      bool set = false;
      for (int x = from; x < to; ++x) {
        if (row[x] == 0) continue;
        if (opaque && qAlpha(row[x]) != 255) return false;
        set = true;
      }
      if (!set) continue;
      const auto k = static_cast<size_t>(c);
      top[k] = std::min(top[k], y);
      bottom[k] = y;
    }
  }
  return true;
}

// The set pixels of picture as runs of one colour along its rows (down: its columns), in
// the order they are written; false where a set pixel is not opaque.
bool RunsOf(const QImage& picture, bool down, std::vector<DevicePixels::Run>& runs) {
  const int width = picture.width(), height = picture.height();
  const int lines = down ? width : height, length = down ? height : width;
  const qsizetype stride = picture.bytesPerLine() / 4;
  const auto* bits = reinterpret_cast<const QRgb*>(picture.constBits());
  runs.clear();
  for (int line = 0; line < lines; ++line) {
    const QRgb* first = down ? bits + line : bits + stride * line;
    const qsizetype step = down ? stride : 1;
    for (int i = 0; i < length;) {
      const QRgb colour = first[step * i];
      if (colour == 0) {
        ++i;
        continue;
      }
      if (qAlpha(colour) != 255) return false;
      int end = i + 1;
      while (end < length && first[step * end] == colour) ++end;
      runs.push_back(down ? DevicePixels::Run{line, i, end - i, colour} : DevicePixels::Run{i, line, end - i, colour});
      i = end;
    }
  }
  return true;
}

// The runs of the picture's set pixels where writing them costs less than laying the
// picture, laying cost pixels read: along the rows, the pixels of a run lie together;
// down the columns, each lies on a row of its own, but a line's steep strokes fall into
// far fewer runs.
void MakeRuns(DevicePixels& pixels, qsizetype cost) {
  // What a pixel laid costs, a run written, and a pixel written along a row or down a
  // column.
  constexpr qsizetype kLaid = 3, kRun = 48, kAlong = 2, kDown = 4;
  std::vector<DevicePixels::Run> along, down;
  if (!RunsOf(pixels.picture, false, along) || !RunsOf(pixels.picture, true, down)) return;
  qsizetype set = 0;
  for (const DevicePixels::Run& run : along) set += run.length;
  const qsizetype alongCost = static_cast<qsizetype>(along.size()) * kRun + set * kAlong;
  const qsizetype downCost = static_cast<qsizetype>(down.size()) * kRun + set * kDown;
  if (std::min(alongCost, downCost) >= cost * kLaid) return;
  pixels.down = downCost < alongCost;
  pixels.runs = std::move(pixels.down ? down : along);
}
}  // namespace

void PackForLaying(DevicePixels& pixels) {
  const QImage& picture = pixels.picture;
  pixels.packed = QImage();
  pixels.strips.clear();
  pixels.runs.clear();
  if (picture.isNull() || picture.format() != QImage::Format_ARGB32_Premultiplied) return;
  // What one more lay costs, in pixels read: a kept picture is laid from memory, not the
  // cache, where a clear pixel read costs as much as a set one.
  constexpr qsizetype kLayPixels = 512;
  const int width = picture.width();
  const int columns = (width + kColumn - 1) / kColumn;
  std::vector<int> top, bottom;
  SetColumns(picture, false, top, bottom);
  qsizetype packedCost = 0, rows = 0;
  for (int c = 0; c < columns; ++c) {
    const auto k = static_cast<size_t>(c);
    if (bottom[k] < 0) continue;
    rows += bottom[k] - top[k] + 1;
    packedCost += kLayPixels + static_cast<qsizetype>(kColumn) * (bottom[k] - top[k] + 1);
  }
  qsizetype partsCost = 0;
  for (const QRect& part : pixels.parts) partsCost += kLayPixels + static_cast<qsizetype>(part.width()) * part.height();
  if (rows == 0) return;
  MakeRuns(pixels, std::min(packedCost, partsCost));
  if (packedCost >= partsCost || rows > (1 << 20)) return;
  QImage packed(kColumn, static_cast<int>(rows), QImage::Format_ARGB32_Premultiplied);
  if (packed.isNull()) return;
  std::vector<DevicePixels::Strip> strips;
  int at = 0;
  for (int c = 0; c < columns; ++c) {
    const auto k = static_cast<size_t>(c);
    if (bottom[k] < 0) continue;
    const QRect within(QPoint(c * kColumn, top[k]), QPoint(std::min(width, (c + 1) * kColumn) - 1, bottom[k]));
    for (int y = 0; y < within.height(); ++y) {
      uchar* to = packed.scanLine(at + y);
      std::memset(to, 0, static_cast<size_t>(kColumn) * 4);
      std::memcpy(to, picture.constScanLine(within.top() + y) + within.left() * 4, static_cast<size_t>(within.width()) * 4);
    }
    strips.push_back({within, at});
    at += within.height();
  }
  pixels.packed = std::move(packed);
  pixels.strips = std::move(strips);
}

std::optional<std::vector<QRect>> SetParts(const QImage& picture, bool opaque) {
  std::vector<QRect> parts;
  if (picture.isNull() || picture.depth() != 32) return parts;
  const int width = picture.width(), height = picture.height();
  std::vector<int> top, bottom;
  if (!SetColumns(picture, opaque, top, bottom)) return std::nullopt;
  return PartsOfColumns(width, height, top, bottom);
}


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

void Graphics::SetStateOf(const Graphics& other) {
  mColor = other.mColor;
  mPenSize = other.mPenSize;
  mAntiAlias = other.mAntiAlias;
  mFont = other.mFont;
  mFontSize = other.mFontSize;
  mTable = nullptr;
}

inline bool Graphics::Ready(std::initializer_list<double> values) const {
  for (double v : values)
    if (!std::isfinite(v)) return false;  // nothing non-finite reaches the painter
  return true;
}

void Graphics::Reaching(Rows rows) const {
  if (!mWatch || !mPainter) return;
  // Nothing is drawn outside the clip.
  double top = std::max(rows.top, mClip.top()), bottom = std::min(rows.bottom, mClip.bottom());
  if (std::isnan(top) || std::isnan(bottom)) top = mClip.top(), bottom = mClip.bottom();
  if (top > bottom) return;
  const QTransform device = mPainter->deviceTransform();
  constexpr double kLimit = 1 << 30;
  if (device.type() > QTransform::TxScale) {
    ReachingDevice(-static_cast<int>(kLimit), static_cast<int>(kLimit));
    return;
  }
  const double a = top * device.m22() + device.dy(), b = bottom * device.m22() + device.dy();
  // A device pixel more each way for the painter's rounding and anti-aliasing.
  ReachingDevice(static_cast<int>(std::clamp(std::floor(std::min(a, b)) - 2, -kLimit, kLimit)),
                 static_cast<int>(std::clamp(std::ceil(std::max(a, b)) + 2, -kLimit, kLimit)));
}

void Graphics::ReachingDevice(int top, int bottom) const {
  if (mWatch && top <= bottom) mWatch->Reaching(top, bottom);
}

void Graphics::ReachingDevice(const std::vector<QRect>& rects, int dy) const {
  if (!mWatch || rects.empty()) return;
  int top = INT_MAX, bottom = INT_MIN;
  for (const QRect& r : rects) top = std::min(top, r.top()), bottom = std::max(bottom, r.bottom());
  ReachingDevice(top + dy, bottom + dy);
}

Graphics::Rows Graphics::Spanned(const std::vector<QRectF>& rects) const {
  Rows rows = Rows::None();
  if (mWatch)
    for (const QRectF& r : rects) rows = rows.With(r.top(), r.bottom());
  return rows;
}

void Graphics::PrepareArea(Rows rows) const {
  Reaching(rows);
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

void Graphics::Prepare(bool fill, Rows rows) const {
  if (!mPainter) return;
  // Each piece of state is given to the painter only when it differs from what the
  // painter holds: setting it costs more than most of the shapes drawn.
  PrepareArea(rows);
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
// Whether r lies on whole pixels, within the range the painter's integer rectangles hold.
bool OnWholePixels(const QRectF& r) {
  constexpr double kLimit = 1 << 24;
  const double values[] = {r.x(), r.y(), r.width(), r.height()};
  for (double v : values)
    if (!(std::fabs(v) < kLimit) || std::trunc(v) != v) return false;
  return true;
}
// The middle of the pixel that holds v, within the range where that is exact.
double PixelMiddle(double v) { return std::fabs(v) < (1 << 24) ? std::floor(v) + 0.5 : v; }
QPointF PixelMiddle(QPointF p) { return {PixelMiddle(p.x()), PixelMiddle(p.y())}; }
// The device pixel edge nearest to v on a device that scales by scale.
int DeviceEdge(double v, double scale) {
  constexpr double kLimit = 1 << 28;
  return static_cast<int>(std::lround(std::clamp(v * scale, -kLimit, kLimit)));
}
QRect DeviceRect(const QRectF& r, double scale) {
  const QRectF n = r.normalized();
  const int left = DeviceEdge(n.left(), scale), top = DeviceEdge(n.top(), scale);
  return QRect(left, top, DeviceEdge(n.right(), scale) - left, DeviceEdge(n.bottom(), scale) - top);
}
// The pixels that hold the points of a line across or along the canvas, as a one-pixel
// pen sets them at one device pixel a pixel.
std::optional<QRectF> LinePixels(const QLineF& l) {
  const bool vertical = l.x1() == l.x2(), horizontal = l.y1() == l.y2();
  if (!vertical && !horizontal) return std::nullopt;
  for (double v : {l.x1(), l.y1(), l.x2(), l.y2()})
    if (!(std::fabs(v) < (1 << 24))) return std::nullopt;
  const double left = std::floor(std::min(l.x1(), l.x2())), top = std::floor(std::min(l.y1(), l.y2()));
  return QRectF(left, top, std::floor(std::max(l.x1(), l.x2())) - left + 1,
                std::floor(std::max(l.y1(), l.y2())) - top + 1);
}
}  // namespace

bool Graphics::TranslatesOnly() const {
  const QTransform device = mPainter->deviceTransform();
  return device.type() <= QTransform::TxTranslate && device.dx() == std::trunc(device.dx()) &&
         device.dy() == std::trunc(device.dy());
}

double Graphics::DeviceScale() const {
  if (mAntiAlias) return 0;
  const QTransform device = mPainter->deviceTransform();
  if (device.type() != QTransform::TxScale || device.m11() != device.m22() || !(device.m11() > 0)) return 0;
  if (device.dx() != std::trunc(device.dx()) || device.dy() != std::trunc(device.dy())) return 0;
  return device.m11();
}

bool Graphics::CentresPen() const {
  // At one device pixel a pixel the painter's aliased pen of an odd width sets the pixels
  // right of and below its points, on other devices it strokes about them; on the middle
  // of the pixels that hold them, a line lies where it lies at one device pixel a pixel.
  if (mAntiAlias || std::fmod(mPenSize, 2) != 1) return false;
  const QTransform device = mPainter->deviceTransform();
  return device.type() == QTransform::TxScale;
}

QLineF Graphics::Placed(const QLineF& line) const {
  return CentresPen() ? QLineF(PixelMiddle(line.p1()), PixelMiddle(line.p2())) : line;
}

QRectF Graphics::PlacedOutline(const QRectF& r) const {
  const QRectF outline = Outline(r);
  if (!CentresPen()) return outline;
  return QRectF(PixelMiddle(outline.topLeft()), PixelMiddle(outline.bottomRight()));
}

template <class Draw>
void Graphics::OnDevicePixels(Draw draw) const {
  // The painter moved to the device's own pixels for the call.
  const QTransform world = mPainter->worldTransform();
  const QTransform device = mPainter->deviceTransform();
  mPainter->setWorldTransform(QTransform::fromTranslate(device.dx(), device.dy()) * device.inverted() * world);
  draw();
  mPainter->setWorldTransform(world);
}

void Graphics::FillDevicePixels(std::vector<QRect>& rects) const {
  rects.erase(std::remove_if(rects.begin(), rects.end(), [](const QRect& r) { return r.isEmpty(); }), rects.end());
  if (rects.empty()) return;
  ReachingDevice(rects, static_cast<int>(mPainter->deviceTransform().dy()));
  // The painter's integer batch fills device pixels at a fraction of the cost of its
  // general fill.
  OnDevicePixels([&] { mPainter->drawRects(rects.data(), static_cast<int>(rects.size())); });
}

double Graphics::WholeDeviceScale() const {
  if (!mPainter) return 0;
  if (const double scale = DeviceScale()) return scale;
  return !mAntiAlias && TranslatesOnly() ? 1 : 0;
}

bool Graphics::DeviceFills(const std::vector<FillRun>& runs, std::vector<std::pair<QRect, QRgb>>& fills,
                           QRect& bounds) const {
  if (!mPainter || mRecord) return false;
  const double scale = WholeDeviceScale();
  if (scale == 0) return false;
  // Device pixels the clip lets through, all or none of each.
  const double edges[] = {mClip.left() * scale, mClip.top() * scale, mClip.right() * scale, mClip.bottom() * scale};
  for (double e : edges)
    if (!(std::fabs(e) < (1 << 28)) || std::trunc(e) != e) return false;
  const QRect clip(QPoint(static_cast<int>(edges[0]), static_cast<int>(edges[1])),
                   QPoint(static_cast<int>(edges[2]) - 1, static_cast<int>(edges[3]) - 1));
  const bool scales = DeviceScale() != 0;
  for (const FillRun& run : runs) {
    if (run.color.alpha() != 255) return false;
    const QRgb colour = run.color.rgba();
    for (const QRectF& r : run.rects) {
      if (!Ready({r.x(), r.y(), r.width(), r.height()})) continue;
      const QRectF canvas = ToCanvas(r).normalized();
      if (!scales && !OnWholePixels(canvas)) return false;
      const QRect pixels = (scales ? DeviceRect(canvas, scale) : canvas.toRect()).intersected(clip);
      if (pixels.isEmpty()) continue;
      fills.emplace_back(pixels, colour);
      bounds |= pixels;
    }
  }
  return true;
}

std::optional<DevicePixels> Graphics::FillsAsPixels(const std::vector<FillRun>& runs) const {
  std::vector<std::pair<QRect, QRgb>> fills;
  QRect bounds;
  if (!DeviceFills(runs, fills, bounds)) return std::nullopt;
  DevicePixels made;
  if (bounds.isEmpty()) return made;
  made.at = bounds.topLeft();
  made.picture = QImage(bounds.size(), QImage::Format_ARGB32_Premultiplied);
  // Clear, every bit 0: the picture is new, and this costs less than a fill of a colour.
  std::memset(made.picture.bits(), 0, static_cast<size_t>(made.picture.sizeInBytes()));
  uchar* bits = made.picture.bits();
  const qsizetype stride = made.picture.bytesPerLine();
  // Every pixel a fill sets is opaque, never clear: the columns' bounds follow from the
  // rectangles, with no pass over the picture.
  const int columns = (bounds.width() + kColumn - 1) / kColumn;
  std::vector<int> top(static_cast<size_t>(columns), bounds.height()), bottom(static_cast<size_t>(columns), -1);
  for (const auto& [r, colour] : fills) {
    const QRect at = r.translated(-made.at);
    for (int y = at.top(); y <= at.bottom(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(bits + stride * y);
      std::fill(row + at.left(), row + at.right() + 1, colour);
    }
    for (int c = at.left() / kColumn; c <= at.right() / kColumn; ++c) {
      const auto k = static_cast<size_t>(c);
      top[k] = std::min(top[k], at.top());
      bottom[k] = std::max(bottom[k], at.bottom());
    }
  }
  made.parts = PartsOfColumns(bounds.width(), bounds.height(), top, bottom);
  return made;
}

std::optional<DeviceRows> Graphics::FillsAsRows(const std::vector<FillRun>& runs) const {
  std::vector<std::pair<QRect, QRgb>> fills;
  QRect bounds;
  if (!DeviceFills(runs, fills, bounds)) return std::nullopt;
  DeviceRows made;
  if (bounds.isEmpty()) return made;
  made.left = bounds.left();
  // A band between each two neighbouring rows where a fill begins or ends: every fill
  // covers a band wholly or not at all.
  std::vector<int> edges;
  edges.reserve(fills.size() * 2);
  for (const auto& [r, colour] : fills) {
    edges.push_back(r.top());
    edges.push_back(r.bottom() + 1);
  }
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  constexpr size_t kBands = 64;
  if (edges.size() > kBands + 1) return std::nullopt;
  for (size_t i = 0; i + 1 < edges.size(); ++i) {
    const int top = edges[i], end = edges[i + 1];
    QImage row(bounds.width(), 1, QImage::Format_ARGB32_Premultiplied);
    row.fill(Qt::transparent);
    auto* pixels = reinterpret_cast<QRgb*>(row.bits());
    bool any = false;
    for (const auto& [r, colour] : fills) {
      if (r.top() > top || r.bottom() < end - 1) continue;
      std::fill(pixels + (r.left() - made.left), pixels + (r.right() + 1 - made.left), colour);
      any = true;
    }
    if (!any) continue;
    const bool opaque = std::none_of(pixels, pixels + bounds.width(), [](QRgb p) { return qAlpha(p) == 0; });
    made.bands.push_back({top, end - top, std::move(row), opaque});
  }
  return made;
}

std::optional<std::vector<QRectF>> Graphics::LinesAsFills(const std::vector<QLineF>& lines) const {
  if (!mPainter || mRecord || mPenSize != 1 || DeviceScale() == 0) return std::nullopt;
  std::vector<QRectF> fills;
  fills.reserve(lines.size());
  for (const QLineF& line : lines) {
    if (!Ready({line.x1(), line.y1(), line.x2(), line.y2()})) continue;
    const std::optional<QRectF> set = LinePixels(line.translated(mOrigin));
    if (!set) return std::nullopt;
    // The same rectangle once FillRects moves it onto the canvas.
    const QRectF fill = set->translated(-mOrigin), back = ToCanvas(fill);
    if (back.x() != set->x() || back.y() != set->y() || back.width() != set->width() ||
        back.height() != set->height())
      return std::nullopt;
    fills.push_back(fill);
  }
  return fills;
}

std::optional<DevicePixels> Graphics::DrawnAsPixels(QImage& scratch,
                                                    const std::function<void(Graphics&)>& draw) const {
  if (!mPainter || mRecord || !mPainter->device() || mPainter->device()->devType() != QInternal::Image)
    return std::nullopt;
  if (mPainter->compositionMode() != QPainter::CompositionMode_SourceOver || mPainter->opacity() != 1)
    return std::nullopt;
  const auto* target = static_cast<const QImage*>(mPainter->device());
  // Device pixels the clip lets through, all or none of each, and a device that moves by
  // whole device pixels.
  const QTransform device = mPainter->deviceTransform();
  if (device.type() > QTransform::TxScale || device.dx() != std::trunc(device.dx()) ||
      device.dy() != std::trunc(device.dy()))
    return std::nullopt;
  const QRectF clip = device.mapRect(mClip);
  for (double e : {clip.left(), clip.top(), clip.right(), clip.bottom()})
    if (!(std::fabs(e) < (1 << 28)) || std::trunc(e) != e) return std::nullopt;
  const QRect area = clip.toRect().intersected(target->rect());
  DevicePixels made;
  if (area.isEmpty()) return made;
  if (scratch.size() != target->size() || scratch.format() != QImage::Format_ARGB32_Premultiplied)
    scratch = QImage(target->size(), QImage::Format_ARGB32_Premultiplied);
  scratch.setDevicePixelRatio(target->devicePixelRatio());
  // Only the clip's pixels are drawn; those are cleared first.
  const qsizetype stride = scratch.bytesPerLine();
  uchar* bits = scratch.bits();
  for (int y = area.top(); y <= area.bottom(); ++y)
    std::memset(bits + stride * y + area.left() * 4, 0, static_cast<size_t>(area.width()) * 4);
  {
    QPainter painter(&scratch);
    painter.setRenderHints(painter.renderHints(), false);
    painter.setRenderHints(mPainter->renderHints());
    painter.setWorldTransform(mPainter->worldTransform());
    if (painter.deviceTransform() != device) return std::nullopt;
    Graphics surface(*this);
    surface.mPainter = &painter;
    surface.mWatch = nullptr;
    surface.mWritable = {};
    surface.mPainterClip = std::make_shared<std::optional<QRectF>>();
    draw(surface);
  }
  made.picture = scratch.copy(area);
  made.picture.setDevicePixelRatio(1);
  // Laid over the canvas, a pixel the drawing left clear or set opaque gives the drawing's
  // own pixel; one it blended does not.
  std::optional<std::vector<QRect>> parts = SetParts(made.picture, true);
  if (!parts) return std::nullopt;
  made.parts = std::move(*parts);
  made.at = area.topLeft() - QPoint(static_cast<int>(device.dx()), static_cast<int>(device.dy()));
  return made;
}

bool Graphics::WriteRuns(const DevicePixels& pixels) const {
  if (pixels.runs.empty() || !mWritable.bits) return false;
  const QImage* target = BlendTarget();
  if (target != mWritable.target || target->constBits() != mWritable.bits || mPainter->opacity() != 1 ||
      mPainter->compositionMode() != QPainter::CompositionMode_SourceOver)
    return false;
  // Only where the painter would lay every pixel of the picture: inside the clip and the
  // device.
  const QTransform device = mPainter->deviceTransform();
  const QRect area(pixels.at + QPoint(static_cast<int>(device.dx()), static_cast<int>(device.dy())),
                   pixels.picture.size());
  if (!target->rect().contains(area) || !device.mapRect(mClip).contains(QRectF(area))) return false;
  ReachingDevice(area.top(), area.bottom());
  const qsizetype stride = target->bytesPerLine() / 4;
  QRgb* const origin = reinterpret_cast<QRgb*>(mWritable.bits) + stride * area.top() + area.left();
  // The pixels are opaque: each takes the place of the device's pixel, as the painter lays it.
  if (pixels.down) {
    for (const DevicePixels::Run& run : pixels.runs) {
      QRgb* at = origin + stride * run.y + run.x;
      for (int i = 0; i < run.length; ++i, at += stride) *at = run.colour;
    }
  } else {
    for (const DevicePixels::Run& run : pixels.runs) std::fill_n(origin + stride * run.y + run.x, run.length, run.colour);
  }
  return true;
}

void Graphics::DrawDevicePixels(const DevicePixels& pixels) {
  if (!mPainter || pixels.picture.isNull()) return;
  if (WriteRuns(pixels)) return;
  // The strips lie within the parts.
  ReachingDevice(pixels.parts, pixels.at.y() + static_cast<int>(mPainter->deviceTransform().dy()));
  PrepareArea(Rows::None());
  if (!pixels.strips.empty()) {
    OnDevicePixels([&] {
      for (const DevicePixels::Strip& s : pixels.strips)
        mPainter->drawImage(pixels.at + s.within.topLeft(), pixels.packed,
                            QRect(0, s.top, s.within.width(), s.within.height()));
    });
    return;
  }
  // Clear pixels leave the canvas as it is, opaque ones take the fill's colour: a plain
  // copy of the device pixels where the picture has them.
  OnDevicePixels([&] {
    for (const QRect& part : pixels.parts) mPainter->drawImage(pixels.at + part.topLeft(), pixels.picture, part);
  });
}

const QImage* Graphics::BlendTarget() const {
  if (!mPainter || mRecord || !mPainter->device() || mPainter->device()->devType() != QInternal::Image)
    return nullptr;
  const auto* target = static_cast<const QImage*>(mPainter->device());
  const QImage::Format format = target->format();
  if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied) return nullptr;
  const QTransform device = mPainter->deviceTransform();
  if (device.type() > QTransform::TxScale || device.dx() != std::trunc(device.dx()) ||
      device.dy() != std::trunc(device.dy()) || !(std::fabs(device.dx()) < (1 << 28)) ||
      !(std::fabs(device.dy()) < (1 << 28)))
    return nullptr;
  return target;
}

qsizetype BlendedPixels::Size() const {
  qsizetype size = 0;
  for (const Area& a : areas) size += 2 * static_cast<qsizetype>(a.pixels.width()) * a.pixels.height();
  return size;
}

std::optional<BlendedPixels> Graphics::DrawBlended(const std::vector<QRectF>& within,
                                                   const std::function<void(Graphics&)>& draw) {
  const QImage* target = BlendTarget();
  if (!target) {
    draw(*this);
    return std::nullopt;
  }
  // The areas: tiles of the device holding a widened rectangle, side by side in a row of
  // tiles joined, and rows of the same tiles joined.
  constexpr int kTile = 16;
  const QTransform device = mPainter->deviceTransform();
  const QRect canvas = target->rect();
  std::vector<QRect> widened;
  QRect bounds;
  for (const QRectF& r : within) {
    if (!Ready({r.x(), r.y(), r.width(), r.height()})) continue;
    const QRectF mapped = device.mapRect(ToCanvas(r).normalized());
    if (!(mapped.width() < (1 << 28) && mapped.height() < (1 << 28) && std::fabs(mapped.x()) < (1 << 28) &&
          std::fabs(mapped.y()) < (1 << 28)))
      continue;
    const QRect pixels = mapped.toAlignedRect().adjusted(-1, -1, 1, 1).intersected(canvas);
    if (pixels.isEmpty()) continue;
    widened.push_back(pixels);
    bounds |= pixels;
  }
  std::vector<QRect> areas;
  if (!bounds.isEmpty()) {
    const int columns = (bounds.width() + kTile - 1) / kTile, rows = (bounds.height() + kTile - 1) / kTile;
    std::vector<char> marked(static_cast<size_t>(columns) * static_cast<size_t>(rows), 0);
    for (const QRect& p : widened)
      for (int ty = (p.top() - bounds.top()) / kTile; ty <= (p.bottom() - bounds.top()) / kTile; ++ty)
        for (int tx = (p.left() - bounds.left()) / kTile; tx <= (p.right() - bounds.left()) / kTile; ++tx)
          marked[static_cast<size_t>(ty) * static_cast<size_t>(columns) + static_cast<size_t>(tx)] = 1;
    std::vector<QRect> previous, current;
    for (int ty = 0; ty < rows; ++ty) {
      current.clear();
      for (int tx = 0; tx < columns;) {
        if (!marked[static_cast<size_t>(ty) * static_cast<size_t>(columns) + static_cast<size_t>(tx)]) {
          ++tx;
          continue;
        }
        int end = tx;
        while (end + 1 < columns &&
               marked[static_cast<size_t>(ty) * static_cast<size_t>(columns) + static_cast<size_t>(end + 1)])
          ++end;
        const QRect run = QRect(QPoint(bounds.left() + tx * kTile, bounds.top() + ty * kTile),
                                QPoint(bounds.left() + (end + 1) * kTile - 1, bounds.top() + (ty + 1) * kTile - 1))
                              .intersected(bounds);
        current.push_back(run);
        tx = end + 1;
      }
      // A run under one of the row above, of the same columns, lengthens it.
      std::vector<QRect> next;
      for (const QRect& run : current) {
        const auto above = std::find_if(previous.begin(), previous.end(), [&](const QRect& p) {
          return p.left() == run.left() && p.right() == run.right() && p.bottom() + 1 == run.top();
        });
        if (above != previous.end()) {
          QRect joined = *above;
          joined.setBottom(run.bottom());
          previous.erase(above);
          next.push_back(joined);
        } else {
          next.push_back(run);
        }
      }
      areas.insert(areas.end(), previous.begin(), previous.end());
      previous = std::move(next);
    }
    areas.insert(areas.end(), previous.begin(), previous.end());
  }
  BlendedPixels kept;
  if (!bounds.isEmpty()) ReachingDevice(bounds.top(), bounds.bottom());
  for (const QRect& a : areas) kept.areas.push_back({a, target->copy(a), QImage()});
  draw(*this);
  for (BlendedPixels::Area& a : kept.areas) {
    a.over = target->copy(a.pixels);
    a.over.setDevicePixelRatio(1);  // laid one to one on device pixels
  }
  return kept;
}

bool Graphics::LayBlended(const BlendedPixels& kept) {
  const QImage* target = BlendTarget();
  if (!target || mPainter->opacity() != 1) return false;
  for (const BlendedPixels::Area& a : kept.areas) ReachingDevice(a.pixels.top(), a.pixels.bottom());
  for (const BlendedPixels::Area& a : kept.areas) {
    if (a.under.format() != target->format() || a.over.format() != target->format() ||
        a.under.size() != a.pixels.size() || a.over.size() != a.pixels.size() || !target->rect().contains(a.pixels))
      return false;
    const size_t bytes = static_cast<size_t>(a.pixels.width()) * 4;
    for (int y = 0; y < a.pixels.height(); ++y)
      if (std::memcmp(a.under.constScanLine(y), target->constScanLine(a.pixels.top() + y) + a.pixels.left() * 4,
                      bytes) != 0)
        return false;
  }
  if (kept.areas.empty()) return true;
  PrepareArea(Rows::None());
  const QTransform device = mPainter->deviceTransform();
  const QPoint offset(static_cast<int>(device.dx()), static_cast<int>(device.dy()));
  const QPainter::CompositionMode mode = mPainter->compositionMode();
  // The kept pixels copied as they are, over the very pixels they were made from.
  OnDevicePixels([&] {
    mPainter->setCompositionMode(QPainter::CompositionMode_Source);
    for (const BlendedPixels::Area& a : kept.areas) mPainter->drawImage(a.pixels.topLeft() - offset, a.over);
    mPainter->setCompositionMode(mode);
  });
  return true;
}

std::vector<double> Graphics::Placement() const {
  const QTransform device = mPainter ? mPainter->deviceTransform() : QTransform();
  return {mOrigin.x(),   mOrigin.y(),   mClip.x(),    mClip.y(),   mClip.width(),
          mClip.height(), device.m11(), device.m12(), device.m21(), device.m22(),
          device.dx(),   device.dy(),   static_cast<double>(device.type()), mAntiAlias ? 1.0 : 0.0, mPenSize};
}

bool Graphics::LinesAsDevicePixels(std::vector<QLineF>& lines) const {
  // A one-pixel pen on a device that scales: lines across and along the canvas fill the
  // device pixels of the pixels they set at one device pixel a pixel; the rest are left.
  const double scale = mPenSize == 1 ? DeviceScale() : 0;
  if (scale == 0) return false;
  std::vector<QRect> pixels;
  size_t kept = 0;
  for (const QLineF& line : lines) {
    if (const std::optional<QRectF> set = LinePixels(line))
      pixels.push_back(DeviceRect(*set, scale));
    else
      lines[kept++] = line;
  }
  lines.resize(kept);
  if (pixels.empty()) return true;
  Prepare(true, Rows::None());
  FillDevicePixels(pixels);
  return true;
}

bool Graphics::OutlinesAsDevicePixels(const std::vector<QRectF>& rects) const {
  const double scale = mPenSize == 1 ? DeviceScale() : 0;
  if (scale == 0) return false;
  // The band between the rectangle and the rectangle a pixel inside it, each edge on the
  // device pixel edge nearest to it, as the rectangle's fill has them; each side set once.
  std::vector<QRect> pixels;
  for (const QRectF& r : rects) {
    const QRectF canvas = ToCanvas(r).normalized();
    const QRect outer = DeviceRect(canvas, scale);
    const QRect inner = DeviceRect(canvas.adjusted(1, 1, -1, -1), scale);
    if (canvas.width() <= 2 || canvas.height() <= 2 || inner.isEmpty()) {
      pixels.push_back(outer);
      continue;
    }
    pixels.emplace_back(outer.left(), outer.top(), outer.width(), inner.top() - outer.top());
    pixels.emplace_back(outer.left(), inner.bottom() + 1, outer.width(), outer.bottom() - inner.bottom());
    pixels.emplace_back(outer.left(), inner.top(), inner.left() - outer.left(), inner.height());
    pixels.emplace_back(inner.right() + 1, inner.top(), outer.right() - inner.right(), inner.height());
  }
  Prepare(true, Rows::None());
  FillDevicePixels(pixels);
  return true;
}

void Graphics::DrawLine(double x1, double y1, double x2, double y2) {
  if (!Ready({x1, y1, x2, y2})) return;
  Record(DrawOp::Line, QRectF(QPointF(x1, y1), QPointF(x2, y2)));
  if (!mPainter) return;
  std::vector<QLineF> line = {QLineF(QPointF(x1, y1) + mOrigin, QPointF(x2, y2) + mOrigin)};
  if (LinesAsDevicePixels(line) && line.empty()) return;
  const Rows rows = Rows::None().With(line.front().y1(), line.front().y2());
  Prepare(false, Stroked(rows.top, rows.bottom));
  mPainter->drawLine(Placed(line.front()));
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
  // All have the one colour, so the order they are drawn in does not matter.
  if (LinesAsDevicePixels(drawn) && drawn.empty()) return;
  Rows rows = Rows::None();
  if (mWatch)
    for (const QLineF& line : drawn) rows = rows.With(line.y1(), line.y2());
  Prepare(false, Stroked(rows.top, rows.bottom));
  if (CentresPen())
    for (QLineF& line : drawn) line = QLineF(PixelMiddle(line.p1()), PixelMiddle(line.p2()));
  mPainter->drawLines(drawn.data(), static_cast<int>(drawn.size()));
}

void Graphics::DrawRect(double x, double y, double w, double h) {
  if (!Ready({x, y, w, h})) return;
  Record(DrawOp::Rect, QRectF(x, y, w, h));
  if (!mPainter) return;
  if (OutlinesAsDevicePixels({QRectF(x, y, w, h)})) return;
  const Rows rect = Rows::Of(ToCanvas(QRectF(x, y, w, h)));
  Prepare(false, Stroked(rect.top, rect.bottom));
  // The outline lies inside the rectangle, as the chart routines expect.
  mPainter->drawRect(PlacedOutline(QRectF(x, y, w, h)));
}

void Graphics::FillRect(double x, double y, double w, double h) {
  if (!Ready({x, y, w, h})) return;
  Record(DrawOp::FillRect, QRectF(x, y, w, h));
  if (!mPainter) return;
  const QRectF r = ToCanvas(QRectF(x, y, w, h));
  // On whole pixels of a device that only moves, the painter's rectangle fill sets the
  // pixels its general fill sets, and takes no brush.
  if (!mAntiAlias && OnWholePixels(r) && TranslatesOnly()) {
    PrepareArea(Rows::Of(r));
    mPainter->fillRect(r.toRect(), mColor);
    return;
  }
  if (const double scale = DeviceScale()) {
    std::vector<QRect> pixels = {DeviceRect(r, scale)};
    Prepare(true, Rows::None());
    FillDevicePixels(pixels);
    return;
  }
  Prepare(true, Rows::Of(r));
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
  if (!mPainter || drawn.empty() || OutlinesAsDevicePixels(drawn)) return;
  for (QRectF& r : drawn) r = PlacedOutline(r);
  const Rows rows = Spanned(drawn);
  Prepare(false, Stroked(rows.top, rows.bottom));
  // One by one as DrawRect does: the painter's batch call treats degenerate rectangles
  // in its own way.
  for (const QRectF& r : drawn) mPainter->drawRect(r);
}

void Graphics::FillRects(const std::vector<QRectF>& rects) {
  std::vector<QRectF> drawn = Admit(rects, DrawOp::FillRect);
  if (!mPainter || drawn.empty()) return;
  for (QRectF& r : drawn) r = ToCanvas(r);
  Prepare(true, Spanned(drawn));
  // Every rectangle has the one colour, so the order they are filled in does not matter:
  // those on whole pixels of a device that only moves go to the painter's integer batch,
  // which fills them as its general fill does at a fraction of the cost, the rest to its
  // general batch.
  if (const double scale = DeviceScale()) {
    std::vector<QRect> pixels;
    pixels.reserve(drawn.size());
    for (const QRectF& r : drawn) pixels.push_back(DeviceRect(r, scale));
    FillDevicePixels(pixels);
    return;
  }
  if (!mAntiAlias && TranslatesOnly()) {
    std::vector<QRect> whole;
    whole.reserve(drawn.size());
    size_t kept = 0;
    for (const QRectF& r : drawn) {
      if (OnWholePixels(r))
        whole.emplace_back(static_cast<int>(r.x()), static_cast<int>(r.y()), static_cast<int>(r.width()),
                           static_cast<int>(r.height()));
      else
        drawn[kept++] = r;
    }
    drawn.resize(kept);
    if (!whole.empty()) mPainter->drawRects(whole.data(), static_cast<int>(whole.size()));
  }
  if (!drawn.empty()) mPainter->drawRects(drawn.data(), static_cast<int>(drawn.size()));
}

void Graphics::DrawRoundRect(double x, double y, double w, double h, double arcW, double arcH) {
  if (!Ready({x, y, w, h, arcW, arcH})) return;
  Record(DrawOp::RoundRect, QRectF(x, y, w, h));
  if (!mPainter) return;
  const Rows rect = Rows::Of(ToCanvas(QRectF(x, y, w, h)));
  Prepare(false, Stroked(rect.top, rect.bottom));
  mPainter->drawRoundedRect(Outline(QRectF(x, y, w, h)), arcW / 2, arcH / 2);
}

void Graphics::FillRoundRect(double x, double y, double w, double h, double arcW, double arcH) {
  if (!Ready({x, y, w, h, arcW, arcH})) return;
  Record(DrawOp::FillRoundRect, QRectF(x, y, w, h));
  if (!mPainter) return;
  Prepare(true, Rows::Of(ToCanvas(QRectF(x, y, w, h))));
  mPainter->drawRoundedRect(ToCanvas(QRectF(x, y, w, h)), arcW / 2, arcH / 2);
}

void Graphics::DrawOval(double x, double y, double w, double h) {
  if (!Ready({x, y, w, h})) return;
  Record(DrawOp::Oval, QRectF(x, y, w, h));
  if (!mPainter) return;
  const Rows rect = Rows::Of(ToCanvas(QRectF(x, y, w, h)));
  Prepare(false, Stroked(rect.top, rect.bottom));
  mPainter->drawEllipse(Outline(QRectF(x, y, w, h)));
}

void Graphics::FillOval(double x, double y, double w, double h) {
  if (!Ready({x, y, w, h})) return;
  Record(DrawOp::FillOval, QRectF(x, y, w, h));
  if (!mPainter) return;
  Prepare(true, Rows::Of(ToCanvas(QRectF(x, y, w, h))));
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
  const Rows rows = Rows::Of(Shifted(points, mOrigin).boundingRect());
  Prepare(false, Stroked(rows.top, rows.bottom));
  mPainter->drawPolygon(Shifted(points, mOrigin));
}

void Graphics::FillPolygon(const std::vector<QPointF>& points) {
  if (points.empty() || !Finite(points)) return;
  Record(DrawOp::FillPolygon, QPolygonF(Shifted(points, {})).boundingRect());
  if (!mPainter) return;
  Prepare(true, Rows::Of(Shifted(points, mOrigin).boundingRect()));
  mPainter->drawPolygon(Shifted(points, mOrigin));
}

void Graphics::DrawText(const QString& text, double x, double y, double wrapWidth) {
  if (!Ready({x, y, wrapWidth})) return;
  if (mRecord) Record(DrawOp::Text, QRectF(x, y - TextAscent(), TextWidth(text), TextHeight()), text);
  if (!mPainter) return;
  // A text of several lines is laid out line by line below its first baseline.
  const bool lines = text.contains(QLatin1Char('\n'));
  const bool one = !lines && (wrapWidth <= 0 || TextWidth(text) <= wrapWidth);
  // A font's glyphs stay within a size of their line above and below it.
  const double baseline = y + mOrigin.y();
  Prepare(false, {baseline - TextAscent() - mFontSize, one ? baseline + 2 * mFontSize : HUGE_VAL});
  if (one) {
    const QPointF at = QPointF(x, y) + mOrigin;
    if (const QStaticText* shaped = Shaped(text, at)) {
      mPainter->drawStaticText(QPointF(at.x(), at.y() - TextAscent()), *shaped);
    } else {
      mPainter->drawText(at, text);
    }
    return;
  }
  const QRectF box(QPointF(x, y - TextAscent()) + mOrigin, QSizeF(wrapWidth > 0 ? wrapWidth : 1e6, 1e6));
  if (const QStaticText* shaped = ShapedLines(text, box.topLeft(), box.width())) {
    mPainter->drawStaticText(box.topLeft(), *shaped);
    return;
  }
  mPainter->drawText(box, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
}

void Graphics::DrawPicture(const QImage& picture, double x, double y) {
  if (!Ready({x, y}) || picture.isNull()) return;
  Record(DrawOp::Picture, QRectF(QPointF(x, y), picture.deviceIndependentSize()));
  if (!mPainter) return;
  PrepareArea({y + mOrigin.y(), y + mOrigin.y() + picture.deviceIndependentSize().height()});
  mPainter->drawImage(QPointF(x, y) + mOrigin, picture);
}

void Graphics::DrawPicturePart(const QImage& picture, const QRectF& area) {
  if (!Ready({area.x(), area.y(), area.width(), area.height()}) || picture.isNull()) return;
  const double ratio = picture.devicePixelRatio();
  const QRect source =
      QRectF(area.x() * ratio, area.y() * ratio, area.width() * ratio, area.height() * ratio)
          .toAlignedRect()
          .intersected(picture.rect());
  if (source.isEmpty()) return;
  const QRectF target(QPointF(source.topLeft()) / ratio, QSizeF(source.size()) / ratio);
  Record(DrawOp::Picture, target);
  if (!mPainter) return;
  PrepareArea(Rows::Of(target.translated(mOrigin)));
  mPainter->drawImage(target.translated(mOrigin), picture, QRectF(source));
}

void Graphics::DrawPictures(const std::vector<PlacedPicture>& pictures) {
  for (const PlacedPicture& p : pictures)
    if (p.picture) DrawPicture(*p.picture, p.x, p.y);
}

void Graphics::DrawRepeatedRow(const QImage& row, double x, double y, int rows) {
  if (!Ready({x, y}) || row.isNull() || rows <= 0) return;
  QImage picture(row.width(), rows, row.format());
  picture.setDevicePixelRatio(row.devicePixelRatio());
  for (int r = 0; r < rows; ++r)
    std::memcpy(picture.scanLine(r), row.constScanLine(0), static_cast<size_t>(row.bytesPerLine()));
  DrawPicture(picture, x, y);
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
      table->shapedLines.clear();
      table->wrapped.clear();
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

bool Graphics::ShapesPlaceAt(QPointF topLeft, double baseline) const {
  // The painter places a shaped text as it places the text itself only from a top-left
  // corner at or right of and below the origin, through a move by whole pixels. On a
  // device that scales it lays the shape out again only when the scale changes.
  const QTransform device = mPainter->deviceTransform();
  if (device.type() > QTransform::TxScale) return false;
  if (device.type() <= QTransform::TxTranslate &&
      (device.dx() < 0 || device.dy() < 0 || !TranslatesOnly()))
    return false;
  return topLeft.x() >= 0 && topLeft.y() >= 0 && topLeft.x() < (1 << 24) && baseline < (1 << 24);
}

const QStaticText* Graphics::ShapedLines(const QString& text, QPointF topLeft, double width) const {
  // A shape places the lines below the first as the box does only on a device of whole
  // device pixels a pixel; a line that would wrap, a tab or a carriage return is drawn by
  // the painter itself.
  FontTable& table = Table();
  const QTransform device = mPainter->deviceTransform();
  const double scale = device.m11();
  if (scale != device.m22() || !(scale >= 1) || scale != std::trunc(scale) ||
      !ShapesPlaceAt(topLeft, topLeft.y() + table.ascent))
    return nullptr;
  const std::pair<QString, double> key(text, width);
  if (const auto found = table.shapedLines.constFind(key); found != table.shapedLines.cend()) return &*found;
  for (const QChar c : text)
    if (c == QLatin1Char('\t') || c == QLatin1Char('\r')) return nullptr;
  for (const QStringView line : QStringView(text).split(QLatin1Char('\n')))
    if (!(TextWidth(line.toString()) + 1 <= width)) return nullptr;
  QString lines = text;
  lines.replace(QLatin1Char('\n'), QChar::LineSeparator);
  QStaticText shaped(lines);
  shaped.setTextFormat(Qt::PlainText);
  shaped.setTextWidth(width);
  QTextOption option(Qt::AlignLeft);
  option.setWrapMode(QTextOption::WordWrap);
  shaped.setTextOption(option);
  shaped.prepare(QTransform(), mFont);
  if (table.shapedLines.size() >= FontTables::kTexts) table.shapedLines.clear();
  return &*table.shapedLines.insert(key, shaped);
}

const QStaticText* Graphics::Shaped(const QString& text, QPointF at) const {
  // One line without tabs.
  FontTable& table = Table();
  if (!ShapesPlaceAt(QPointF(at.x(), at.y() - table.ascent), at.y())) return nullptr;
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
  QHash<std::pair<QString, double>, double>& wrapped = Table().wrapped;
  const std::pair<QString, double> key(text, wrapWidth);
  if (const auto found = wrapped.constFind(key); found != wrapped.cend()) return *found;
  const QRectF r = QFontMetricsF(mFont).boundingRect(QRectF(0, 0, wrapWidth, 1e6), Qt::TextWordWrap, text);
  const double height = std::max(r.height(), TextHeight());
  if (wrapped.size() >= FontTables::kTexts) wrapped.clear();
  wrapped.insert(key, height);
  return height;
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
