/*
 * Lets the user choose a colour by pressing on a wheel picture or by moving red, green and blue
 * sliders. Both routes meet in mSelectedColor: a wheel press sets it and moves the sliders to
 * match, while a slider change rebuilds it from all three sliders. Either way ColorChanged
 * follows, but a colour set through SetSelectedColor is not announced.
 */
#include "chart/dialogs/color_picker.h"

#include <QLabel>
#include <QMouseEvent>
#include <QSlider>

#include "kit/anchors.h"
#include "kit/picture_canvas.h"

namespace Quorvant {
namespace {

// The wheel canvas: shows the wheel at its 1x size from its top-left corner, sharp at any
// device pixel ratio, and hands each press, in the 1x picture's pixels, to the picker.
class WheelCanvas : public PictureCanvas {
 public:
  // A template so that one constructor can pass either a fixed picture or a picture-per-ratio
  // function on to the base class.
  template <typename Picture>
  WheelCanvas(ColorPicker* picker, Picture picture) : PictureCanvas(picker, picture), mPicker(picker) {}

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    const QPoint at = event->position().toPoint();
    mPicker->canColorWheel_MouseDown(this, at.x(), at.y());
    // Not claimed: the canvas follows neither the drag nor the release.
    event->ignore();
  }

 private:
  ColorPicker* mPicker;
};

QLabel* NewLabel(QWidget* parent, const char* name, const QString& text) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setTextFormat(Qt::PlainText);
  label->setText(text);
  label->setAutoFillBackground(true);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, Qt::black);
  label->setPalette(palette);
  return label;
}

QSlider* NewSlider(QWidget* parent, const char* name) {
  auto* slider = new QSlider(Qt::Horizontal, parent);
  slider->setObjectName(QString::fromLatin1(name));
  // The range of one 8-bit colour channel, so slider values go into QColor unscaled.
  slider->setRange(0, 255);
  slider->setSingleStep(1);
  slider->setPageStep(20);
  slider->setValue(0);
  // A dragged thumb reports once, when it is let go.
  slider->setTracking(false);
  slider->setTickPosition(QSlider::NoTicks);
  slider->setFocusPolicy(Qt::StrongFocus);
  return slider;
}

}  // namespace

// Presses are looked up in the picture for ratio 1, whatever ratio the canvas draws at. An empty
// function leaves mWheel null, and presses then choose nothing.
ColorPicker::ColorPicker(QWidget* parent, PictureForRatio wheel)
    : QWidget(parent), mWheel(wheel ? wheel(1) : nullptr), mWheelForRatio(wheel) {
  CreateControls();
  Layout();
}

ColorPicker::ColorPicker(QWidget* parent, PicturePtr wheel) : QWidget(parent), mWheel(std::move(wheel)) {
  CreateControls();
  Layout();
}

void ColorPicker::Layout() {
  setFixedSize(kWidth, kHeight);
  setFocusPolicy(Qt::NoFocus);
  setAutoFillBackground(false);
}

void ColorPicker::CreateControls() { _CreateControls0(); }

void ColorPicker::_CreateControls0() {
  // Children lie by the left and top edges; each is set up before its handler is connected.
  auto* anchors = new Anchors(this, QSize(kWidth, kHeight));
  const int edges = Anchors::Left | Anchors::Top;

  if (mWheelForRatio)
    mCanColorWheel = new WheelCanvas(this, mWheelForRatio);
  else
    mCanColorWheel = new WheelCanvas(this, mWheel);
  mCanColorWheel->setObjectName(QStringLiteral("canColorWheel"));
  anchors->Add(mCanColorWheel, QRect(0, 0, 160, 160), edges);

  mLblRed = NewLabel(this, "lblRed", QStringLiteral("Red"));
  anchors->Add(mLblRed, QRect(172, 36, 43, 20), edges);
  mSlideRed = NewSlider(this, "slideRed");
  anchors->Add(mSlideRed, QRect(227, 36, 100, 24), edges);
  connect(mSlideRed, &QSlider::valueChanged, this, [this] { slideRed_ValueChanged(mSlideRed); });

  mLblGreen = NewLabel(this, "lblGreen", QStringLiteral("Green"));
  anchors->Add(mLblGreen, QRect(172, 68, 43, 20), edges);
  mSlideGreen = NewSlider(this, "slideGreen");
  anchors->Add(mSlideGreen, QRect(227, 68, 100, 24), edges);
  connect(mSlideGreen, &QSlider::valueChanged, this, [this] { slideGreen_ValueChanged(mSlideGreen); });

  mLblBlue = NewLabel(this, "lblBlue", QStringLiteral("Blue"));
  anchors->Add(mLblBlue, QRect(172, 100, 43, 20), edges);
  mSlideBlue = NewSlider(this, "slideBlue");
  anchors->Add(mSlideBlue, QRect(227, 100, 100, 24), edges);
  connect(mSlideBlue, &QSlider::valueChanged, this, [this] { slideBlue_ValueChanged(mSlideBlue); });
}

void ColorPicker::SetSelectedColor(const QColor& color) {
  // Stored as given, alpha included; the sliders show only the three colour channels.
  mSelectedColor = color;
  UpdateSliders();
}

bool ColorPicker::canColorWheel_MouseDown(QWidget*, int64_t x, int64_t y) {
  // The canvas is laid out at 160 by 160 whatever the picture's size, so a press may lie outside
  // the picture.
  if (!mWheel || x < 0 || y < 0 || x >= mWheel->width() || y >= mWheel->height()) return false;
  const QColor pixel = mWheel->pixelColor(static_cast<int>(x), static_cast<int>(y));
  // Only a fully opaque pixel that is not pure black is taken.
  if (pixel.alpha() != 255 || (pixel.rgb() & 0xFFFFFFu) == 0) return false;
  mSelectedColor = QColor(pixel.red(), pixel.green(), pixel.blue());
  // Done before the signal, so that a handler reading the picker finds sliders and colour in
  // agreement.
  UpdateSliders();
  emit ColorChanged(this, mSelectedColor);
  return false;
}

void ColorPicker::slideRed_ValueChanged(QSlider*) { SliderChanged(); }
void ColorPicker::slideGreen_ValueChanged(QSlider*) { SliderChanged(); }
void ColorPicker::slideBlue_ValueChanged(QSlider*) { SliderChanged(); }

void ColorPicker::SliderChanged() {
  // Changes made by UpdateSliders must not come back as user input.
  if (updatingSliders) return;
  UpdateColor();
  emit ColorChanged(this, mSelectedColor);
}

// Built from three channels, the colour is opaque: an alpha set earlier is lost at the first
// slider change.
void ColorPicker::UpdateColor() { mSelectedColor = QColor(mSlideRed->value(), mSlideGreen->value(), mSlideBlue->value()); }

void ColorPicker::UpdateSliders() {
  // Each setValue that changes a slider calls SliderChanged at once. Going from black to (200,
  // 100, 50) without the flag, the red step would rebuild mSelectedColor as (200, 0, 0), and green
  // and blue would then be set from those zeros.
  updatingSliders = true;
  mSlideRed->setValue(mSelectedColor.red());
  mSlideGreen->setValue(mSelectedColor.green());
  mSlideBlue->setValue(mSelectedColor.blue());
  updatingSliders = false;
}

}  // namespace Quorvant
