/*
 * Draws a picture in a label's own paint event, choosing it anew for each surface. SetUp also
 * gives QLabel a pixmap, which supplies the size hint, while Paint draws from PictureAt instead.
 */
#include "kit/picture_canvas.h"

#include <QPainter>
#include <QPixmap>

namespace Quorvant {

PictureCanvas::PictureCanvas(QWidget* parent, PicturePtr picture) : QLabel(parent), mPicture(std::move(picture)) {
  // The parameter has been moved from by now, so the member is passed.
  SetUp(mPicture);
}

PictureCanvas::PictureCanvas(QWidget* parent, PictureForRatio picture) : QLabel(parent), mForRatio(picture) {
  SetUp(mForRatio ? mForRatio(1) : nullptr);
}

void PictureCanvas::SetUp(const PicturePtr& picture) {
  setTextFormat(Qt::PlainText);
  if (picture) setPixmap(QPixmap::fromImage(*picture));
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setAttribute(Qt::WA_TranslucentBackground);
  setFocusPolicy(Qt::NoFocus);
}

PicturePtr PictureCanvas::PictureAt(qreal devicePixelRatio) const {
  return mForRatio ? mForRatio(devicePixelRatio) : mPicture;
}

void PictureCanvas::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  Paint(painter);
}

void PictureCanvas::Paint(QPainter& painter) const {
  const qreal ratio = painter.device()->devicePixelRatioF();
  const PicturePtr picture = PictureAt(ratio);
  if (!picture || picture->isNull()) return;
  painter.setRenderHint(QPainter::SmoothPixmapTransform, picture->devicePixelRatio() != ratio);
  // The target is in logical pixels: an image 200 pixels wide at ratio 2 covers 100.
  painter.drawImage(QRectF(QPointF(0, 0), picture->deviceIndependentSize()), *picture);
}

}  // namespace Quorvant
