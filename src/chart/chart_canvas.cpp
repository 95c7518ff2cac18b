#include "chart/chart_canvas.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScopeGuard>
#include <QWheelEvent>

#include "app/unhandled_error.h"
#include "chart_core/graphics.h"
#include "chart/quorvant_chart.h"

namespace {

// Whole wheel notches, at least one in the direction of any movement; positive when the
// wheel turns toward the user (the platform's downward delta).
int64_t WheelSteps(int angle) {
  const int steps = -angle / 120;
  if (steps != 0) return steps;
  return angle < 0 ? 1 : angle > 0 ? -1 : 0;
}

}  // namespace

ChartCanvas::ChartCanvas(QuorvantChart* chart, QWidget* parent) : QWidget(parent), mChart(chart) {
  // Double-buffered by Qt's backing store; the chart paints every pixel itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  setFocusPolicy(Qt::NoFocus);
}

void ChartCanvas::paintEvent(QPaintEvent* event) {
  try {
    QPainter painter(this);
    Quorvant::Graphics g(&painter, width(), height());
    std::vector<QRect> rects(event->region().begin(), event->region().end());
    mChart->canChart_Paint(this, g, rects);
  } catch (...) {
    Quorvant::ReportUnhandledLater();
  }
}

void ChartCanvas::mousePressEvent(QMouseEvent* event) {
  // Another button pressed while a drag is under way waits: the drag keeps its release.
  if (mPressed && event->button() != Qt::LeftButton && (event->buttons() & Qt::LeftButton)) return;
  const QPoint p = event->position().toPoint();
  mPressed = false;
  mContextualClick = event->button() != Qt::LeftButton;
  const auto done = qScopeGuard([this] { mContextualClick = false; });
  // The press says whether its drags and its release follow; a contextual click never does.
  const bool taken = mChart->canChart_MouseDown(this, p.x(), p.y());
  mPressed = taken && !mContextualClick;
}

void ChartCanvas::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !mPressed) return QWidget::mouseReleaseEvent(event);
  mPressed = false;
  const QPoint p = event->position().toPoint();
  mChart->canChart_MouseUp(this, p.x(), p.y());
}

void ChartCanvas::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  if (mPressed && (event->buttons() & Qt::LeftButton))
    mChart->canChart_MouseDrag(this, p.x(), p.y());
  else
    mChart->canChart_MouseMove(this, p.x(), p.y());
}

void ChartCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
  // The second click's press comes as this event: it is a press first, so the double-click
  // acts on what that press selected, and its release ends the press's gesture (unless a
  // dialog that the double-click opened took that release).
  mousePressEvent(event);
  if (event->button() != Qt::LeftButton) return;
  const QPoint p = event->position().toPoint();
  mChart->canChart_DoubleClick(this, p.x(), p.y());
}

void ChartCanvas::leaveEvent(QEvent* event) {
  mChart->canChart_MouseExit(this);
  QWidget::leaveEvent(event);
}

void ChartCanvas::wheelEvent(QWheelEvent* event) {
  const QPoint p = event->position().toPoint();
  const bool consumed = mChart->canChart_MouseWheel(this, p.x(), p.y(), WheelSteps(event->angleDelta().x()),
                                                    WheelSteps(event->angleDelta().y()));
  event->setAccepted(consumed);
}

void ChartCanvas::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  const QPoint p = event->pos();
  if (!mChart->canChart_ConstructContextualMenu(this, &menu, p.x(), p.y()) && menu.isEmpty()) return;
  if (QAction* chosen = menu.exec(event->globalPos())) mChart->canChart_ContextualMenuAction(this, chosen);
}
