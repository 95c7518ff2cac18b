/*
 * Checks the requested size, then draws the source, stretched, onto a new transparent canvas.
 */
#include "core/scale_picture.h"

#include <QPainter>
#include <stdexcept>

namespace Quorvant {

QImage ScalePicture(const QImage& source, int64_t width, int64_t height) {
  constexpr int64_t kMaxSide = 32767;
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) {
    throw std::out_of_range("picture size out of range");
  }
  QImage picture(static_cast<int>(width), static_cast<int>(height),
                 QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds uninitialised pixels and drawImage blends over them, so without this fill
  // garbage would show through transparent parts.
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(QRect(0, 0, picture.width(), picture.height()), source, source.rect());
  return picture;
}

}  // namespace Quorvant
