// Canvas handlers whose work arrives with the drawing editor and the context menu; until
// then they keep the chart's state consistent. While the last paint laid out no bar slot
// (a canvas too narrow), the press and drag handlers ignore the canvas.
#include <QCursor>

#include "chart/chart_canvas.h"
#include "chart/graphics.h"
#include "chart/quorvant_chart.h"

bool QuorvantChart::canChart_ConstructContextualMenu(ChartCanvas*, QMenu*, int64_t, int64_t) { return false; }

bool QuorvantChart::canChart_ContextualMenuAction(ChartCanvas*, QAction*) { return false; }

bool QuorvantChart::canChart_MouseDown(ChartCanvas* canvas, int64_t, int64_t) {
  if (!CanvasHasBars()) return false;
  MoveChart = false;
  if (canvas->IsContextualClick()) AddingTrendline = false;
  return false;
}

void QuorvantChart::canChart_MouseUp(ChartCanvas* canvas, int64_t, int64_t) {
  mSelectedPoint = nullptr;
  AddingTrendline = false;
  AddingNote = false;
  AddingGainRuler = false;
  canvas->setCursor(Qt::ArrowCursor);
}

void QuorvantChart::canChart_MouseDrag(ChartCanvas*, int64_t, int64_t) {
  if (!CanvasHasBars()) return;
}

void QuorvantChart::canChart_DoubleClick(ChartCanvas*, int64_t, int64_t) {}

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
