// The pointer over the canvas: its position for the crosshair, the read-out beside it,
// the pane and the divider under it (which the divider drag and the chart's menu read),
// the cursor, and a repaint of the pointer layer when what it shows changed.
#include <QCoreApplication>
#include <QScopeGuard>
#include <cstdlib>
#include <utility>

#include "chart/chart_canvas.h"
#include "chart/quorvant_chart.h"

void QuorvantChart::canChart_MouseMove(ChartCanvas*, int64_t x, int64_t y) {
  mPointerX = x;
  mPointerY = y;
  // A move delivered while the pending events below are processed only leaves its position.
  if (mMoveBusy) return;
  mMoveBusy = true;
  const auto release = qScopeGuard([this] { mMoveBusy = false; });
  const QString previous = std::exchange(mLegendStr, QString());
  mChartIndex = -1;

  if (mView.period) {
    QString text = ReadOutText(x, y);
    if (!text.isEmpty()) {
      mLegendStr = std::move(text);
      mLegendX = x + 10;
      mLegendY = y + 10;
    }
    HitTestPanes(y);
    if (mDividerIndex < 0) {
      SetCanvasCursor(Qt::ArrowCursor);
      // Moves queued meanwhile store their position only, so the crosshair keeps up.
      QCoreApplication::processEvents();
    } else {
      SetCanvasCursor(Qt::SizeVerCursor);
    }
  }

  if (mLegendStr != previous || mCrosshairVisible) Repaint(SpoiledPointer);
}

void QuorvantChart::HitTestPanes(int64_t y) {
  const Quorvant::ChartView::PaneHit hit = mView.PaneAt(y);
  mChartIndex = hit.pane;
  mDividerIndex = hit.divider;
}

void QuorvantChart::SetCanvasCursor(Qt::CursorShape shape) {
  // Set only on a change: the window system hears of each one.
  if (mCanChart->cursor().shape() != shape || !mCanChart->testAttribute(Qt::WA_SetCursor))
    mCanChart->setCursor(shape);
}
