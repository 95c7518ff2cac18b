#pragma once
// The standard controls of the program's forms, made the one way every window makes
// them: named, with their settings applied, not yet placed. The dialog frame and the
// scanner frame place them by their design rectangles and anchors.

#include <QRect>
#include <QString>
#include <Qt>

#include "platform/pictures.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace Quorvant {

// A push button that is neither the default nor auto-default: Return presses nothing.
QPushButton* NewPushButton(QWidget* parent, const char* name, const QString& caption);
// A one-line label of plain black text on a transparent background, never selected or
// focused.
QLabel* NewLabel(QWidget* parent, const char* name, const QString& text, Qt::Alignment alignment = Qt::AlignLeft);
// A text field of black text on white.
QLineEdit* NewTextField(QWidget* parent, const char* name, const QString& text);
// Typed text black on white, whatever the style's colours.
void BlackOnWhite(QWidget* control);
// The box a label is placed in: the design box, or where the caption is wider (the
// design sizes were made for another font) the box widened away from the side the
// caption is aligned to, so that it is read whole and still ends (or begins) where the
// design puts it.
QRect FittedLabelRect(const QLabel* label, QRect design, Qt::Alignment alignment);
// A named picture canvas (kit/picture_canvas.h): a fixed picture, or the picture's
// accessor so that it is painted sharp at any device pixel ratio.
QLabel* NewPictureCanvas(QWidget* parent, const char* name, const PicturePtr& picture);
QLabel* NewPictureCanvas(QWidget* parent, const char* name, PictureForRatio picture);

}  // namespace Quorvant
