#pragma once
// A picture canvas painted as on a surface of a device pixel ratio, and a picture's pixels,
// both at ratio 1 so that they compare pixel for pixel.

#include <QImage>
#include <QPainter>

#include "kit/picture_canvas.h"

namespace TestSupport {

// The canvas over white, in device pixels.
inline QImage PaintedAt(const Quorvant::PictureCanvas& canvas, qreal devicePixelRatio) {
  QImage surface(canvas.size() * devicePixelRatio, QImage::Format_ARGB32);
  surface.setDevicePixelRatio(devicePixelRatio);
  surface.fill(Qt::white);
  {
    QPainter painter(&surface);
    canvas.Paint(painter);
  }
  surface.setDevicePixelRatio(1);
  return surface;
}

// The picture over white, in its own pixels.
inline QImage PixelsOf(const Quorvant::PicturePtr& picture) {
  QImage image(picture->size(), QImage::Format_ARGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    QImage own = *picture;
    own.setDevicePixelRatio(1);
    painter.drawImage(0, 0, own);
  }
  return image;
}

}  // namespace TestSupport
