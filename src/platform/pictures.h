#pragma once
// The program's fixed pictures, compiled in from resources/pictures. Each picture is there
// twice: "name.png" and "name@2x.png", drawn at twice the size. Each accessor loads its
// file on first use and hands out the same picture ever after; a picture that cannot be
// loaded gives nullptr and is tried again at the next call.
//
// imgX() is the 1x picture: its size is the one layouts use, and its pixels the ones read.
// imgX(devicePixelRatio) is the picture to paint on a surface of that ratio: the 1x one at
// 1 or below; above it the one drawn at twice the size, its device pixel ratio set to 2 so
// that it paints at the 1x size in logical pixels (the 1x one where that file is missing).
// The two share a name, so an accessor's address needs its type from where it goes
// (`PicturePtr (*)()` or PictureForRatio): a choice between two is written as two calls.

#include <QImage>
#include <QString>
#include <memory>

namespace Quorvant {

using PicturePtr = std::shared_ptr<const QImage>;

// A picture's accessor for a device pixel ratio, such as imgQuorvantLogo.
using PictureForRatio = PicturePtr (*)(qreal devicePixelRatio);

// One cached picture, loaded from a path on first successful use, and its twice-size
// companion from the same path with "@2x" before the extension.
class PictureCache {
 public:
  explicit PictureCache(QString path);
  PicturePtr Get();
  PicturePtr Get(qreal devicePixelRatio);

 private:
  QString mPath;
  QString mPathAtTwice;
  PicturePtr mPicture;
  PicturePtr mPictureAtTwice;
};

// The resource path of a picture file, e.g. ":/pictures/buyarrow.png".
QString PicturePath(const char* fileName);

PicturePtr imgHalvorskFull();
PicturePtr imgHalvorskFull(qreal devicePixelRatio);
PicturePtr imgHalvorskLargeFull();
PicturePtr imgHalvorskLargeFull(qreal devicePixelRatio);
PicturePtr imgQuorvantLogo();
PicturePtr imgQuorvantLogo(qreal devicePixelRatio);
PicturePtr imgUpdateData();
PicturePtr imgUpdateData(qreal devicePixelRatio);
PicturePtr imgSpotlight();
PicturePtr imgSpotlight(qreal devicePixelRatio);
PicturePtr imgVoderovIzavar();
PicturePtr imgVoderovIzavar(qreal devicePixelRatio);
PicturePtr imgTrendTriggers();
PicturePtr imgTrendTriggers(qreal devicePixelRatio);
PicturePtr imgSwing();
PicturePtr imgSwing(qreal devicePixelRatio);
PicturePtr imgFeedback();
PicturePtr imgFeedback(qreal devicePixelRatio);
PicturePtr imgTLine();
PicturePtr imgTLine(qreal devicePixelRatio);
PicturePtr imgHTLine();
PicturePtr imgHTLine(qreal devicePixelRatio);
PicturePtr imgGRuler();
PicturePtr imgGRuler(qreal devicePixelRatio);
PicturePtr imgNotes();
PicturePtr imgNotes(qreal devicePixelRatio);
PicturePtr imgCrosshair();
PicturePtr imgCrosshair(qreal devicePixelRatio);
PicturePtr imgBuyArrow();
PicturePtr imgBuyArrow(qreal devicePixelRatio);
PicturePtr imgSellArrow();
PicturePtr imgSellArrow(qreal devicePixelRatio);
PicturePtr imgBuyArrow2();
PicturePtr imgBuyArrow2(qreal devicePixelRatio);
PicturePtr imgSellArrow2();
PicturePtr imgSellArrow2(qreal devicePixelRatio);
PicturePtr imgBuyArrow3();
PicturePtr imgBuyArrow3(qreal devicePixelRatio);
PicturePtr imgSellArrow3();
PicturePtr imgSellArrow3(qreal devicePixelRatio);
PicturePtr imgBuyArrow4();
PicturePtr imgBuyArrow4(qreal devicePixelRatio);
PicturePtr imgSellArrow4();
PicturePtr imgSellArrow4(qreal devicePixelRatio);
PicturePtr imgBuyArrow5();
PicturePtr imgBuyArrow5(qreal devicePixelRatio);
PicturePtr imgSellArrow5();
PicturePtr imgSellArrow5(qreal devicePixelRatio);
PicturePtr imgUpArrow();
PicturePtr imgUpArrow(qreal devicePixelRatio);
PicturePtr imgDownArrow();
PicturePtr imgDownArrow(qreal devicePixelRatio);
PicturePtr imgColorWheel();
PicturePtr imgColorWheel(qreal devicePixelRatio);
PicturePtr imgDataWarning();
PicturePtr imgDataWarning(qreal devicePixelRatio);

}  // namespace Quorvant
