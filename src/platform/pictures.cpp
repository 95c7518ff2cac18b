/*
 * Loads the fixed pictures from the compiled-in resources and keeps them to be shared. The macro
 * below gives each picture one static PictureCache, built at the first call of either of its
 * accessors; building it calls PicturePath, which runs InitResources before any picture is read.
 * The cache loads the 1x and the twice-size image separately, each when first needed, and hands
 * out shared pointers to the same const image.
 */
#include "platform/pictures.h"

#include "platform/resources.h"

namespace Quorvant {

namespace {

PicturePtr Load(const QString& path, qreal devicePixelRatio) {
  QImage image(path);
  if (image.isNull()) return nullptr;
  // Set while the image can still be changed, as it is shared as const. At a ratio of 2, 64 pixels
  // paint as 32 logical ones.
  image.setDevicePixelRatio(devicePixelRatio);
  return std::make_shared<const QImage>(std::move(image));
}

}  // namespace

PictureCache::PictureCache(QString path) : mPath(std::move(path)) {
  const qsizetype dot = mPath.lastIndexOf(QLatin1Char('.'));
  const qsizetype folder = mPath.lastIndexOf(QLatin1Char('/'));
  mPathAtTwice = mPath;
  mPathAtTwice.insert(dot > folder ? dot : mPath.size(), QStringLiteral("@2x"));
}

PicturePtr PictureCache::Get() {
  if (!mPicture) mPicture = Load(mPath, 1);
  return mPicture;
}

PicturePtr PictureCache::Get(qreal devicePixelRatio) {
  // Written as a negation so that a ratio that is NaN takes the 1x picture too.
  if (!(devicePixelRatio > 1)) return Get();
  if (!mPictureAtTwice) mPictureAtTwice = Load(mPathAtTwice, 2);
  return mPictureAtTwice ? mPictureAtTwice : Get();
}

QString PicturePath(const char* fileName) {
  InitResources();
  return QStringLiteral(":/pictures/") + QLatin1String(fileName);
}

// The file name's cache function is pasted from the accessor's name, which keeps the functions
// apart in the one unnamed namespace; both overloads share its cache.
#define QUORVANT_PICTURE(accessor, file)                                \
  namespace {                                                           \
  PictureCache& accessor##Cache() {                                     \
    static PictureCache cache(PicturePath(file));                       \
    return cache;                                                       \
  }                                                                     \
  }                                                                     \
  PicturePtr accessor() { return accessor##Cache().Get(); }             \
  PicturePtr accessor(qreal devicePixelRatio) { return accessor##Cache().Get(devicePixelRatio); }

QUORVANT_PICTURE(imgHalvorskFull, "kxfull.png")
QUORVANT_PICTURE(imgHalvorskLargeFull, "kxlrgfulll.png")
QUORVANT_PICTURE(imgQuorvantLogo, "quorvantlogo.png")
QUORVANT_PICTURE(imgUpdateData, "update.png")
QUORVANT_PICTURE(imgSpotlight, "spotlight.png")
QUORVANT_PICTURE(imgVoderovIzavar, "voderovizavar.png")
QUORVANT_PICTURE(imgTrendTriggers, "trendtriggers.png")
QUORVANT_PICTURE(imgSwing, "swing.png")
QUORVANT_PICTURE(imgFeedback, "feedback.png")
QUORVANT_PICTURE(imgTLine, "ctrlTLine.png")
QUORVANT_PICTURE(imgHTLine, "ctrlHTLine.png")
QUORVANT_PICTURE(imgGRuler, "ctrlGRuler.png")
QUORVANT_PICTURE(imgNotes, "ctrlNotes.png")
QUORVANT_PICTURE(imgCrosshair, "ctrlCrosshair.png")
QUORVANT_PICTURE(imgBuyArrow, "buyarrow.png")
QUORVANT_PICTURE(imgSellArrow, "sellarrow.png")
QUORVANT_PICTURE(imgBuyArrow2, "buyarrow2.png")
QUORVANT_PICTURE(imgSellArrow2, "sellarrow2.png")
QUORVANT_PICTURE(imgBuyArrow3, "buyarrow3.png")
QUORVANT_PICTURE(imgSellArrow3, "sellarrow3.png")
QUORVANT_PICTURE(imgBuyArrow4, "buyarrow4.png")
QUORVANT_PICTURE(imgSellArrow4, "sellarrow4.png")
QUORVANT_PICTURE(imgBuyArrow5, "buyarrow5.png")
QUORVANT_PICTURE(imgSellArrow5, "sellarrow5.png")
QUORVANT_PICTURE(imgUpArrow, "uparrow.png")
QUORVANT_PICTURE(imgDownArrow, "downarrow.png")
QUORVANT_PICTURE(imgColorWheel, "colorwheel.png")
QUORVANT_PICTURE(imgDataWarning, "datawarning.png")

#undef QUORVANT_PICTURE

}  // namespace Quorvant
