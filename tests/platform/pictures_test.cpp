#include "platform/pictures.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace Quorvant;

TEST(Pictures, EveryPictureLoadsOnceAndFitsItsPlace) {
  struct Case {
    const char* name;
    PicturePtr (*accessor)();
    int maxWidth, maxHeight;
  } cases[] = {
      {"kxfull", imgHalvorskFull, 400, 60},        {"kxlrgfulll", imgHalvorskLargeFull, 189, 32},
      {"quorvantlogo", imgQuorvantLogo, 123, 32},  {"update", imgUpdateData, 50, 60},
      {"spotlight", imgSpotlight, 50, 60},         {"voderovizavar", imgVoderovIzavar, 50, 60},
      {"trendtriggers", imgTrendTriggers, 50, 60}, {"swing", imgSwing, 50, 60},
      {"feedback", imgFeedback, 50, 60},           {"ctrlTLine", imgTLine, 40, 40},
      {"ctrlHTLine", imgHTLine, 40, 40},           {"ctrlGRuler", imgGRuler, 40, 40},
      {"ctrlNotes", imgNotes, 40, 40},             {"ctrlCrosshair", imgCrosshair, 40, 40},
      {"buyarrow", imgBuyArrow, 16, 16},           {"sellarrow", imgSellArrow, 16, 16},
      {"buyarrow2", imgBuyArrow2, 16, 16},         {"sellarrow2", imgSellArrow2, 16, 16},
      {"buyarrow3", imgBuyArrow3, 16, 16},         {"sellarrow3", imgSellArrow3, 16, 16},
      {"buyarrow4", imgBuyArrow4, 16, 16},         {"sellarrow4", imgSellArrow4, 16, 16},
      {"buyarrow5", imgBuyArrow5, 16, 16},         {"sellarrow5", imgSellArrow5, 16, 16},
      {"uparrow", imgUpArrow, 16, 16},             {"downarrow", imgDownArrow, 16, 16},
      {"colorwheel", imgColorWheel, 160, 160},     {"datawarning", imgDataWarning, 40, 40},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PicturePtr first = c.accessor();
    ASSERT_TRUE(first);
    EXPECT_EQ(first, c.accessor()) << "the same instance every time";
    EXPECT_LE(first->width(), c.maxWidth);
    EXPECT_LE(first->height(), c.maxHeight);
  }
  EXPECT_EQ(imgTLine()->size(), QSize(40, 40));
  EXPECT_EQ(imgColorWheel()->size(), QSize(160, 160));
}

TEST(Pictures, ColourWheelPicksColoursInsideOnly) {
  const QImage& wheel = *imgColorWheel();
  for (QPoint corner : {QPoint(0, 0), QPoint(159, 0), QPoint(0, 159), QPoint(159, 159)})
    EXPECT_LT(qAlpha(wheel.pixel(corner)), 255);
  int opaque = 0;
  for (int y = 0; y < 160; y += 4)
    for (int x = 0; x < 160; x += 4) {
      const QRgb p = wheel.pixel(x, y);
      if (qAlpha(p) != 255) continue;
      ++opaque;
      EXPECT_FALSE(qRed(p) == 0 && qGreen(p) == 0 && qBlue(p) == 0) << x << "," << y;
    }
  EXPECT_GT(opaque, 1000);
  const QColor right = wheel.pixelColor(155, 80);
  const QColor left = wheel.pixelColor(4, 80);
  EXPECT_NE(right.hue() / 30, left.hue() / 30) << "hue changes around the wheel";
}

TEST(Pictures, MissingFileIsTriedAgain) {
  QTemporaryDir dir;
  const QString path = dir.filePath("later.png");
  PictureCache cache(path);
  EXPECT_FALSE(cache.Get());
  QImage image(3, 3, QImage::Format_ARGB32);
  image.fill(Qt::red);
  ASSERT_TRUE(image.save(path));
  PicturePtr loaded = cache.Get();
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded, cache.Get());
}
