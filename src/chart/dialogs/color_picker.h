#pragma once
// The colour picker that the chart's dialogs embed: a 338 x 160 control with the colour
// wheel (a 160 x 160 canvas showing the wheel picture at its 1x size, sharp at any device
// pixel ratio) and sliders for red,
// green and blue. It owns the chosen colour (SelectedColor); the sliders mirror it. A
// press on an opaque, not pure black pixel of the wheel, or a slider change by the user,
// sets the colour and raises ColorChanged once; a host writing SelectedColor raises
// nothing. The sliders report when a dragged thumb is let go, not while it moves.

#include <QColor>
#include <QWidget>
#include <cstdint>

#include "platform/pictures.h"

class QLabel;
class QSlider;

namespace Quorvant {

class ColorPicker : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 338;
  static constexpr int kHeight = 160;

  // wheel: the picture shown, painted for the device pixel ratio, whose 1x picture presses
  // read; the program's colour wheel unless a test gives its own, or a fixed picture.
  explicit ColorPicker(QWidget* parent = nullptr, PictureForRatio wheel = imgColorWheel);
  ColorPicker(QWidget* parent, PicturePtr wheel);

  // Reading gives the colour last written or picked, transparency included. Writing
  // stores the colour as given and moves the sliders to its parts; it raises nothing.
  QColor SelectedColor() const { return mSelectedColor; }
  void SetSelectedColor(const QColor& color);

  // True while UpdateSliders moves the sliders: their changes are then no user's.
  bool updatingSliders = false;

  QWidget* canColorWheel() const { return mCanColorWheel; }
  QLabel* lblRed() const { return mLblRed; }
  QSlider* slideRed() const { return mSlideRed; }
  QLabel* lblGreen() const { return mLblGreen; }
  QSlider* slideGreen() const { return mSlideGreen; }
  QLabel* lblBlue() const { return mLblBlue; }
  QSlider* slideBlue() const { return mSlideBlue; }

  // x and y in logical pixels from the wheel's top-left corner, which are the 1x
  // picture's pixels at every device pixel ratio. Never claims the press.
  bool canColorWheel_MouseDown(QWidget* canvas, int64_t x, int64_t y);
  void slideRed_ValueChanged(QSlider* slider);
  void slideGreen_ValueChanged(QSlider* slider);
  void slideBlue_ValueChanged(QSlider* slider);
  // The colour of the three sliders, opaque.
  void UpdateColor();
  // The sliders to the colour's red, green and blue, under updatingSliders.
  void UpdateSliders();

 signals:
  void ColorChanged(Quorvant::ColorPicker* picker, const QColor& color);

 private:
  void Layout();
  void CreateControls();
  void _CreateControls0();
  void SliderChanged();

  QColor mSelectedColor = QColor(0, 0, 0);
  PicturePtr mWheel;
  PictureForRatio mWheelForRatio = nullptr;
  QWidget* mCanColorWheel = nullptr;
  QLabel* mLblRed = nullptr;
  QSlider* mSlideRed = nullptr;
  QLabel* mLblGreen = nullptr;
  QSlider* mSlideGreen = nullptr;
  QLabel* mLblBlue = nullptr;
  QSlider* mSlideBlue = nullptr;
};

}  // namespace Quorvant
