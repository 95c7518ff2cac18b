// Canvas handlers: the double-click, which edits the selected drawing in its dialog or
// else switches the crosshair, the pointer's exit and the wheel.

#include "chart/chart_canvas.h"
#include "chart/dialogs/window_note.h"
#include "chart/dialogs/window_trend_line.h"
#include "chart_core/graphics.h"
#include "chart/quorvant_chart.h"

void QuorvantChart::canChart_DoubleClick(ChartCanvas*, int64_t, int64_t) {
  // Only the selection the double-click's press left decides, never the position.
  if (mSelection.line) {
    Quorvant::WindowTrendLine::Edit(this, mSelection.line, false);
  } else if (mSelection.ruler) {
    Quorvant::WindowTrendLine::Edit(this, mSelection.ruler, true);
  } else if (mSelection.note) {
    Quorvant::WindowNote::Edit(this, mSelection.note);
  } else {
    mCrosshairVisible = !mCrosshairVisible;
    Repaint(SpoiledPointer);
    emit CrosshairSwitched();
    return;
  }
  EndGestureTakenByDialog();
}

void QuorvantChart::EndGestureTakenByDialog() {
  // The dialog's modal loop took the release of the press: what the release would end is
  // ended here, with nothing saved (the dialog saved what it changed). The selection stays.
  mGesture = Gesture::None;
  mSelection.point.reset();
  mMoveChart = false;
  mCanChart->EndPress();
}

void QuorvantChart::canChart_MouseExit(ChartCanvas*) {
  mPointerX = -1;
  mPointerY = -1;
  mLegendStr.clear();
  Repaint(SpoiledPointer);
}

bool QuorvantChart::canChart_MouseWheel(ChartCanvas*, int64_t, int64_t, int64_t, int64_t deltaY) {
  if (deltaY >= 1)
    actionZoomOut();
  else if (deltaY <= -1)
    actionZoomIn();
  return false;
}
