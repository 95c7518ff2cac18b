#include "kit/color_swatch.h"

#include <QMouseEvent>
#include <QPainter>

namespace Quorvant {

ColorSwatch::ColorSwatch(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::NoFocus);
}

void ColorSwatch::SetColor(const QColor& color) {
  mColor = color;
  update();
}

void ColorSwatch::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), mColor);
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(Qt::NoBrush);
  // A one-pixel frame on the outermost rows and columns.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void ColorSwatch::mousePressEvent(QMouseEvent* event) {
  // Taken here: the press does not pass on to the window below.
  event->accept();
  emit Pressed();
}

}  // namespace Quorvant
