#include "main/bar_canvas.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include "chart_core/graphics.h"

namespace Quorvant {

BarCanvas::BarCanvas(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::NoFocus);
  setMouseTracking(true);
}

void BarCanvas::paintEvent(QPaintEvent* event) {
  if (!Paint) return;
  QPainter painter(this);
  Graphics g(&painter, width(), height());
  std::vector<QRect> areas;
  for (const QRect& r : event->region()) areas.push_back(r);
  Paint(g, areas);
}

void BarCanvas::mousePressEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  mPressed = MouseDown && MouseDown(p.x(), p.y());
}

void BarCanvas::mouseReleaseEvent(QMouseEvent* event) {
  if (!mPressed) return;
  mPressed = false;
  const QPoint p = event->position().toPoint();
  if (MouseUp) MouseUp(p.x(), p.y());
}

void BarCanvas::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons() != Qt::NoButton) return;
  const QPoint p = event->position().toPoint();
  if (MouseMove) MouseMove(p.x(), p.y());
}

void BarCanvas::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  if (MouseExit) MouseExit();
}

}  // namespace Quorvant
