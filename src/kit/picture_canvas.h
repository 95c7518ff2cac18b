#pragma once
// A transparent canvas that shows a picture at its 1x size, in logical pixels, from its
// top-left corner, and never takes the focus. Given a picture's accessor for a device pixel
// ratio, it paints the one for the ratio of the surface it paints on, so the picture stays
// sharp at any ratio; given a fixed picture, it paints that one, scaled with smoothing
// where the surface's ratio is not the picture's. pixmap() holds the 1x picture.

#include <QLabel>

class QPainter;

#include "platform/pictures.h"

namespace Quorvant {

class PictureCanvas : public QLabel {
 public:
  PictureCanvas(QWidget* parent, PicturePtr picture);
  PictureCanvas(QWidget* parent, PictureForRatio picture);

  // The picture painted on a surface of the ratio.
  PicturePtr PictureAt(qreal devicePixelRatio) const;
  // Paints the canvas with the painter, for the ratio of the painter's device.
  void Paint(QPainter& painter) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void SetUp(const PicturePtr& picture);

  PicturePtr mPicture;
  PictureForRatio mForRatio = nullptr;
};

}  // namespace Quorvant
