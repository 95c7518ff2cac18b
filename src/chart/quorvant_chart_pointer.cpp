// The pointer over the canvas: its position for the crosshair, the read-out beside it,
// the pane and the divider under it (which the divider drag and the chart's menu read),
// the cursor, and a repaint of the pointer layer when what it shows changed. The drag
// after an accepted press: it moves what the press picked up (Quorvant::DrawingDrag), or
// else the grabbed pane divider, or scrolls the chart. Nothing is saved here: the release
// writes what the gesture changed.
#include <QCoreApplication>
#include <QScopeGuard>
#include <QScrollBar>
#include <algorithm>
#include <cstdlib>
#include <limits>
#include <utility>

#include "chart/chart_canvas.h"
#include "chart/quorvant_chart.h"
#include "chart_core/read_out.h"
#include "platform/settings.h"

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

QString QuorvantChart::ReadOutText(int64_t x, int64_t y) const {
  // The trendline tools, the gain-ruler tool and a selected trendline or end point take the
  // pointer; the note tool, a selected note or gain ruler do not.
  const bool taken = mAddingTrendline || mAddingHTrendline || mAddingGainRuler || mSelection.point || mSelection.line;
  const bool devMode = Platform::Settings::Get().LookupBool("devmode", false);
  return Quorvant::ReadOutText(mView, {mChartItems.get(), taken, devMode}, x, y);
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

void QuorvantChart::canChart_MouseDrag(ChartCanvas*, int64_t x, int64_t y) {
  if (!mView.TakesPointer()) return;
  // Capped at the last bar shown, with no lower bound: left of bar 0 it is negative.
  const int64_t bar = std::min(mView.BarAt(x), mView.endIndex);
  // Prices are read on the pane the flags name, so a drawing moves on the scale it was
  // picked up on.
  const PriceKind kind = mSelection.pane.Kind();
  // The order in which the press tested them: a later kind only when the earlier are null.
  bool moved = false;
  if (mSelection.point)
    moved = Quorvant::DrawingDrag::MovePoint(mView, kind, *mSelection.point, y, bar);
  else if (mSelection.line)
    moved = mSelection.drag.MoveLine(mView, kind, *mSelection.line, y, bar);
  else if (mSelection.rulerPoint)
    moved = Quorvant::DrawingDrag::MovePoint(mView, kind, *mSelection.rulerPoint, y, bar);
  else if (mSelection.ruler)
    moved = mSelection.drag.MoveLine(mView, kind, *mSelection.ruler, y, bar);
  else if (mSelection.note)
    moved = mSelection.drag.MoveNote(mView, kind, *mSelection.note, y, bar);
  else
    return DragView(x, y, bar);
  if (moved) Repaint(SpoiledLayout);
}

void QuorvantChart::DragView(int64_t x, int64_t y, int64_t bar) {
  if (mDividerIndex >= 0) {
    // MoveChartDivider keeps both panes at their least share and repaints when it moved.
    const auto rows = static_cast<int64_t>(static_cast<double>(y) - mSelection.drag.prevY);
    MoveChartDivider(mDividerIndex, rows);
    // Advanced also when refused, so a refused step is not carried over.
    mSelection.drag.prevY = static_cast<double>(y);
    return;
  }
  if (!mMoveChart) return;
  const int64_t bars = mSelection.drag.BarsSince(bar);
  if (bars == 0) return;
  // Moving right by k bars brings k earlier bars into view; the scroll bar keeps its
  // range, and its change repaints the chart.
  constexpr auto kMost = static_cast<int64_t>(std::numeric_limits<int>::max());
  const int64_t value = std::clamp(static_cast<int64_t>(mScrollDays->value()) - bars, -kMost, kMost);
  mScrollDays->setValue(static_cast<int>(value));
  // The first bar shown at once, by the paint's own rule.
  UpdateVisibleWindow();
  // The bar grabbed stays under the pointer when the scroll bar took the whole move.
  mSelection.drag.prevIndex = static_cast<uint64_t>(mView.BarAt(x));
}
