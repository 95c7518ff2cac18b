#pragma once
// What the Line Properties and Note Properties dialogs share: a fixed 378 x 320 form with
// the confirm button at the bottom right, a colour row (label and swatch) and the colour
// picker below it, editing one drawing item of the chart that opened the dialog. The
// picker starts at black whatever the item's colour; only the swatch shows the item's
// colour until the user picks one. Nothing reaches the item, the files or the settings
// before the confirm button; the close box only closes.

#include <QColor>
#include <QPointer>

#include "kit/dialog_frame.h"

class QLabel;
class QPushButton;
class QuorvantChart;

namespace Quorvant {

class ColorPicker;
class ColorSwatch;

class DrawingPropertiesDialog : public DialogFrame {
  Q_OBJECT

 public:
  QPushButton* cmdAdd() const { return mCmdAdd; }
  QLabel* lblColor() const { return mLblColor; }
  ColorSwatch* canColor() const { return mCanColor; }
  Quorvant::ColorPicker* ColorPicker1() const { return mColorPicker1; }

  virtual void cmdAdd_Action(QPushButton* button) = 0;
  // The picked colour becomes the chosen one and the swatch shows it.
  void ColorPicker1_ColorChanged(Quorvant::ColorPicker* picker, const QColor& color);

  // The opaque colour of a colour text; black for a text that is not six hexadecimal digits.
  static QColor ColorOfText(const QString& text);

 protected:
  DrawingPropertiesDialog(QuorvantChart* chart, const QString& title);

  // Builders, called in the form's order.
  void AddConfirmButton();
  // The "Color" label, labelWidth wide at the left margin, and the swatch at swatchLeft.
  void AddColorRow(int labelWidth, int swatchLeft);
  void AddColorPicker();

  // The colour the swatch shows and the confirm button writes.
  QColor ChosenColor() const { return mChosenColor; }
  void SetChosenColor(const QColor& color);
  // Its colour text: six upper-case hexadecimal digits.
  QString ChosenColorText() const;
  // The loaded item's captions: the confirm button reads "Update".
  void ShowUpdateCaption();

  // The chart whose lists the confirm button saves; null once the chart is gone.
  QuorvantChart* Chart() const { return mChart; }

 private:
  QPointer<QuorvantChart> mChart;
  QColor mChosenColor = QColor(0, 0, 0);
  QPushButton* mCmdAdd = nullptr;
  QLabel* mLblColor = nullptr;
  ColorSwatch* mCanColor = nullptr;
  Quorvant::ColorPicker* mColorPicker1 = nullptr;
};

}  // namespace Quorvant
