// Canvas handlers whose work arrives with the line and note dialogs and the context menu;
// until then they keep the chart's state consistent. Then the exit and the wheel.

#include "chart/chart_canvas.h"
#include "chart/graphics.h"
#include "chart/quorvant_chart.h"

bool QuorvantChart::canChart_ConstructContextualMenu(ChartCanvas*, QMenu*, int64_t, int64_t) { return false; }

bool QuorvantChart::canChart_ContextualMenuAction(ChartCanvas*, QAction*) { return false; }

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
