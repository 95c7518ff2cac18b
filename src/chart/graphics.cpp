/*
 * Draws shapes, text and pictures through a QPainter, logs them as DrawOp entries, or does both. A
 * drawing call drops non-finite input, records the shape, stops there without a painter, and
 * otherwise has Prepare bring the painter's state in line before it paints. Callers use local
 * coordinates, which mOrigin moves onto the canvas. Clip makes children with an origin, clip,
 * colour and font of their own; they share the painter, the record and the memory of the painter's
 * clip, so parent and children can draw in any order.
 */
#include "chart/graphics.h"

#include <QFontMetricsF>
#include <QPainterPath>
#include <QPolygonF>
#include <QTextLayout>
#include <cmath>

namespace Quorvant {

// The top byte counts transparency, not opacity, so it is turned round for Qt: 0x22FFFFFF is white
// with alpha 255 - 34 = 221, and a plain 0x000000 is opaque black.
QColor ColorFromValue(uint32_t value) {
  const int transparency = static_cast<int>((value >> 24) & 0xFF);
  return QColor(static_cast<int>((value >> 16) & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                static_cast<int>(value & 0xFF), 255 - transparency);
}

// mPainterClip starts without a value, so the first Prepare sets the clip whatever clip the
// painter came with.
Graphics::Graphics(QPainter* painter, double width, double height)
    : mPainter(painter),
      mWidth(width),
      mHeight(height),
      mClip(0, 0, width, height),
      mPainterClip(std::make_shared<std::optional<QRectF>>()) {
  SetFontSize(12);
}

// With no painter, the drawing calls only fill the record.
Graphics::Graphics(double width, double height) : Graphics(nullptr, width, height) {
  mRecord = std::make_shared<std::vector<DrawOp>>();
}

// The clip can only shrink from parent to child, while the child's size stays as asked. Within a
// 100 x 100 parent at the origin, Clip(80, 10, 50, 20) is 50 wide but paints only x 80 to 100.
// Negative sizes count as 0. Colour, pen and font are copied, so later changes on either side do
// not reach the other.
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

// mFontSize keeps the fraction while the font takes whole pixels: 12.5 gives a 13 pixel font. The
// lower bound of 1 is for sizes such as 0.3, which would round to 0, a size Qt refuses.
void Graphics::SetFontSize(double pixels) {
  if (!std::isfinite(pixels) || pixels <= 0) pixels = 12;
  mFontSize = pixels;
  mFont.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels))));
}

bool Graphics::Ready(std::initializer_list<double> values) const {
  for (double v : values)
    if (!std::isfinite(v)) return false;  // nothing non-finite reaches the painter
  return true;
}

void Graphics::Prepare(bool fill) const {
  if (!mPainter) return;
  // Each piece of state is given to the painter only when it differs from what the
  // painter holds: setting it costs more than most of the shapes drawn.
  if (*mPainterClip != mClip) {
    // The clip is compared with the shared remembered value, not with the painter's own. Code that
    // sets a clip on the painter directly must not run between these calls, or the next shape may
    // keep the foreign clip.
    mPainter->setClipRect(mClip);
    *mPainterClip = mClip;
  }
  const QPainter::RenderHints hints =
      QPainter::TextAntialiasing | (mAntiAlias ? QPainter::Antialiasing : QPainter::RenderHints());
  // Only these two hints are compared and set; others on the painter stay as they are.
  if ((mPainter->renderHints() & (QPainter::Antialiasing | QPainter::TextAntialiasing)) != hints) {
    mPainter->setRenderHint(QPainter::Antialiasing, mAntiAlias);
    mPainter->setRenderHint(QPainter::TextAntialiasing, true);
  }
  if (fill) {
    // With a pen left on, a filled shape would grow by half the pen width on each side.
    if (mPainter->pen().style() != Qt::NoPen) mPainter->setPen(Qt::NoPen);
    const QBrush& brush = mPainter->brush();
    if (brush.style() != Qt::SolidPattern || brush.color() != mColor) mPainter->setBrush(mColor);
  } else {
    const QPen& current = mPainter->pen();
    if (current.style() != Qt::SolidLine || current.color() != mColor || current.widthF() != mPenSize ||
        current.capStyle() != Qt::SquareCap || current.joinStyle() != Qt::MiterJoin || current.brush().style() != Qt::SolidPattern) {
      // The square cap carries a line half the pen width past each end, and the miter join keeps
      // the corners of outlines sharp.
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

// Runs before the callers test for a painter, so a shape is logged whether or not it is painted.
// Outlines are logged at their full size, without the inset used for painting.
void Graphics::Record(DrawOp::Kind kind, const QRectF& rect, const QString& text) const {
  if (mRecord) mRecord->push_back(DrawOp{kind, ToCanvas(rect), mColor, text, mPenSize});
}

void Graphics::DrawLine(double x1, double y1, double x2, double y2) {
  if (!Ready({x1, y1, x2, y2})) return;
  // The corners are the end points in their order, so a line running left or up gives a negative
  // width or height: (10, 20) to (4, 5) is -6 by -15.
  Record(DrawOp::Line, QRectF(QPointF(x1, y1), QPointF(x2, y2)));
  if (!mPainter) return;
  Prepare(false);
  mPainter->drawLine(QPointF(x1, y1) + mOrigin, QPointF(x2, y2) + mOrigin);
}

void Graphics::DrawLines(const std::vector<QLineF>& lines) {
  std::vector<QLineF> drawn;
  drawn.reserve(lines.size());
  for (const QLineF& line : lines) {
    // Only the bad line is left out; the others are still drawn.
    if (!Ready({line.x1(), line.y1(), line.x2(), line.y2()})) continue;
    Record(DrawOp::Line, QRectF(line.p1(), line.p2()));
    drawn.push_back(line.translated(mOrigin));
  }
  if (!mPainter || drawn.empty()) return;
  Prepare(false);
  mPainter->drawLines(drawn.data(), static_cast<int>(drawn.size()));
}

void Graphics::DrawRect(double x, double y, double w, double h) {
  if (!Ready({x, y, w, h})) return;
  Record(DrawOp::Rect, QRectF(x, y, w, h));
  if (!mPainter) return;
  Prepare(false);
  // The outline lies inside the rectangle, as the chart routines expect.
  const double inset = mPenSize / 2;
  // With a pen of 2, a 20 x 20 rectangle at (10, 10) is traced at (11, 11) with size 18 x 18, so
  // the stroke covers exactly 10 to 30.
  mPainter->drawRect(ToCanvas(QRectF(x + inset, y + inset, w - mPenSize, h - mPenSize)));
}

void Graphics::FillRect(double x, double y, double w, double h) {
  if (!Ready({x, y, w, h})) return;
  Record(DrawOp::FillRect, QRectF(x, y, w, h));
  if (!mPainter) return;
  Prepare(true);
  mPainter->drawRect(ToCanvas(QRectF(x, y, w, h)));
}

void Graphics::DrawRects(const std::vector<QRectF>& rects) {
  std::vector<QRectF> drawn;
  drawn.reserve(rects.size());
  const double inset = mPenSize / 2;
  for (const QRectF& r : rects) {
    if (!Ready({r.x(), r.y(), r.width(), r.height()})) continue;
    Record(DrawOp::Rect, r);
    drawn.push_back(ToCanvas(QRectF(r.x() + inset, r.y() + inset, r.width() - mPenSize, r.height() - mPenSize)));
  }
  if (!mPainter || drawn.empty()) return;
  Prepare(false);
  // One by one as DrawRect does: the painter's batch call treats degenerate rectangles
  // in its own way.
  for (const QRectF& r : drawn) mPainter->drawRect(r);
}

void Graphics::FillRects(const std::vector<QRectF>& rects) {
  std::vector<QRectF> drawn;
  drawn.reserve(rects.size());
  for (const QRectF& r : rects) {
    if (!Ready({r.x(), r.y(), r.width(), r.height()})) continue;
    Record(DrawOp::FillRect, r);
    drawn.push_back(ToCanvas(r));
  }
  if (!mPainter || drawn.empty()) return;
  Prepare(true);
  for (const QRectF& r : drawn) mPainter->drawRect(r);
}

void Graphics::DrawRoundRect(double x, double y, double w, double h, double arcW, double arcH) {
  if (!Ready({x, y, w, h, arcW, arcH})) return;
  Record(DrawOp::RoundRect, QRectF(x, y, w, h));
  if (!mPainter) return;
  Prepare(false);
  const double inset = mPenSize / 2;
  // arcW and arcH are full corner diameters, while Qt takes radii: an arc of 10 becomes a radius
  // of 5.
  mPainter->drawRoundedRect(ToCanvas(QRectF(x + inset, y + inset, w - mPenSize, h - mPenSize)), arcW / 2, arcH / 2);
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
  const double inset = mPenSize / 2;
  mPainter->drawEllipse(ToCanvas(QRectF(x + inset, y + inset, w - mPenSize, h - mPenSize)));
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
// One bad point drops the whole polygon, since leaving out the point alone would draw another
// shape.
bool Finite(const std::vector<QPointF>& points) {
  for (const QPointF& p : points)
    if (!std::isfinite(p.x()) || !std::isfinite(p.y())) return false;
  return true;
}
}  // namespace

void Graphics::DrawPolygon(const std::vector<QPointF>& points) {
  if (points.empty() || !Finite(points)) return;
  // Shifted by nothing here, because Record moves the box onto the canvas itself; with mOrigin it
  // would be moved twice.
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

// y is the baseline of the first line, not its top. A wrapWidth of 0 or less means no wrapping.
void Graphics::DrawText(const QString& text, double x, double y, double wrapWidth) {
  if (!Ready({x, y, wrapWidth})) return;
  Record(DrawOp::Text, QRectF(x, y - TextAscent(), TextWidth(text), TextHeight()), text);
  if (!mPainter) return;
  // Qt draws text with the pen, so text needs the outline state, not the fill state.
  Prepare(false);
  // A text of several lines is laid out line by line below its first baseline.
  const bool lines = text.contains(QLatin1Char('\n'));
  if (!lines && (wrapWidth <= 0 || TextWidth(text) <= wrapWidth)) {
    mPainter->drawText(QPointF(x, y) + mOrigin, text);
    return;
  }
  // Qt places boxed text by its top, so the box starts one ascent above y to put the first
  // baseline on y. The size of 1e6 stands for no limit.
  const QRectF box(QPointF(x, y - TextAscent()) + mOrigin, QSizeF(wrapWidth > 0 ? wrapWidth : 1e6, 1e6));
  mPainter->drawText(box, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
}

void Graphics::DrawPicture(const QImage& picture, double x, double y) {
  if (!Ready({x, y}) || picture.isNull()) return;
  Record(DrawOp::Picture, QRectF(x, y, picture.width(), picture.height()));
  if (!mPainter) return;
  // An image uses neither pen nor brush; the call is needed for the clip.
  Prepare(true);
  mPainter->drawImage(QPointF(x, y) + mOrigin, picture);
}

// The text measures come from the font alone, so they also work without a painter.
double Graphics::TextWidth(const QString& text) const { return QFontMetricsF(mFont).horizontalAdvance(text); }

double Graphics::TextHeight() const { return QFontMetricsF(mFont).height(); }

double Graphics::TextHeight(const QString& text, double wrapWidth) const {
  // Without wrapping only the line breaks count: "a\nb" is two lines high.
  if (wrapWidth <= 0) return TextHeight() * (text.count(QLatin1Char('\n')) + 1);
  const QRectF r = QFontMetricsF(mFont).boundingRect(QRectF(0, 0, wrapWidth, 1e6), Qt::TextWordWrap, text);
  // An empty text still takes up one line.
  return std::max(r.height(), TextHeight());
}

double Graphics::TextAscent() const { return QFontMetricsF(mFont).ascent(); }

// Keeps what is already recorded. Children made by Clip before the first call hold no record and
// stay unlogged, so start recording before clipping.
void Graphics::StartRecording() {
  if (!mRecord) mRecord = std::make_shared<std::vector<DrawOp>>();
}

// The static empty list gives the reference something lasting to name while nothing is recorded.
const std::vector<DrawOp>& Graphics::Recorded() const {
  static const std::vector<DrawOp> none;
  return mRecord ? *mRecord : none;
}

}  // namespace Quorvant
