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

constexpr int64_t kNotch = 120;  // the wheel angle of one notch, in eighths of a degree

// Adds angle to what the wheel turned since its last whole notch, and takes the whole
// notches out: positive when the wheel turns toward the user (the platform's downward
// delta). A turn the other way starts again from nothing.
int64_t WheelSteps(int64_t& turned, int angle) {
  if ((angle < 0 && turned > 0) || (angle > 0 && turned < 0)) turned = 0;
  turned += angle;
  const int64_t notches = turned / kNotch;
  turned -= notches * kNotch;
  return -notches;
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
  mWheelTurnedX = mWheelTurnedY = 0;
  mChart->canChart_MouseExit(this);
  QWidget::leaveEvent(event);
}

void ChartCanvas::wheelEvent(QWheelEvent* event) {
  const QPoint p = event->position().toPoint();
  const int64_t stepsX = WheelSteps(mWheelTurnedX, event->angleDelta().x());
  const int64_t stepsY = WheelSteps(mWheelTurnedY, event->angleDelta().y());
  event->setAccepted(mChart->canChart_MouseWheel(this, p.x(), p.y(), stepsX, stepsY));
}

void ChartCanvas::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  const QPoint p = event->pos();
  if (!mChart->canChart_ConstructContextualMenu(this, &menu, p.x(), p.y()) && menu.isEmpty()) return;
  if (QAction* chosen = menu.exec(event->globalPos())) mChart->canChart_ContextualMenuAction(this, chosen);
}
