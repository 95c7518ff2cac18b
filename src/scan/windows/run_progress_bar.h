#pragma once
// The progress bar of a scanner run. A run sets its value for every security and lets it
// be drawn at most once a frame, and each drawing asks for the whole bar: under the Fusion
// style that costs about a millisecond, most of it handing the bar's long antialiased
// lines to the paint engine's worker threads. As the value changes, though, the Fusion bar
// changes only around the end of its fill. So before each frame the run calls KeepDrawing:
// the bar keeps its drawing (its own background and the style's bar, drawn at its place in
// the window) in an image and draws again only the columns between the old and the new
// end of the fill; the frame's paint then copies the image, the same pixels that a whole
// drawing gives. The bar is drawn whole as usual wherever that cannot hold: another style,
// a vertical, inverted, right-to-left or busy bar, a visible text, a background that is not
// one plain colour, another widget under it, a fractional pixel ratio, and any paint for a
// value or look not kept.
//
// Between two frames the bar takes its values with its updates held off, and each value
// only asks the style whether the look changed; while its text is hidden, too, the style
// option for that question goes without the text (the base makes it with the locale at
// every value, half the cost of a value). Every drawing has the whole option.

#include <QImage>
#include <QPalette>
#include <QProgressBar>
#include <QRect>

namespace Quorvant {

class RunProgressBar : public QProgressBar {
  Q_OBJECT

 public:
  explicit RunProgressBar(QWidget* parent = nullptr);

  // Brings the kept drawing to the bar's value: the changed columns only while nothing else
  // about the bar changed since the last call, else the whole bar. Returns whether the
  // next paint copies the kept drawing.
  bool KeepDrawing();
  // How many times the bar was drawn whole into the kept image.
  int WholeDrawings() const { return mWholeDrawings; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  // The base's option; without the text while the bar's updates are held off and its text
  // is hidden.
  void initStyleOption(QStyleOptionProgressBar* option) const override;

 private:
  // What the kept drawing depends on besides the value.
  struct Look {
    QPoint at;  // in the window
    QRect rect;
    qreal pixelRatio = 0;
    int state = 0;
    QPalette palette;
    int minimum = 0;
    int maximum = 0;
    const void* style = nullptr;
    bool operator==(const Look& other) const;
  };
  Look CurrentLook() const;
  // Whether a drawing of some columns matches a whole drawing here.
  bool Keepable() const;
  // The x of the end of the fill at a value.
  int FillEnd(int value) const;
  void Draw(const QRect& columns);

  QImage mKept;
  Look mKeptLook;
  int mKeptValue = 0;
  bool mKeptValid = false;
  bool mDrawingKept = false;
  int mWholeDrawings = 0;
};

}  // namespace Quorvant
