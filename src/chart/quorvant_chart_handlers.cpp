// Canvas handlers whose work arrives with the painting, the drawing editor, the pointer
// read-out and the context menu; until then they keep the chart's state consistent.
#include <QCursor>

#include "chart/chart_canvas.h"
#include "chart/graphics.h"
#include "chart/quorvant_chart.h"

void QuorvantChart::canChart_Paint(ChartCanvas* canvas, Quorvant::Graphics& g, const std::vector<QRect>&) {
  if (mSecurityPeriod) UpdateVisibleWindow();
  g.SetColor(0x00FFFFFFu);
  g.FillRect(0, 0, g.Width(), g.Height());
  mSpoiled = 0;
}

bool QuorvantChart::canChart_ConstructContextualMenu(ChartCanvas*, QMenu*, int64_t, int64_t) { return false; }

bool QuorvantChart::canChart_ContextualMenuAction(ChartCanvas*, QAction*) { return false; }

bool QuorvantChart::canChart_MouseDown(ChartCanvas* canvas, int64_t, int64_t) {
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

void QuorvantChart::canChart_MouseDrag(ChartCanvas*, int64_t, int64_t) {}

void QuorvantChart::canChart_DoubleClick(ChartCanvas*, int64_t, int64_t) {}

void QuorvantChart::canChart_MouseMove(ChartCanvas*, int64_t x, int64_t y) {
  PointerX = x;
  PointerY = y;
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
