#include "app/dialog_frame.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "app/color_swatch.h"
#include "app/form_controls.h"
#include "platform/number_format.h"

namespace Quorvant {

DialogFrame::DialogFrame(QWidget* parent, const QString& title, QSize contentSize, Sizing sizing)
    : QDialog(parent), mContentSize(contentSize) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setWindowTitle(title);
  if (sizing == Sizing::Fixed) {
    setFixedSize(contentSize);
  } else {
    resize(contentSize);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
  }
  mAnchors = new Anchors(this, contentSize);
}

void DialogFrame::done(int result) {
  if (!mClosed) {
    mClosed = true;
    Event_Close();
  }
  QDialog::done(result);
}

double DialogFrame::FieldNumber(const QLineEdit* field) { return Platform::ParseNumber(field->text()); }

bool DialogFrame::IsDialogKey(const QKeyEvent* event) {
  const int key = event->key();
  return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape ||
         event->matches(QKeySequence::Cancel);
}

void DialogFrame::keyPressEvent(QKeyEvent* event) {
  if (IsDialogKey(event)) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void DialogFrame::Place(QWidget* control, const char* name, QRect design, int edges) {
  control->setObjectName(QString::fromLatin1(name));
  mAnchors->Add(control, design, edges);
}

QPushButton* DialogFrame::AddButton(const char* name, const QString& caption, QRect design, int edges) {
  QPushButton* button = NewPushButton(this, name, caption);
  Place(button, name, design, edges);
  return button;
}

QLabel* DialogFrame::AddLabel(const char* name, const QString& text, QRect design, Qt::Alignment alignment,
                              int edges) {
  QLabel* label = NewLabel(this, name, text, alignment);
  Place(label, name, design, edges);
  return label;
}

QLineEdit* DialogFrame::AddTextField(const char* name, const QString& text, QRect design, int edges) {
  QLineEdit* field = NewTextField(this, name, text);
  Place(field, name, design, edges);
  return field;
}

QLineEdit* DialogFrame::AddDigitField(const char* name, const QString& text, int digits, QRect design, int edges) {
  QLineEdit* field = AddTextField(name, QString(), design, edges);
  // A validator, not an input mask: a mask pads the text with blanks and lets a sign in.
  const QRegularExpression pattern(QStringLiteral("[0-9]{0,%1}").arg(digits));
  field->setValidator(new QRegularExpressionValidator(pattern, field));
  field->setText(text);
  return field;
}

ColorSwatch* DialogFrame::AddSwatch(const char* name, const QColor& color, QRect design, int edges) {
  auto* swatch = new ColorSwatch(this);
  swatch->SetColor(color);
  Place(swatch, name, design, edges);
  return swatch;
}

}  // namespace Quorvant
