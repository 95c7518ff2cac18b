/*
 * Keeps an image of the progress bar and repaints from it while nothing but the value changes.
 * KeepDrawing brings the image up to date through Draw, which renders the widget into it, and
 * paintEvent copies it only if the value and the Look still match. Keepable is the gate for both:
 * where it fails, the base class paints as usual.
 */
#include "scan/windows/run_progress_bar.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionProgressBar>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Quorvant {
namespace {

// Columns drawn again on either side of the fill's end: the end's shadow and outline lie
// within two pixels of it.
constexpr int kEndMargin = 8;

// The name must match exactly, so a style derived from Fusion or wrapped around it does not count.
bool IsFusion(const QStyle* style) {
  return style && std::strcmp(style->metaObject()->className(), "QFusionStyle") == 0;
}

}  // namespace

bool RunProgressBar::Look::operator==(const Look& other) const {
  // QPalette's own comparison leaves the current colour group out, so an active and an inactive
  // bar would pass for equal without the extra test.
  return at == other.at && rect == other.rect && pixelRatio == other.pixelRatio && state == other.state &&
         palette == other.palette && palette.currentColorGroup() == other.palette.currentColorGroup() &&
         minimum == other.minimum && maximum == other.maximum && style == other.style;
}

RunProgressBar::RunProgressBar(QWidget* parent) : QProgressBar(parent) {}

void RunProgressBar::initStyleOption(QStyleOptionProgressBar* option) const {
  if (!option) return;
  if (updatesEnabled() || isTextVisible()) {
    QProgressBar::initStyleOption(option);
    return;
  }
  option->initFrom(this);
  if (orientation() == Qt::Horizontal) option->state |= QStyle::State_Horizontal;
  option->minimum = minimum();
  option->maximum = maximum();
  option->progress = value();
  option->textAlignment = alignment();
  option->textVisible = false;
  option->text.clear();
  option->invertedAppearance = invertedAppearance();
  option->bottomToTop = textDirection() == QProgressBar::BottomToTop;
}

RunProgressBar::Look RunProgressBar::CurrentLook() const {
  QStyleOptionProgressBar option;
  initStyleOption(&option);
  return {mapTo(window(), QPoint(0, 0)), option.rect, devicePixelRatioF(), static_cast<int>(option.state),
          option.palette, minimum(), maximum(), style()};
}

bool RunProgressBar::Keepable() const {
  if (!IsFusion(style()) || orientation() != Qt::Horizontal || invertedAppearance() || isTextVisible() ||
      layoutDirection() != Qt::LeftToRight || maximum() <= minimum() || width() <= 0 || height() <= 0 ||
      devicePixelRatioF() != std::floor(devicePixelRatioF()))
    return false;
  // The background drawn under the bar is the one the bar draws for itself: one opaque
  // colour, from the nearest ancestor that paints one, with nothing else beneath the bar.
  const QBrush own = palette().brush(backgroundRole());
  if (own.style() != Qt::SolidPattern || !own.isOpaque()) return false;
  const QWidget* child = this;
  for (const QWidget* above = parentWidget(); above; child = above, above = above->parentWidget()) {
    for (const QObject* object : above->children()) {
      // Qt keeps children in stacking order, the lowest first, so only those before the bar's own
      // branch can show beneath it.
      if (object == child) break;  // the widgets after it lie above it
      const auto* sibling = qobject_cast<const QWidget*>(object);
      if (sibling && sibling->isVisible() && !sibling->isWindow() &&
          sibling->geometry().intersects(QRect(child->pos(), child->size())))
        return false;
    }
    // An ancestor with one of these attributes may not fill itself with its plain palette brush,
    // so comparing brushes would prove nothing.
    if (above->testAttribute(Qt::WA_TranslucentBackground) || above->testAttribute(Qt::WA_NoSystemBackground) ||
        above->testAttribute(Qt::WA_OpaquePaintEvent) || above->testAttribute(Qt::WA_StyledBackground))
      return false;
    if (above->isWindow() || above->autoFillBackground())
      return above->palette().brush(above->backgroundRole()) == own;
  }
  // Reached only by a bar without a parent.
  return false;
}

int RunProgressBar::FillEnd(int value) const {
  // Taken in 64 bits, since the range may exceed an int. Keepable has already refused an empty
  // range, so the division below is by at least 1. With a range of 0 to 200, a width of 300 and a
  // value of 50, the fill ends at 75.
  const qint64 steps = qint64(maximum()) - minimum();
  const qint64 done = std::clamp<qint64>(qint64(value) - minimum(), 0, steps);
  return static_cast<int>(done * width() / steps);
}

void RunProgressBar::Draw(const QRect& columns) {
  // render calls paintEvent, and the flag makes it draw the real bar instead of copying the image
  // that is being drawn.
  mDrawingKept = true;
  render(&mKept, mKeptLook.at + columns.topLeft(), QRegion(columns), QWidget::DrawWindowBackground);
  mDrawingKept = false;
}

bool RunProgressBar::KeepDrawing() {
  if (!Keepable()) {
    mKeptValid = false;
    return false;
  }
  const Look look = CurrentLook();
  // The image spans the window from its corner to the bar's, so that the bar is drawn at
  // the place it has in the window: a gradient's pixels depend on it.
  const QSize pixels = QSize(look.at.x() + width(), look.at.y() + height()) * look.pixelRatio;
  const bool whole = !mKeptValid || !(look == mKeptLook) || mKept.size() != pixels;
  const int keptValue = mKeptValue;
  // Stored before Draw, which takes the bar's place in the image from mKeptLook; the old value was
  // saved above to find the changed columns.
  mKeptLook = look;
  mKeptValue = value();
  if (whole) {
    if (mKept.size() != pixels) mKept = QImage(pixels, QImage::Format_RGB32);
    mKept.setDevicePixelRatio(look.pixelRatio);
    Draw(rect());
    ++mWholeDrawings;
  } else if (keptValue != value()) {
    // When the end moves from 75 to 90, columns 67 up to 98 are drawn again, cut to the bar's
    // width.
    const int from = std::max(0, std::min(FillEnd(keptValue), FillEnd(value())) - kEndMargin);
    const int to = std::min(width(), std::max(FillEnd(keptValue), FillEnd(value())) + kEndMargin);
    Draw(QRect(from, 0, to - from, height()));
  }
  mKeptValid = true;
  return true;
}

void RunProgressBar::paintEvent(QPaintEvent* event) {
  if (mDrawingKept || !mKeptValid || mKeptValue != value() || !Keepable() || !(CurrentLook() == mKeptLook)) {
    QProgressBar::paintEvent(event);
    return;
  }
  QPainter painter(this);
  const qreal ratio = mKeptLook.pixelRatio;
  // The source rectangle is in image pixels, hence the ratio, while the target point is in widget
  // units.
  painter.drawImage(QPoint(0, 0), mKept,
                    QRect(QPoint(mKeptLook.at.x() * ratio, mKeptLook.at.y() * ratio), size() * ratio));
}

}  // namespace Quorvant
