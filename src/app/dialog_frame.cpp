#include "app/dialog_frame.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "app/color_swatch.h"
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
  auto* button = new QPushButton(caption, this);
  button->setAutoDefault(false);
  button->setDefault(false);
  Place(button, name, design, edges);
  return button;
}

QLabel* DialogFrame::AddLabel(const char* name, const QString& text, QRect design, Qt::Alignment alignment,
                              int edges) {
  auto* label = new QLabel(this);
  label->setTextFormat(Qt::PlainText);
  label->setText(text);
  label->setAlignment(alignment | Qt::AlignVCenter);
  label->setWordWrap(false);
  label->setTextInteractionFlags(Qt::NoTextInteraction);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, Qt::black);
  label->setPalette(palette);
  Place(label, name, design, edges);
  return label;
}

QLineEdit* DialogFrame::AddTextField(const char* name, const QString& text, QRect design, int edges) {
  auto* field = new QLineEdit(this);
  QPalette palette = field->palette();
  palette.setColor(QPalette::Text, Qt::black);
  palette.setColor(QPalette::Base, Qt::white);
  field->setPalette(palette);
  field->setText(text);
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

QLabel* DialogFrame::AddPicture(const char* name, const PicturePtr& picture, QRect design, int edges) {
  auto* canvas = new QLabel(this);
  canvas->setTextFormat(Qt::PlainText);
  if (picture) canvas->setPixmap(QPixmap::fromImage(*picture));
  canvas->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  canvas->setAttribute(Qt::WA_TranslucentBackground);
  canvas->setFocusPolicy(Qt::NoFocus);
  Place(canvas, name, design, edges);
  return canvas;
}

}  // namespace Quorvant
