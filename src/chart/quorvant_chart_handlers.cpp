// Canvas handlers: the double-click, which edits the selected drawing in its dialog or
// else switches the crosshair, the pointer's exit and the wheel.

#include "chart/chart_canvas.h"
#include "chart/dialogs/window_note.h"
#include "chart/dialogs/window_trend_line.h"
#include "chart_core/graphics.h"
#include "chart/quorvant_chart.h"

void QuorvantChart::canChart_DoubleClick(ChartCanvas*, int64_t, int64_t) {
  // Only the selection the double-click's press left decides, never the position.
  if (mSelectedTLine) {
    Quorvant::WindowTrendLine::Edit(this, mSelectedTLine, false);
  } else if (mSelectedGRuler) {
    Quorvant::WindowTrendLine::Edit(this, mSelectedGRuler, true);
  } else if (mSelectedNote) {
    Quorvant::WindowNote::Edit(this, mSelectedNote);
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
  mSelectedPoint.reset();
  MoveChart = false;
  mCanChart->EndPress();
}

void QuorvantChart::canChart_MouseExit(ChartCanvas*) {
  PointerX = -1;
  PointerY = -1;
  LegendStr.clear();
  Repaint(SpoiledPointer);
}

bool QuorvantChart::canChart_MouseWheel(ChartCanvas*, int64_t, int64_t, int64_t, int64_t deltaY) {
  if (deltaY >= 1)
    actionZoomOut();
  else if (deltaY <= -1)
    actionZoomIn();
  return false;
}
