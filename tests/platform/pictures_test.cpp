/*
 * Tests the program's pictures and the cache they are read through. One table of pictures drives
 * two tests: the first asks for each picture twice and measures it, the second compares it with
 * its version at double size, both by file and pixel by pixel. The colour wheel has a test of its
 * own that samples its pixels. The last two tests build a cache on a temporary folder and write
 * the files between calls, so there the order of asking and saving is what is being tested.
 */
#include "platform/pictures.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace Quorvant;

namespace {

// Each picture: its file's stem, its accessors, and the largest size its places take.
struct Case {
  const char* name;
  PicturePtr (*accessor)();
  // The table gives the same function name for this field and for accessor: the type of each field
  // selects the overload, without or with a ratio.
  PictureForRatio forRatio;
  // In pixels of the 1x picture; the double-size one is held to these limits only through being
  // exactly twice as large.
  int maxWidth, maxHeight;
};
const Case kCases[] = {
    {"kxfull", imgHalvorskFull, imgHalvorskFull, 400, 60},
    {"kxlrgfulll", imgHalvorskLargeFull, imgHalvorskLargeFull, 189, 32},
    {"quorvantlogo", imgQuorvantLogo, imgQuorvantLogo, 123, 32},
    {"update", imgUpdateData, imgUpdateData, 50, 60},
    {"spotlight", imgSpotlight, imgSpotlight, 50, 60},
    {"voderovizavar", imgVoderovIzavar, imgVoderovIzavar, 50, 60},
    {"trendtriggers", imgTrendTriggers, imgTrendTriggers, 50, 60},
    {"swing", imgSwing, imgSwing, 50, 60},
    {"feedback", imgFeedback, imgFeedback, 50, 60},
    {"ctrlTLine", imgTLine, imgTLine, 40, 40},
    {"ctrlHTLine", imgHTLine, imgHTLine, 40, 40},
    {"ctrlGRuler", imgGRuler, imgGRuler, 40, 40},
    {"ctrlNotes", imgNotes, imgNotes, 40, 40},
    {"ctrlCrosshair", imgCrosshair, imgCrosshair, 40, 40},
    {"buyarrow", imgBuyArrow, imgBuyArrow, 16, 16},
    {"sellarrow", imgSellArrow, imgSellArrow, 16, 16},
    {"buyarrow2", imgBuyArrow2, imgBuyArrow2, 16, 16},
    {"sellarrow2", imgSellArrow2, imgSellArrow2, 16, 16},
    {"buyarrow3", imgBuyArrow3, imgBuyArrow3, 16, 16},
    {"sellarrow3", imgSellArrow3, imgSellArrow3, 16, 16},
    {"buyarrow4", imgBuyArrow4, imgBuyArrow4, 16, 16},
    {"sellarrow4", imgSellArrow4, imgSellArrow4, 16, 16},
    {"buyarrow5", imgBuyArrow5, imgBuyArrow5, 16, 16},
    {"sellarrow5", imgSellArrow5, imgSellArrow5, 16, 16},
    {"uparrow", imgUpArrow, imgUpArrow, 16, 16},
    {"downarrow", imgDownArrow, imgDownArrow, 16, 16},
    {"colorwheel", imgColorWheel, imgColorWheel, 160, 160},
    {"datawarning", imgDataWarning, imgDataWarning, 40, 40},
};

}  // namespace

TEST(Pictures, EveryPictureLoadsOnceAndFitsItsPlace) {
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    PicturePtr first = c.accessor();
    // An assertion here ends the whole test, as the lines below dereference the picture; the trace
    // names the table row.
    ASSERT_TRUE(first);
    EXPECT_EQ(first, c.accessor()) << "the same instance every time";
    EXPECT_LE(first->width(), c.maxWidth);
    EXPECT_LE(first->height(), c.maxHeight);
  }
  EXPECT_EQ(imgTLine()->size(), QSize(40, 40));
  EXPECT_EQ(imgColorWheel()->size(), QSize(160, 160));
}

namespace {

// The 1x picture's pixel against the mean of the 2 x 2 pixels drawn over it at twice
// the size, premultiplied, channel by channel: their largest difference.
int Difference(QRgb one, const QImage& atTwice, int x, int y) {
  int largest = 0;
  for (int channel = 0; channel < 4; ++channel) {
    // Premultiplying takes colour out of transparent pixels, so a colour hidden under alpha 0
    // counts as 0 and makes no difference.
    const auto part = [channel](QRgb p) {
      p = qPremultiply(p);
      return channel == 0 ? qAlpha(p) : channel == 1 ? qRed(p) : channel == 2 ? qGreen(p) : qBlue(p);
    };
    int sum = 0;
    for (int dy = 0; dy < 2; ++dy)
      for (int dx = 0; dx < 2; ++dx) sum += part(atTwice.pixel(2 * x + dx, 2 * y + dy));
    // The mean is a whole number, rounded down: parts 10, 10, 10 and 13 sum to 43 and give 10,
    // which differs by 2 from a 1x part of 12.
    largest = std::max(largest, std::abs(sum / 4 - part(one)));
  }
  return largest;
}

}  // namespace

TEST(Pictures, EachPictureIsDrawnAgainAtTwiceItsSize) {
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const PicturePtr one = c.accessor();
    const PicturePtr atTwice = c.forRatio(2);
    ASSERT_TRUE(one);
    ASSERT_TRUE(atTwice);
    const QByteArray file = QByteArray(c.name) + "@2x.png";
    // Read straight from its file, past the accessors, so that a 1x picture merely scaled up could
    // not pass for the stored one.
    const QImage stored(PicturePath(file.constData()));
    ASSERT_FALSE(stored.isNull()) << file.constData() << " is among the resources";
    EXPECT_EQ(atTwice->convertToFormat(QImage::Format_ARGB32), stored.convertToFormat(QImage::Format_ARGB32));

    // The loops below read the large picture at 2 * x + 1 and 2 * y + 1, which lie inside it only
    // at this exact size.
    EXPECT_EQ(atTwice->size(), one->size() * 2);
    EXPECT_EQ(atTwice->devicePixelRatio(), 2.0);
    EXPECT_EQ(atTwice->deviceIndependentSize(), QSizeF(one->size())) << "it paints at the 1x size";
    EXPECT_EQ(one->devicePixelRatio(), 1.0);
    struct Ratio {
      qreal ratio;
      PicturePtr expected;
    } ratios[] = {{0, one}, {0.75, one}, {1, one}, {1.25, atTwice}, {1.5, atTwice}, {2, atTwice}, {3, atTwice}};
    for (const Ratio& r : ratios) EXPECT_EQ(c.forRatio(r.ratio), r.expected) << "at ratio " << r.ratio;

    // The same drawing, with its own detail: on the whole close to the 1x picture, and
    // not the 1x pixels doubled. Thin strokes and text land a little apart at the two
    // sizes (a mean of at most 13 here); another picture is off by about 100.
    const QImage large = atTwice->convertToFormat(QImage::Format_ARGB32);
    const QImage small = one->convertToFormat(QImage::Format_ARGB32);
    int64_t total = 0;
    int detailed = 0;
    for (int y = 0; y < small.height(); ++y)
      for (int x = 0; x < small.width(); ++x) {
        total += Difference(small.pixel(x, y), large, x, y);
        const QRgb corner = large.pixel(2 * x, 2 * y);
        // A block counts once if any of its other three pixels differs from its top left one;
        // doubled 1x pixels would count none.
        if (large.pixel(2 * x + 1, 2 * y) != corner || large.pixel(2 * x, 2 * y + 1) != corner ||
            large.pixel(2 * x + 1, 2 * y + 1) != corner)
          ++detailed;
      }
    const double mean = static_cast<double>(total) / (small.width() * small.height());
    EXPECT_LT(mean, 20.0);
    // More than a twentieth of the blocks: for a 40 x 40 picture, over 80 of 1600.
    EXPECT_GT(detailed, small.width() * small.height() / 20);
  }
}

TEST(Pictures, ColourWheelPicksColoursInsideOnly) {
  const QImage& wheel = *imgColorWheel();
  // Corners need not be fully transparent, only short of opaque, which is how the loop below tells
  // the wheel from its surroundings.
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
  // Steps of 4 give 40 x 40 = 1600 samples; a disc filling the square would cover about 1256 of
  // them.
  EXPECT_GT(opaque, 1000);
  const QColor right = wheel.pixelColor(155, 80);
  const QColor left = wheel.pixelColor(4, 80);
  // Dividing by 30 sorts hues into twelve sectors, so small shifts within one sector do not count
  // as a change.
  EXPECT_NE(right.hue() / 30, left.hue() / 30) << "hue changes around the wheel";
}

TEST(Pictures, MissingFileIsTriedAgain) {
  QTemporaryDir dir;
  const QString path = dir.filePath("later.png");
  PictureCache cache(path);
  // Asked before the file exists: a cache that remembered this failure would still return nothing
  // after the save below.
  EXPECT_FALSE(cache.Get());
  QImage image(3, 3, QImage::Format_ARGB32);
  image.fill(Qt::red);
  ASSERT_TRUE(image.save(path));
  PicturePtr loaded = cache.Get();
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded, cache.Get());
}

TEST(Pictures, WithoutItsTwiceSizeFileAPictureIsThe1xOneAtEveryRatioUntilThatFileComes) {
  QTemporaryDir dir;
  QImage image(3, 2, QImage::Format_ARGB32);
  image.fill(Qt::red);
  ASSERT_TRUE(image.save(dir.filePath("logo.png")));
  PictureCache cache(dir.filePath("logo.png"));
  const PicturePtr one = cache.Get();
  ASSERT_TRUE(one);
  // The fallback must not be kept as the double-size picture, or the file saved next would never
  // be picked up.
  EXPECT_EQ(cache.Get(2), one);
  // Another colour and twice 3 x 2, so the size check below tells which of the two files was read.
  QImage large(6, 4, QImage::Format_ARGB32);
  large.fill(Qt::blue);
  ASSERT_TRUE(large.save(dir.filePath("logo@2x.png")));
  const PicturePtr atTwice = cache.Get(2);
  ASSERT_TRUE(atTwice);
  EXPECT_EQ(atTwice->size(), QSize(6, 4));
  EXPECT_EQ(atTwice->devicePixelRatio(), 2.0);
  EXPECT_EQ(cache.Get(2), atTwice);
  // Loading the large picture leaves the 1x instance in place.
  EXPECT_EQ(cache.Get(1), one);
}
