#pragma once
// The program's fixed pictures, compiled in from resources/pictures. Each accessor loads
// its file on first use and hands out the same picture ever after; a picture that cannot
// be loaded gives nullptr and is tried again at the next call.

#include <QImage>
#include <QString>
#include <memory>

namespace Quorvant {

using PicturePtr = std::shared_ptr<const QImage>;

// One cached picture, loaded from a path on first successful use.
class PictureCache {
 public:
  explicit PictureCache(QString path) : mPath(std::move(path)) {}
  PicturePtr Get();

 private:
  QString mPath;
  PicturePtr mPicture;
};

// The resource path of a picture file, e.g. ":/pictures/buyarrow.png".
QString PicturePath(const char* fileName);

PicturePtr imgHalvorskFull();
PicturePtr imgHalvorskLargeFull();
PicturePtr imgQuorvantLogo();
PicturePtr imgUpdateData();
PicturePtr imgSpotlight();
PicturePtr imgVoderovIzavar();
PicturePtr imgTrendTriggers();
PicturePtr imgSwing();
PicturePtr imgFeedback();
PicturePtr imgTLine();
PicturePtr imgHTLine();
PicturePtr imgGRuler();
PicturePtr imgNotes();
PicturePtr imgCrosshair();
PicturePtr imgBuyArrow();
PicturePtr imgSellArrow();
PicturePtr imgBuyArrow2();
PicturePtr imgSellArrow2();
PicturePtr imgBuyArrow3();
PicturePtr imgSellArrow3();
PicturePtr imgBuyArrow4();
PicturePtr imgSellArrow4();
PicturePtr imgBuyArrow5();
PicturePtr imgSellArrow5();
PicturePtr imgUpArrow();
PicturePtr imgDownArrow();
PicturePtr imgColorWheel();
PicturePtr imgDataWarning();

}  // namespace Quorvant
