// The pointer over the canvas: its position for the crosshair, the read-out beside it,
// the pane and the divider under it (which the divider drag and the chart's menu read),
// the cursor, and a repaint of the pointer layer when what it shows changed.
#include <QCoreApplication>
#include <QScopeGuard>
#include <cstdlib>
#include <utility>

#include "chart/chart_canvas.h"
#include "chart/quorvant_chart.h"

namespace {

// Rows above and below a divider line that still grab it.
constexpr int64_t kDividerReach = 7;

}  // namespace

void QuorvantChart::canChart_MouseMove(ChartCanvas*, int64_t x, int64_t y) {
  PointerX = x;
  PointerY = y;
  // A move delivered while the pending events below are processed only leaves its position.
  if (MoveBusy) return;
  MoveBusy = true;
  const auto release = qScopeGuard([this] { MoveBusy = false; });
  const QString previous = std::exchange(LegendStr, QString());
  ChartIndex = -1;

  if (mSecurityPeriod) {
    QString text = ReadOutText(x, y);
    if (!text.isEmpty()) {
      LegendStr = std::move(text);
      LegendX = x + 10;
      LegendY = y + 10;
    }
    HitTestPanes(y);
    if (DividerIndex < 0) {
      SetCanvasCursor(Qt::ArrowCursor);
      // Moves queued meanwhile store their position only, so the crosshair keeps up.
      QCoreApplication::processEvents();
    } else {
      SetCanvasCursor(Qt::SizeVerCursor);
    }
  }

  if (LegendStr != previous || mCrosshairVisible) Repaint(SpoiledPointer);
}

void QuorvantChart::HitTestPanes(int64_t y) {
  DividerIndex = -1;
  ChartIndex = -1;
  const auto count = static_cast<int64_t>(ChartDivider.size());
  // The dividers rise from first to last; the walk ends one step after the first within reach.
  for (int64_t i = 0; i < count && DividerIndex < 0; ++i) {
    const int64_t row = ChartDivider[static_cast<size_t>(i)];
    if (std::abs(row - y) <= kDividerReach) DividerIndex = i;
    if (row >= y && ChartIndex < 0) ChartIndex = i;
  }
  // Below the last divider: the bottom pane.
  if (count > 0 && ChartDivider.back() < y && ChartIndex < 0) ChartIndex = count;
}

void QuorvantChart::SetCanvasCursor(Qt::CursorShape shape) {
  // Set only on a change: the window system hears of each one.
  if (mCanChart->cursor().shape() != shape || !mCanChart->testAttribute(Qt::WA_SetCursor))
    mCanChart->setCursor(shape);
}
