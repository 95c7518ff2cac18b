#include "platform/pictures.h"

#include "platform/resources.h"

namespace Quorvant {

PicturePtr PictureCache::Get() {
  if (!mPicture) {
    QImage image(mPath);
    if (!image.isNull()) mPicture = std::make_shared<const QImage>(std::move(image));
  }
  return mPicture;
}

QString PicturePath(const char* fileName) {
  InitResources();
  return QStringLiteral(":/pictures/") + QLatin1String(fileName);
}

#define QUORVANT_PICTURE(accessor, file)              \
  PicturePtr accessor() {                             \
    static PictureCache cache(PicturePath(file));     \
    return cache.Get();                               \
  }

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
