// The picture canvas: the 1x picture for layouts and pixmap(), and on a surface whose
// device pixel ratio is above 1 the picture drawn at twice the size, pixel for pixel.
#include "kit/picture_canvas.h"

#include <gtest/gtest.h>

#include "support/painted_canvas.h"

using namespace Quorvant;
using TestSupport::PaintedAt;
using TestSupport::PixelsOf;

namespace {

// A 2 x 1 picture and its 4 x 2 companion with other colours, so that the 1x picture
// scaled up and the companion differ at every pixel.
PicturePtr Small() {
  auto image = std::make_shared<QImage>(2, 1, QImage::Format_ARGB32);
  image->setPixelColor(0, 0, QColor(200, 0, 0));
  image->setPixelColor(1, 0, QColor(0, 0, 200));
  return image;
}
PicturePtr Large() {
  auto image = std::make_shared<QImage>(4, 2, QImage::Format_ARGB32);
  for (int x = 0; x < 4; ++x)
    for (int y = 0; y < 2; ++y) image->setPixelColor(x, y, x % 2 ? QColor(0, 150, 0) : QColor(250, 250, 0));
  image->setDevicePixelRatio(2);
  return image;
}
PicturePtr TestPicture(qreal ratio) {
  static const PicturePtr small = Small(), large = Large();
  return ratio > 1 ? large : small;
}

}  // namespace

TEST(PictureCanvas, PaintsThePictureForTheSurfacesRatioAtTheLogicalSize) {
  PictureCanvas canvas(nullptr, TestPicture);
  canvas.resize(2, 1);
  EXPECT_EQ(canvas.pixmap().size(), QSize(2, 1)) << "the 1x picture";
  EXPECT_EQ(canvas.sizeHint(), QSize(2, 1));
  EXPECT_EQ(canvas.focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(PaintedAt(canvas, 1), PixelsOf(Small()));
  EXPECT_EQ(PaintedAt(canvas, 2), PixelsOf(Large())) << "the larger picture, unscaled";

  // A ratio between the two takes the larger picture (whose colours all hold green, the
  // 1x one's none), scaled down over the same 2 x 1 points.
  const QImage between = PaintedAt(canvas, 1.5);
  ASSERT_EQ(between.size(), QSize(3, 2));
  for (int x = 0; x < 3; ++x) EXPECT_GE(between.pixelColor(x, 0).green(), 140) << x;
}

TEST(PictureCanvas, AFixedPictureIsPaintedAsGivenAtEveryRatio) {
  PictureCanvas canvas(nullptr, Small());
  canvas.resize(2, 1);
  EXPECT_EQ(PaintedAt(canvas, 1), PixelsOf(Small()));
  const QImage twice = PaintedAt(canvas, 2);
  EXPECT_EQ(twice.pixelColor(0, 0).red(), 200) << "the 1x picture, scaled over the same points";
  EXPECT_EQ(twice.pixelColor(3, 1).blue(), 200);
  PictureCanvas blank(nullptr, PicturePtr());
  blank.resize(2, 1);
  QImage white(4, 2, QImage::Format_ARGB32);
  white.fill(Qt::white);
  EXPECT_EQ(PaintedAt(blank, 2), white) << "nothing painted";
}
