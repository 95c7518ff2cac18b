/*
 * Creates form controls with their shared settings and computes the box for a label whose caption
 * outgrows its design. A parent passed in owns the new control, and the object name lets it be
 * found later. FittedLabelRect reads the label's size hint, so text and font must be set before it
 * is called.
 */
#include "kit/form_controls.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "kit/picture_canvas.h"

namespace Quorvant {

QPushButton* NewPushButton(QWidget* parent, const char* name, const QString& caption) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QString::fromLatin1(name));
  // A button inside a QDialog is auto-default unless this is switched off.
  button->setAutoDefault(false);
  button->setDefault(false);
  return button;
}

QLabel* NewLabel(QWidget* parent, const char* name, const QString& text, Qt::Alignment alignment) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  // Under the default AutoText, a text such as "<b>x</b>" would be rendered as markup.
  label->setTextFormat(Qt::PlainText);
  label->setText(text);
  label->setAlignment(alignment | Qt::AlignVCenter);
  label->setWordWrap(false);
  label->setTextInteractionFlags(Qt::NoTextInteraction);
  label->setFocusPolicy(Qt::NoFocus);
  QPalette palette = label->palette();
  // A label draws its text with WindowText, not with the Text role that BlackOnWhite sets.
  palette.setColor(QPalette::WindowText, Qt::black);
  label->setPalette(palette);
  return label;
}

QLineEdit* NewTextField(QWidget* parent, const char* name, const QString& text) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(QString::fromLatin1(name));
  BlackOnWhite(field);
  field->setText(text);
  return field;
}

void BlackOnWhite(QWidget* control) {
  QPalette palette = control->palette();
  palette.setColor(QPalette::Text, Qt::black);
  palette.setColor(QPalette::Base, Qt::white);
  control->setPalette(palette);
}

QRect FittedLabelRect(const QLabel* label, QRect design, Qt::Alignment alignment) {
  const int needed = label->sizeHint().width();
  if (needed > design.width()) {
    if (alignment & Qt::AlignRight) {
      // right() is left + width - 1, hence the + 1: a box at left 10, width 50 has right 59;
      // needing 70, its left becomes -10 and its right stays 59.
      design.setLeft(design.right() + 1 - needed);
    } else {
      design.setWidth(needed);
    }
  }
  return design;
}

QLabel* NewPictureCanvas(QWidget* parent, const char* name, const PicturePtr& picture) {
  auto* canvas = new PictureCanvas(parent, picture);
  canvas->setObjectName(QString::fromLatin1(name));
  return canvas;
}

QLabel* NewPictureCanvas(QWidget* parent, const char* name, PictureForRatio picture) {
  auto* canvas = new PictureCanvas(parent, picture);
  canvas->setObjectName(QString::fromLatin1(name));
  return canvas;
}

}  // namespace Quorvant
